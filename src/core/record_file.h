// The record file's bytes, its writing and the record-time arithmetic.
// Plain C++, no Qt.
#pragma once
#include <cstdint>
#include <ctime>
#include <string>

#include "core/data_frame.h"

constexpr double MinRecordInterval = 0.25;

// A lone LF, the title line, "PANEL ID: " only when panelId is set, an
// empty line and the 13 column titles; CR LF after each line.
std::string RecordFileHeader(const std::string& panelId);
// DATE, TIME and the 11 frame values, TAB-separated, ended by CR LF.
std::string RecordFileLine(const DataFrame& frame, const std::tm& when);

// A gap in a recording, times of day from seconds since the epoch:
// "HH:MM:SS - HH:MM:SS (N s)".
std::string RecordGapText(double from, double to);

// Appends bytes to the file, creating it when missing; the file is closed
// again at once so another program can read it meanwhile. Returns "" or
// what went wrong.
std::string AppendToFile(const std::string& path, const std::string& bytes);
// Makes bytes the whole content of the file through a temporary file and
// a rename; returns "" or what went wrong (the old file then stays).
std::string ReplaceFile(const std::string& path, const std::string& bytes);

// A timed recording's length: interval x frames split into whole days,
// hours and minutes and the seconds left with their fraction.
struct RecordTime {
    uint16_t days, hours, minutes;
    double seconds;
};
RecordTime SplitRecordTime(double interval, unsigned frames);

// When the next turn of a timed or continuous recording starts: the next step
// of the fixed schedule (so late wake-ups do not add up), at once when the
// turn overran it, and never sooner than MinRecordInterval after the start of
// the turn just done, which may itself have started late.
double NextRecordTurn(double due, double interval, double turnStart, double now);
