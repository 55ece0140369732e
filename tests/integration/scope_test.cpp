// The scope against the virtual sensor over TCP and a pseudo-terminal: a
// record that arrives is unrolled and plotted, BREAK ends the wait, damaged
// packets; cycle time and cursor deltas against a scripted peer; the
// printout to a PDF file and a cancelled print dialog.

// First: Qt's headers define `forever`, a parameter name of the peer.
#include "app/files.h"
#include "scripted_peer.h"

#include "connection/connect.h"
#include "link/com232.h"
#include "link/events.h"
#include "link/operation.h"
#include "link/serial.h"
#include "platform/report.h"
#include "platform/ui.h"
#include "platform/ui_internal.h"
#include "scope/scope.h"
#include "shell/sensor_commands.h"
#include "shell/shell.h"
#include "sim_process.h"
#include "tool_fixture.h"
#include "ui/ids.h"

#include <QApplication>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <pty.h>
#include <sstream>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace {

// Drives the scope page and panel through the tool's UI layer and checks what it leaves in
// ScopeRun(), the graph plots, the status box and the popup log. ScopeScreen opens the scope tab
// and empties both graphs before each test. ScopeScan adds a simulator process reached over the
// link named by the test parameter; other tests wire the link to a pty or a ScriptedPeer
// themselves. During registers a callback that lets a test act while the following Press is still
// running, and the callback returns true once it has done its part. The print tests read the PDF
// back with pdftotext, pdftohtml, pdfimages and pdfinfo through popen, so those tools must be
// installed.
const std::string BadData = "ATTENTION! \nRECEIVED DATA FRAME IS INCORRECT!";

// Besides trigger mode, level, pre-trigger count and scan rate, this resets SCOPE_RECSIGNAL to 0,
// so a value left by another test does not carry over.
void SetScan(int mode, int level, int pre, int rate) {
    SetCtrlVal(Panels().ScopePage, SCOPE_TRIGMODE, mode);
    SetCtrlVal(Panels().ScopePage, SCOPE_TRIGLEVEL, level);
    SetCtrlVal(Panels().ScopePage, SCOPE_PRETRIG, pre);
    SetCtrlVal(Panels().ScopePage, SCOPE_SCANRATE, rate);
    SetCtrlVal(Panels().ScopePage, SCOPE_RECSIGNAL, 0);
}

// The scan request was accepted and the wait for the record runs.
bool ScanWaits() {
    // Callbacks act only once this holds, so a BREAK press or a hang-up lands inside the wait
    // rather than before the request goes out.
    return std::string(RunningSensorOperation()) == "SCAN" &&
           !GetCtrlDimmed(Panels().ScopePage, SCOPE_BREAK);
}

// Fills every sample of every trace with one value, so a test can later tell which traces a scan
// overwrote; the damaged-packet tests use 7.
void MarkScopeData(uint16_t value) {
    for (auto& trace : ScopeRun().ScopeData)
        std::fill(std::begin(trace), std::end(trace), value);
}

bool AllEqual(const uint16_t* samples, uint16_t value) {
    // Compares exactly ScopeSamples values, so samples must point at a whole trace row.
    return std::all_of(samples, samples + ScopeSamples, [value](uint16_t s) { return s == value; });
}

// One color per analog trace, in trace order. The last row of ScopeData holds the digital word and
// has no entry here, so Trace takes only t below ScopeTraces - 1.
constexpr int TraceColors[ScopeTraces - 1] = {0xFF0000, 0x00FF00, 0x0000FF};

// Trace t of the record as the analog graph must draw it.
PlotSeen Trace(int t) {
    // Builds the expected plot from the current ScopeData, so call it after the scan that filled
    // the data; plots compare by color and by every sample as a double.
    const uint16_t* samples = ScopeRun().ScopeData[t];
    return {TraceColors[t], std::vector<double>(samples, samples + ScopeSamples)};
}

// Press sends a commit to a scope-page control and returns UserEvent's result. The tests expect 0
// when the control handled it and -1 when it is dimmed.
class ScopeScreen : public ToolFixture {
  protected:
    void SetUp() override {
        ToolFixture::SetUp();
        UserSetTabPage(Panels().MainPanel, MAIN_TAB, TAB_SCOPE);
        // Each test starts with buttons enabled, the selector on 0 (all analog traces) and both
        // graphs empty, so plot counts start from zero.
        SetButtonsDimmed(0, 0);
        SetCtrlVal(Panels().ScopePanel, SP_SIGNAL, 0);
        DeleteGraphPlot(Panels().ScopePanel, SP_GRAPH, -1);
        DeleteGraphPlot(Panels().ScopePanel, SP_DIGITAL, -1);
    }
    int Press(int control) { return UserEvent(Panels().ScopePage, control, Ev::Commit); }
};

// ---- against the virtual sensor ---------------------------------------------------

class ScopeScan : public ScopeScreen, public ::testing::WithParamInterface<Link> {
  protected:
    void SetUp() override {
        ScopeScreen::SetUp();
        // The simulator's noise is switched off and its request log is cleared, so LoggedRequests
        // sees only this test's requests.
        Connect(GetParam());
        sim_.Command("noise 0");
        sim_.Command("log clear");
    }
    void Connect(Link link) {
        ConnectToSim(sim_, link);
        // A fatal failure here returns only from Connect. The rest of SetUp still runs, but gtest
        // then skips the test body.
        ASSERT_GE(ToolLink().OpenStatus, 0);
        ASSERT_EQ(StatusBoxText(), "");
    }
    SimProcess sim_;
};

TEST_P(ScopeScan, SingleShotRecordArrivesAndIsPlotted) {
    // The per-sample checks below expect trace 0 above trace 1 above trace 2 for this target; the
    // log must hold exactly one request.
    sim_.Command("target 700 400 100");
    SetScan(0, 0, 0, 1);
    SetCtrlVal(Panels().ScopePanel, SP_SIGNAL, 1); // RED alone, from an earlier choice
    ASSERT_EQ(Press(SCOPE_SCAN), 0);
    EXPECT_EQ(LoggedRequests(sim_), (std::vector<LoggedRequest>{{110, 1, 10}})) << StatusBoxText();
    for (int i = 0; i < ScopeSamples; ++i) {
        ASSERT_GT(ScopeRun().ScopeData[0][i], ScopeRun().ScopeData[1][i]) << i;
        ASSERT_GT(ScopeRun().ScopeData[1][i], ScopeRun().ScopeData[2][i]) << i;
    }
    EXPECT_EQ(GraphPlots(Panels().ScopePanel, SP_GRAPH),
              (std::vector<PlotSeen>{Trace(0), Trace(1), Trace(2)}))
        << "a new record shows every trace whatever the selector says";
    // Six digital lanes: bits 4 to 0 in grey and bit 5 in teal, as
    // LanesShowTheirBitsGreyAndBit5Teal checks.
    EXPECT_EQ(GetNumGraphPlots(Panels().ScopePanel, SP_DIGITAL), 6);
    EXPECT_TRUE(IsPanelVisible(Panels().ScopePanel));
    EXPECT_FALSE(GetCtrlVisible(Panels().ScopePanel, SP_SCANNING));
    EXPECT_FALSE(GetCtrlDimmed(Panels().ScopePage, SCOPE_SCAN));
    EXPECT_EQ(ScopeRun().ScanActive, 1) << "a complete record leaves the scan active until BREAK";
    EXPECT_EQ(StatusBoxText(), "");
}

TEST_P(ScopeScan, RisingEdgePutsTheTriggerSampleAtThePreTriggerCount) {
    // The target is dark first and turns white inside the wait. With Pre = 20, blue (trace 2) must
    // stay below Level for samples 0 to 19 and reach it at index 20.
    constexpr int Pre = 20, Level = 1500;
    sim_.Command("target black");
    SetScan(1, Level, Pre, 10);
    bool lit = false;
    // Stays -1 until the wait is first seen, then holds the time the 0.3 s delay is measured from.
    double since = -1;
    During([&] {
        if (!ScanWaits())
            return false;
        if (since < 0)
            since = Timer();
        if (Timer() - since < 0.3) // let the ring fill with the dark target first
            return false;
        // The callback finishes whether or not the command succeeds; lit records whether the
        // simulator answered ok.
        lit = sim_.Command("target white").find("ok") != std::string::npos;
        return true;
    });
    ASSERT_EQ(Press(SCOPE_SCAN), 0);
    ASSERT_TRUE(lit);
    const uint16_t* blue = ScopeRun().ScopeData[2];
    for (int i = 0; i < Pre; ++i)
        EXPECT_LT(blue[i], Level) << "before the trigger, sample " << i;
    EXPECT_GE(blue[Pre], Level) << "the trigger sample";
    EXPECT_GE(blue[ScopeSamples - 1], Level);
    EXPECT_EQ(GetNumGraphPlots(Panels().ScopePanel, SP_GRAPH), 3);
}

TEST_P(ScopeScan, BreakDuringTheWaitStopsTheSensorAndPlotsNothing) {
    sim_.Command("target black");
    SetScan(1, 4000, 10, 1); // a level the dark target never reaches
    int breakResult = -2, cycleButton = -2;
    During([&] {
        if (!ScanWaits())
            return false;
        // Both tries happen while the scan waits. The button press must be refused with -1, and
        // the guard must stop the directly fired command, so it adds no request to the log.
        cycleButton = Press(SCOPE_GETCYCLE);
        FireSensorCommand(Panels().ScopePage, SCOPE_GETCYCLE);
        breakResult = Press(SCOPE_BREAK);
        return true;
    });
    ASSERT_EQ(Press(SCOPE_SCAN), 0);
    EXPECT_EQ(breakResult, 0) << "BREAK is enabled while the scan waits";
    EXPECT_EQ(cycleButton, -1) << "GET CYCLE TIME is dimmed while the scan waits";
    // The second logged request follows the BREAK press; no request from GET CYCLE TIME appears.
    EXPECT_EQ(LoggedRequests(sim_), (std::vector<LoggedRequest>{{110, 1, 10}, {110, 0, 0}}))
        << "the cycle-time request was refused by the guard";
    EXPECT_EQ(ScopeRun().ScanActive, 0);
    EXPECT_EQ(GetNumGraphPlots(Panels().ScopePanel, SP_GRAPH), 0);
    EXPECT_EQ(GetNumGraphPlots(Panels().ScopePanel, SP_DIGITAL), 0);
    EXPECT_FALSE(GetCtrlDimmed(Panels().ScopePage, SCOPE_SCAN));
    EXPECT_STREQ(RunningSensorOperation(), "");
    EXPECT_EQ(StatusBoxText(), "");
}

// Every ScopeScan test runs once over TCP and once over the pseudo-terminal, with LinkName naming
// each run.
INSTANTIATE_TEST_SUITE_P(Links, ScopeScan, ::testing::Values(Link::Tcp, Link::Pty), LinkName);

// Separate fixtures because a damaged packet has different effects per link: over TCP the whole
// record is dropped, over serial only the damaged trace is.
class ScopeTcp : public ScopeScan {};
class ScopeSerial : public ScopeScan {};

TEST_P(ScopeTcp, DamagedPacketDropsTheWholeRecord) {
    MarkScopeData(7);
    // One packet of the stream gets a bad CRC; the status box must show BadData followed by a
    // blank line.
    sim_.Command("fault stream datacrc 1");
    SetScan(0, 0, 0, 1);
    ASSERT_EQ(Press(SCOPE_SCAN), 0);
    EXPECT_EQ(StatusBoxText(), BadData + "\n\n");
    for (const auto& trace : ScopeRun().ScopeData)
        EXPECT_TRUE(AllEqual(trace, 7));
    EXPECT_EQ(GetNumGraphPlots(Panels().ScopePanel, SP_GRAPH), 0);
}

TEST_P(ScopeSerial, DamagedPacketKeepsOnlyItsTrace) {
    MarkScopeData(7);
    // With IN0 on, bit 5 of the digital word must be set in every sample, as checked below.
    sim_.Command("in0 on");
    sim_.Command("fault stream datacrc 1"); // the red packet
    SetScan(0, 0, 0, 1);
    ASSERT_EQ(Press(SCOPE_SCAN), 0);
    EXPECT_EQ(StatusBoxText(), BadData + "\n\n");
    EXPECT_TRUE(AllEqual(ScopeRun().ScopeData[0], 7)) << "the damaged red trace keeps its old data";
    // Every other trace, the digital one included, must have been overwritten.
    for (int trace = 1; trace < ScopeTraces; ++trace)
        EXPECT_FALSE(AllEqual(ScopeRun().ScopeData[trace], 7)) << trace;
    for (int i = 0; i < ScopeSamples; ++i)
        ASSERT_EQ(ScopeRun().ScopeData[3][i] & 0x20, 0x20) << "IN0 high in bit 5, sample " << i;
    EXPECT_EQ(GetNumGraphPlots(Panels().ScopePanel, SP_GRAPH), 3);
}

// Reuses ScopeScan's SetUp with a single link for each fixture.
INSTANTIATE_TEST_SUITE_P(Link, ScopeTcp, ::testing::Values(Link::Tcp));
INSTANTIATE_TEST_SUITE_P(Link, ScopeSerial, ::testing::Values(Link::Pty));

// A serial line that fails while SCAN waits: the wait ends with the report
// instead of lasting until BREAK.
TEST_F(ScopeScreen, ALineErrorEndsTheSerialWaitWithItsReport) {
    // Opens a pty pair. The tool's serial link is pointed at the slave, and the test plays the
    // sensor on the master end.
    int master = -1, slave = -1;
    char name[128] = {};
    ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
    termios raw{};
    tcgetattr(slave, &raw);
    // Raw mode, so frame bytes pass through without line editing, echo or character translation.
    cfmakeraw(&raw);
    tcsetattr(slave, TCSANOW, &raw);
    // Non-blocking, so the read loop in the callback drains what is waiting and returns instead of
    // stalling.
    fcntl(master, F_SETFL, O_NONBLOCK);
    SensorLink& link = ToolLink();
    link.ConnectionKind = ConnRS232;
    // ComPort is 300 plus the number at the end of the slave's name; /dev/pts/5 gives 305.
    link.ComPort = uint16_t(300 + std::stoi(std::string(name).substr(std::strlen("/dev/pts/"))));
    link.BaudIndex = 4;
    link.InitRS232();
    ASSERT_GE(link.OpenStatus, 0) << link.StatusText;
    SetScan(0, 0, 0, 1);
    size_t received = 0;
    bool answered = false, broken = false;
    double hungUp = 0;
    During([&] {
        uint8_t bytes[64];
        // Counts every byte the tool has written so far. After the hang-up master is -1, and the
        // loop stops reading.
        for (ssize_t n; master >= 0 && (n = read(master, bytes, sizeof bytes)) > 0;)
            received += size_t(n);
        if (!answered && received == 18) { // the scan request with its settings
            // After this reply the scan reaches its wait. The next pass where ScanWaits holds
            // closes the master.
            std::vector<uint8_t> reply = ResponseFrame(110, 1, {});
            answered = write(master, reply.data(), reply.size()) == ssize_t(reply.size());
        } else if (master >= 0 && ScanWaits()) {
            close(master); // the line hangs up
            master = -1;
            hungUp = Timer();
        } else if (master < 0 && ScanWaits() && Timer() - hungUp > 5) {
            broken = true; // only BREAK would have ended the wait
            Press(SCOPE_BREAK);
            return true;
        }
        return false;
    });
    ASSERT_EQ(Press(SCOPE_SCAN), 0);
    EXPECT_FALSE(broken);
    EXPECT_EQ(StatusBoxText(), "TIMEOUT! \nCOMMUNICATION ERROR! \nCHECK POWER SUPPLY AND COM "
                               "SETTINGS. \nTRY TO CONNECT AGAIN!\n\n");
    EXPECT_EQ(GetNumGraphPlots(Panels().ScopePanel, SP_GRAPH), 0);
    EXPECT_STREQ(RunningSensorOperation(), "");
    // The tool's side is disconnected first; then whichever pty ends are still open are closed.
    DisconnectTransport();
    if (master >= 0)
        close(master);
    close(slave);
}

// ---- cycle time and cursors against a scripted peer ----------------------------------

std::vector<uint8_t> CycleReply(int32_t a, int32_t b) {
    // Packs a and b as four bytes each, low byte first, so 1000 becomes E8 03 00 00. Negative
    // values go in as two's complement through the uint32_t cast.
    std::vector<uint8_t> payload;
    for (int32_t v : {a, b})
        for (int i = 0; i < 4; ++i)
            payload.push_back(uint8_t(uint32_t(v) >> (8 * i)));
    return ResponseFrame(105, 0, payload);
}

class ScopeCycle : public ScopeScreen {};

TEST_F(ScopeCycle, CycleTimeFrequencyAndCursorDeltas) {
    SensorLink& link = ToolLink();
    ScriptedPeer peer = ScriptedPeer::Tcp();
    // The peer's replies are used in order, one per request: first the 1000/100 cycle reply, then
    // the empty frame.
    peer.Script(std::vector<PeerReply>{{CycleReply(1000, 100)}, {ResponseFrame(0, 1, {})}});
    link.ConnectionKind = ConnTCP;
    link.ServerName = "127.0.0.1";
    link.ServerPort = peer.port();
    link.InitTCP_IP();
    ASSERT_EQ(link.TcpConnected, 1);
    SetCtrlVal(Panels().ScopePage, SCOPE_SCANRATE, 1);
    // The checks show each coordinate is cut to a whole number before the absolute difference is
    // taken: X gives |12 - 10| = 2 samples of 1000 ms, so 2000, and Y gives |100 - 120| = 20.
    SetGraphCursor(Panels().ScopePanel, SP_GRAPH, 1, 10.4, 120.7);
    SetGraphCursor(Panels().ScopePanel, SP_GRAPH, 2, 12.9, 100.2);

    ASSERT_EQ(UserEvent(Panels().ScopePage, SCOPE_GETCYCLE, Ev::Commit), 0);
    EXPECT_EQ(ShownText(Panels().ScopePage, SCOPE_CYCLETIME), "1000.0");
    EXPECT_EQ(ShownText(Panels().ScopePage, SCOPE_SCANFREQ), "1.000");
    EXPECT_DOUBLE_EQ(ScopeRun().ScopeTimeBase, 1000) << "milliseconds per scan";
    EXPECT_EQ(ShownText(Panels().ScopePanel, SP_DELTAX), "2000") << "2 whole samples of 1000 ms";
    EXPECT_EQ(ShownText(Panels().ScopePanel, SP_DELTAY), "20");

    // Moving cursor 2 recomputes both deltas: |11 - 10| * 1000 = 1000 and |4000 - 120| = 3880. The
    // digital graph's cursor 2 takes the same x with y 0.
    ASSERT_EQ(UserMoveCursor(Panels().ScopePanel, SP_GRAPH, 2, 11.9, 4000), 0);
    EXPECT_EQ(ShownText(Panels().ScopePanel, SP_DELTAX), "1000.000");
    EXPECT_EQ(ShownText(Panels().ScopePanel, SP_DELTAY), "3880");
    double x = 0, y = 0;
    GetGraphCursor(Panels().ScopePanel, SP_DIGITAL, 2, &x, &y);
    EXPECT_EQ(x, 11.9) << "the digital cursor follows";
    EXPECT_EQ(y, 0);

    ASSERT_EQ(UserEvent(Panels().ScopePage, SCOPE_GETCYCLE, Ev::Commit), 0); // status 1
    // After the empty reply every display reads zero, and the button is enabled again.
    EXPECT_EQ(ShownText(Panels().ScopePage, SCOPE_CYCLETIME), "0.00");
    EXPECT_EQ(ShownText(Panels().ScopePage, SCOPE_SCANFREQ), "0");
    EXPECT_EQ(ShownText(Panels().ScopePanel, SP_DELTAX), "0.000000");
    EXPECT_FALSE(GetCtrlDimmed(Panels().ScopePage, SCOPE_GETCYCLE));
    peer.Stop();
}

// ---- page and panel controls -------------------------------------------------------------

TEST_F(ScopeScreen, SignalSelectorDrawsTheTracesItNames) {
    // Trace t gets 1000 * (t + 1) + i, so every trace and sample differs; trace 2, sample 5 is
    // 3005.
    for (int t = 0; t < ScopeTraces; ++t)
        for (int i = 0; i < ScopeSamples; ++i)
            ScopeRun().ScopeData[t][i] = uint16_t(1000 * (t + 1) + i);
    const struct {
        int selection;
        std::vector<int> traces;
    } cases[] = {{1, {0}}, {2, {1}}, {3, {2}}, {0, {0, 1, 2}}};
    for (const auto& c : cases) {
        ASSERT_EQ(UserSetVal(Panels().ScopePanel, SP_SIGNAL, c.selection), 0);
        std::vector<PlotSeen> expected;
        for (int t : c.traces)
            expected.push_back(Trace(t));
        EXPECT_EQ(GraphPlots(Panels().ScopePanel, SP_GRAPH), expected) << c.selection;
    }
}

TEST_F(ScopeScreen, LanesShowTheirBitsGreyAndBit5Teal) {
    constexpr int Grey = 0x808080, Teal = 0x008080;
    const struct {
        uint16_t word;
        std::vector<double> levels; // lanes of bits 4, 3, 2, 1, 0, then 5
    } cases[] = {
        {0x20, {0, 2, 4, 6, 8, 11}}, {0x1F, {1, 3, 5, 7, 9, 10}}, {0x05, {0, 2, 5, 6, 9, 10}}};
    for (const auto& c : cases) {
        std::fill(std::begin(ScopeRun().ScopeData[3]), std::end(ScopeRun().ScopeData[3]), c.word);
        // Called directly, so the digital graph is redrawn from the word just written without any
        // scan.
        PlotScopeDigital();
        std::vector<PlotSeen> expected;
        for (size_t lane = 0; lane < c.levels.size(); ++lane)
            expected.push_back(
                {lane == 5 ? Teal : Grey, std::vector<double>(ScopeSamples, c.levels[lane])});
        EXPECT_EQ(GraphPlots(Panels().ScopePanel, SP_DIGITAL), expected) << c.word;
    }
}

TEST_F(ScopeScreen, TriggerModeDimsLevelAndPreTrigger) {
    const struct {
        int mode;
        bool levelDimmed, preDimmed;
    } cases[] = {
        {0, true, true}, {1, false, false}, {2, false, false}, {3, true, false}, {4, true, false}};
    for (const auto& c : cases) {
        ASSERT_EQ(UserSetVal(Panels().ScopePage, SCOPE_TRIGMODE, c.mode), 0);
        EXPECT_EQ(GetCtrlDimmed(Panels().ScopePage, SCOPE_TRIGLEVEL), c.levelDimmed) << c.mode;
        EXPECT_EQ(GetCtrlDimmed(Panels().ScopePage, SCOPE_PRETRIG), c.preDimmed) << c.mode;
    }
}

TEST_F(ScopeScreen, Zoom11RestoresTheAxesOfTheRecordedSignal) {
    const struct {
        int recorded, calcMode;
        double yMax;
    } cases[] = {{0, 1, 4100}, {1, 0, 4100}, {1, 1, 10000}, {1, 3, 10000}, {2, 3, 4100}};
    for (const auto& c : cases) {
        SetCtrlVal(Panels().ScopePage, SCOPE_RECSIGNAL, c.recorded);
        SetCtrlVal(Panels().ParameterPage, PARA_CALCMODE, c.calcMode);
        // Both axes start on a manual range away from the expected one, so the checks see ZOOM 1:1
        // change them.
        SetAxisScaling(Panels().ScopePanel, SP_GRAPH, Axis::X, Scaling::Manual, 10, 20);
        SetAxisScaling(Panels().ScopePanel, SP_GRAPH, Axis::Y, Scaling::Manual, 100, 200);
        ASSERT_EQ(UserEvent(Panels().ScopePanel, SP_ZOOM, Ev::Commit), 0);
        Scaling mode;
        double min, max;
        GetAxisScaling(Panels().ScopePanel, SP_GRAPH, Axis::X, &mode, &min, &max);
        EXPECT_EQ(min, 0);
        EXPECT_EQ(max, 128);
        GetAxisScaling(Panels().ScopePanel, SP_GRAPH, Axis::Y, &mode, &min, &max);
        EXPECT_EQ(min, 0);
        EXPECT_EQ(max, c.yMax) << c.recorded << " " << c.calcMode;
    }
    // The calc mode lives on the parameter page, which ScopeScreen's SetUp does not reset, so it
    // is put back here for later tests.
    SetCtrlVal(Panels().ParameterPage, PARA_CALCMODE, 0);
}

TEST_F(ScopeScreen, CtrlDragZoomsTheAnalogGraphAndLeavesTheCursors) {
    // ZOOM 1:1 first, so the X axis starts at 0..128 and cursor 1 has a known place.
    ASSERT_EQ(UserEvent(Panels().ScopePanel, SP_ZOOM, Ev::Commit), 0);
    RefreshGraphsNow();
    double x1 = 0, y1 = 0;
    GetGraphCursor(Panels().ScopePanel, SP_GRAPH, 1, &x1, &y1);
    QWidget* plot = FindCtrl(Panels().ScopePanel, SP_GRAPH)->widget;
    // The drag runs from a third to a half of the widget, a sixth of its width; on a 0..128 axis
    // that is about 21 samples, well under the 64 allowed.
    QPoint from(plot->width() / 3, plot->height() / 3), to(plot->width() / 2, plot->height() / 2);
    QTest::mousePress(plot, Qt::LeftButton, Qt::ControlModifier, from);
    // The move goes out as a QMouseEvent with the left button held and Ctrl down, so the graph
    // sees a drag rather than a hover.
    QMouseEvent move(QEvent::MouseMove, QPointF(to), plot->mapToGlobal(QPointF(to)), Qt::NoButton,
                     Qt::LeftButton, Qt::ControlModifier);
    QApplication::sendEvent(plot, &move);
    QTest::mouseRelease(plot, Qt::LeftButton, Qt::ControlModifier, to);
    Scaling mode;
    double min, max;
    GetAxisScaling(Panels().ScopePanel, SP_GRAPH, Axis::X, &mode, &min, &max);
    EXPECT_GT(min, 0);
    EXPECT_LT(max - min, 64) << "a sixth of the width, zoomed in";
    double x = 0, y = 0;
    GetGraphCursor(Panels().ScopePanel, SP_GRAPH, 1, &x, &y);
    EXPECT_EQ(x, x1) << "the drag drew the zoom rectangle, not the cursor";
    // Restores the unzoomed axes for later tests.
    ASSERT_EQ(UserEvent(Panels().ScopePanel, SP_ZOOM, Ev::Commit), 0);
}

TEST_F(ScopeScreen, HelpTexts) {
    const struct {
        int panel;
        int control;
        const char* text;
    } cases[] = {
        {Panels().ScopePage, SCOPE_GETCYCLE,
         "Get cycle time from sensor. \nDon't interrupt the sensor for 8 seconds \nthen press "
         "the button."},
        {Panels().ScopePage, SCOPE_SCAN,
         "Start data recording and display the result in the graph."},
        {Panels().ScopePage, SCOPE_BREAK, "Break data recording."},
        {Panels().ScopePage, SCOPE_PRETRIG,
         "Number of recorded values \nwhich are stored before trigger occured."},
        {Panels().ScopePage, SCOPE_PRINT, "Print settings,scope graph and comment."},
        {Panels().ScopePanel, SP_ZOOM,
         "Zoom in: <Ctrl>+Left Mouse Button (drag to select).\nZoom out: Press ZOOM 1:1."},
        {Panels().ScopePanel, SP_DELTAX,
         "Show delta X in [ms]. \nThe calculation is based on the cycle time shown\nin the "
         "display [ms] and the value of ScanRate."},
        {Panels().ScopePanel, SP_CLOSE, "Close PANEL and return to MAIN PANEL. "},
    };
    // A right click on each control must open exactly one INFO! popup. Its text is compared
    // exactly, spaces and line breaks included.
    for (const auto& c : cases) {
        PopupLogClear();
        ASSERT_EQ(UserEvent(c.panel, c.control, Ev::RightClick), 0);
        ASSERT_EQ(PopupLog().size(), 1u) << c.control;
        EXPECT_EQ(PopupLog()[0].title, "INFO!");
        EXPECT_EQ(PopupLog()[0].text, c.text);
    }
    PopupLogClear();
    ASSERT_EQ(UserEvent(Panels().ScopePanel, SP_GRAPH, Ev::RightClick), 0);
    ASSERT_EQ(PopupLog().size(), 1u);
    const std::string zoom = "Zoom in: <Ctrl>+Left Mouse Button (drag to select).\nZoom out: "
                             "Press ZOOM 1:1.";
    const std::string& graphHelp = PopupLog()[0].text;
    // The graph's help may begin with other text; only its ending, the zoom hint, is checked.
    EXPECT_EQ(graphHelp.substr(graphHelp.size() - zoom.size()), zoom);
}

// ---- printout ----------------------------------------------------------------------------

std::string Output(const std::string& command) {
    std::string out;
    // The command runs through the shell and all of its standard output is returned. If popen
    // fails the result is empty, and the exit status is never checked.
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[512];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
            out.append(buffer, n);
        pclose(pipe);
    }
    return out;
}

// The non-empty text lines of the PDF's pages, top to bottom.
std::vector<std::string> PdfLines(const std::string& path) {
    std::vector<std::string> lines;
    // -layout keeps the page positions, and the trailing - sends the text to standard output.
    std::string text = Output("pdftotext -layout '" + path + "' -");
    for (size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos;
         start = end + 1) {
        std::string line = text.substr(start, end - start);
        // Leading spaces and form feeds are stripped, so lines that held only a page break or
        // indentation become empty and are dropped.
        line.erase(0, line.find_first_not_of(" \f"));
        if (!line.empty())
            lines.push_back(line);
    }
    return lines;
}

// A page as the PDF lays it out: its texts and images from the top, with
// their font sizes.
struct PdfItem {
    bool image;
    std::string text;
    // Distance from the page top as pdftohtml reports it; PdfLayout sorts items by it.
    double top;
    // Font size of text items; always 0 for images.
    int fontSize;
};

// The value of one attribute in the attributes of an XML tag.
std::string Attribute(const std::string& tag, const std::string& name) {
    // The search includes the leading space, so a name that is the tail of a longer attribute name
    // does not match. The function returns empty when the attribute is absent.
    size_t at = tag.find(" " + name + "=\"");
    if (at == std::string::npos)
        return "";
    // Skips the name plus three characters: the space, the = and the opening quote.
    at += name.size() + 3;
    return tag.substr(at, tag.find('"', at) - at);
}

std::vector<PdfItem> PdfLayout(const std::string& pdf, const std::string& scratch) {
    // Converts page 1 only to XML in the scratch directory; the output is named after the given
    // stem, so it is read from layout.xml.
    Output("pdftohtml -q -xml -f 1 -l 1 '" + pdf + "' '" + scratch + "/layout'");
    std::ifstream in(scratch + "/layout.xml");
    std::stringstream xml;
    xml << in.rdbuf();
    const std::string text = xml.str();
    std::map<std::string, int> fontSizes;
    std::vector<PdfItem> items;
    const QString all = QString::fromStdString(text);
    // Matches opening fontspec, text and image tags. The XML is scanned with a regex rather than
    // parsed, and attribute values are read between double quotes.
    const QRegularExpression tag(R"re(<(fontspec|text|image)\b([^>]*)>)re");
    for (QRegularExpressionMatchIterator it = tag.globalMatch(all); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const std::string kind = m.captured(1).toStdString();
        const std::string attributes = m.captured(2).toStdString();
        if (kind == "fontspec") {
            // A text item whose font id has no size yet gets 0, because the map's operator[]
            // inserts 0.
            fontSizes[Attribute(attributes, "id")] = std::stoi(Attribute(attributes, "size"));
            continue;
        }
        std::string content;
        if (kind == "text") {
            const qsizetype from = m.capturedEnd();
            // Takes everything up to the closing tag and strips inner tags such as bold markup,
            // which leaves the plain text.
            QString inner = all.mid(from, all.indexOf("</text>", from) - from);
            content = inner.remove(QRegularExpression("<[^>]*>")).toStdString();
        }
        items.push_back({kind == "image", content, std::stod(Attribute(attributes, "top")),
                         kind == "text" ? fontSizes[Attribute(attributes, "font")] : 0});
    }
    // The sort is stable, so items at the same top keep their document order.
    std::stable_sort(items.begin(), items.end(),
                     [](const PdfItem& a, const PdfItem& b) { return a.top < b.top; });
    return items;
}

const PdfItem* Find(const std::vector<PdfItem>& items, const std::string& text) {
    // Returns the first text item, in top order, whose text starts with the given prefix; rfind at
    // 0 is a prefix test. The pointer stays valid only while items lives.
    for (const PdfItem& item : items)
        if (!item.image && item.text.rfind(text, 0) == 0)
            return &item;
    return nullptr;
}

std::vector<std::string> DirEntries(const QTemporaryDir& dir) {
    // Lists the entries directly in the directory, so a test can check that printing wrote exactly
    // the expected file or nothing at all.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path().toStdString()))
        names.push_back(entry.path().filename().string());
    return names;
}

class ScopePrint : public ScopeScreen {
  protected:
    // Clears the panel id and comment, so later tests start with an empty title block; dir_ is a
    // fresh temporary directory for each test.
    void TearDown() override {
        ToolSettings().PanelId.clear();
        ResetTextBox(Panels().ScopePage, SCOPE_COMMENT, "");
        ScopeScreen::TearDown();
    }
    QTemporaryDir dir_;
};

TEST_F(ScopePrint, PdfPageHoldsTheTitleBlockInOrderAndThePanelImage) {
    const struct {
        std::string panelId, comment;
        std::vector<std::string> lines; // after the running page texts
    } cases[] = {
        {"LINE 7",
         "line one\nline two",
         {"Scope Screen Shot", "KANDELO4 QVX Scope V1.1", "PANEL ID: LINE 7",
          "COMMENT:", "line one", "line two"}},
        {"", "", {"Scope Screen Shot", "KANDELO4 QVX Scope V1.1"}},
    };
    double linePitch = 0; // of the body text, from the case with a PANEL ID
    // The cases run in order, and the second case's checks need linePitch measured by the first.
    for (const auto& c : cases) {
        ToolSettings().PanelId = c.panelId;
        ResetTextBox(Panels().ScopePage, SCOPE_COMMENT, c.comment);
        std::string pdf = dir_.filePath("scope.pdf").toStdString();
        PopupLogClear();
        // The next print dialog is answered with a printer that writes the given PDF path.
        PopupAnswerPrinter(PdfPrinterName(pdf));
        ASSERT_EQ(Press(SCOPE_PRINT), 0);
        ASSERT_EQ(PopupLog().size(), 2u);
        EXPECT_EQ(PopupLog()[0].kind, PopupKind::Print);
        EXPECT_EQ(PopupLog()[1].title, "Info!");
        EXPECT_EQ(PopupLog()[1].text, "Print successful!");
        // Both cases use the same file name, so the second print replaces the first and the
        // directory still holds only scope.pdf.
        EXPECT_EQ(DirEntries(dir_), std::vector<std::string>{"scope.pdf"});

        std::vector<std::string> lines = PdfLines(pdf);
        ASSERT_GE(lines.size(), c.lines.size() + 1) << "running texts, then the title block";
        // The first line carries the running page text with the page count; the title block
        // follows it.
        EXPECT_NE(lines[0].find("Page 1 of 1"), std::string::npos) << lines[0];
        std::vector<std::string> body(lines.begin() + 1, lines.begin() + 1 + long(c.lines.size()));
        EXPECT_EQ(body, c.lines);
        std::string images = Output("pdfimages -list '" + pdf + "'");
        // pdfimages -list prints two header lines and one line per image, so three lines mean
        // exactly one image.
        EXPECT_EQ(std::count(images.begin(), images.end(), '\n'), 3) << "one image:\n" << images;
        std::string info = Output("pdfinfo '" + pdf + "'");
        size_t pages = info.find("Pages:");
        ASSERT_NE(pages, std::string::npos) << info;
        // After Pages: come spaces and the count, and stoi skips the leading spaces.
        EXPECT_EQ(std::stoi(info.substr(pages + 6)), 1);

        QTemporaryDir scratch;
        std::vector<PdfItem> layout = PdfLayout(pdf, scratch.path().toStdString());
        const PdfItem* title = Find(layout, "Scope Screen Shot");
        const PdfItem* version = Find(layout, "KANDELO4 QVX Scope V1.1");
        auto picture = std::find_if(layout.begin(), layout.end(),
                                    [](const PdfItem& item) { return item.image; });
        const PdfItem* image = picture == layout.end() ? nullptr : &*picture;
        ASSERT_TRUE(title && version && image);
        // fontSize * 2 >= version * 3 means the title is at least 1.5 times the size of the
        // version line.
        EXPECT_GE(title->fontSize * 2, version->fontSize * 3) << "the title at twice the body size";
        if (const PdfItem* id = Find(layout, "PANEL ID: ")) {
            // The distance from the version line to PANEL ID is one line pitch. A gap of 1.5
            // pitches or more counts as an empty line in between.
            linePitch = id->top - version->top;
            const PdfItem* comment = Find(layout, "COMMENT:");
            ASSERT_NE(comment, nullptr);
            EXPECT_GE(comment->top - id->top, 1.5 * linePitch) << "an empty line before COMMENT:";
            EXPECT_GE(image->top - Find(layout, "line two")->top, 1.5 * linePitch)
                << "an empty line after the comment";
        } else {
            ASSERT_GT(linePitch, 0);
            EXPECT_GE(image->top - version->top, 1.5 * linePitch)
                << "an empty line before the image";
        }
    }
}

TEST_F(ScopePrint, CancelledDialogPrintsAndShowsNothing) {
    // No printer is queued for the dialog, so it is cancelled: only the dialog appears, and
    // nothing is written.
    ASSERT_EQ(Press(SCOPE_PRINT), 0);
    ASSERT_EQ(PopupLog().size(), 1u);
    EXPECT_EQ(PopupLog()[0].kind, PopupKind::Print);
    EXPECT_TRUE(DirEntries(dir_).empty());
}

TEST_F(ScopePrint, FailedPrintSaysSo) {
    // Because the subdirectory is missing, the write fails. The second popup reports the failure,
    // and no file appears.
    PopupAnswerPrinter(PdfPrinterName(dir_.filePath("missing/scope.pdf").toStdString()));
    ASSERT_EQ(Press(SCOPE_PRINT), 0);
    ASSERT_EQ(PopupLog().size(), 2u);
    EXPECT_EQ(PopupLog()[1].title, "Info!");
    EXPECT_EQ(PopupLog()[1].text, "Print error ");
    EXPECT_TRUE(DirEntries(dir_).empty());
}

} // namespace
