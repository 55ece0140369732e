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

// The least and the greatest of some values; min > max while it holds none.
struct ValueRange {
    int16_t min = INT16_MAX, max = INT16_MIN;
    void Take(int16_t v) {
        min = v < min ? v : min;
        max = v > max ? v : max;
    }
    void Take(ValueRange r) {
        min = r.min < min ? r.min : min;
        max = r.max > max ? r.max : max;
    }
};

// Blocks of lines summed up once after reading, so that drawing and
// statistics over millions of lines look at blocks rather than at lines.
struct RecordSummary {
    static constexpr size_t Fanout = 64;        // lines or blocks per block
    static constexpr size_t SumBlock = 64 * 64; // lines between two sums
    // levels[k][s][b]: signal s over lines [b, b + 1) * Fanout^(k + 1).
    std::vector<std::array<std::vector<ValueRange>, recfmt::Signals>> levels;
    // sums[s][b], squares[s][b]: over lines [0, b * SumBlock). Whole
    // numbers: no rounding, whatever the span.
    std::array<std::vector<int64_t>, recfmt::Signals> sums, squares;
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
    RecordSummary summary; // of every line read, whatever the verdict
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
    size_t lines = 0;                // 0: the span holds no line and the values mean nothing
    RecordClock first = 0, last = 0; // the earliest and latest clock in it
    std::array<SignalStats, recfmt::Signals> signal{};
};
// Over the lines whose clock lies in [from, to], both ends included; a span
// of millions of lines costs no more than one of thousands.
RecordSpanStats StatsOverSpan(const RecordData& data, RecordClock from, RecordClock to);
// The least and greatest value of a signal over lines [first, end).
ValueRange RangeOfLines(const RecordData& data, int signal, size_t first, size_t end);
// The line whose clock is nearest to t, the first of equals; Lines() when
// there is none.
size_t LineNearest(const RecordData& data, double t);
