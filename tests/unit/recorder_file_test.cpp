// The record file's bytes against hand-written ones, its writing, and the
// record-time arithmetic.
#include "core/record_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

// The whole file is read in binary, so "\r\n" ends compare exactly.
std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(RecordFile, HeaderWithAndWithoutPanelId) {
    const std::string titles = "DATE\tTIME\tRED\tGREEN\tBLUE\tX s\tY i\tINT M\tdelta C\tCOLOR\t"
                               "GROUP\tTRIGGER\tTEMP\r\n";
    // The header opens with a lone "\n", not "\r\n". A panel id adds its own line before the blank
    // line.
    EXPECT_EQ(RecordFileHeader(""),
              "\nRECORD RESULTS OF: KANDELO4 QVX Scope V1.1\r\n\r\n" + titles);
    EXPECT_EQ(RecordFileHeader("LINE 3 LEFT"),
              "\nRECORD RESULTS OF: KANDELO4 QVX Scope V1.1\r\nPANEL ID: LINE 3 LEFT\r\n\r\n" +
                  titles);
}

TEST(RecordFile, DataLineHoldsDateTimeAndElevenSignedValuesInColumnOrder) {
    DataFrame f{};
    f.Red = 2048;
    f.Green = -1800;
    f.Blue = 1500;
    f.X = 380;
    f.Y = -340;
    f.Int = 1780;
    f.DeltaC = -1;
    f.Color = 255;
    f.Group = 0;
    f.Trigger = 1;
    f.Temp = -32768;
    // RawRed and DoubleParaSet are set to show that fields outside the eleven columns never reach
    // the line.
    f.RawRed = 999; // not a column
    f.DoubleParaSet = 1;
    // tm_year counts from 1900 and tm_mon from 0, so 2 is March. The line prints month-day-year.
    std::tm when{};
    when.tm_year = 2014 - 1900;
    when.tm_mon = 2;
    when.tm_mday = 4;
    when.tm_hour = 9;
    when.tm_min = 1;
    when.tm_sec = 7;
    EXPECT_EQ(RecordFileLine(f, when), "03-04-2014\t09:01:07\t2048\t-1800\t1500\t380\t-340\t1780\t"
                                       "-1\t255\t0\t1\t-32768\r\n");
}

TEST(RecordFile, AppendingKeepsEarlierBytesAndLineEndsExactly) {
    std::string path = testing::TempDir() + "append_" + std::to_string(getpid()) + ".dat";
    // The file is removed first, so appending starts from no file and creates it.
    std::filesystem::remove(path);
    // An empty result means success; a non-empty one gives the reason for failing.
    EXPECT_EQ(AppendToFile(path, "\nA\r\n"), "");
    EXPECT_EQ(AppendToFile(path, "B\tC\r\n"), "");
    EXPECT_EQ(Bytes(path), "\nA\r\nB\tC\r\n");
    // Replacing drops every earlier byte.
    EXPECT_EQ(ReplaceFile(path, "new\r\n"), "");
    EXPECT_EQ(Bytes(path), "new\r\n");
    std::filesystem::remove(path);
}

TEST(RecordFile, AFileThatCannotBeWrittenSaysWhyAndLeavesNothingBehind) {
    std::string missing = testing::TempDir() + "no_such_dir_" + std::to_string(getpid());
    EXPECT_NE(AppendToFile(missing + "/r.dat", "x"), "");
    EXPECT_NE(ReplaceFile(missing + "/r.dat", "x"), "");
    // A failed write must not create the missing directory.
    EXPECT_FALSE(std::filesystem::exists(missing));
    // A directory where the file should be.
    std::string dir = testing::TempDir() + "is_dir_" + std::to_string(getpid());
    std::filesystem::create_directory(dir);
    EXPECT_NE(AppendToFile(dir, "x"), "");
    EXPECT_NE(ReplaceFile(dir, "x"), "");
    EXPECT_TRUE(std::filesystem::is_directory(dir));
    // ReplaceFile's ".new" file beside the target must not stay behind after a failure.
    EXPECT_FALSE(std::filesystem::exists(dir + ".new")) << "temporary file removed";
    std::filesystem::remove_all(dir);
}

// For 2.5 s × 40000 = 100000 s: less 86400 leaves 13600, which is 3 h (10800) plus 2800, which is
// 46 min (2760) plus 40 s. For 0.25 × 65535 = 16383.75 s, the split is 4 h, 33 min and 3.75 s.
TEST(RecordFile, RecordTimeSplitsIntoDaysHoursMinutesAndSeconds) {
    struct Case {
        double interval;
        unsigned frames;
        RecordTime expected;
    } cases[] = {
        {2.5, 40000, {1, 3, 46, 40.0}}, {0.25, 1, {0, 0, 0, 0.25}}, {0.25, 65535, {0, 4, 33, 3.75}},
        {86400, 2, {2, 0, 0, 0.0}},     {59.5, 1, {0, 0, 0, 59.5}},
    };
    for (const Case& c : cases) {
        RecordTime t = SplitRecordTime(c.interval, c.frames);
        EXPECT_EQ(t.days, c.expected.days) << c.interval << " x " << c.frames;
        EXPECT_EQ(t.hours, c.expected.hours) << c.interval << " x " << c.frames;
        EXPECT_EQ(t.minutes, c.expected.minutes) << c.interval << " x " << c.frames;
        EXPECT_DOUBLE_EQ(t.seconds, c.expected.seconds) << c.interval << " x " << c.frames;
    }
}

TEST(RecordFile, NextTurnKeepsTheScheduleButNeverComesSoonerThanAQuarterSecond) {
    struct Case {
        const char* name;
        double due, interval, turnStart, now, next;
    } cases[] = {
        {"on time", 10, 1, 10, 10.1, 11},
        {"a late start does not push the schedule", 10, 1, 10.3, 10.4, 11},
        {"overran: at once", 10, 0.5, 10, 10.8, 10.8},
        {"late start close to the next step", 10, 0.5, 10.4, 10.45, 10.65},
        {"late start at the shortest interval", 10, 0.25, 10.2, 10.21, 10.45},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(NextRecordTurn(c.due, c.interval, c.turnStart, c.now), c.next) << c.name;
}

} // namespace
