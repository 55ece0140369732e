// White calibration and offsets: the factor rules of SetCF, the calculation
// against the virtual sensor (success, refusal, a lost frame), self
// calibration, and offsets and factors over TCP and a pseudo-terminal.
#include "calibration/calibration.h"
#include "link/com232.h"
#include "live/live.h"
#include "platform/ui.h"
#include "shell/sensor_commands.h"
#include "shell/shell.h"
#include "sim_process.h"
#include "tool_fixture.h"
#include "ui/ids.h"

#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

// Writes values[0..2] to the boxes firstId to firstId + 2, the red, green and blue ids in order;
// values must hold at least three.
void ShowTriple(int panel, int firstId, std::vector<int> values) {
    for (int c = 0; c < 3; ++c)
        SetCtrlVal(panel, firstId + c, values[size_t(c)]);
}

// Reads the same three boxes back in red, green, blue order, for comparison with a vector.
std::vector<int> ShownTriple(int panel, int firstId) {
    return {Shown(panel, firstId), Shown(panel, firstId + 1), Shown(panel, firstId + 2)};
}

bool StartsWith(const std::string& text, const std::string& start) {
    // rfind from position 0 can match only at the start; an empty start always matches.
    return text.rfind(start, 0) == 0;
}

using Calibration = ToolFixture;

struct FactorCase {
    const char* name;
    // Three channel averages and, as the first two cases show, a delta compared against maxDelta,
    // which passes when equal.
    RawAverages averages;
    int setValue, maxDelta;
    const char* refusal;      // the start of the refusal message; null: passes silently
    std::vector<int> factors; // the boxes afterwards
};

// A passing SetCF says nothing: success is told once the factors were sent.
TEST_F(Calibration, SetCFChecksDeltaAndRangeAndComputesFactors) {
    const std::vector<int> before = {1111, 1222, 1333};
    const char* const delta = "The maximum delta";
    const char* const range = "One of the calibration factor is out of range";
    // Factor = setValue × 1024 / average, truncated, and at most 4096. Worked example: 2000 × 1024
    // / 1000 = 2048, / 1600 = 1280, / 2500 = 819.2 → 819; 4001 × 1024 / 1000 = 4097.02 fails;
    // averages 16 with set value 1024 give 65536, which fails. Refused cases leave the boxes as
    // before.
    const FactorCase cases[] = {
        {"delta equal to the maximum passes",
         {1000, 1000, 1000, 200},
         1000,
         200,
         nullptr,
         {1024, 1024, 1024}},
        {"delta one above fails", {1000, 1000, 1000, 201}, 1000, 200, delta, before},
        {"average 0 counts as 1: set value 4", {0, 0, 0, 0}, 4, 0, nullptr, {4096, 4096, 4096}},
        {"average 0 counts as 1: set value 5", {0, 0, 0, 0}, 5, 0, range, before},
        {"factor 4096 passes", {1000, 1000, 1000, 0}, 4000, 0, nullptr, {4096, 4096, 4096}},
        {"factor 4097 fails", {1000, 1000, 1000, 0}, 4001, 0, range, before},
        {"averages 16 give 65536", {16, 16, 16, 0}, 1024, 0, range, before},
        {"worked example", {1000, 1600, 2500, 0}, 2000, 1000, nullptr, {2048, 1280, 819}},
        {"factors are truncated, never rounded up",
         {1000, 1700, 3000, 0},
         2000,
         1000,
         nullptr,
         {2048, 1204, 682}},
    };
    for (const FactorCase& c : cases) {
        // Boxes are reset each case so a refusal shows as unchanged boxes.
        ShowTriple(Panels().CalibrationPage, CAL_CFRED, before);
        SetCtrlVal(Panels().CalibrationPage, CAL_SETVALUE, c.setValue);
        SetCtrlVal(Panels().CalibrationPage, CAL_MAXDELTA, c.maxDelta);
        PopupLogClear();
        // SetCF returns 1 when it passes and 0 when it refuses.
        EXPECT_EQ(SetCF(c.averages), c.refusal ? 0 : 1) << c.name;
        EXPECT_EQ(ShownTriple(Panels().CalibrationPage, CAL_CFRED), c.factors) << c.name;
        if (!c.refusal) {
            EXPECT_TRUE(PopupLog().empty()) << c.name;
            continue;
        }
        // A refusal gives exactly one ATTENTION! popup whose text starts with the case's message.
        ASSERT_EQ(PopupLog().size(), 1u) << c.name;
        EXPECT_EQ(PopupLog()[0].title, "ATTENTION!") << c.name;
        EXPECT_TRUE(StartsWith(PopupLog()[0].text, c.refusal)) << c.name;
    }
}

// Which link the parameterised tests drive the shared sensor through.
enum class Link { Tcp, Pty };

class CalibrationLink : public ToolFixture, public ::testing::WithParamInterface<Link> {
  protected:
    // One sensor process for the whole suite; each SetUp resets its faults, log and values instead
    // of restarting it.
    static void SetUpTestSuite() { sensor_ = new SimProcess(); }
    static void TearDownTestSuite() {
        delete sensor_;
        sensor_ = nullptr;
    }
    void SetUp() override {
        SensorLink& link = ToolLink();
        ToolFixture::SetUp();
        // Clears faults a previous test left, has the sensor check sent values for plausibility,
        // and makes the white target steady with no noise.
        for (const char* command : {"fault clear", "plausibility on", "noise 0", "target white"})
            ASSERT_EQ(sensor_->Command(command), "ok\n") << command;
        if (GetParam() == Link::Tcp) {
            link.ConnectionKind = ConnTCP;
            link.ServerName = "127.0.0.1";
            link.ServerPort = sensor_->tcpPort();
            link.InitTCP_IP();
        } else {
            link.ConnectionKind = ConnRS232;
            link.ComPort = uint16_t(sensor_->comNumber());
            link.BaudIndex = 4;
            link.InitRS232();
        }
        ASSERT_GE(link.OpenStatus, 0) << link.StatusText;
        SetActiveTabPage(Panels().MainPanel, MAIN_TAB, TAB_CALIBRATION);
        // Every test starts from offsets 0 and factors 1024 on the sensor; factor 1024 leaves a
        // channel unscaled, as 2048 doubles it below.
        ShowTriple(Panels().OffsetPage, OFF_RED, {0, 0, 0});
        ASSERT_EQ(AsOperation(SendOffset), 1);
        ShowTriple(Panels().CalibrationPage, CAL_CFRED, {1024, 1024, 1024});
        ASSERT_EQ(AsOperation(SendCF), 1);
        // Cleared after the set-up orders, so LoggedRequests holds only the test's own orders.
        sensor_->Command("log clear");
        ClearStatusBox();
        // Tests check that a failure drops LinkOk to 0, so it starts at 1.
        link.LinkOk = 1;
    }
    void Press(int panel, int control) { ASSERT_EQ(UserEvent(panel, control, Ev::Commit), 0); }
    // STOP once `frames` more frames came in, from a timer of the event loop.
    void StopAfter(uint32_t frames) {
        // The target is counted from before the press, so it includes any frames the press takes
        // itself; the timer lives under TestScope() and deletes itself once STOP is sent.
        uint32_t until = LiveData().FrameCount + frames;
        auto* timer = new QTimer(TestScope());
        timer->setInterval(1);
        QObject::connect(timer, &QTimer::timeout, timer, [timer, until] {
            if (LiveData().FrameCount < until)
                return;
            UserEvent(Panels().MainPanel, MAIN_STOP, Ev::Commit);
            timer->deleteLater();
        });
        timer->start();
    }
    static SimProcess* sensor_;
};

SimProcess* CalibrationLink::sensor_ = nullptr;

TEST_P(CalibrationLink, OffsetsAreSentReadAndDetected) {
    ShowTriple(Panels().OffsetPage, OFF_RED, {5, 6, 7});
    FireSensorCommand(Panels().OffsetPage, OFF_SEND);
    // Blanks the offset boxes and spoils the factor boxes, so the read below must refill both from
    // the sensor.
    ShowTriple(Panels().OffsetPage, OFF_RED, {0, 0, 0});
    ShowTriple(Panels().CalibrationPage, CAL_CFRED, {1, 1, 1});
    FireSensorCommand(Panels().OffsetPage, OFF_GET);
    EXPECT_EQ(ShownTriple(Panels().OffsetPage, OFF_RED), (std::vector<int>{5, 6, 7}));
    EXPECT_EQ(ShownTriple(Panels().CalibrationPage, CAL_CFRED),
              (std::vector<int>{1024, 1024, 1024}))
        << "one reply carries factors and offsets";

    // Confirm answers are queued and used in order: the first calculation is declined, the second
    // accepted.
    PopupAnswerConfirm(0);
    FireSensorCommand(Panels().OffsetPage, OFF_CALC);
    PopupAnswerConfirm(1);
    FireSensorCommand(Panels().OffsetPage, OFF_CALC);
    // The covered receiver's dark level at GAIN 5 (the sensor's default).
    EXPECT_EQ(ShownTriple(Panels().OffsetPage, OFF_RED), (std::vector<int>{80, 72, 88}));
    EXPECT_EQ(LoggedRequests(*sensor_),
              (std::vector<LoggedRequest>{{101, 1, 6}, {102, 0, 0}, {100, 1, 0}, {102, 0, 0}}))
        << "no answers nothing";
    // One confirm popup per calculation press.
    ASSERT_EQ(PopupLog().size(), 2u);
    EXPECT_EQ(PopupLog()[0].title, "CALCULATE OFFSET");
    // An empty status box means no order failed.
    EXPECT_EQ(StatusBoxText(), "");
}

TEST_P(CalibrationLink, SentValuesOutsideTheSensorsRangeAreReported) {
    // 1500 is outside the sensor's range for the red offset, so its check resets one parameter,
    // which the tool reports while LinkOk drops to 0.
    ShowTriple(Panels().OffsetPage, OFF_RED, {1500, 6, 7});
    EXPECT_EQ(AsOperation(SendOffset), 1);
    EXPECT_NE(StatusBoxText().find("INFO!\n1 PARAMETER IN RAM DID NOT PASS PLAUSIBILITY CHECK AND "
                                   "WERE SET TO DEFAULT VALUE!"),
              std::string::npos)
        << StatusBoxText();
    EXPECT_EQ(ToolLink().LinkOk, 0);
}

TEST_P(CalibrationLink, FactorsAreSentReadAndChangeTheMeasurement) {
    ShowTriple(Panels().CalibrationPage, CAL_CFRED, {2048, 1024, 512});
    Press(Panels().CalibrationPage, CAL_SENDCF);
    // Boxes are blanked so the read must bring the sent factors back.
    ShowTriple(Panels().CalibrationPage, CAL_CFRED, {0, 0, 0});
    Press(Panels().CalibrationPage, CAL_GETCF);
    EXPECT_EQ(ShownTriple(Panels().CalibrationPage, CAL_CFRED),
              (std::vector<int>{2048, 1024, 512}));
    EXPECT_EQ(StatusBoxText(), "") << "no value failed the sensor's check";
    ASSERT_EQ(AsOperation(RequestDataFrame), 1);
    const DataFrame& f = LiveData().MeasurementFrame;
    // Factor 2048 doubles red and 512 halves blue, within 2 counts for rounding.
    EXPECT_NEAR(f.Red, 2 * f.RawRed, 2);
    EXPECT_NEAR(f.Blue, f.RawBlue / 2, 2);
    // SEND CF stays enabled after a successful exchange; failures dim the link buttons.
    EXPECT_FALSE(GetCtrlDimmed(Panels().CalibrationPage, CAL_SENDCF));
}

TEST_P(CalibrationLink, CalculationReachesTheSetValueAndGoesLive) {
    SetCtrlVal(Panels().CalibrationPage, CAL_SETVALUE, 2000);
    SetCtrlVal(Panels().CalibrationPage, CAL_MAXDELTA, 1000);
    // Two confirm answers are queued, one for each question the calculation asks.
    PopupAnswerConfirm(1);
    PopupAnswerConfirm(1);
    // STOP ends the live transfer that follows the calculation.
    StopAfter(CalibrationFrames + 3);
    Press(Panels().CalibrationPage, CAL_CALCCF);
    std::vector<LoggedRequest> requests = LoggedRequests(*sensor_);
    // Expected order: the calculation's frame requests, then order 101 sending the factors, then
    // order 8 again as live frames begin.
    ASSERT_GT(requests.size(), size_t(CalibrationFrames + 1));
    EXPECT_EQ(requests[CalibrationFrames], (LoggedRequest{101, 0, 6}));
    EXPECT_EQ(requests[CalibrationFrames + 1].order, 8) << "the transfer follows";
    ASSERT_EQ(PopupLog().back().title, "CALIBRATION PASSED!");
    // After success the button is enabled, with the same back colour a failed calculation leaves.
    EXPECT_EQ(GetCtrlBackColor(Panels().CalibrationPage, CAL_CALCCF), 0xE0E0E0);
    EXPECT_FALSE(GetCtrlDimmed(Panels().CalibrationPage, CAL_CALCCF));
    ASSERT_EQ(AsOperation(RequestDataFrame), 1);
    // With the white target, each calibrated channel lands within 1 % of the set value 2000.
    for (int16_t calibrated : {LiveData().MeasurementFrame.Red, LiveData().MeasurementFrame.Green,
                               LiveData().MeasurementFrame.Blue})
        EXPECT_NEAR(calibrated, 2000, 20);
}

TEST_P(CalibrationLink, AnsweringNoStillSendsTheBoxesAndStartsTheTransfer) {
    ShowTriple(Panels().CalibrationPage, CAL_CFRED, {1111, 1222, 1333});
    // Yes to the first question, no to the second: no frames are taken, since order 101 comes
    // first, yet the boxes as shown are sent.
    PopupAnswerConfirm(1);
    PopupAnswerConfirm(0);
    StopAfter(2);
    Press(Panels().CalibrationPage, CAL_CALCCF);
    std::vector<LoggedRequest> requests = LoggedRequests(*sensor_);
    ASSERT_GE(requests.size(), 3u);
    EXPECT_EQ(requests[0], (LoggedRequest{101, 0, 6}));
    EXPECT_EQ(requests[1].order, 8);
    // Two confirm popups, then an INFO! one.
    ASSERT_EQ(PopupLog().size(), 3u);
    EXPECT_EQ(PopupLog()[2].title, "INFO!");
    // Blanked so GetCF must return what the sensor holds, showing the boxes were sent.
    ShowTriple(Panels().CalibrationPage, CAL_CFRED, {0, 0, 0});
    ASSERT_EQ(AsOperation(GetCF), 1);
    EXPECT_EQ(ShownTriple(Panels().CalibrationPage, CAL_CFRED),
              (std::vector<int>{1111, 1222, 1333}));
}

TEST_P(CalibrationLink, ALostFrameStopsTheCalculationAndSendsNothing) {
    ShowTriple(Panels().CalibrationPage, CAL_CFRED, {1111, 1222, 1333});
    SetCtrlVal(Panels().CalibrationPage, CAL_SETVALUE, 2000);
    SetCtrlVal(Panels().CalibrationPage, CAL_MAXDELTA, 4000);
    // Order 8 is the frame request: with it failing, the first frame is lost, so only one request
    // is logged and no factors are sent.
    sensor_->Command("fault 8 datacrc 1");
    sensor_->Command("log clear");
    PopupAnswerConfirm(1);
    PopupAnswerConfirm(1);
    Press(Panels().CalibrationPage, CAL_CALCCF);
    EXPECT_EQ(LoggedRequests(*sensor_), (std::vector<LoggedRequest>{{8, 0, 0}}));
    ASSERT_FALSE(PopupLog().empty());
    EXPECT_EQ(PopupLog().back().title, "ATTENTION!");
    EXPECT_TRUE(StartsWith(PopupLog().back().text, "Data frame 1 of 100 was not received."))
        << PopupLog().back().text;
    EXPECT_NE(StatusBoxText(), "") << "the link failure is reported as well";
    EXPECT_EQ(ShownTriple(Panels().CalibrationPage, CAL_CFRED),
              (std::vector<int>{1111, 1222, 1333}));
    // The lost frame leaves no transfer running and the button in its usual back colour.
    EXPECT_EQ(Loop().TransferActive, 0);
    EXPECT_EQ(GetCtrlBackColor(Panels().CalibrationPage, CAL_CALCCF), 0xE0E0E0);
}

// The refusal for a wide delta works on the deltas of the frames taken, and
// success is told only after order 101 went through.
TEST_P(CalibrationLink, CalculationFromFramesChecksTheirDeltaAndTellsSuccessAfterTheSend) {
    // Reads the steady raw frame to get the channel delta the calculation will see, then tries
    // maxDelta just below and equal to it.
    ASSERT_EQ(AsOperation(RequestDataFrame), 1);
    const DataFrame& f = LiveData().MeasurementFrame;
    const int delta =
        std::max({f.RawRed, f.RawGreen, f.RawBlue}) - std::min({f.RawRed, f.RawGreen, f.RawBlue});
    ASSERT_GT(delta, 0);
    const std::vector<int> before = {1111, 1222, 1333};
    struct Case {
        const char* name;
        int maxDelta;
        const char* fault;
        const char* title;
        const char* textStart;
        bool newFactors, goesLive;
    } cases[] = {
        {"delta one above the maximum", delta - 1, nullptr, "ATTENTION!", "The maximum delta",
         false, true},
        {"delta equal to the maximum", delta, nullptr, "CALIBRATION PASSED!",
         "Calibration successful!", true, true},
        {"order 101 refused", delta, "fault 101 status 1", "ATTENTION!",
         "The calibration factors were calculated, \nbut could not be sent", true, false},
    };
    for (const Case& c : cases) {
        ShowTriple(Panels().CalibrationPage, CAL_CFRED, before);
        SetCtrlVal(Panels().CalibrationPage, CAL_SETVALUE, 2000);
        SetCtrlVal(Panels().CalibrationPage, CAL_MAXDELTA, c.maxDelta);
        ASSERT_EQ(sensor_->Command("log clear"), "ok\n");
        if (c.fault) {
            ASSERT_EQ(sensor_->Command(c.fault), "ok\n");
        }
        PopupLogClear();
        PopupAnswerConfirm(1);
        PopupAnswerConfirm(1);
        // STOP is armed only when a transfer follows; otherwise the timer would stay waiting and
        // stop a later case.
        if (c.goesLive)
            StopAfter(CalibrationFrames + 3);
        Press(Panels().CalibrationPage, CAL_CALCCF);
        std::vector<LoggedRequest> requests = LoggedRequests(*sensor_);
        // Order 101 follows the frames in every case, even after a delta refusal.
        ASSERT_GT(requests.size(), size_t(CalibrationFrames)) << c.name;
        EXPECT_EQ(requests[CalibrationFrames], (LoggedRequest{101, 0, 6})) << c.name;
        EXPECT_EQ(requests.size() > size_t(CalibrationFrames + 1), c.goesLive) << c.name;
        EXPECT_EQ(ShownTriple(Panels().CalibrationPage, CAL_CFRED) != before, c.newFactors)
            << c.name;
        // Two confirm popups plus the outcome popup, which is checked third.
        ASSERT_EQ(PopupLog().size(), 3u) << c.name;
        EXPECT_EQ(PopupLog()[2].title, c.title) << c.name;
        EXPECT_TRUE(StartsWith(PopupLog()[2].text, c.textStart)) << c.name;
        // Only a failed order writes to the status box.
        EXPECT_EQ(StatusBoxText() != "", c.fault != nullptr) << c.name;
    }
}

// Each order of the two pages failing in turn: reported, and no box changes.
TEST_P(CalibrationLink, AFailedOrderIsReportedAndChangesNoBox) {
    // The report expected when a reply is cut short.
    const char* const shortText = "ATTENTION! \nRECEIVED DATA FRAME IS TOO SHORT!";
    struct Case {
        const char* name;
        const char* fault;
        bool offsetPage;
        int button;
        bool confirm;
        std::vector<LoggedRequest> requests;
        const char* status; // part of the report; null: any
    } cases[] = {
        {"detect offsets: no read after a failed 100",
         "fault 100 status 1",
         true,
         OFF_CALC,
         true,
         {{100, 1, 0}},
         nullptr},
        {"send offsets: 101 fails",
         "fault 101 status 1",
         true,
         OFF_SEND,
         false,
         {{101, 1, 6}},
         nullptr},
        {"read offsets: 102 fails",
         "fault 102 datacrc",
         true,
         OFF_GET,
         false,
         {{102, 0, 0}},
         nullptr},
        {"read offsets: 102 short",
         "fault 102 short 4",
         true,
         OFF_GET,
         false,
         {{102, 0, 0}},
         shortText},
        {"read factors: 102 one byte short",
         "fault 102 short 11",
         false,
         CAL_GETCF,
         false,
         {{102, 0, 0}},
         shortText},
        {"self calibration: 103 fails",
         "fault 103 status 1",
         false,
         CAL_SELFCAL,
         true,
         {{103, 0, 0}},
         nullptr},
        {"self calibration: 103 one byte short",
         "fault 103 short 9",
         false,
         CAL_SELFCAL,
         true,
         {{103, 0, 0}},
         shortText},
    };
    for (const Case& c : cases) {
        ShowTriple(Panels().OffsetPage, OFF_RED, {5, 6, 7});
        ShowTriple(Panels().CalibrationPage, CAL_CFRED, {1111, 1222, 1333});
        // Set value and maximum delta start at 1 so any change to them, such as self calibration
        // makes, is seen.
        SetCtrlVal(Panels().CalibrationPage, CAL_SETVALUE, 1);
        SetCtrlVal(Panels().CalibrationPage, CAL_MAXDELTA, 1);
        // Each case's fault applies to one order; faults and log from the case before are cleared
        // first.
        for (const char* command : {"fault clear", "log clear", c.fault})
            ASSERT_EQ(sensor_->Command(command), "ok\n") << c.name;
        ClearStatusBox();
        // Reset every case because each failure clears it.
        ToolLink().LinkOk = 1;
        PopupLogClear();
        // Only the detect-offset and self calibration buttons ask for confirmation first.
        if (c.confirm)
            PopupAnswerConfirm(1);
        // The link buttons are dimmed after each failure, as on a failed link.
        FireSensorCommand(c.offsetPage ? Panels().OffsetPage : Panels().CalibrationPage, c.button);
        EXPECT_EQ(LoggedRequests(*sensor_), c.requests) << c.name;
        EXPECT_EQ(ShownTriple(Panels().OffsetPage, OFF_RED), (std::vector<int>{5, 6, 7})) << c.name;
        EXPECT_EQ(ShownTriple(Panels().CalibrationPage, CAL_CFRED),
                  (std::vector<int>{1111, 1222, 1333}))
            << c.name;
        EXPECT_EQ(Shown(Panels().CalibrationPage, CAL_SETVALUE), 1) << c.name;
        EXPECT_EQ(Shown(Panels().CalibrationPage, CAL_MAXDELTA), 1) << c.name;
        EXPECT_EQ(ToolLink().LinkOk, 0) << c.name;
        // With no expected text, find("") matches at 0, so only the non-empty check below applies.
        EXPECT_NE(StatusBoxText().find(c.status ? c.status : ""), std::string::npos)
            << c.name << ": " << StatusBoxText();
        EXPECT_NE(StatusBoxText(), "") << c.name;
        // Failures go to the status box, so the only popup is the confirmation, if any.
        EXPECT_EQ(PopupLog().size(), c.confirm ? 1u : 0u) << c.name;
    }
}

TEST_P(CalibrationLink, SelfCalibrationFillsTheBoxesAndSendsNothing) {
    // Set to 1 so the values self calibration writes, 2000 and 1000, are seen to arrive.
    SetCtrlVal(Panels().CalibrationPage, CAL_SETVALUE, 1);
    SetCtrlVal(Panels().CalibrationPage, CAL_MAXDELTA, 1);
    PopupAnswerConfirm(1);
    Press(Panels().CalibrationPage, CAL_SELFCAL);
    // Only order 103: self calibration sends no factors, as the last popup tells the user.
    EXPECT_EQ(LoggedRequests(*sensor_), (std::vector<LoggedRequest>{{103, 0, 0}}));
    EXPECT_EQ(Shown(Panels().CalibrationPage, CAL_SETVALUE), 2000);
    EXPECT_EQ(Shown(Panels().CalibrationPage, CAL_MAXDELTA), 1000);
    ASSERT_EQ(AsOperation(RequestDataFrame), 1);
    const DataFrame& f = LiveData().MeasurementFrame;
    std::vector<int> factors = ShownTriple(Panels().CalibrationPage, CAL_CFRED);
    int raw[3] = {f.RawRed, f.RawGreen, f.RawBlue};
    // Each raw channel scaled by its factor / 1024 lands within 20 of 2000.
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(raw[c] * factors[size_t(c)] / 1024, 2000, 20) << "channel " << c;
    ASSERT_EQ(PopupLog().size(), 2u);
    EXPECT_EQ(PopupLog()[1].text, "Confirm calibration factors with SEND CF.");
}

// Each test runs once per link, named with a Tcp or Pty suffix.
INSTANTIATE_TEST_SUITE_P(Links, CalibrationLink, ::testing::Values(Link::Tcp, Link::Pty),
                         [](const auto& p) {
                             return std::string(p.param == Link::Tcp ? "Tcp" : "Pty");
                         });

} // namespace
