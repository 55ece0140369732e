// The GO loop against the virtual sensor over TCP: frames reach the
// displays, histories and graphs, and callbacks meanwhile find them; SEND
// and GET pressed meanwhile run between two frames; STOP and a time-out end
// the loop; a colour taught from the live values and sent is then detected
// and highlighted; the record viewer loads a file beside the loop.
#include "link/com232.h"
#include "link/events.h"
#include "live/live.h"
#include "params/params.h"
#include "params/teach_edit.h"
#include "platform/record_view.h"
#include "platform/ui.h"
#include "recorder/viewer.h"
#include "shell/shell.h"
#include "sim_process.h"
#include "tool_fixture.h"
#include "ui/ids.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

// Requests the sensor logged since "log clear", as their order numbers.
std::vector<int> LoggedOrders(SimProcess& sim) {
    // Each log line is parsed as a time followed by order=N. Lines that do not match are skipped,
    // and text after the last newline is not read.
    std::vector<int> orders;
    std::string log = sim.Command("log");
    for (size_t start = 0, end; (end = log.find('\n', start)) != std::string::npos;
         start = end + 1) {
        double time = 0;
        int order = 0;
        if (std::sscanf(log.c_str() + start, "%lf order=%d", &time, &order) == 2)
            orders.push_back(order);
    }
    return orders;
}

// Frames taken in since the histories were marked with -1.
int FramesSinceMark() {
    int frames = 0;
    // Counts back from the newest end of the X history to the first -1 mark, so the count is at
    // most HistoryFrames.
    for (int i = HistoryFrames - 1; i >= 0 && LiveData().GraphHistory.x[i] != -1; --i)
        ++frames;
    return frames;
}

class LiveGo : public ToolFixture {
  protected:
    void SetUp() override {
        SensorLink& link = ToolLink();
        ToolFixture::SetUp();
        link.ConnectionKind = 1;
        link.ServerName = "127.0.0.1";
        // sim_ is a member, so it already runs and has its port when SetUp connects.
        link.ServerPort = sim_.tcpPort();
        link.InitTCP_IP();
        ASSERT_EQ(link.TcpConnected, 1);
        // Reading the sensor's set puts on the panels values that a later SEND can write back.
        ASSERT_EQ(AsOperation(GetPara), 1) << "panels hold a set the sensor accepts";
        SetCtrlVal(Panels().ParameterPage, PARA_EVALMODE, 1); // BEST HIT
        SetCtrlVal(Panels().ParameterPage, PARA_CALCMODE, 0); // X Y INT - 2D
        SetCtrlVal(Panels().ParameterPage, PARA_MAXVECNO, 1);
        ParaPanels().ParaMemory = 1;
        // Marks every history slot with -1, the mark FramesSinceMark counts back to.
        std::fill(std::begin(LiveData().GraphHistory.x), std::end(LiveData().GraphHistory.x), -1.0);
        // The red target gives frames whose Red exceeds Green and Blue, as the first test checks.
        sim_.Command("target red");
        sim_.Command("log clear");
    }

    // GO, and STOP once `frames` more frames came in.
    void GoFor(int frames) {
        // The check keeps returning false until `frames` frames have arrived since the mark, then
        // presses STOP and returns true.
        During([frames] {
            if (FramesSinceMark() < frames)
                return false;
            UserEvent(Panels().MainPanel, MAIN_STOP, Ev::Commit);
            return true;
        });
        // GO returns only once the loop has ended, so the tests can check the loop's results right
        // after it.
        ASSERT_EQ(UserEvent(Panels().MainPanel, MAIN_GO, Ev::Commit), 0);
    }

    SimProcess sim_;
};

TEST_F(LiveGo, FramesReachDisplaysHistoriesAndGraphs) {
    GoFor(5);
    const DataFrame& f = LiveData().MeasurementFrame;
    // After STOP the loop is idle and GO can be pressed again.
    EXPECT_EQ(Loop().TransferActive, 0);
    EXPECT_FALSE(GetCtrlDimmed(Panels().MainPanel, MAIN_GO));
    EXPECT_GT(f.Red, f.Green) << "the red target";
    EXPECT_GT(f.Red, f.Blue);
    struct Place {
        int panel, id, value;
    };
    // Each display, on whatever panel or page it sits, shows the matching field of the last frame
    // taken in.
    for (Place p :
         {Place{Panels().DataPanel, DATA_RED, f.Red}, Place{Panels().DataPanel, DATA_X, f.X},
          Place{Panels().DataPanel, DATA_INT, f.Int}, Place{Panels().DataRgbPage, RGB_BLUE, f.Blue},
          Place{Panels().Data2DPage, G2D_GREEN, f.Green},
          Place{Panels().CalibrationPage, CAL_RAWRED, f.RawRed}})
        EXPECT_EQ(Shown(p.panel, p.id), p.value) << p.id;
    std::vector<double> red = GetStripTrace(Panels().DataRgbPage, RGB_CHART, 0);
    // The strip chart keeps 100 points, and the newest is the last frame's Red.
    ASSERT_EQ(red.size(), 100u);
    EXPECT_EQ(red.back(), f.Red);
    EXPECT_EQ(GetStripTrace(Panels().DataXyIntPage, XYI_YCHART, 0).back(), f.Y);
    double x = 0, y = 0;
    GetGraphCursor(Panels().Data2DPage, G2D_XY, 1, &x, &y);
    EXPECT_EQ(x, f.X);
    EXPECT_EQ(y, f.Y);
    EXPECT_GE(FramesSinceMark(), 5);
    // A clean run leaves the STATUS box empty.
    EXPECT_EQ(StatusBoxText(), "");
}

// A frame is shown while the next one is requested; whatever runs meanwhile
// (here a timer, as a click would) finds the frame last taken in on show.
TEST_F(LiveGo, CallbacksDuringGoFindTheLastFrameShown) {
    // Noise makes consecutive frames differ, so a display that lags one frame shows as stale
    // rather than passing by chance.
    sim_.Command("noise 20");
    int checks = 0, stale = 0;
    During([&checks, &stale] {
        const DataFrame& f = LiveData().MeasurementFrame;
        // Checks start only after a frame arrived, because before then the displays hold nothing
        // from this loop.
        if (FramesSinceMark() > 0) {
            double x = 0, y = 0;
            GetGraphCursor(Panels().Data2DPage, G2D_XY, 1, &x, &y);
            bool current = Shown(Panels().DataPanel, DATA_RED) == f.Red &&
                           Shown(Panels().DataPanel, DATA_INT) == f.Int &&
                           Shown(Panels().CalibrationPage, CAL_RAWRED) == f.RawRed && x == f.X;
            // A check is stale if any of the four displays differs from the frame in LiveData.
            stale += current ? 0 : 1;
            ++checks;
        }
        if (checks < 50)
            return false;
        UserEvent(Panels().MainPanel, MAIN_STOP, Ev::Commit);
        return true;
    });
    ASSERT_EQ(UserEvent(Panels().MainPanel, MAIN_GO, Ev::Commit), 0);
    EXPECT_EQ(stale, 0) << "of " << checks;
}

struct ChartInView {
    int page;
    const int* panel;
    int chart;
    uint16_t calcMode; // a mode that shows the page's tab
};

class ChartsWhileGo : public LiveGo, public ::testing::WithParamInterface<ChartInView> {};

// The chart of the page in view, read once and then watched during the same
// GO, takes new frames on a replot tick.
TEST_P(ChartsWhileGo, TheChartInViewMovesWithTheFrames) {
    const ChartInView c = GetParam();
    sim_.Command("noise 20");
    // The calculation mode decides which data tabs are visible. SetTabVis applies it, and the
    // assert below fails if the page's tab stays hidden.
    SetCtrlVal(Panels().ParameterPage, PARA_CALCMODE, c.calcMode);
    SetTabVis();
    SetActiveTabPage(Panels().DataPanel, DATA_TAB, c.page);
    ASSERT_EQ(GetActiveTabPage(Panels().DataPanel, DATA_TAB), c.page);
    std::vector<double> first, last;
    double firstAt = -1;
    During([&] {
        if (FramesSinceMark() < 5)
            return false;
        last = GetStripTrace(*c.panel, c.chart, 0);
        // The first trace is taken once five frames have arrived. Later checks compare against it
        // and stop at the first change or after 5 seconds of no change.
        if (firstAt < 0) {
            first = last;
            firstAt = Timer();
        }
        if (last == first && Timer() - firstAt < 5)
            return false;
        UserEvent(Panels().MainPanel, MAIN_STOP, Ev::Commit);
        return true;
    });
    ASSERT_EQ(UserEvent(Panels().MainPanel, MAIN_GO, Ev::Commit), 0);
    EXPECT_NE(first, last) << "no new frames on the chart within 5 s";
}

INSTANTIATE_TEST_SUITE_P(
    Pages, ChartsWhileGo,
    ::testing::Values(ChartInView{DATATAB_RGB, &Panels().DataRgbPage, RGB_CHART, CalcXyInt2D},
                      ChartInView{DATATAB_XYINT, &Panels().DataXyIntPage, XYI_YCHART, CalcXyInt2D},
                      ChartInView{DATATAB_3D, &Panels().Data3DPage, G3D_RGB, CalcXyInt3D}));

TEST_F(LiveGo, TheFrameRateShowsWhileGoRunsAndZeroAfterStop) {
    int shown = 0;
    double start = -1;
    During([&] {
        if (start < 0)
            start = Timer();
        // The frame rate is read after 1.5 s of GO, then STOP is pressed. After the loop the
        // display must read 0.
        if (Timer() - start < 1.5)
            return false;
        shown = Shown(Panels().DataPanel, DATA_FRAMERATE);
        UserEvent(Panels().MainPanel, MAIN_STOP, Ev::Commit);
        return true;
    });
    ASSERT_EQ(UserEvent(Panels().MainPanel, MAIN_GO, Ev::Commit), 0);
    EXPECT_GT(shown, 0);
    EXPECT_EQ(Shown(Panels().DataPanel, DATA_FRAMERATE), 0);
}

TEST_F(LiveGo, SendAndGetRunBetweenTwoFramesAndTheLoopGoesOn) {
    // Each step waits for frames taken in after the previous transfer was
    // served, so a transfer that ran long cannot make the next follow at once.
    int stage = 0;
    uint32_t mark = LiveData().FrameCount;
    During(
        [&stage, &mark] {
            // On odd stages the check waits until SEND or GET has been served, then takes a new
            // mark. On even stages it waits for three more frames and presses SEND at stage 0, GET
            // at stage 2 and STOP at stage 4. The callback returns true at stage 5.
            if (stage % 2 == 1 && Loop().SendPending == 0 && Loop().GetPending == 0) {
                mark = LiveData().FrameCount;
                ++stage;
            } else if (stage % 2 == 0 && LiveData().FrameCount >= mark + 3) {
                int command[] = {MAIN_SEND, MAIN_GET, MAIN_STOP};
                UserEvent(Panels().MainPanel, command[stage / 2], Ev::Commit);
                ++stage;
                return stage == 5;
            }
            return false;
        },
        "SEND, GET and STOP, each after the request before was served", 20);
    ASSERT_EQ(UserEvent(Panels().MainPanel, MAIN_GO, Ev::Commit), 0);
    std::vector<int> orders = LoggedOrders(sim_);
    // Three blocks each way: parameters and the two teach-table halves.
    std::string shape;
    // Runs of equal orders collapse into one digit. For example 8 8 1 1 1 8 becomes 818, with 8
    // for frames, 1 for writes and 2 for reads.
    for (int order : orders)
        if (shape.empty() || shape.back() != char('0' + order))
            shape += char('0' + order);
    EXPECT_EQ(shape, "81828") << "frames, SEND, frames, GET, frames";
    EXPECT_EQ(std::count(orders.begin(), orders.end(), 1), 3);
    EXPECT_EQ(std::count(orders.begin(), orders.end(), 2), 3);
    EXPECT_EQ(StatusBoxText(), "SEND: SET 0 WRITTEN TO RAM\n\nGET: SET 0 READ FROM RAM\n\n");
}

TEST_F(LiveGo, RequestsLeftByAStoppedLoopDoNotCarryOverToTheNext) {
    // SEND and GET pressed in the same turn as STOP: the loop ends before it
    // serves them, and the next GO must not send or get what nobody asked of it.
    uint32_t before = LiveData().FrameCount;
    // After the first frame, SEND, GET and STOP are all pressed in one callback, before the loop
    // can serve the first two.
    During([before] {
        if (LiveData().FrameCount == before)
            return false;
        for (int command : {MAIN_SEND, MAIN_GET, MAIN_STOP})
            UserEvent(Panels().MainPanel, command, Ev::Commit);
        return true;
    });
    ASSERT_EQ(UserEvent(Panels().MainPanel, MAIN_GO, Ev::Commit), 0);
    // Cleared between the loops, so the log holds only the second loop's requests.
    sim_.Command("log clear");
    uint32_t mark = LiveData().FrameCount;
    During([mark] {
        if (LiveData().FrameCount < mark + 3)
            return false;
        UserEvent(Panels().MainPanel, MAIN_STOP, Ev::Commit);
        return true;
    });
    ASSERT_EQ(UserEvent(Panels().MainPanel, MAIN_GO, Ev::Commit), 0);
    std::vector<int> orders = LoggedOrders(sim_);
    EXPECT_FALSE(orders.empty());
    EXPECT_EQ(std::count(orders.begin(), orders.end(), 8), int(orders.size()))
        << "only frames in the second loop";
}

TEST_F(LiveGo, StopDuringAnExchangeEndsTheLoopAfterItsFrameIsShown) {
    // Zeroed so that a Red above zero after the loop proves the delayed frame arrived.
    LiveData().MeasurementFrame = {};
    // The frame answer comes late, keeping the exchange open long enough for STOP to land while
    // TransferActive is 1.
    sim_.Command("fault 8 delay 1");
    During([] {
        if (Loop().TransferActive != 1)
            return false;
        UserEvent(Panels().MainPanel, MAIN_STOP, Ev::Commit);
        return true;
    });
    ASSERT_EQ(UserEvent(Panels().MainPanel, MAIN_GO, Ev::Commit), 0);
    // Only the frame in flight was requested. STOP ends the loop before a second frame request.
    EXPECT_EQ(LoggedOrders(sim_), std::vector<int>{8});
    EXPECT_GT(LiveData().MeasurementFrame.Red, 0) << "the delayed frame was taken in";
    EXPECT_EQ(Shown(Panels().DataPanel, DATA_RED), LiveData().MeasurementFrame.Red);
    EXPECT_EQ(StatusBoxText(), "");
}

TEST_F(LiveGo, TimeOutEndsTheLoopAndLeavesTheDisplaysAtTheLastFrame) {
    During([this] {
        if (FramesSinceMark() < 3)
            return false;
        // From here on the sensor gives no answer to frame requests, so the next exchange times
        // out.
        sim_.Command("fault 8 noanswer 0");
        return true;
    });
    ASSERT_EQ(UserEvent(Panels().MainPanel, MAIN_GO, Ev::Commit), 0);
    const DataFrame& f = LiveData().MeasurementFrame;
    EXPECT_EQ(Loop().TransferActive, 0);
    EXPECT_NE(StatusBoxText().find("TIMEOUT!"), std::string::npos);
    // The newest history slot still holds the shown frame's X, so the time-out added no entry.
    EXPECT_EQ(LiveData().GraphHistory.x[HistoryFrames - 1], f.X) << "no frame after the last one";
    for (auto [id, value] : {std::pair<int, int>{DATA_RED, f.Red},
                             {DATA_GREEN, f.Green},
                             {DATA_BLUE, f.Blue},
                             {DATA_X, f.X},
                             {DATA_Y, f.Y},
                             {DATA_INT, f.Int},
                             {DATA_COLNO, f.Color}})
        EXPECT_EQ(Shown(Panels().DataPanel, id), value) << id;
    EXPECT_GT(f.Red, 0);
    sim_.Command("fault clear");
}

TEST_F(LiveGo, ATaughtAndSentColourIsDetectedAndHighlighted) {
    GoFor(3);
    // Before teaching, the red target's frame reports a colour other than 0.
    ASSERT_NE(LiveData().MeasurementFrame.Color, 0) << "nothing taught yet";
    SetActiveTabPage(Panels().MainPanel, MAIN_TAB, TAB_TEACHTABLE);
    // Selects teach row 0, fills it from the live values, then writes the set to the sensor with
    // SEND.
    SetCtrlVal(Panels().TeachTablePage, TT_NO, 0);
    ASSERT_EQ(UserEvent(Panels().TeachTablePage, TT_TEACHDATA, Ev::Commit), 0);
    ASSERT_EQ(UserEvent(Panels().MainPanel, MAIN_SEND, Ev::Commit), 0);
    // Marked again so GoFor counts only frames taken in after the SEND.
    std::fill(std::begin(LiveData().GraphHistory.x), std::end(LiveData().GraphHistory.x), -1.0);
    GoFor(3);
    EXPECT_EQ(LiveData().MeasurementFrame.Color, 0);
    EXPECT_EQ(Shown(Panels().DataPanel, DATA_COLNO), 0);
    // The first table row, columns 1 and 6, takes the highlight colour 0x90C0FF while row 0 is
    // detected.
    EXPECT_EQ(GetTableCellBackColor(Panels().TeachTablePage, TT_TABLE, 1, 1), 0x90C0FF);
    EXPECT_EQ(GetTableCellBackColor(Panels().TeachTablePage, TT_TABLE, 1, 6), 0x90C0FF);
    sim_.Command("target blue");
    std::fill(std::begin(LiveData().GraphHistory.x), std::end(LiveData().GraphHistory.x), -1.0);
    GoFor(3);
    // With the blue target the frame no longer reports row 0, and the row's highlight goes back to
    // white.
    EXPECT_EQ(LiveData().MeasurementFrame.Color, 255);
    EXPECT_EQ(GetTableCellBackColor(Panels().TeachTablePage, TT_TABLE, 1, 1), 0xFFFFFF);
}

// The viewer reads beside the loop: GO keeps taking frames while a file
// opened from the recorder page loads, and the file is shown before STOP.
TEST_F(LiveGo, TheViewerOpensAFileWhileGoRuns) {
    // 100000 record lines with Red cycling below 4000. The time stamps step one second a line,
    // carrying into minutes, hours and days.
    std::string bytes = RecordFileHeader("");
    for (int n = 0; n < 100000; ++n)
        bytes +=
            RecordFileLine(DataFrame{.Red = int16_t(n % 4000)}, std::tm{.tm_sec = n % 60,
                                                                        .tm_min = n / 60 % 60,
                                                                        .tm_hour = n / 3600 % 24,
                                                                        .tm_mday = 1 + n / 86400,
                                                                        .tm_year = 126});
    // The process id keeps concurrent runs from sharing the file.
    const std::string path = testing::TempDir() + "viewer_go_" + std::to_string(getpid()) + ".dat";
    // ReplaceFile returns an empty string on success.
    ASSERT_EQ(ReplaceFile(path, bytes), "");
    SetActiveTabPage(Panels().MainPanel, MAIN_TAB, TAB_RECORDER);
    int stage = 0, framesAtOpen = 0;
    bool shownBeforeStop = false;
    During([&] {
        // At stage 0, once two frames have arrived, the file is opened from the recorder page. At
        // stage 1 the check waits until loading has finished and five more frames have arrived,
        // which shows GO kept running during the load.
        if (stage == 0 && FramesSinceMark() >= 2) {
            PopupAnswerPath(path, FileSelectExisting);
            UserEvent(Panels().RecorderPage, REC_OPENRECORD, Ev::Commit);
            framesAtOpen = FramesSinceMark();
            stage = 1;
        } else if (stage == 1 && !RecordLoadRunning(Panels().ViewerPanel, VIEW_PLOT) &&
                   FramesSinceMark() >= framesAtOpen + 5) {
            // The plot must hold all 100000 lines before STOP.
            shownBeforeStop = ShownRecord(Panels().ViewerPanel, VIEW_PLOT).Lines() == 100000;
            UserEvent(Panels().MainPanel, MAIN_STOP, Ev::Commit);
            return true;
        }
        return false;
    });
    ASSERT_EQ(UserEvent(Panels().MainPanel, MAIN_GO, Ev::Commit), 0);
    EXPECT_TRUE(shownBeforeStop);
    EXPECT_EQ(ShownText(Panels().ViewerPanel, VIEW_STATUS), path + ": 100000 lines in 1 run");
    // Hides the viewer and deletes the file so later tests start without them.
    HidePanel(Panels().ViewerPanel);
    std::filesystem::remove(path);
}

} // namespace
