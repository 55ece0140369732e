// The record viewer offscreen: a file of two runs and a bad line, the signal
// groups, cursor readings and statistics, the CSV export, a cancelled load,
// and a click on a real button.
#include "core/record_reader.h"
#include "link/events.h"
#include "platform/record_view.h"
#include "platform/ui_internal.h"
#include "record_lines.h"
#include "recorder/viewer.h"
#include "shell/shell.h"
#include "tool_fixture.h"
#include "ui/ids.h"

#include <QTest>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Each test builds record bytes with the helpers below, writes them into a per-process folder that
// the fixture creates and removes, and opens them in the viewer panel. A file is opened either
// directly or through the recorder page's button. Every test then waits until the load on the plot
// control stops before it reads shown text, plotted points or exported files. Frame makes each
// signal's value follow from one number, so expected readings can be worked out by hand, and At
// turns a time on one fixed date into the clock the plot uses. Tests that switch signal groups off
// switch them back on before they end.
int Viewer() {
    return Panels().ViewerPanel;
}

// Every signal s of line v is v * (s + 1); TEMP is -v.
DataFrame Frame(int v) {
    // Value-initialised, so every field other than the listed signals and Temp stays zero.
    DataFrame f{};
    for (int s = 0; s < recfmt::Signals; ++s)
        f.*recfmt::SignalFields[s] = int16_t(v * (s + 1));
    f.Temp = int16_t(-v);
    return f;
}

RecordClock At(int hh, int mm, int ss) {
    RecordClock clock = 0;
    // Builds a zero-padded "HH:MM:SS", so At(10, 0, 2) parses "10:00:02" on the same date that the
    // written lines carry.
    ParseRecordClock("03-14-2014",
                     (hh < 10 ? "0" : "") + std::to_string(hh) + ":" + (mm < 10 ? "0" : "") +
                         std::to_string(mm) + ":" + (ss < 10 ? "0" : "") + std::to_string(ss),
                     &clock);
    return clock;
}

size_t LinesOf(const std::string& text) {
    // Counts newlines only. After a header and two lines, the count plus one is the 1-based number
    // of the next line appended.
    return size_t(std::count(text.begin(), text.end(), '\n'));
}

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

class Viewing : public ToolFixture {
  protected:
    void SetUp() override {
        ToolFixture::SetUp();
        // The process id keeps parallel runs of this binary out of each other's folder.
        dir_ = fs::path(testing::TempDir()) / ("viewer_" + std::to_string(getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override {
        // Hides the viewer so the next test does not start with it already shown.
        HidePanel(Viewer());
        fs::remove_all(dir_);
        ToolFixture::TearDown();
    }

    std::string Write(const std::string& name, const std::string& bytes) {
        const std::string path = (dir_ / name).string();
        // ReplaceFile returns an empty string on success and error text otherwise, and that text
        // appears in the failure message.
        EXPECT_EQ(ReplaceFile(path, bytes), "");
        return path;
    }

    static void WaitLoaded() {
        // Polls in short event waits so the load's events are handled, until the plot reports no
        // load running.
        while (RecordLoadRunning(Viewer(), VIEW_PLOT))
            WaitForEvents(Timer() + 0.05);
    }

    static void Open(const std::string& path) {
        // A failed ASSERT here returns only from Open, not from the calling test.
        ASSERT_TRUE(OpenRecordInViewer(path));
        WaitLoaded();
    }

    fs::path dir_;
};

// Four lines 10:00:00 to 10:00:03 with v = 1, 2, 4, 5.
std::string FourLines() {
    std::string bytes = RecordFileHeader("LINE 3");
    int second = 0;
    // Value 3 is skipped, so the lines at 10:00:01 and 10:00:02 carry 2 and 4, and the mean and
    // spread of that pair are easy to check.
    for (int v : {1, 2, 4, 5})
        bytes += RecordLineAt(Frame(v), 10, 0, second++);
    return bytes;
}

TEST_F(Viewing, TwoRunsShowAGapAndTheLineNotReadIsNamed) {
    std::string bytes = RecordFileHeader("LINE 3");
    bytes += RecordLineAt(Frame(1), 10, 0, 0) + RecordLineAt(Frame(2), 10, 0, 1);
    // Counts the header and the two lines so far; the garbage line appended next is this line
    // number.
    const size_t badLine = LinesOf(bytes) + 1;
    bytes += "03-14-2014\tgarbage\r\n";
    bytes += RecordLineAt(Frame(3), 10, 0, 2);
    // A second header starts a second run, an hour after the first, which leaves a pause.
    bytes += RecordFileHeader("LINE 3") + RecordLineAt(Frame(4), 11, 0, 0) +
             RecordLineAt(Frame(5), 11, 0, 1);
    const std::string path = Write("two-runs.dat", bytes);

    SetActiveTabPage(Panels().MainPanel, MAIN_TAB, TAB_RECORDER);
    PopupAnswerPath(path, FileSelectExisting);
    ASSERT_EQ(UserEvent(Panels().RecorderPage, REC_OPENRECORD, Ev::Commit), 0);
    WaitLoaded();

    EXPECT_TRUE(IsPanelVisible(Viewer()));
    // Three lines in the first run and two in the second make 5; the garbage line is counted as
    // not read.
    EXPECT_EQ(ShownText(Viewer(), VIEW_STATUS), path + ": 5 lines in 2 runs, 1 not read");
    EXPECT_EQ(ShownText(Viewer(), VIEW_PROBLEMS).rfind("line " + std::to_string(badLine) + ": ", 0),
              0u)
        << ShownText(Viewer(), VIEW_PROBLEMS);

    const auto red = RecordViewPoints(Viewer(), VIEW_PLOT, 0);
    // Five lines plus one NaN point between the runs; that point is index 3, right after the first
    // run's three lines.
    ASSERT_EQ(red.size(), 6u);
    EXPECT_TRUE(std::isnan(red[3].second)) << "no line across the pause";
    EXPECT_GT(red[3].first, double(At(10, 0, 2)));
    EXPECT_LT(red[3].first, double(At(11, 0, 0)));
    // Series 0 carries v, so the first line of the second run reads 4 at 11:00:00.
    EXPECT_EQ(red[4], std::make_pair(double(At(11, 0, 0)), 4.0));

    // Switching the RGB group off empties series 0; series 10 is the TEMP one.
    UserSetVal(Viewer(), VIEW_GROUP_RGB, 0);
    EXPECT_TRUE(RecordViewPoints(Viewer(), VIEW_PLOT, 0).empty());
    EXPECT_TRUE(RecordViewPoints(Viewer(), VIEW_PLOT, 10).empty()) << "TEMP starts hidden";
    UserSetVal(Viewer(), VIEW_GROUP_TEMP, 1);
    EXPECT_EQ(RecordViewPoints(Viewer(), VIEW_PLOT, 10).size(), 6u);
    UserSetVal(Viewer(), VIEW_GROUP_RGB, 1);
    EXPECT_EQ(RecordViewPoints(Viewer(), VIEW_PLOT, 0).size(), 6u);
    UserSetVal(Viewer(), VIEW_GROUP_TEMP, 0);
}

// 120,000 lines at 0.25 s in two runs, over a hundred to a pixel column
// when the whole record is in view; RED leaps down on one line of the first
// run and up on one of the second.
TEST_F(Viewing, ASpikeOfOneLineIsDrawnAtTheWidestZoom) {
    // Down falls in the first half and Up in the second, so each run holds one spike.
    constexpr int Lines = 120000, Up = 77777, Down = 33333;
    std::string bytes = RecordFileHeader("LINE 3");
    bytes.reserve(size_t(Lines) * 64);
    for (int i = 0; i < Lines; ++i) {
        if (i == Lines / 2)
            bytes += RecordFileHeader("LINE 3");
        DataFrame f = Frame(i % 100);
        // Other lines cycle from 0 to 99, so the spikes at ±32000 stand far outside them.
        f.Red = int16_t(i == Up ? 32000 : i == Down ? -32000 : i % 100);
        const int second = i / 4;
        // Four lines share each second; i = 77777 gives second 19444, which is 05:24:04.
        bytes += RecordLineAt(f, second / 3600, second / 60 % 60, second % 60);
    }
    Open(Write("spike.dat", bytes));
    ASSERT_EQ(ShownRecord(Viewer(), VIEW_PLOT).Lines(), size_t(Lines));
    ASSERT_EQ(ShownRecord(Viewer(), VIEW_PLOT).runs.size(), 2u);
    FitRecordView(Viewer(), VIEW_PLOT);

    const auto red = RecordViewPoints(Viewer(), VIEW_PLOT, 0);
    // The thinned points must still keep each column's extremes, or the one-line spikes would
    // vanish.
    EXPECT_LT(red.size(), size_t(Lines) / 10) << "the lines thinned to the pixel columns";
    auto [low, high] = std::minmax_element(red.begin(), red.end(),
                                           [](auto& a, auto& b) { return a.second < b.second; });
    // Guards the dereference below against an empty series.
    ASSERT_NE(low, red.end());
    EXPECT_EQ(high->second, 32000);
    EXPECT_EQ(low->second, -32000);
}

TEST_F(Viewing, OtherFilesSayWhatTheyAre) {
    const std::string empty = Write("empty.dat", "");
    const std::string other = Write("other.dat", "[GENERAL INFO]\r\nFILE TYPE: X\r\n");
    const std::string missing = (dir_ / "missing.dat").string();
    // These two cases have fixed messages. The missing file's message ends in system error text,
    // so only its prefix is checked.
    for (const auto& [path, said] :
         {std::pair{empty, empty + " is empty: no record to show"},
          std::pair{other, other + " is not a record file of KANDELO4 QVX Scope V1.1"}}) {
        Open(path);
        EXPECT_EQ(ShownText(Viewer(), VIEW_STATUS), said);
    }
    Open(missing);
    EXPECT_EQ(ShownText(Viewer(), VIEW_STATUS).rfind(missing + " cannot be opened: ", 0), 0u);
}

TEST_F(Viewing, CursorReadingsAndStatisticsAreThoseOfTheSpan) {
    Open(Write("four.dat", FourLines()));
    // The cursors at 10:00:00.6 and 10:00:02.4 take in the lines at :01 and :02. For RED, 2 and 4
    // give mean 3 and SD sqrt(((2-3)² + (4-3)²) / 1) = 1.41. GREEN (4 and 8) gives 6 and 2.83.
    SetRecordCursors(Viewer(), VIEW_PLOT, double(At(10, 0, 0)) + 0.6, double(At(10, 0, 2)) + 0.4);
    const std::string text = ViewerStatsText();
    // Lines at 10:00:01 and 10:00:02: RED 2 and 4, GREEN 4 and 8.
    EXPECT_EQ(text.rfind("SIGNAL\tAT A\tAT B\tMEAN\tMIN\tMAX\tSD\n", 0), 0u) << text;
    EXPECT_EQ(ShownText(Viewer(), VIEW_CURSORS),
              "A 03-14-2014 10:00:01    B 03-14-2014 10:00:02    B - A 00:00:02 (2 s), "
              "2 lines between");
    EXPECT_NE(text.find("\nRED\t2\t4\t3.00\t2\t4\t1.41\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nGREEN\t4\t8\t6.00\t4\t8\t2.83\n"), std::string::npos) << text;

    // Signal 3's figures are taken from StatsOverSpan rather than written out; its cursor readings
    // 8 and 16 are 4 × v.
    const RecordSpanStats stats =
        StatsOverSpan(ShownRecord(Viewer(), VIEW_PLOT), At(10, 0, 1), At(10, 0, 2));
    EXPECT_NE(text.find("\nX s\t8\t16\t" + std::to_string(int(stats.signal[3].mean)) + ".00\t" +
                        std::to_string(int(stats.signal[3].min)) + "\t" +
                        std::to_string(int(stats.signal[3].max)) + "\t"),
              std::string::npos)
        << text;
}

TEST_F(Viewing, ExportsAreWrittenAndAFailedWriteIsSaid) {
    Open(Write("four.dat", FourLines()));
    // With these groups hidden, the CSV holds only RED, GREEN, BLUE and delta C.
    UserSetVal(Viewer(), VIEW_GROUP_XYINT, 0);
    UserSetVal(Viewer(), VIEW_GROUP_CNO, 0);
    // The cursors are given with B before A, yet the export below still runs from 10:00:01 to
    // 10:00:03 in order.
    SetRecordCursors(Viewer(), VIEW_PLOT, double(At(10, 0, 3)), double(At(10, 0, 1)));
    const std::string csv = (dir_ / "span.csv").string();
    PopupAnswerPath(csv, FileSelectNew);
    UserEvent(Viewer(), VIEW_EXPORTCSV, Ev::Commit);
    EXPECT_EQ(ShownText(Viewer(), VIEW_STATUS), "CSV saved: " + csv);
    EXPECT_EQ(ReadAll(csv), "DATE;TIME;RED;GREEN;BLUE;delta C\r\n"
                            "03-14-2014;10:00:01;2;4;6;14\r\n"
                            "03-14-2014;10:00:02;4;8;12;28\r\n"
                            "03-14-2014;10:00:03;5;10;15;35\r\n");

    const std::string png = (dir_ / "view.png").string();
    PopupAnswerPath(png, FileSelectNew);
    UserEvent(Viewer(), VIEW_EXPORTPNG, Ev::Commit);
    EXPECT_EQ(ShownText(Viewer(), VIEW_STATUS), "PNG saved: " + png);
    // Bytes 1 to 3 of a PNG signature spell "PNG".
    EXPECT_EQ(ReadAll(png).substr(1, 3), "PNG");

    // The folder does not exist, so each write fails; the status starts with the kind and path,
    // and no file is left behind.
    for (const auto& [button, kind] : {std::pair{VIEW_EXPORTCSV, "CSV"}, {VIEW_EXPORTPNG, "PNG"}}) {
        const std::string nowhere = (dir_ / "no-such-folder" / "export").string();
        PopupAnswerPath(nowhere, FileSelectNew);
        UserEvent(Viewer(), button, Ev::Commit);
        EXPECT_EQ(ShownText(Viewer(), VIEW_STATUS)
                      .rfind(std::string(kind) + " NOT saved: " + nowhere + ": ", 0),
                  0u)
            << ShownText(Viewer(), VIEW_STATUS);
        EXPECT_FALSE(fs::exists(nowhere));
    }
    UserSetVal(Viewer(), VIEW_GROUP_XYINT, 1);
    UserSetVal(Viewer(), VIEW_GROUP_CNO, 1);
}

TEST_F(Viewing, CancelStopsALoadAndLeavesThePanelUsable) {
    // 400,000 lines make a file large enough that the load is still running when Cancel is sent.
    std::string bytes = RecordFileHeader("");
    bytes.reserve(size_t(64) * 400000);
    for (int n = 0; n < 400000; ++n)
        bytes += RecordLineAt(Frame(n % 1000), 10 + n / 3600 % 10, n / 60 % 60, n % 60);
    const std::string big = Write("big.dat", bytes);
    bytes.clear();

    ASSERT_TRUE(OpenRecordInViewer(big));
    // A second open is refused while the first load runs.
    EXPECT_FALSE(OpenRecordInViewer(big)) << "one load at a time";
    EXPECT_EQ(UserEvent(Viewer(), VIEW_CANCEL, Ev::Commit), 0);
    WaitLoaded();
    EXPECT_EQ(ShownText(Viewer(), VIEW_STATUS), "Loading cancelled: " + big);
    // After the cancel, Cancel is dimmed and Open can be used again.
    EXPECT_TRUE(GetCtrlDimmed(Viewer(), VIEW_CANCEL));
    EXPECT_FALSE(GetCtrlDimmed(Viewer(), VIEW_OPEN));

    const std::string four = Write("four.dat", FourLines());
    Open(four);
    // The status reads "1 run" in the singular.
    EXPECT_EQ(ShownText(Viewer(), VIEW_STATUS), four + ": 4 lines in 1 run");
}

TEST_F(Viewing, FitAllClickedShowsTheWholeRecordAgain) {
    Open(Write("four.dat", FourLines()));
    // Narrows the view to one second, then clicks the real button widget rather than sending an
    // event.
    SetRecordViewRange(Viewer(), VIEW_PLOT, double(At(10, 0, 1)), double(At(10, 0, 2)));
    QTest::mouseClick(FindCtrl(Viewer(), VIEW_FITALL)->widget, Qt::LeftButton);
    double from = 0, to = 0, a = 0, b = 0;
    GetRecordViewRange(Viewer(), VIEW_PLOT, &from, &to);
    EXPECT_EQ(from, double(At(10, 0, 0)));
    EXPECT_EQ(to, double(At(10, 0, 3)));
    GetRecordCursors(Viewer(), VIEW_PLOT, &a, &b);
    // After the fit, the cursors sit at the second and third lines, 10:00:01 and 10:00:02.
    EXPECT_DOUBLE_EQ(a, from + 1);
    EXPECT_DOUBLE_EQ(b, from + 2);
}

} // namespace
