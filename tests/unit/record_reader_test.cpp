// Record files written by the writer itself (and damaged by hand) read back:
// what is read, where runs start, which lines are reported; statistics
// against values worked out by hand.
#include "core/record_reader.h"
#include "record_lines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

// A line at 03-14-2014 hh:mm:ss; every signal v, TEMP -v.
std::string Line(int hh, int mm, int ss, int16_t v) {
    // The frame is value-initialised, so every field that is neither a signal nor set below is
    // zero in each line.
    DataFrame f{};
    // SignalFields holds pointers to members; walking it sets every signal column to v. TEMP is
    // then overwritten with -v, so ExpectRead can tell TEMP from RED.
    for (int16_t DataFrame::*field : recfmt::SignalFields)
        f.*field = v;
    f.Temp = int16_t(-v);
    return RecordLineAt(f, hh, mm, ss);
}

// n fields of 1 ending a line.
std::string Ones(int n) {
    // Each field is preceded by a tab. Appending Ones(10) after "...\t40000" gives 13 fields:
    // date, time, 40000 and ten ones.
    std::string fields;
    for (int i = 0; i < n; ++i)
        fields += "\t1";
    return fields + "\r\n";
}

// With an empty panel id, RecordFileHeader writes no PANEL ID line.
std::string Header(const std::string& panelId = "") {
    return RecordFileHeader(panelId);
}

// A FileCase is one file's bytes plus what both ParseRecordFile and ReadRecordFile must give for
// it.
struct FileCase {
    const char* name;
    std::string bytes;
    RecordVerdict verdict;
    std::vector<int16_t> red;    // RED of every line read
    // In each run, first is the index of the run's first line read and end is one past its last.
    // For example, {3, 5, ""} covers the fourth and fifth lines read.
    std::vector<RecordRun> runs; // first, end, panel id
    std::vector<RecordProblem> problems;
};

std::vector<FileCase> Cases() {
    // Three lines one second apart, with RED 1, 2 and 3, make a single run.
    std::string one = Line(9, 0, 0, 1) + Line(9, 0, 1, 2) + Line(9, 0, 2, 3);
    std::string damaged = Line(9, 0, 0, 1) + "03-14-2014\t09:00:01\t1\t2\r\n" + Line(9, 0, 2, 3) +
                          "03-14-2014\t09:00:03\t40000" + Ones(10) + "03-14-2014\t9:00:04" +
                          Ones(11) + Line(9, 0, 5, 4);
    std::string truncated = Line(9, 0, 0, 1) + Line(9, 0, 1, 2);
    truncated.resize(truncated.size() - 4);
    // In AppendedRuns a new run starts after the hour's pause, at the appended header (which
    // brings panel id "B"), and where 10:30:00 follows 11:00:02. The last run keeps "B". An empty
    // file is Empty, while a header alone is Read with no runs.
    return {
        {"OneRun", Header() + one, RecordVerdict::Read, {1, 2, 3}, {{0, 3, ""}}, {}},
        // Stopped for an hour, started again; later another file's header and
        // lines appended, and finally the clock set back.
        {"AppendedRuns",
         Header() + one + Line(10, 0, 0, 4) + Line(10, 0, 1, 5) + Header("B") + Line(11, 0, 0, 6) +
             Line(11, 0, 2, 7) + Line(10, 30, 0, 8),
         RecordVerdict::Read,
         {1, 2, 3, 4, 5, 6, 7, 8},
         {{0, 3, ""}, {3, 5, ""}, {5, 7, "B"}, {7, 8, "B"}},
         {}},
        {"PanelIdLine",
         Header("LINE 3 LEFT") + one,
         RecordVerdict::Read,
         {1, 2, 3},
         {{0, 3, "LINE 3 LEFT"}},
         {}},
        {"TruncatedLastLine",
         Header() + truncated,
         RecordVerdict::Read,
         {1},
         {{0, 1, ""}},
         {{6, "incomplete line (no line end)"}}},
        {"DamagedLines",
         Header() + damaged,
         RecordVerdict::Read,
         {1, 3, 4},
         {{0, 3, ""}},
         {{6, "13 fields expected, 4 found"},
          {8, "not a value in RED: 40000"},
          {9, "not a date and time: 03-14-2014 9:00:04"}}},
        {"HeaderOnly", Header(), RecordVerdict::Read, {}, {}, {}},
        {"WrongColumnTitles",
         "\nRECORD RESULTS OF: X\r\n\r\nDATE\tTIME\tRED\r\n" + Line(9, 0, 0, 1),
         RecordVerdict::Read,
         {1},
         {{0, 1, ""}},
         {{4, "not the column titles of a record file"}}},
        {"EmptyFile", "", RecordVerdict::Empty, {}, {}, {}},
        {"AnotherProgramsFile",
         "name;red;green\r\n" + one,
         RecordVerdict::NotRecordFile,
         {},
         {},
         {}},
    };
}

// The suite is parameterised over Cases(), so each file becomes its own test.
class RecordReaderFiles : public testing::TestWithParam<FileCase> {};

// Only RED (values[0]) and TEMP (the last signal) are compared. The ASSERTs on sizes stop the
// loops before they index past a shorter result.
void ExpectRead(const FileCase& c, const RecordData& d) {
    EXPECT_EQ(d.verdict, c.verdict);
    EXPECT_EQ(d.values[0], c.red);
    // TEMP was written as -v, so each line's TEMP must equal its negated RED.
    ASSERT_EQ(d.values[recfmt::Signals - 1].size(), c.red.size());
    for (size_t i = 0; i < c.red.size(); ++i)
        EXPECT_EQ(d.values[recfmt::Signals - 1][i], -c.red[i]) << "TEMP of line " << i;
    ASSERT_EQ(d.runs.size(), c.runs.size());
    for (size_t r = 0; r < c.runs.size(); ++r) {
        EXPECT_EQ(d.runs[r].first, c.runs[r].first) << "run " << r;
        EXPECT_EQ(d.runs[r].end, c.runs[r].end) << "run " << r;
        EXPECT_EQ(d.runs[r].panelId, c.runs[r].panelId) << "run " << r;
    }
    ASSERT_EQ(d.problems.size(), c.problems.size());
    for (size_t p = 0; p < c.problems.size(); ++p) {
        EXPECT_EQ(d.problems[p].line, c.problems[p].line);
        EXPECT_EQ(d.problems[p].reason, c.problems[p].reason);
    }
}

TEST_P(RecordReaderFiles, ReadsWhatIsThereAndReportsTheRestByLine) {
    const FileCase& c = GetParam();
    // The same bytes are checked both parsed from memory and read back from disk.
    ExpectRead(c, ParseRecordFile(c.bytes));
    // The process id and the case name keep temporary files apart between cases and between
    // concurrent runs.
    std::string path = testing::TempDir() + "reader_" + std::to_string(getpid()) + c.name;
    // Binary mode writes the "\r\n" line ends and the lone "\n" unchanged.
    std::ofstream(path, std::ios::binary) << c.bytes;
    ExpectRead(c, ReadRecordFile(path));
    std::filesystem::remove(path);
}

// Test names are taken from the case names, so those names must be unique valid identifiers.
INSTANTIATE_TEST_SUITE_P(Files, RecordReaderFiles, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<FileCase>& p) {
                             return std::string(p.param.name);
                         });

TEST(RecordReader, ClockTextRoundTripsAndRefusesOtherTexts) {
    RecordClock t = 0;
    ASSERT_TRUE(ParseRecordClock("02-29-2024", "23:59:58", &t));
    // The clock text is read as UTC seconds since 1970. 2024-01-01 is 1704067200; 59 days add
    // 5097600, and 86398 seconds reach 1709251198.
    EXPECT_EQ(t, 1709251198);
    EXPECT_EQ(RecordClockText(t), "02-29-2024 23:59:58");
    // The refused texts are a year-first date, month 13, hour 24, and a one-digit hour.
    for (auto [date, time] : {std::pair{"2024-02-29", "23:59:58"},
                              {"13-01-2024", "00:00:00"},
                              {"01-01-2024", "24:00:00"},
                              {"01-01-2024", "1:00:00"}})
        EXPECT_FALSE(ParseRecordClock(date, time, &t)) << date << " " << time;
}

// Larger than the reading piece, so lines are cut between pieces.
TEST(RecordReader, BigFileReadInPiecesEqualsItsTextAndCanBeCancelled) {
    // 40000 lines three seconds apart span 120000 s. At i = 28800, t reaches 86400 and the time
    // wraps to 00:00:00 on the same date, so the clock goes back and a second run starts. RED
    // stays within -15000 to 14999.
    std::string bytes = Header("P");
    for (int i = 0; i < 40000; ++i) {
        int t = 3 * i;
        bytes += Line(t / 3600 % 24, t / 60 % 60, t % 60, int16_t(i % 30000 - 15000));
    }
    std::string path = testing::TempDir() + "reader_big_" + std::to_string(getpid());
    std::ofstream(path, std::ios::binary) << bytes;
    std::vector<double> told;
    RecordReadOptions options;
    // Each fraction reported is collected, and returning true lets the reading go on.
    options.progress = [&](double part) {
        told.push_back(part);
        return true;
    };
    RecordData fromFile = ReadRecordFile(path, options);
    RecordData fromText = ParseRecordFile(bytes);
    EXPECT_EQ(fromFile.verdict, RecordVerdict::Read);
    EXPECT_EQ(fromFile.Lines(), 40000u);
    // Reading in pieces must give exactly the clocks and values of parsing the whole text at once,
    // even where a piece ends inside a line.
    EXPECT_EQ(fromFile.clock, fromText.clock);
    EXPECT_EQ(fromFile.values, fromText.values);
    EXPECT_TRUE(fromFile.problems.empty());
    // Midnight sets the clock back: a second run.
    ASSERT_EQ(fromFile.runs.size(), 2u);
    EXPECT_EQ(fromFile.runs[1].first, 24u * 1200);
    // There must be at least two progress reports, never decreasing, and the last must be exactly
    // 1.0.
    ASSERT_GE(told.size(), 2u);
    EXPECT_TRUE(std::is_sorted(told.begin(), told.end()));
    EXPECT_DOUBLE_EQ(told.back(), 1.0);

    // A callback that returns false cancels the reading. The verdict records this, and fewer lines
    // than the file holds are kept.
    options.progress = [](double) { return false; };
    RecordData cancelled = ReadRecordFile(path, options);
    EXPECT_EQ(cancelled.verdict, RecordVerdict::Cancelled);
    EXPECT_LT(cancelled.Lines(), 40000u);
    std::filesystem::remove(path);

    // The file was just removed, so opening fails and openError carries a non-empty reason.
    RecordData missing = ReadRecordFile(path);
    EXPECT_EQ(missing.verdict, RecordVerdict::Unopened);
    EXPECT_NE(missing.openError, "");
}

// RED 10, 20, 30, 60 at 09:00:00 to 09:00:03, an hour's pause, RED 100.
TEST(RecordStats, MeanMinMaxAndSampleDeviationAsWorkedOutByHand) {
    // The hour's gap between 09:00:03 and 10:00:03 splits these five lines into two runs.
    RecordData d = ParseRecordFile(Header() + Line(9, 0, 0, 10) + Line(9, 0, 1, 20) +
                                   Line(9, 0, 2, 30) + Line(9, 0, 3, 60) + Line(10, 0, 3, 100));
    RecordClock at9 = 0;
    ASSERT_TRUE(ParseRecordClock("03-14-2014", "09:00:00", &at9));
    const int red = 0, temp = recfmt::Signals - 1;

    // 20, 30, 60: mean 110/3; deviations -50/3, -20/3, 70/3; squares 7800/9
    // over n - 1 = 2 gives 1300/3.
    RecordSpanStats s = StatsOverSpan(d, at9 + 1, at9 + 3);
    // Both ends of the span count: at9 + 1 to at9 + 3 takes the lines at 09:00:01, 09:00:02 and
    // 09:00:03.
    EXPECT_EQ(s.lines, 3u);
    EXPECT_DOUBLE_EQ(s.signal[red].mean, 110.0 / 3);
    EXPECT_EQ(s.signal[red].min, 20);
    EXPECT_EQ(s.signal[red].max, 60);
    EXPECT_DOUBLE_EQ(s.signal[red].stdDev, std::sqrt(1300.0 / 3));
    // TEMP is the negated RED, so its mean changes sign and min and max swap with their signs
    // flipped. The deviation stays the same.
    EXPECT_DOUBLE_EQ(s.signal[temp].mean, -110.0 / 3);
    EXPECT_EQ(s.signal[temp].min, -60);
    EXPECT_EQ(s.signal[temp].max, -20);
    EXPECT_DOUBLE_EQ(s.signal[temp].stdDev, std::sqrt(1300.0 / 3));

    // Across both runs: 10, 20, 30, 60, 100: mean 44, squares
    // 1156 + 576 + 196 + 256 + 3136 = 5320, over 4.
    RecordSpanStats all = StatsOverSpan(d, at9, at9 + 3603);
    EXPECT_EQ(all.lines, 5u);
    EXPECT_DOUBLE_EQ(all.signal[red].mean, 44);
    EXPECT_DOUBLE_EQ(all.signal[red].stdDev, std::sqrt(5320.0 / 4));

    // A single line gives deviation 0 instead of dividing by n - 1 = 0.
    RecordSpanStats single = StatsOverSpan(d, at9 + 3603, at9 + 9999);
    EXPECT_EQ(single.lines, 1u);
    EXPECT_EQ(single.signal[red].mean, 100);
    EXPECT_EQ(single.signal[red].stdDev, 0);
    // 09:00:04 to 10:00:02 lies inside the pause and holds no line.
    EXPECT_EQ(StatsOverSpan(d, at9 + 4, at9 + 3602).lines, 0u);
}

// Lines of run A at 4 a second from 09:00:00, then a header and run B at one
// a second from 08:00:00, overlapping A in time. Values spread over the
// whole 16-bit range; GREEN large with a small spread, where sums of
// squares lose most.
struct SpreadRecord {
    static constexpr int LinesA = 12000, LinesB = 5000;
    RecordData data;
    RecordClock at8 = 0, at9 = 0;

    SpreadRecord() {
        // The linear congruential generator starts from a fixed seed, so the file is the same
        // bytes on every run.
        uint32_t seed = 12345;
        auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
        std::string bytes = Header("A");
        for (int run = 0; run < 2; ++run) {
            if (run == 1)
                bytes += Header("B");
            const int lines = run == 0 ? LinesA : LinesB;
            for (int i = 0; i < lines; ++i) {
                DataFrame f{};
                for (int16_t DataFrame::*field : recfmt::SignalFields)
                    f.*field = int16_t(next() >> 16);
                // GREEN is 32000 to 32006: a large mean with a tiny spread.
                f.Green = int16_t(32000 + next() % 7);
                if (run == 0 && (i == 777 || i == 778))
                    f.Red = i == 777 ? INT16_MAX : INT16_MIN;
                // Run A covers 09:00:00 to 09:49:59 (12000 lines / 4). Run B covers 08:00:00 to
                // 09:23:19, so B steps back in time after A and overlaps it.
                const int second = run == 0 ? 9 * 3600 + i / 4 : 8 * 3600 + i;
                bytes += RecordLineAt(f, second / 3600, second / 60 % 60, second % 60);
            }
        }
        data = ParseRecordFile(bytes);
        ParseRecordClock("03-14-2014", "08:00:00", &at8);
        // at9 is derived from at8, one hour later.
        at9 = at8 + 3600;
    }
};

// The statistics as `stats` prints them, from a pass over every line.
std::string DirectStatsText(const RecordData& d, RecordClock from, RecordClock to) {
    size_t lines = 0;
    // Counting starts from the extreme int64 values, so the first line inside the span replaces
    // both.
    RecordClock first = INT64_MAX, last = INT64_MIN;
    for (RecordClock c : d.clock)
        if (c >= from && c <= to)
            ++lines, first = std::min(first, c), last = std::max(last, c);
    std::string text = std::to_string(lines) + " lines";
    if (lines == 0)
        return text;
    text += " " + RecordClockText(first) + " - " + RecordClockText(last) + "\n";
    for (int s = 0; s < recfmt::Signals; ++s) {
        // The mean is found first and squared deviations from it second. This two-pass result is
        // the reference that StatsOverSpan's figures must match after rounding.
        double sum = 0, min = INT16_MAX, max = INT16_MIN;
        for (size_t i = 0; i < d.Lines(); ++i)
            if (d.clock[i] >= from && d.clock[i] <= to) {
                sum += d.values[s][i];
                min = std::min(min, double(d.values[s][i]));
                max = std::max(max, double(d.values[s][i]));
            }
        // lines is at least 1 here because of the early return above.
        const double mean = sum / double(lines);
        double squares = 0;
        for (size_t i = 0; i < d.Lines(); ++i)
            if (d.clock[i] >= from && d.clock[i] <= to)
                squares += (d.values[s][i] - mean) * (d.values[s][i] - mean);
        char row[80];
        // The format matches StatsText, so both texts compare byte for byte, rounding included.
        std::snprintf(row, sizeof row, "%10.2f %7.0f %7.0f %10.2f\n", mean, min, max,
                      lines > 1 ? std::sqrt(squares / double(lines - 1)) : 0.0);
        text += row;
    }
    return text;
}

std::string StatsText(const RecordData& d, RecordClock from, RecordClock to) {
    // These are the figures under check, taken from StatsOverSpan.
    const RecordSpanStats stats = StatsOverSpan(d, from, to);
    std::string text = std::to_string(stats.lines) + " lines";
    if (stats.lines == 0)
        return text;
    text += " " + RecordClockText(stats.first) + " - " + RecordClockText(stats.last) + "\n";
    for (const SignalStats& v : stats.signal) {
        char row[80];
        std::snprintf(row, sizeof row, "%10.2f %7.0f %7.0f %10.2f\n", v.mean, v.min, v.max,
                      v.stdDev);
        text += row;
    }
    return text;
}

// Each span's printed text must equal the direct pass. The spans include the whole file, one line,
// four lines of one second, the overlap of both runs, RED's extremes, an open end and an empty
// span.
TEST(RecordStats, SummedBlocksGiveThePrintedFiguresOfAPassOverEveryLine) {
    const SpreadRecord r;
    ASSERT_EQ(r.data.Lines(), size_t(SpreadRecord::LinesA + SpreadRecord::LinesB));
    ASSERT_EQ(r.data.runs.size(), 2u);
    const struct {
        const char* name;
        RecordClock from, to;
    } spans[] = {
        {"whole file", INT64_MIN, INT64_MAX},
        {"one line", r.at8 + 17, r.at8 + 17},
        {"one second of four lines", r.at9 + 1000, r.at9 + 1000},
        {"an hour across both runs", r.at8 + 1800, r.at8 + 5399},
        {"across a block of sums", r.at9 + 1020, r.at9 + 1030},
        {"the extremes of RED", r.at9 + 194, r.at9 + 194},
        {"up to the last line", r.at9 + 2990, r.at9 + 9999},
        {"no line", r.at9 - 9999, r.at9 - 9000},
    };
    for (const auto& span : spans)
        EXPECT_EQ(StatsText(r.data, span.from, span.to),
                  DirectStatsText(r.data, span.from, span.to))
            << span.name;
}

// RangeOfLines over the half-open index range [first, end) must give the min and max of a direct
// scan. The spans straddle indices such as 64, 4096 and 8192, and end at the last line.
TEST(RecordStats, RangeOfLinesIsTheLeastAndGreatestValue) {
    const SpreadRecord r;
    const size_t n = r.data.Lines();
    const std::pair<size_t, size_t> spans[] = {{0, 1},     {0, n},     {63, 65},
                                               {64, 128},  {1, 4097},  {4095, 8193},
                                               {777, 778}, {n - 1, n}, {100, 100}};
    for (auto [first, end] : spans)
        for (int s = 0; s < recfmt::Signals; ++s) {
            const auto& v = r.data.values[s];
            const ValueRange range = RangeOfLines(r.data, s, first, end);
            // An empty span must return min greater than max, meaning no range.
            if (first == end) {
                EXPECT_GT(range.min, range.max) << "no line, no range";
                continue;
            }
            const auto [low, high] =
                std::minmax_element(v.begin() + long(first), v.begin() + long(end));
            EXPECT_EQ(range.min, *low) << first << " to " << end << ", signal " << s;
            EXPECT_EQ(range.max, *high) << first << " to " << end << ", signal " << s;
        }
}

} // namespace
