/*
 * Reads record files back into a clock column and 11 signal columns, then answers span statistics
 * over them. A Parser takes one line at a time, from ParseRecordFile (whole buffer) or
 * ReadRecordFile (1 MiB pieces). It checks headers and column titles, parses data lines through a
 * fast fixed-layout path with a field-by-field fallback that logs problems, and batches values
 * into the columns. At each header and at the end, the lines since the last header are split into
 * runs where the clock goes back or jumps more than a gap derived from the median step. Finish
 * then builds min/max pyramids and prefix sums, which StatsOverSpan and RangeOfLines use instead
 * of scanning every line.
 */
#include "core/record_reader.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <sys/mman.h>

namespace {

// The caller must ensure at + count ≤ size; no sign or blank is accepted.
bool Digits(std::string_view text, size_t at, size_t count, int* value) {
    *value = 0;
    for (size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        *value = *value * 10 + (text[i] - '0');
    }
    return true;
}

// Days since 01-01-1970 of a date of the proleptic Gregorian calendar.
int64_t DaysFromCivil(int64_t y, int m, int d) {
    // Years are counted from March so the leap day falls at year end; 02-15-2024 is handled as
    // month 12 of a year starting in March 2023.
    y -= m <= 2;
    // Floor division by 400 holds for negative years too, keeping yoe in 0..399.
    int64_t era = (y >= 0 ? y : y - 399) / 400;
    int64_t yoe = y - era * 400;
    int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // For example, 01-01-1970 gives era 4, doe 135080, and 584388 + 135080 - 719468 = 0.
    return era * 146097 + doe - 719468;
}

// "MM-DD-YYYY": days since 01-01-1970.
bool DayOf(std::string_view date, int64_t* day) {
    int month, dayOfMonth, year;
    // The date must be exactly 10 characters with dashes at positions 2 and 5. Only month 1-12 and
    // day 1-31 are range-checked.
    if (date.size() != 10 || date[2] != '-' || date[5] != '-' || !Digits(date, 0, 2, &month) ||
        !Digits(date, 3, 2, &dayOfMonth) || !Digits(date, 6, 4, &year) || month < 1 || month > 12 ||
        dayOfMonth < 1 || dayOfMonth > 31)
        return false;
    *day = DaysFromCivil(year, month, dayOfMonth);
    return true;
}

// "HH:MM:SS": seconds since midnight.
bool SecondOfDay(std::string_view time, int* second) {
    int hour, minute, s;
    // Second 60 is accepted and counts one more second, so 23:59:60 gives 86400.
    if (time.size() != 8 || time[2] != ':' || time[5] != ':' || !Digits(time, 0, 2, &hour) ||
        !Digits(time, 3, 2, &minute) || !Digits(time, 6, 2, &s) || hour > 23 || minute > 59 ||
        s > 60)
        return false;
    *second = hour * 3600 + minute * 60 + s;
    return true;
}

// Must equal the header's title line byte for byte for Titles to accept it.
std::string ColumnTitleLine() {
    std::string line;
    for (int c = 0; c < recfmt::Columns; ++c)
        line += (c == 0 ? "" : std::string(1, recfmt::Separator)) + recfmt::ColumnTitles[c];
    return line;
}

// DATE, TIME and a digit per signal: no data line is shorter, LF included.
constexpr size_t ShortestDataLine = 19 + 2 * recfmt::Signals + 1;

// The median of the steps forward between lines [first, end), 0 without
// one. Steps are mostly a few seconds: counted rather than sorted, so no
// copy of the clock is made.
RecordClock UsualStep(const std::vector<RecordClock>& t, size_t first, size_t end) {
    // Steps below 4096 s go into a histogram; longer ones are kept for nth_element.
    constexpr RecordClock Counted = 4096;
    std::vector<size_t> counts(Counted);
    std::vector<RecordClock> longer;
    size_t steps = 0;
    // Steps where the clock goes back are neither counted nor used.
    for (size_t i = first + 1; i < end; ++i)
        if (t[i] >= t[i - 1]) {
            const RecordClock step = t[i] - t[i - 1];
            if (step < Counted)
                ++counts[size_t(step)];
            else
                longer.push_back(step);
            ++steps;
        }
    if (steps == 0)
        return 0;
    // The upper median is taken for an even count. For example, steps {1,1,2,5} give middle 2,
    // which passes step 1's two counts and lands on step 2.
    size_t middle = steps / 2;
    for (RecordClock step = 0; step < Counted; ++step) {
        if (middle < counts[size_t(step)])
            return step;
        middle -= counts[size_t(step)];
    }
    // middle now indexes into longer, the histogram having used up the shorter steps.
    std::nth_element(longer.begin(), longer.begin() + std::ptrdiff_t(middle), longer.end());
    return longer[middle];
}

// Room for millions of values fills with far fewer page faults in large
// pages; the system may decline.
template <typename T> void LargePages(const std::vector<T>& room) {
    // Only whole 2 MiB-aligned pages inside the reserved capacity are advised, so a smaller vector
    // gets no advice. The result of madvise is not checked.
    constexpr uintptr_t Large = uintptr_t(2) << 20;
    const auto first = (reinterpret_cast<uintptr_t>(room.data()) + Large - 1) & ~(Large - 1);
    const auto end = (reinterpret_cast<uintptr_t>(room.data() + room.capacity())) & ~(Large - 1);
    if (end > first)
        madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
}

template <typename Items> ValueRange RangeOf(const Items& items, size_t first, size_t end) {
    ValueRange range;
    for (size_t i = first; i < end; ++i)
        range.Take(items[i]);
    return range;
}

// Each level of blocks from the one below, up to one of at most Fanout.
void SummarizeRanges(RecordData* data) {
    constexpr size_t F = RecordSummary::Fanout;
    auto& levels = data->summary.levels;
    levels.clear();
    // Each level has one range per Fanout items of the level below, until a level holds at most
    // Fanout blocks. For example, F² + 1 lines give F + 1 blocks, then 2. With Lines() ≤ Fanout no
    // level is built.
    for (size_t below = data->Lines(); below > F; below = levels.back()[0].size()) {
        std::array<std::vector<ValueRange>, recfmt::Signals> level;
        for (int s = 0; s < recfmt::Signals; ++s) {
            level[s].resize((below + F - 1) / F);
            for (size_t b = 0; b < level[s].size(); ++b) {
                const size_t first = b * F, end = std::min(below, first + F);
                level[s][b] = levels.empty() ? RangeOf(data->values[s], first, end)
                                             : RangeOf(levels.back()[s], first, end);
            }
        }
        levels.push_back(std::move(level));
    }
}

void SummarizeSums(RecordData* data) {
    constexpr size_t B = RecordSummary::SumBlock;
    RecordSummary& summary = data->summary;
    const size_t lines = data->Lines();
    for (int s = 0; s < recfmt::Signals; ++s) {
        const std::vector<int16_t>& v = data->values[s];
        // sums[s][b] holds the total of lines [0, b × SumBlock). Entry 0 is therefore 0, and there
        // is one entry past the last whole block.
        summary.sums[s].resize(lines / B + 1);
        summary.squares[s].resize(lines / B + 1);
        int64_t sum = 0, squares = 0;
        for (size_t b = 0; b <= lines / B; ++b) {
            summary.sums[s][b] = sum;
            summary.squares[s][b] = squares;
            for (size_t i = b * B; i < std::min(lines, (b + 1) * B); ++i) {
                sum += v[i];
                // Each square is below 2^30, so an int64 total stays exact for about 2^33 lines.
                squares += int64_t(v[i]) * v[i];
            }
        }
    }
}

void Summarize(RecordData* data) {
    // Both summaries read the finished columns, so this runs once, after the last EndBlock has
    // flushed the batch.
    SummarizeRanges(data);
    SummarizeSums(data);
}

// Takes items [*first, *end) that lie outside whole blocks of Fanout items,
// or all of them when there is no level above.
template <typename Items>
void TakeOutsideBlocks(const Items& items, bool all, size_t* first, size_t* end,
                       ValueRange* range) {
    constexpr size_t F = RecordSummary::Fanout;
    if (all) {
        // When all is set (the top level, or no levels at all), every remaining item is taken
        // directly.
        range->Take(RangeOf(items, *first, *end));
        *first = *end;
        return;
    }
    // first moves up to the next multiple of F and end down to the previous one. [first, end) is
    // then whole blocks, which the caller reads one level up as first/F to end/F.
    for (; *first < *end && *first % F != 0; ++*first)
        range->Take(items[*first]);
    for (; *end > *first && *end % F != 0; --*end)
        range->Take(items[*end - 1]);
}

struct SignalSums {
    int64_t sum = 0, squares = 0;
};

// Of one signal over lines [0, end).
SignalSums SumsBefore(const RecordData& data, int signal, size_t end) {
    constexpr size_t B = RecordSummary::SumBlock;
    const std::vector<int16_t>& v = data.values[signal];
    // Starts from the prefix at the block boundary below end and adds fewer than SumBlock lines.
    // For example, end = 2B + 5 takes entry 2 and adds five lines.
    SignalSums sums{data.summary.sums[signal][end / B], data.summary.squares[signal][end / B]};
    for (size_t i = end / B * B; i < end; ++i) {
        sums.sum += v[i];
        sums.squares += int64_t(v[i]) * v[i];
    }
    return sums;
}

// Lines of a run whose clock lies in [from, to]; a run's clock never goes
// back.
std::pair<size_t, size_t> LinesInSpan(const RecordData& data, const RecordRun& run,
                                      RecordClock from, RecordClock to) {
    const auto begin = data.clock.begin() + std::ptrdiff_t(run.first);
    const auto end = data.clock.begin() + std::ptrdiff_t(run.end);
    // The binary searches rely on the clock not decreasing within a run, which EndBlock ensures by
    // splitting where it goes back.
    const auto a = std::lower_bound(begin, end, from);
    const auto b = std::upper_bound(a, end, to);
    return {size_t(a - data.clock.begin()), size_t(b - data.clock.begin())};
}

SignalStats StatsOf(size_t lines, SignalSums sums, ValueRange range) {
    SignalStats out;
    // Callers pass lines > 0. stdDev keeps its default for a single line.
    out.mean = double(sums.sum) / double(lines);
    out.min = range.min;
    out.max = range.max;
    if (lines > 1) {
        // n * sum of squares - sum^2, exact in 128 bits: no cancellation.
        const __int128 spread = __int128(lines) * sums.squares - __int128(sums.sum) * sums.sum;
        // Sample standard deviation with an n − 1 divisor: sqrt((nΣx² − (Σx)²) / (n(n − 1))).
        out.stdDev = std::sqrt(double(spread) / (double(lines) * double(lines - 1)));
    }
    return out;
}

// Takes the file line by line; the runs of a header are split at its end,
// when the usual step of its lines is known.
class Parser {
  public:
    // bytes: the file's length, for the room the values may take.
    Parser(const RecordReadOptions& options, RecordData* data, size_t bytes)
        : options_(options), data_(*data), titles_(ColumnTitleLine()), bytes_(bytes) {}

    // A line without its LF; ended is false for a last line without one.
    // False once the file turned out not to be a record file.
    bool Line(std::string_view text, bool ended) {
        // Every line is counted, empty ones too, so problem numbers match the file's 1-based line
        // numbers.
        ++number_;
        if (!text.empty() && text.back() == '\r')
            text.remove_suffix(1);
        // Empty lines, including the lone LF before each title, are skipped in any state.
        if (text.empty())
            return true;
        // Only the first non-empty line can end reading as NotRecordFile. Later lines are logged
        // as problems instead.
        if (!seenHeader_ && !text.starts_with(recfmt::Title)) {
            data_.verdict = RecordVerdict::NotRecordFile;
            return false;
        }
        data_.verdict = RecordVerdict::Read;
        // A last line without LF is logged and otherwise ignored, even when it would be a valid
        // data line.
        if (!ended)
            Problem("incomplete line (no line end)");
        else if (text.starts_with(recfmt::Title))
            Header();
        else if (wantTitles_ && text.starts_with(recfmt::PanelId))
            panelId_ = std::string(text.substr(std::strlen(recfmt::PanelId)));
        else if (wantTitles_)
            Titles(text);
        else
            Data(text);
        return true;
    }

    void Finish() {
        EndBlock();
        Summarize(&data_);
    }

  private:
    void Problem(std::string reason) { data_.problems.push_back({number_, std::move(reason)}); }

    void Header() {
        // The previous block is closed first, so each run keeps the panel id of its own header.
        EndBlock();
        // Room is reserved only at the first header, sized from the whole file.
        if (!seenHeader_)
            Reserve();
        seenHeader_ = true;
        wantTitles_ = true;
        panelId_.clear();
    }

    void Titles(std::string_view text) {
        wantTitles_ = false;
        if (text != titles_)
            Problem("not the column titles of a record file");
    }

    // Room for as many lines as the file can hold, so the values are never
    // copied to grow; what stays unused is never touched and takes no memory.
    void Reserve() {
        // An upper bound on data lines, since each has at least 42 bytes. For example, a
        // 42000000-byte file reserves 1000001 lines.
        const size_t lines = bytes_ / ShortestDataLine + 1;
        data_.clock.reserve(lines);
        LargePages(data_.clock);
        for (std::vector<int16_t>& v : data_.values) {
            v.reserve(lines);
            LargePages(v);
        }
    }

    // Lines wait in a small batch and go to their columns together: one
    // column written at a time is much faster than twelve at once.
    void Append(RecordClock clock, const int16_t (&values)[recfmt::Signals]) {
        batchClock_[batched_] = clock;
        for (int s = 0; s < recfmt::Signals; ++s)
            batchValues_[s][batched_] = values[s];
        // Once the batch reaches 256 lines it is flushed, so batched_ stays below Batch on entry.
        if (++batched_ == Batch)
            Flush();
    }

    void Flush() {
        // The columns grow by one contiguous insert each and need no reallocation while within the
        // reservation.
        data_.clock.insert(data_.clock.end(), batchClock_, batchClock_ + batched_);
        for (int s = 0; s < recfmt::Signals; ++s)
            data_.values[s].insert(data_.values[s].end(), batchValues_[s],
                                   batchValues_[s] + batched_);
        batched_ = 0;
    }

    // Lines come by the thousand with one date: its day is worked out once.
    bool Clock(std::string_view date, std::string_view time, RecordClock* clock) {
        // lastDate_ starts zeroed, so the first line always works out its day. date is exactly 10
        // bytes here, by QuickData's fixed layout.
        if (std::memcmp(date.data(), lastDate_, sizeof lastDate_) != 0) {
            if (!DayOf(date, &lastDay_))
                return false;
            // Only a date that parsed is cached, so a bad one is checked again on each line.
            date.copy(lastDate_, sizeof lastDate_);
        }
        int second = 0;
        if (!SecondOfDay(time, &second))
            return false;
        *clock = lastDay_ * 86400 + second;
        return true;
    }

    // A line as the recorder writes it, read in one pass; false leaves it
    // to the careful reading that names what is wrong.
    bool QuickData(std::string_view text) {
        using recfmt::Separator;
        RecordClock clock = 0;
        // Fixed layout: date in 0-9, TAB at 10, time in 11-18, TAB at 19, values from 20 on.
        if (text.size() < 20 || text[10] != Separator || text[19] != Separator ||
            !Clock(text.substr(0, 10), text.substr(11, 8), &clock))
            return false;
        int16_t values[recfmt::Signals];
        const char* p = text.data() + 20;
        const char* const end = text.data() + text.size();
        for (int s = 0; s < recfmt::Signals; ++s) {
            const bool negative = p < end && *p == '-';
            p += negative;
            const char* const digits = p;
            int value = 0;
            // At most five digits per value, so value stays ≤ 99999 and int cannot overflow.
            while (p < end && p - digits < 5 && unsigned(*p - '0') < 10)
                value = value * 10 + (*p++ - '0');
            // INT16_MAX + 1 is allowed only with a minus sign, so -32768 parses and 32768 does
            // not.
            if (p == digits || value > INT16_MAX + int(negative))
                return false;
            values[s] = int16_t(negative ? -value : value);
            const bool last = s + 1 == recfmt::Signals;
            // The last value must end the line, and every other one must be followed by a TAB,
            // consumed here. Anything else, such as a '+', blanks or extra fields, falls back to
            // Data's careful path.
            if (last ? p != end : p == end || *p++ != Separator)
                return false;
        }
        Append(clock, values);
        return true;
    }

    void Data(std::string_view text) {
        if (QuickData(text))
            return;
        std::string_view fields[recfmt::Columns];
        int count = 0;
        // All TAB-separated fields are counted but only the first 13 kept, so the problem text
        // reports the real count.
        for (size_t start = 0;; ++count) {
            size_t tab = text.find(recfmt::Separator, start);
            if (count < recfmt::Columns)
                fields[count] = text.substr(start, tab - start);
            if (tab == std::string_view::npos)
                break;
            start = tab + 1;
        }
        // The loop breaks before its increment, so the last field is added here.
        ++count;
        if (count != recfmt::Columns)
            return Problem(std::to_string(recfmt::Columns) + " fields expected, " +
                           std::to_string(count) + " found");
        RecordClock clock = 0;
        // Same date and time rules as QuickData, without the one-date cache.
        if (!ParseRecordClock(fields[0], fields[1], &clock))
            return Problem("not a date and time: " + std::string(fields[0]) + " " +
                           std::string(fields[1]));
        int16_t values[recfmt::Signals];
        for (int s = 0; s < recfmt::Signals; ++s) {
            std::string_view f = fields[2 + s];
            // from_chars into int16_t rejects out-of-range values. The end check rejects trailing
            // text, and f.empty() rejects an empty field.
            auto [end, error] = std::from_chars(f.data(), f.data() + f.size(), values[s]);
            if (error != std::errc() || end != f.data() + f.size() || f.empty())
                return Problem("not a value in " + std::string(recfmt::ColumnTitles[2 + s]) + ": " +
                               std::string(f));
        }
        Append(clock, values);
    }

    // The lines since the last header become runs.
    void EndBlock() {
        Flush();
        // Lines() includes the batch just flushed, so this block is [blockStart_, end).
        size_t end = data_.Lines();
        if (end == blockStart_)
            return;
        const std::vector<RecordClock>& t = data_.clock;
        const double usual = double(UsualStep(t, blockStart_, end));
        // For example, gapFactor 3, usual step 1 s and minGapSeconds 10 give gap = max(3, 10) =
        // 10, so a jump of 11 s starts a new run.
        double gap = std::max(options_.gapFactor * usual, double(options_.minGapSeconds));
        size_t first = blockStart_;
        // i == end closes the last run. A clock going back also splits, so every run is
        // non-decreasing for the binary searches.
        for (size_t i = blockStart_ + 1; i <= end; ++i)
            if (i == end || t[i] < t[i - 1] || double(t[i] - t[i - 1]) > gap) {
                data_.runs.push_back({first, i, panelId_});
                first = i;
            }
        blockStart_ = end;
    }

    const RecordReadOptions& options_;
    RecordData& data_;
    const std::string titles_;
    const size_t bytes_;
    size_t number_ = 0;
    size_t blockStart_ = 0;
    bool seenHeader_ = false;
    bool wantTitles_ = false;
    std::string panelId_;
    static constexpr size_t Batch = 256;
    RecordClock batchClock_[Batch];
    // The batch is stored signal by signal, so Flush copies each column as one contiguous range.
    int16_t batchValues_[recfmt::Signals][Batch];
    size_t batched_ = 0;
    char lastDate_[10] = {};
    int64_t lastDay_ = 0;
};

bool GoOn(const RecordReadOptions& options, double part, RecordData* data) {
    // Without a callback, reading never cancels. A callback returning false marks the data
    // Cancelled.
    if (!options.progress || options.progress(part))
        return true;
    data->verdict = RecordVerdict::Cancelled;
    return false;
}

// How often progress is told: every this many bytes.
constexpr size_t ProgressStep = 1 << 20;

} // namespace

bool ParseRecordClock(std::string_view date, std::string_view time, RecordClock* clock) {
    int64_t day = 0;
    int second = 0;
    if (!DayOf(date, &day) || !SecondOfDay(time, &second))
        return false;
    *clock = day * 86400 + second;
    return true;
}

std::string RecordClockText(RecordClock clock) {
    // Floor division, so clocks before 1970 get the previous day and a rest in 0..86399.
    int64_t days = clock >= 0 ? clock / 86400 : (clock - 86399) / 86400;
    int64_t rest = clock - days * 86400;
    // Civil date from days since 01-01-1970 (inverse of DaysFromCivil).
    int64_t z = days + 719468;
    int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    int64_t doe = z - era * 146097;
    int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    int64_t mp = (5 * doy + 2) / 153;
    int64_t d = doy - (153 * mp + 2) / 5 + 1;
    int64_t m = mp < 10 ? mp + 3 : mp - 9;
    int64_t y = yoe + era * 400 + (m <= 2);
    char text[32];
    // For example, clock 0 prints 01-01-1970 00:00:00.
    std::snprintf(text, sizeof text, "%02d-%02d-%04d %02d:%02d:%02d", int(m), int(d), int(y),
                  int(rest / 3600), int(rest / 60 % 60), int(rest % 60));
    return text;
}

RecordData ParseRecordFile(std::string_view bytes, const RecordReadOptions& options) {
    RecordData data;
    Parser parser(options, &data, bytes.size());
    size_t told = 0;
    for (size_t start = 0; start < bytes.size();) {
        size_t lf = bytes.find('\n', start);
        bool ended = lf != std::string_view::npos;
        size_t end = ended ? lf : bytes.size();
        // A file that is not a record file returns at once without Finish, so it gets no runs or
        // summary.
        if (!parser.Line(bytes.substr(start, end - start), ended))
            return data;
        start = end + 1;
        // Progress is asked about after each 1 MiB consumed. Cancelling breaks the loop, yet
        // Finish still builds runs from what was read.
        if (start - told >= ProgressStep) {
            told = start;
            if (!GoOn(options, double(start) / double(bytes.size()), &data))
                break;
        }
    }
    parser.Finish();
    return data;
}

RecordData ReadRecordFile(const std::string& path, const RecordReadOptions& options) {
    RecordData data;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        data.verdict = RecordVerdict::Unopened;
        data.openError = std::strerror(errno);
        return data;
    }
    std::fseek(file, 0, SEEK_END);
    // A failing ftell (-1) counts as length 0, and size is at least 1, so the progress fraction
    // never divides by zero.
    const long length = std::max(0L, std::ftell(file));
    const double size = double(std::max(1L, length));
    std::fseek(file, 0, SEEK_SET);
    Parser parser(options, &data, size_t(length));
    std::vector<char> piece(ProgressStep);
    // A line longer than a piece keeps growing partial over several pieces.
    std::string partial; // a line cut by the end of a piece
    double done = 0;
    bool recordFile = true;
    while (recordFile) {
        size_t got = std::fread(piece.data(), 1, piece.size(), file);
        if (got == 0)
            break;
        std::string_view bytes(piece.data(), got);
        size_t start = 0;
        for (size_t lf; recordFile && (lf = bytes.find('\n', start)) != bytes.npos;
             start = lf + 1) {
            std::string_view line = bytes.substr(start, lf - start);
            // A line cut by a piece boundary is completed with the head of this piece before it is
            // parsed.
            if (!partial.empty()) {
                partial.append(line);
                recordFile = parser.Line(partial, true);
                partial.clear();
            } else {
                recordFile = parser.Line(line, true);
            }
        }
        if (recordFile)
            partial.append(bytes.substr(start));
        done += double(got);
        if (recordFile && !GoOn(options, done / size, &data))
            break;
    }
    // After cancelling, Cancelled is kept. Otherwise a read error becomes Unopened with the errno
    // text, while the lines already read stay.
    if (std::ferror(file) && data.verdict != RecordVerdict::Cancelled) {
        data.verdict = RecordVerdict::Unopened;
        data.openError = std::strerror(errno);
    }
    std::fclose(file);
    if (!recordFile)
        return data;
    // The unterminated last line goes in with ended false and is logged as incomplete. After
    // cancelling it is dropped.
    if (!partial.empty() && data.verdict != RecordVerdict::Cancelled)
        recordFile = parser.Line(partial, false);
    if (recordFile)
        parser.Finish();
    return data;
}

RecordSpanStats StatsOverSpan(const RecordData& data, RecordClock from, RecordClock to) {
    RecordSpanStats stats;
    std::array<SignalSums, recfmt::Signals> sums{};
    std::array<ValueRange, recfmt::Signals> ranges{};
    for (const RecordRun& run : data.runs) {
        // Each run is searched on its own, since the clock is only sorted within a run. The
        // results of all runs are summed together.
        const auto [first, end] = LinesInSpan(data, run, from, to);
        if (first == end)
            continue;
        // first and last are the earliest and latest clocks in the span across all runs, not those
        // of the first and last run.
        stats.first =
            stats.lines == 0 ? data.clock[first] : std::min(stats.first, data.clock[first]);
        stats.last =
            stats.lines == 0 ? data.clock[end - 1] : std::max(stats.last, data.clock[end - 1]);
        stats.lines += end - first;
        for (int s = 0; s < recfmt::Signals; ++s) {
            // The difference of two prefix sums gives the totals over [first, end), at the cost of
            // at most two partial blocks.
            const SignalSums before = SumsBefore(data, s, first), upTo = SumsBefore(data, s, end);
            sums[s].sum += upTo.sum - before.sum;
            sums[s].squares += upTo.squares - before.squares;
            ranges[s].Take(RangeOfLines(data, s, first, end));
        }
    }
    if (stats.lines > 0)
        for (int s = 0; s < recfmt::Signals; ++s)
            stats.signal[s] = StatsOf(stats.lines, sums[s], ranges[s]);
    return stats;
}

ValueRange RangeOfLines(const RecordData& data, int signal, size_t first, size_t end) {
    ValueRange range;
    const auto& levels = data.summary.levels;
    // end is clamped to the data, and an empty or reversed span gives a default ValueRange.
    end = std::min(end, data.Lines());
    if (first >= end)
        return range;
    TakeOutsideBlocks(data.values[signal], levels.empty(), &first, &end, &range);
    for (size_t k = 0; k < levels.size() && first < end; ++k) {
        // The division is exact, since TakeOutsideBlocks left first and end on multiples of
        // Fanout.
        first /= RecordSummary::Fanout;
        end /= RecordSummary::Fanout;
        TakeOutsideBlocks(levels[k][signal], k + 1 == levels.size(), &first, &end, &range);
    }
    return range;
}

size_t LineNearest(const RecordData& data, double t) {
    const std::vector<RecordClock>& clock = data.clock;
    // Lines() is returned when there are no runs or no lines.
    size_t best = data.Lines();
    double distance = 0;
    auto consider = [&](size_t i) {
        const double away = std::abs(double(clock[i]) - t);
        // Only a strictly closer line replaces the best, so on a tie the earlier run's candidate
        // stays.
        if (best == data.Lines() || away < distance) {
            best = i;
            distance = away;
        }
    };
    for (const RecordRun& run : data.runs) {
        const auto begin = clock.begin() + std::ptrdiff_t(run.first);
        const auto end = clock.begin() + std::ptrdiff_t(run.end);
        // For example, t = 10.4 with clocks 9, 10, 10, 11: after points at 11, and the earlier
        // candidate is the first 10. That 10 is 0.4 away and 11 is 0.6 away, so the first 10 wins.
        const auto after = std::lower_bound(begin, end, RecordClock(std::ceil(t)));
        // The first of the lines just before t, then the first at or after it.
        if (after != begin)
            consider(size_t(std::lower_bound(begin, after, *(after - 1)) - clock.begin()));
        if (after != end)
            consider(size_t(after - clock.begin()));
    }
    return best;
}
