// The record file's bytes, its writing and the record-time arithmetic.
// Plain C++, no Qt.
#pragma once
#include <cstdint>
#include <ctime>
#include <string>

#include "core/data_frame.h"

constexpr double MinRecordInterval = 0.25;

// The record file's format, shared by the writer and the reader.
namespace recfmt {
constexpr const char* Title = "RECORD RESULTS OF: ";
constexpr const char* Program = "KANDELO4 QVX Scope V1.1";
constexpr const char* PanelId = "PANEL ID: ";
constexpr const char* LineEnd = "\r\n";
constexpr char Separator = '\t';
constexpr const char* DateFormat = "%m-%d-%Y";
constexpr const char* TimeFormat = "%H:%M:%S";
constexpr int Signals = 11;
constexpr int Columns = 2 + Signals;
// DATE, TIME, then one column per signal.
extern const char* const ColumnTitles[Columns];
// The frame field of each signal column, in column order.
extern int16_t DataFrame::*const SignalFields[Signals];
} // namespace recfmt

// A lone LF, the title line, "PANEL ID: " only when panelId is set, an
// empty line and the 13 column titles; CR LF after each line.
std::string RecordFileHeader(const std::string& panelId);
// DATE, TIME and the 11 frame values, TAB-separated, ended by CR LF.
std::string RecordFileLine(const DataFrame& frame, const std::tm& when);

// A gap in a recording: when the sensor went away and when it was back,
// seconds since the epoch.
struct RecordGap {
    double from, to;
};
// Times of day: "HH:MM:SS - HH:MM:SS (N s)".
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
