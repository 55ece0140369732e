// The double-parameter assistant: the POWER bisection and the GAIN and
// INTEGRAL stages against a scripted sensor, the manual assign check and the
// correction ratios, and the whole assistant against the virtual sensor.
#include "calibration/calibration.h"
#include "link/com232.h"
#include "link/operation.h"
#include "live/live.h"
#include "params/params.h"
#include "params/rules.h"
#include "platform/ui.h"
#include "scripted_peer.h"
#include "shell/sensor_commands.h"
#include "shell/shell.h"
#include "sim_process.h"
#include "tool_fixture.h"
#include "ui/ids.h"

#include <QTimer>
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// A data frame reply whose calibrated channels Red, Green, Blue read
// `calibrated` and whose RawRed, RawGreen, RawBlue read `raw`.
std::vector<uint8_t> FrameReading(int16_t calibrated, int16_t raw) {
    // Tests the double-parameter assistant at three levels. The Search fixture runs the POWER,
    // GAIN and INTEGRAL searches against a ScriptedPeer that answers every turn with one fixed
    // frame, then decodes the parameter blocks the peer received. The Assign fixture fires the
    // ASSIGN buttons against a hand-set measurement frame and reads the result tables back through
    // Cell and Correction. The Assistant fixture shares one SimProcess across its tests and steers
    // the whole assistant through popup answers, while static popup watchers change the target or
    // arm faults when given prompts appear.
    std::vector<uint8_t> words(42, 0);
    // Fields 0 to 2 hold the calibrated channels and fields 11 to 13 the raw channels, each as a
    // little-endian 16-bit word. For example, 3000 is stored as byte 184 followed by byte 11 (11 ×
    // 256 + 184), and field 11 occupies bytes 22 and 23.
    for (int field : {0, 1, 2, 11, 12, 13}) {
        int16_t value = field < 3 ? calibrated : raw;
        words[size_t(2 * field)] = uint8_t(value);
        words[size_t(2 * field + 1)] = uint8_t(uint16_t(value) >> 8);
    }
    return ResponseFrame(1, 0, words);
}

// Holds the four values the searches change, read from words 0, 1, 15 and 16 of a sent block.
// Defaulted equality and the stream operator let EXPECT_EQ compare blocks and print them on
// failure.
struct SentBlock {
    int power, powerMode, gain, integral;
    bool operator==(const SentBlock&) const = default;
};

std::ostream& operator<<(std::ostream& out, const SentBlock& b) {
    return out << "POWER " << b.power << " MODE " << b.powerMode << " GAIN " << b.gain
               << " INTEGRAL " << b.integral;
}

// The parameter blocks (order 1, 52 bytes) among the requests.
std::vector<SentBlock> SentBlocks(const std::vector<std::vector<uint8_t>>& requests) {
    std::vector<SentBlock> blocks;
    for (const auto& r : requests) {
        // Only 60-byte requests whose order byte (r[1]) is 1 count as blocks: an 8-byte header
        // plus the 52-byte block. Everything else, such as frame requests, is skipped.
        if (r.size() != 8 + 52 || r[1] != 1)
            continue;
        // Word i is little-endian at byte 8 + 2i, so word 15 (GAIN) comes from bytes 38 and 39.
        auto word = [&r](int i) { return r[size_t(8 + 2 * i)] | r[size_t(9 + 2 * i)] << 8; };
        blocks.push_back({word(0), word(1), word(15), word(16)});
    }
    return blocks;
}

int Cell(int table, int row, int col) {
    int value = 0;
    GetTableCellVal(Panels().DoubleParaPanel, table, row, col, &value);
    return value;
}

// Reads row 1 of the correction table, column by column, as a double.
double Correction(int col) {
    double value = 0;
    GetTableCellVal(Panels().DoubleParaPanel, DP_CORRTABLE, 1, col, &value);
    return value;
}

// Enough for the longest search: 106 steps of three writes and a frame.
constexpr size_t ScriptedTurns = 600;

class Search : public ToolFixture {
  protected:
    void SetUp() override {
        SensorLink& link = ToolLink();
        ToolFixture::SetUp();
        // A settle time of 0 removes the pause between steps, so the scripted searches run at full
        // speed.
        DoublePara().SettleSeconds = 0;
        ParaPanels().ParaMemory = 1;
        ParaPanels().ParaSetIndex = 0;
        link.ConnectionKind = ConnTCP;
        link.ServerName = "127.0.0.1";
    }
    // The transport is closed before the peer stops, so the link never sees a peer vanish under an
    // open connection.
    void TearDown() override {
        DisconnectTransport();
        if (peer_)
            peer_->Stop();
        ToolFixture::TearDown();
    }
    // A new sensor that answers every request with a frame reading `value`.
    void Answer(int16_t value) { Answer(value, value); }
    // Every call replaces the peer and reconnects. LinkOk is set by hand because no identification
    // takes place.
    void Answer(int16_t calibrated, int16_t raw) {
        SensorLink& link = ToolLink();
        DisconnectTransport();
        if (peer_)
            peer_->Stop();
        peer_ = std::make_unique<ScriptedPeer>(ScriptedPeer::Tcp());
        // Scripted turns, not a repeating one: only those are recorded.
        peer_->Script(std::vector<PeerReply>(ScriptedTurns, {FrameReading(calibrated, raw)}));
        link.ServerPort = peer_->port();
        link.InitTCP_IP();
        ASSERT_EQ(link.TcpConnected, 1);
        link.LinkOk = 1;
    }
    std::vector<SentBlock> Blocks() const { return SentBlocks(peer_->Requests()); }
    std::unique_ptr<ScriptedPeer> peer_;
};

// The largest value is taken over the calibrated and the raw channels.
TEST_F(Search, BisectionLowersAtTheTargetRaisesBelowItAndStopsAt1000) {
    // With a reading of 3000 or more, POWER halves from 512 down to 1. Below 3000, the half step
    // is added instead: 512 + 256 = 768, ..., 992 + 16 = 1008, which is capped to 1000 and stays
    // there. Cases 3 and 4 show that one channel reaching 3000 is enough.
    const std::vector<int> lowered = {512, 256, 128, 64, 32, 16, 8, 4, 2, 1};
    const std::vector<int> raised = {512, 768, 896, 960, 992, 1000, 1000, 1000, 1000, 1000};
    struct Case {
        int16_t calibrated, raw;
        std::vector<int> powers;
    } cases[] = {
        {3000, 3000, lowered},
        {2999, 2999, raised},
        {3000, 1000, lowered},
        {1000, 3000, lowered},
    };
    for (const Case& c : cases) {
        Answer(c.calibrated, c.raw);
        // Fetches a frame first so the search starts from a current reading. The search functions
        // return 0 when they run to their end and 1 when stopped.
        ASSERT_EQ(AsOperation(RequestDataFrame), 1);
        EXPECT_EQ(AsOperation([&] { return AdjustPower(SearchTarget); }), 0);
        std::vector<int> powers;
        for (const SentBlock& b : Blocks())
            powers.push_back(b.power);
        EXPECT_EQ(powers, c.powers) << "calibrated " << c.calibrated << ", raw " << c.raw;
    }
}

TEST_F(Search, ABrightTargetGoesFromGain1StraightToThePowerSearch) {
    Answer(3001);
    EXPECT_EQ(AsOperation([&] { return SetSensorPower(SearchTarget); }), 0);
    std::vector<SentBlock> blocks = Blocks();
    // Block 0 tries POWER 1000 at GAIN 1. The bright reading sends the search straight to the 10
    // halvings, 512 down to 1, giving 11 blocks.
    ASSERT_EQ(blocks.size(), 11u);
    EXPECT_EQ(blocks[0], (SentBlock{1000, 0, 1, 1}));
    EXPECT_EQ(blocks[1], (SentBlock{512, 0, 1, 1}));
    EXPECT_EQ(blocks[10], (SentBlock{1, 0, 1, 1}));
    EXPECT_EQ(FetchPara(&ParaBlock::Power), 1) << "the found POWER stays on the page";
}

TEST_F(Search, ATargetThatStaysDarkEndsWithTheCancelMessage) {
    Answer(3000);
    GetPanelValues();
    const ParaBlock& start = WorkingSet().ParameterRecord;
    const SentBlock before{start.Power, start.PowerMode, start.Gain, start.Integral};
    PopupAnswerButton(1);
    // Block 7 is the last GAIN step (GAIN 8 at POWER 1000). Blocks 8 to 105 raise INTEGRAL from 2
    // to 99, and one final block restores the starting set.
    AsOperation(StartAssistant);
    std::vector<SentBlock> blocks = Blocks();
    ASSERT_EQ(blocks.size(), 8u + 98u + 1u);
    EXPECT_EQ(blocks[7], (SentBlock{1000, 0, 8, 1}));
    EXPECT_EQ(blocks[8 + 98 - 1], (SentBlock{1000, 0, 8, 99}));
    EXPECT_EQ(blocks.back(), before) << "the set in force at the start goes back";
    int cancels = 0;
    // The cancel text must be raised exactly once, with no title, and it must be the last popup.
    for (const PopupRecord& p : PopupLog())
        cancels += p.text.rfind("Parameterisation has been cancelled", 0) == 0;
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(PopupLog().back().title, "");
}

TEST_F(Search, StopCancelsTheSearchAtTheNextStep) {
    Answer(100);
    // A short settle pause gives the timer a chance to run between the steps of the search.
    DoublePara().SettleSeconds = 0.05;
    uint32_t firstFrame = LiveData().FrameCount + 1;
    auto* timer = new QTimer(TestScope());
    // Waits for a frame newer than the current count, presses STOP once, and deletes itself so no
    // second STOP follows.
    QObject::connect(timer, &QTimer::timeout, timer, [timer, firstFrame] {
        if (LiveData().FrameCount < firstFrame)
            return;
        UserEvent(Panels().MainPanel, MAIN_STOP, Ev::Commit);
        timer->deleteLater();
    });
    timer->start(1);
    EXPECT_EQ(AsOperation([&] { return SetSensorPower(SearchTarget); }), 1);
    // STOP is honoured at the next step, so at most two blocks go out.
    EXPECT_LE(Blocks().size(), 2u);
}

class Assign : public ToolFixture {
  protected:
    void SetUp() override {
        ToolFixture::SetUp();
        // Shows the double-parameter panel and puts POWER 640, GAIN 3 and INTEGRAL 7 on the
        // parameter page, which ASSIGN copies into PARATABLE. The frame and the RGB table are
        // zeroed.
        ShowChildPanelDisp(Panels().DoubleParaPanel);
        SetCtrlVal(Panels().ParameterPage, PARA_POWER, 640);
        SetCtrlVal(Panels().ParameterPage, PARA_GAIN, 3);
        SetCtrlVal(Panels().ParameterPage, PARA_INTEGRAL, 7);
        LiveData().MeasurementFrame = {};
        for (int row = 1; row <= 3; ++row)
            for (int col = 1; col <= 3; ++col)
                SetTableCellVal(Panels().DoubleParaPanel, DP_RGBTABLE, row, col, 0);
    }
    void TearDown() override {
        ShowChildPanelDisp(Panels().DataPanel);
        ToolFixture::TearDown();
    }
};

TEST_F(Assign, RawValuesAbove3500AreRefused) {
    LiveData().MeasurementFrame.Red = 2900;
    // 3500 is the highest raw value that is accepted. The tables are cleared on each pass, so a
    // refused ASSIGN leaves zeros behind.
    for (int16_t raw : {3500, 3501}) {
        bool assigned = raw == 3500;
        for (int col = 1; col <= 3; ++col) {
            SetTableCellVal(Panels().DoubleParaPanel, DP_RGBTABLE, 1, col, 0);
            SetTableCellVal(Panels().DoubleParaPanel, DP_PARATABLE, 1, col, 0);
        }
        LiveData().MeasurementFrame.RawGreen = raw;
        PopupLogClear();
        UserEvent(Panels().DoubleParaPanel, DP_ASSIGN1, Ev::Commit);
        EXPECT_EQ(Cell(DP_RGBTABLE, 1, 1), assigned ? 2900 : 0) << raw;
        EXPECT_EQ(Cell(DP_PARATABLE, 1, 1), assigned ? 640 : 0) << raw;
        EXPECT_EQ(Cell(DP_PARATABLE, 1, 2), assigned ? 3 : 0) << raw;
        EXPECT_EQ(Cell(DP_PARATABLE, 1, 3), assigned ? 7 : 0) << raw;
        ASSERT_EQ(PopupLog().size(), assigned ? 0u : 1u) << raw;
    }
    // The popup log is cleared on each pass, so the single popup left is the refusal for 3501.
    EXPECT_EQ(PopupLog()[0].text, "The highest value of the raw values must be arround 3000. "
                                  "\nPlease adjust proper double parameter");
}

TEST_F(Assign, CorrectionValuesAreDarkSet2OverDarkSet1AndZeroLeavesOneAlone) {
    SetTableCellVal(Panels().DoubleParaPanel, DP_CORRTABLE, 1, 3, 2.0);
    LiveData().MeasurementFrame.Red = 500;
    LiveData().MeasurementFrame.Green = 1000;
    // ASSIGN2 fills row 2 with R 500, G 1000 and B 0, and ASSIGN3 fills row 3 with 1500, 500 and
    // 700. The corrections are row 3 divided by row 2: 1500/500 = 3 and 500/1000 = 0.5.
    UserEvent(Panels().DoubleParaPanel, DP_ASSIGN2, Ev::Commit);
    LiveData().MeasurementFrame.Red = 1500;
    LiveData().MeasurementFrame.Green = 500;
    LiveData().MeasurementFrame.Blue = 700;
    UserEvent(Panels().DoubleParaPanel, DP_ASSIGN3, Ev::Commit);
    EXPECT_DOUBLE_EQ(Correction(1), 3.0);
    EXPECT_DOUBLE_EQ(Correction(2), 0.5);
    // Blue's row 2 is 0, so the 2.0 set beforehand stays in place and one popup names BLUE.
    EXPECT_DOUBLE_EQ(Correction(3), 2.0) << "row 2 of BLUE is 0";
    ASSERT_EQ(PopupLog().size(), 1u);
    EXPECT_NE(PopupLog()[0].text.find("BLUE"), std::string::npos);
    // ASSIGN2 also copies the page's POWER into row 2 of PARATABLE.
    EXPECT_EQ(Cell(DP_PARATABLE, 2, 1), 640);
}

// The assistant fills the tables itself; GO is the only operation beside
// which ASSIGN works (see RealInput).
TEST_F(Assign, RefusedWhileAnOperationOtherThanGoRuns) {
    LiveData().MeasurementFrame.Red = 1234;
    SensorOperation running("DOUBLE PARAMETER ASSISTANT");
    // With an operation of this name running, SetButtonsDimmed dims ASSIGN2. Firing it then must
    // leave its row unchanged.
    SetButtonsDimmed(0, 1);
    EXPECT_TRUE(GetCtrlDimmed(Panels().DoubleParaPanel, DP_ASSIGN2));
    FireSensorCommand(Panels().DoubleParaPanel, DP_ASSIGN2);
    SetButtonsDimmed(0, 0);
    EXPECT_EQ(Cell(DP_RGBTABLE, 2, 1), 0);
}

// ASSIGN reads the last frame and starts nothing: it works beside every other
// operation, the transfer CALCULATE CALIBRATION FACTORS starts among them.
TEST_F(Assign, WorksBesideEveryOperationButTheAssistant) {
    int red = 1000;
    for (const SensorCommand& c : SensorCommands()) {
        // Commands of kind LastFrameReader are skipped. Only the assistant's command dims the
        // readers, and for that one command ASSIGN must be refused.
        if (c.kind == CommandKind::LastFrameReader)
            continue;
        const bool assistant = c.dims == Dims::Readers;
        // Red rises by one on each pass (1001, 1002, ...), so the cell shows whether this pass's
        // ASSIGN wrote it.
        LiveData().MeasurementFrame.Red = int16_t(++red);
        SensorOperation running(c.name);
        // GO-dimming commands pass 1 as the first argument, so ASSIGN is checked with GO dimmed as
        // well.
        SetButtonsDimmed(c.dims == Dims::Go ? 1 : 0, 1);
        EXPECT_EQ(GetCtrlDimmed(Panels().DoubleParaPanel, DP_ASSIGN2), assistant) << c.name;
        FireSensorCommand(Panels().DoubleParaPanel, DP_ASSIGN2);
        EXPECT_EQ(Cell(DP_RGBTABLE, 2, 1) == red, !assistant) << c.name;
        SetButtonsDimmed(0, 0);
    }
}

// The whole assistant against the virtual sensor: white, then black.
class Assistant : public ToolFixture {
  protected:
    // One simulator serves every test in the suite. The static popup watchers reach it through
    // this pointer.
    static void SetUpTestSuite() { sensor_ = new SimProcess(); }
    static void TearDownTestSuite() {
        delete sensor_;
        sensor_ = nullptr;
    }
    // Switches the simulator to the black target when the prompt for the darker colour appears, so
    // the second measurement sees it.
    static void DarkTargetOnSecondPrompt(const PopupRecord& popup) {
        if (popup.text.rfind("Place the darker color", 0) == 0)
            sensor_->Command("target black");
    }
    // Puts faultOnStart_ in place once the searches are announced.
    static void FaultOnStart(const PopupRecord& popup) {
        // A null faultOnStart_ arms no fault.
        if (faultOnStart_ && popup.text.rfind("Default parameters will", 0) == 0)
            sensor_->Command(faultOnStart_);
    }
    void SetUp() override {
        SensorLink& link = ToolLink();
        ToolFixture::SetUp();
        // With noise 0 the simulator repeats its readings exactly, and each test starts on the
        // white target.
        for (const char* command : {"noise 0", "target white"})
            ASSERT_EQ(sensor_->Command(command), "ok\n");
        link.ConnectionKind = ConnTCP;
        link.ServerName = "127.0.0.1";
        link.ServerPort = sensor_->tcpPort();
        link.InitTCP_IP();
        ASSERT_EQ(link.TcpConnected, 1);
        ParaPanels().ParaMemory = 1;
        ParaPanels().ParaSetIndex = 0;
        // Loads the sensor's parameters into the panels so the assistant starts from what the
        // sensor holds.
        ASSERT_EQ(AsOperation(GetPara), 1);
        DoublePara().SettleSeconds = 0.05;
        ShowChildPanelDisp(Panels().DoubleParaPanel);
    }
    void TearDown() override {
        ShowChildPanelDisp(Panels().DataPanel);
        ToolFixture::TearDown();
    }
    static SimProcess* sensor_;
    static const char* faultOnStart_;
};

SimProcess* Assistant::sensor_ = nullptr;
const char* Assistant::faultOnStart_ = nullptr;

std::vector<uint8_t> Encoded(const ParaBlock& block) {
    // Encodes a block so that two parameter sets can be compared byte for byte with EXPECT_EQ.
    std::vector<uint8_t> bytes(ParaBlockBytes);
    EncodeParaBlock(block, bytes.data());
    return bytes;
}

// However the assistant ends without success, the sensor and the panels hold
// the set in force at its start again, or a message says they could not.
TEST_F(Assistant, EndingWithoutSuccessPutsTheStartParametersBack) {
    const char* const cancelText = "Parameterisation has been cancelled or can not be done. \nNo "
                                   "parameters are sent to the sensor.";
    const char* const notRestoredText =
        "Parameterisation has been cancelled or can not be done. \nThe former parameters could "
        "not be sent \nback to the sensor. The panels show them: \nsend them with SEND.";
    struct Case {
        const char* name;
        const char* fault;
        std::vector<int> answers;
        const char* title;
        const char* text;
    } cases[] = {
        {"CANCEL at the second prompt", nullptr, {1, 2}, "", cancelText},
        {"a frame lost in the search", "fault 8 datacrc", {1}, "", cancelText},
        {"every parameter write answered with an error",
         "fault 1 status 1 0",
         {1},
         "ATTENTION!",
         notRestoredText},
    };
    PopupScriptWatch(FaultOnStart);
    for (const Case& c : cases) {
        ASSERT_EQ(sensor_->Command("fault clear"), "ok\n");
        ASSERT_EQ(sensor_->Command("target white"), "ok\n");
        // Puts a known set on the panels and sends it, so "start" is what both the panels and the
        // sensor hold before the assistant runs.
        ShowPara(&ParaBlock::PowerMode, PowerStat);
        ShowPara(&ParaBlock::Power, 640);
        ShowPara(&ParaBlock::Gain, 3);
        ShowPara(&ParaBlock::Integral, 2);
        InitPanelCtrlAttr();
        ASSERT_EQ(AsOperation(SendPara), 1) << c.name;
        const std::vector<uint8_t> start = Encoded(WorkingSet().ParameterRecord);
        // Armed only for the duration of the DP_START commit, so later traffic in the loop is not
        // disturbed.
        faultOnStart_ = c.fault;
        PopupLogClear();
        for (int answer : c.answers)
            PopupAnswerButton(answer);
        ASSERT_EQ(UserEvent(Panels().DoubleParaPanel, DP_START, Ev::Commit), 0);
        faultOnStart_ = nullptr;
        ASSERT_FALSE(PopupLog().empty()) << c.name;
        EXPECT_EQ(PopupLog().back().title, c.title) << c.name;
        EXPECT_EQ(PopupLog().back().text, c.text) << c.name;
        int endings = 0;
        for (const PopupRecord& p : PopupLog())
            endings += p.text.rfind("Parameterisation has been cancelled", 0) == 0;
        EXPECT_EQ(endings, 1) << c.name;

        // Reads the panels back first and the sensor second. The sensor is read only after the
        // fault is cleared, so the read itself succeeds.
        GetPanelValues();
        EXPECT_EQ(Encoded(WorkingSet().ParameterRecord), start) << c.name << ": the panels";
        ASSERT_EQ(sensor_->Command("fault clear"), "ok\n");
        ToolLink().LinkOk = 1;
        ASSERT_EQ(AsOperation(GetPara), 1) << c.name;
        EXPECT_EQ(Encoded(WorkingSet().ParameterRecord), start) << c.name << ": the sensor";
    }
}

// Every measurement of the search follows the last parameter send by the
// settling pause of 0.5 s, as the sensor's own clock sees it.
TEST_F(Assistant, EachMeasurementOfTheSearchWaitsForTheSensorToSettle) {
    // Resetting DoublePara drops the 0.05 s settle time set in SetUp. The check below expects gaps
    // of at least 0.45 s.
    DoublePara() = {};
    ASSERT_EQ(sensor_->Command("target black"), "ok\n");
    ASSERT_EQ(sensor_->Command("log clear"), "ok\n");
    uint32_t until = LiveData().FrameCount + 2;
    // Presses STOP once two more frames have arrived, so the search ends after a few measurements.
    During([until] {
        if (LiveData().FrameCount < until)
            return false;
        UserEvent(Panels().MainPanel, MAIN_STOP, Ev::Commit);
        return true;
    });
    EXPECT_EQ(AsOperation([] { return SetSensorPower(SearchTarget); }), 1);
    std::string log = sensor_->Command("log");
    double lastSend = -1;
    int measured = 0;
    // Each log line starts with the sensor's time and order. Order 1 marks a parameter send, and
    // each order 8 line counts as a measurement that must follow the last send by at least 0.45 s.
    for (size_t start = 0, end; (end = log.find('\n', start)) != std::string::npos;
         start = end + 1) {
        double time = 0;
        int order = 0;
        if (std::sscanf(log.c_str() + start, "%lf order=%d", &time, &order) != 2)
            continue;
        if (order == 1)
            lastSend = time;
        if (order != 8)
            continue;
        ++measured;
        ASSERT_GE(lastSend, 0);
        EXPECT_GE(time - lastSend, 0.45) << "frame " << measured;
    }
    EXPECT_GE(measured, 2);
}

TEST_F(Assistant, FindsBothSetsAndLeavesTheSensorInDoubleMode) {
    // Both prompts are answered with button 1. The watcher switches to the black target when the
    // second prompt appears.
    PopupScriptWatch(DarkTargetOnSecondPrompt);
    PopupAnswerButton(1);
    PopupAnswerButton(1);
    // The states shown while the search sleeps between its steps.
    std::set<std::string> states;
    auto* timer = new QTimer(TestScope());
    // Samples DP_STATE every 5 ms while DP_START runs, collecting the states shown between search
    // steps.
    QObject::connect(timer, &QTimer::timeout, timer, [&states] {
        std::string state;
        GetCtrlVal(Panels().DoubleParaPanel, DP_STATE, &state);
        states.insert(state);
    });
    timer->start(5);
    ASSERT_EQ(UserEvent(Panels().DoubleParaPanel, DP_START, Ev::Commit), 0);
    delete timer;
    ASSERT_EQ(PopupLog().back().title, "Success!");
    // After success no transfer is left running and START is usable again.
    EXPECT_EQ(Loop().TransferActive, 0);
    EXPECT_FALSE(GetCtrlDimmed(Panels().DoubleParaPanel, DP_START));
    EXPECT_TRUE(states.count("GAIN stage: GAIN 1"));
    EXPECT_TRUE(states.count("INTEGRAL stage: INTEGRAL 2")) << "black needs more than GAIN 8";

    // The bright target's largest value just reaches 3000 with set 1.
    EXPECT_NEAR(Cell(DP_RGBTABLE, 1, 1), 3000, 60);
    EXPECT_NEAR(Cell(DP_RGBTABLE, 3, 1), 3000, 60);
    ASSERT_EQ(AsOperation(GetPara), 1);
    // The sensor is left in double mode. DpPower1 matches the assigned POWER, and set 2 ended at
    // GAIN 8.
    EXPECT_EQ(FetchPara(&ParaBlock::PowerMode), PowerDouble);
    EXPECT_EQ(FetchPara(&ParaBlock::DpPower1), Cell(DP_PARATABLE, 1, 1));
    EXPECT_EQ(FetchPara(&ParaBlock::DpGain2), 8);

    // Set 2 corrected reads the dark target as set 1 does.
    ASSERT_EQ(AsOperation(GetDPData), 1);
    // On the black target the sensor reports set 1. The corrected Red must lie within 5% plus 3 of
    // the dark reading in row 2.
    EXPECT_EQ(LiveData().MeasurementFrame.DoubleParaSet, 1);
    EXPECT_NEAR(LiveData().MeasurementFrame.Red, Cell(DP_RGBTABLE, 2, 1),
                0.05 * Cell(DP_RGBTABLE, 2, 1) + 3);
    sensor_->Command("target white");
    ASSERT_EQ(AsOperation(GetDPData), 1);
    // Back on the white target the sensor reports set 0.
    EXPECT_EQ(LiveData().MeasurementFrame.DoubleParaSet, 0);
}

} // namespace
