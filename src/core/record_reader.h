// Reading a record file back: its lines by signal, its runs, the lines it
// cannot read, and statistics over a time span. Plain C++, no Qt.
#pragma once
#include "core/record_file.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The clock of a line: seconds since 01-01-1970 00:00:00 as the file writes
// them. The file holds local time without a zone, so no zone is applied.
using RecordClock = int64_t;

// "MM-DD-YYYY" and "HH:MM:SS" as the file writes them; false when either is
// not such a text.
bool ParseRecordClock(std::string_view date, std::string_view time, RecordClock* clock);
// "MM-DD-YYYY HH:MM:SS".
std::string RecordClockText(RecordClock clock);

// Lines [first, end) of RecordData, recorded without a break.
struct RecordRun {
    size_t first = 0, end = 0;
    std::string panelId; // of the header the run follows; "" without one
};

struct RecordProblem {
    size_t line; // in the file, from 1
    std::string reason;
};

enum class RecordVerdict {
    Read,          // a record file (perhaps without a data line)
    Empty,         // no byte, or blank lines only
    NotRecordFile, // its first text is not a record file's title
    Unopened,      // see openError
    Cancelled,     // the progress callback said stop; what was read stays
};

struct RecordData {
    RecordVerdict verdict = RecordVerdict::Empty;
    std::string openError;
    // One entry per data line read, in file order.
    std::vector<RecordClock> clock;
    // By signal in column order (recfmt::SignalFields); values[s][line].
    std::array<std::vector<int16_t>, recfmt::Signals> values;
    std::vector<RecordRun> runs;
    std::vector<RecordProblem> problems;
    size_t Lines() const { return clock.size(); }
};

struct RecordReadOptions {
    // A run ends at every header, where the clock goes back, and at a pause
    // longer than both gapFactor times the usual (median) step of its
    // header's lines and minGapSeconds: the recorder was stopped there.
    double gapFactor = 10;
    RecordClock minGapSeconds = 10;
    // Told the part read (0 to 1) now and then; false stops the reading.
    std::function<bool(double)> progress;
};

RecordData ParseRecordFile(std::string_view bytes, const RecordReadOptions& options = {});
// Reads in pieces, so memory holds the values and not the text.
RecordData ReadRecordFile(const std::string& path, const RecordReadOptions& options = {});

struct SignalStats {
    double mean = 0, min = 0, max = 0;
    double stdDev = 0; // sample standard deviation (n - 1); 0 for one line
};
struct RecordSpanStats {
    size_t lines = 0; // 0: the span holds no line and the values mean nothing
    std::array<SignalStats, recfmt::Signals> signal{};
};
// Over the lines whose clock lies in [from, to], both ends included.
RecordSpanStats StatsOverSpan(const RecordData& data, RecordClock from, RecordClock to);
