// One sensor operation at a time, against a slowed virtual sensor over TCP
// and a pseudo-terminal: while each operation waits for its reply, every
// other command of the command table and every selector it depends on is
// fired through its installed callback, dimmed or not. The sensor must see no
// request in between, and the first operation must end with its own data.
#include "connection/connect.h"
#include "link/com232.h"
#include "link/operation.h"
#include "live/live.h"
#include "params/params.h"
#include "params/rules.h"
#include "params/teach_edit.h"
#include "platform/popup.h"
#include "platform/ui.h"
#include "recorder/recorder.h"
#include "shell/sensor_commands.h"
#include "shell/settings.h"
#include "shell/shell.h"
#include "sim_process.h"
#include "teach/teach.h"
#include "ui/ids.h"
#include "ui/teach_ids.h"

#include <QTimer>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

namespace {

using Callback = int (*)(int, int, Ev, void*, int, int);

const SensorCommand& Command(const char* name) {
    for (const SensorCommand& c : SensorCommands())
        if (std::string(c.name) == name)
            return c;
    ADD_FAILURE() << "no command " << name;
    return SensorCommands()[0];
}

// What the table promises for a command's control while an operation of
// the given dimming runs: every starter dimmed; SEND, GET, MEAN VALUES and
// the frame readers usable during GO, MEAN VALUES during the other loops;
// the ASSIGN buttons dimmed only beside the assistant that fills their tables.
bool DimmedDuring(const SensorCommand& c, Dims running) {
    switch (c.kind) {
    case CommandKind::ServedByLoop:
        return running != Dims::Go &&
               !(running == Dims::Loop && c.rule == CommandRule::OpensOnAnyLoop);
    case CommandKind::LastFrameReader:
        return running == Dims::Readers && c.rule == CommandRule::HeldByReaders;
    default:
        return true;
    }
}

// What a user's click on a toggle or choice in a ring does: the value
// changes, then the callback runs.
void Choose(int panel, int control, int value, Callback callback, Ev event) {
    SetCtrlVal(panel, control, value);
    callback(panel, control, event, nullptr, 0, 0);
}

class Guard : public SimSuite {
  protected:
    void SetUp() override {
        ToolFixture::SetUp();
        Loop().SendPending = Loop().GetPending = 0;
        for (const char* command : {"fault clear", "target red", "noise 0"})
            ASSERT_EQ(sensor_->Command(command), "ok\n") << command;
        ShowSimOnConnectionPage(*sensor_, GetParam());
        Choose(Panels().MainPanel, MAIN_RAM, 1, CBF_SelectMem, Ev::ValueChanged);
        FireSensorCommand(Panels().ConnectionPage, CONN_CONNECT);
        ASSERT_EQ(ToolLink().LinkOk, 1) << StatusBoxText();
        Choose(Panels().MainPanel, MAIN_SET0, 1, CBF_SelectParaSet, Ev::ValueChanged);
        ASSERT_EQ(ParaPanels().ParaSetIndex, 0);
        ASSERT_EQ(ParaPanels().ParaMemory, 1);
        sensor_->Command("log clear");
        ClearStatusBox();
    }

    void TearDown() override {
        Loop().SendPending = Loop().GetPending = 0;
        ToolFixture::TearDown();
    }

    // Runs `step` once the sensor has logged `requests` requests, i.e. while
    // the last of them waits for its delayed reply.
    void OnceLogged(size_t requests, std::function<void()> step) {
        auto* timer = new QTimer(TestScope());
        timer->setInterval(20);
        QObject::connect(timer, &QTimer::timeout, timer, [timer, requests, step] {
            if (LoggedRequests(*sensor_).size() < requests)
                return;
            timer->stop();
            step();
            timer->deleteLater();
        });
        timer->start();
    }

    // Fires every command but `running` and the frame readers, and the
    // selectors of set, memory and connection kind; the sensor must log
    // nothing meanwhile.
    void FireEverythingElse(const char* running, bool settingsLocked) {
        SensorLink& link = ToolLink();
        size_t before = LoggedRequests(*sensor_).size();
        const Dims dims = Command(running).dims;
        for (const SensorCommand& c : SensorCommands()) {
            if (std::string(c.name) != running && c.kind != CommandKind::LastFrameReader)
                FireSensorCommand(c);
            EXPECT_EQ(GetCtrlDimmed(*c.panel, c.control), DimmedDuring(c, dims))
                << c.name << " while " << running;
        }
        EXPECT_STREQ(RunningSensorOperation(), running);
        for (int setting : {CONN_KIND, CONN_RECONNECT})
            EXPECT_TRUE(GetCtrlDimmed(Panels().ConnectionPage, setting))
                << setting << " dimmed while " << running;
        EXPECT_EQ(LoggedRequests(*sensor_).size(), before) << "a request in between";

        int kind = link.ConnectionKind;
        Choose(Panels().ConnectionPage, CONN_KIND, 1 - kind, CBF_EditCommunicationProtocol,
               Ev::Commit);
        EXPECT_EQ(link.ConnectionKind, kind);
        EXPECT_EQ(Shown(Panels().ConnectionPage, CONN_KIND), kind)
            << "the kind in force shows again";

        Choose(Panels().MainPanel, MAIN_SET1, 1, CBF_SelectParaSet, Ev::ValueChanged);
        Choose(Panels().MainPanel, MAIN_EEPROM, 1, CBF_SelectMem, Ev::ValueChanged);
        if (settingsLocked) {
            EXPECT_EQ(ParaPanels().ParaSetIndex, 0);
            EXPECT_EQ(ParaPanels().ParaMemory, 1);
            EXPECT_EQ(Shown(Panels().MainPanel, MAIN_SET1), 0);
            EXPECT_EQ(Shown(Panels().MainPanel, MAIN_EEPROM), 0);
            EXPECT_EQ(Shown(Panels().MainPanel, MAIN_RAM), 1);
        } else { // GO reads neither; take them back for what follows
            EXPECT_EQ(ParaPanels().ParaSetIndex, 1);
            EXPECT_EQ(ParaPanels().ParaMemory, 2);
            Choose(Panels().MainPanel, MAIN_SET0, 1, CBF_SelectParaSet, Ev::ValueChanged);
            Choose(Panels().MainPanel, MAIN_RAM, 1, CBF_SelectMem, Ev::ValueChanged);
        }
    }
};

// POWER in the sensor's RAM, read through GET: the panels then show the
// sensor's set.
int PowerInSensor() {
    EXPECT_EQ(AsOperation(GetPara), 1);
    return Shown(Panels().ParameterPage, PARA_POWER);
}

struct OperationCase {
    const char* name;
    const char* slowed; // the fault that delays the first request's reply
    bool settingsLocked;
    std::vector<LoggedRequest> requests; // the operation's own, in order
};

TEST_P(Guard, NoSecondOperationStartsWhileOneWaits) {
    const OperationCase cases[] = {
        {"SEND", "fault 1 delay 1.5", true, {{1, 0, 52}, {1, 2, 512}, {1, 3, 512}}},
        {"GET", "fault 2 delay 1.5", true, {{2, 0, 0}, {2, 2, 0}, {2, 3, 0}}},
        {"GO", "fault 8 delay 1.5", false, {{8, 0, 0}}},
        {"MEAN VALUES", "fault 8 delay 1.5", true, {{8, 0, 0}}},
        {"TRY TO CONNECT",
         "fault 7 delay 1.5",
         true,
         {{7, 0, 0}, {15, 0, 0}, {2, 0, 0}, {2, 2, 0}, {2, 3, 0}}},
        {"SET BAUD",
         "fault 190 delay 1.5",
         true,
         {{190, 4, 0}, {7, 0, 0}, {15, 0, 0}, {2, 0, 0}, {2, 2, 0}, {2, 3, 0}}},
    };
    for (const OperationCase& c : cases) {
        SCOPED_TRACE(c.name);
        const int inSensor = PowerInSensor(), edited = inSensor + 7;
        SetCtrlVal(Panels().ParameterPage, PARA_POWER, edited);
        const uint32_t frames = LiveData().FrameCount;
        ASSERT_EQ(sensor_->Command(c.slowed), "ok\n");
        sensor_->Command("log clear");
        ClearStatusBox();
        bool fired = false;
        OnceLogged(1, [&] {
            FireEverythingElse(c.name, c.settingsLocked);
            UserEvent(Panels().MainPanel, MAIN_STOP, Ev::Commit);
            fired = true;
        });
        FireSensorCommand(Command(c.name));
        EXPECT_TRUE(fired);
        EXPECT_FALSE(SensorOperationRunning());
        EXPECT_EQ(LoggedRequests(*sensor_), c.requests);
        EXPECT_EQ(ToolLink().LinkOk, 1) << StatusBoxText();
        EXPECT_FALSE(GetCtrlDimmed(Panels().MainPanel, MAIN_GO))
            << "buttons back after the operation";
        std::string name = c.name;
        if (name == "SEND") {
            EXPECT_EQ(PowerInSensor(), edited);
        } else if (name == "GET" || name == "TRY TO CONNECT" || name == "SET BAUD") {
            EXPECT_EQ(Shown(Panels().ParameterPage, PARA_POWER), inSensor) << "the sensor's set";
        } else {
            EXPECT_EQ(LiveData().FrameCount, frames + 1);
            EXPECT_GT(LiveData().MeasurementFrame.Red, LiveData().MeasurementFrame.Green)
                << "the red target";
            int shown = name == "GO" ? Shown(Panels().DataPanel, DATA_RED)
                                     : Shown(Panels().TeachMeanPanel, TM_RED);
            EXPECT_EQ(shown, LiveData().MeasurementFrame.Red);
        }
        Loop().SendPending = Loop().GetPending = 0;
    }
}

// Every command dimmed during an operation is refused while another holds
// the guard, before its body: no request, no question.
TEST_P(Guard, EveryDimmedCommandIsRefusedBesideAnotherOperation) {
    PopupLogClear();
    {
        SensorOperation other("OTHER");
        SetButtonsDimmed(0, 1);
        for (const SensorCommand& c : SensorCommands()) {
            if (!DimmedDuring(c, Dims::Operation))
                continue;
            EXPECT_TRUE(GetCtrlDimmed(*c.panel, c.control)) << c.name;
            FireSensorCommand(c);
            EXPECT_STREQ(RunningSensorOperation(), "OTHER") << c.name;
        }
        SetButtonsDimmed(0, 0);
    }
    EXPECT_TRUE(LoggedRequests(*sensor_).empty());
    EXPECT_TRUE(PopupLog().empty()) << PopupLog()[0].text;
    EXPECT_EQ(Loop().SendPending + Loop().GetPending, 0);
}

std::vector<LoggedRequest> OfOrder(const std::vector<LoggedRequest>& requests, int order) {
    std::vector<LoggedRequest> of;
    for (const LoggedRequest& r : requests)
        if (r.order == order)
            of.push_back(r);
    return of;
}

int RgbCell(int row) {
    int value = 0;
    GetTableCellVal(Panels().DoubleParaPanel, DP_RGBTABLE, row, 1, &value);
    return value;
}

// The frame readers need no operation: during GO each takes the frame the
// loop received last, and GO goes on.
TEST_P(Guard, FrameReadersWorkDuringGo) {
    ASSERT_EQ(sensor_->Command("target black"), "ok\n"); // raw values within the assign limit
    const std::string file =
        (std::filesystem::temp_directory_path() / "k4_guard_manual.dat").string();
    ToolSettings().RecordFilePath = file;
    ResetTeachMeanPanelTable();
    for (int row = 1; row <= 3; ++row)
        SetTableCellVal(Panels().DoubleParaPanel, DP_RGBTABLE, row, 1, -1);
    const std::pair<int, int> assignRows[] = {{DP_ASSIGN1, 1}, {DP_ASSIGN2, 2}, {DP_ASSIGN3, 3}};
    int readers = 0;
    OnceLogged(2, [&] {
        for (const SensorCommand& c : SensorCommands()) {
            if (c.kind != CommandKind::LastFrameReader)
                continue;
            ++readers;
            EXPECT_FALSE(GetCtrlDimmed(*c.panel, c.control)) << c.name;
            const int captured = Shown(Panels().TeachMeanPanel, TM_COUNTER);
            const uint16_t recorded = Recorder().RecordedCount;
            FireSensorCommand(c);
            const int red = LiveData().MeasurementFrame.Red;
            bool took = false;
            for (auto [control, row] : assignRows)
                if (*c.panel == Panels().DoubleParaPanel && c.control == control)
                    took = RgbCell(row) == red;
            if (*c.panel == Panels().TeachMeanPanel && c.control == TM_CAPTURE)
                took = Shown(Panels().TeachMeanPanel, TM_COUNTER) == captured + 1;
            if (*c.panel == Panels().RecorderPage && c.control == REC_MANUAL)
                took = Recorder().RecordedCount == recorded + 1;
            EXPECT_TRUE(took) << c.name << " did not take the last frame";
        }
        EXPECT_STREQ(RunningSensorOperation(), "GO");
        UserEvent(Panels().MainPanel, MAIN_STOP, Ev::Commit);
    });
    FireSensorCommand(Panels().MainPanel, MAIN_GO);
    EXPECT_GT(readers, 0);
    EXPECT_EQ(ToolLink().LinkOk, 1) << StatusBoxText();
    std::filesystem::remove(file);
}

// SEND and GET pressed in the same moment as STOP, before or after it: not
// carried into the next loop, and the status box says they were not done.
TEST_P(Guard, SendAndGetPressedWithStopAreNotDoneAndSaidSo) {
    for (bool stopFirst : {false, true}) {
        ClearStatusBox();
        sensor_->Command("log clear");
        OnceLogged(2, [stopFirst] {
            if (stopFirst)
                UserEvent(Panels().MainPanel, MAIN_STOP, Ev::Commit);
            UserEvent(Panels().MainPanel, MAIN_SEND, Ev::Commit);
            UserEvent(Panels().MainPanel, MAIN_GET, Ev::Commit);
            UserEvent(Panels().MainPanel, MAIN_STOP, Ev::Commit);
        });
        FireSensorCommand(Panels().MainPanel, MAIN_GO);
        const std::vector<LoggedRequest> asked = LoggedRequests(*sensor_);
        EXPECT_TRUE(OfOrder(asked, 1).empty() && OfOrder(asked, 2).empty()) << stopFirst;
        const std::string status = StatusBoxText();
        for (const char* what : {"SEND", "GET"})
            EXPECT_NE(
                status.find(std::string(what) + " WAS NOT DONE: THE DATA TRANSFER HAD ENDED.\n"),
                std::string::npos)
                << what << (stopFirst ? " after STOP: " : " before STOP: ") << status;
    }
}

// MEAN VALUES opens its panel on a recording's frames and starts nothing of
// its own; CAPTURE takes them, and the recording goes on.
TEST_P(Guard, MeanValuesOpensOnTheFramesOfARecording) {
    const std::string file =
        (std::filesystem::temp_directory_path() / "k4_guard_mean.dat").string();
    ToolSettings().RecordFilePath = file;
    ResetTeachMeanPanelTable();
    bool opened = false;
    OnceLogged(2, [&opened] {
        EXPECT_FALSE(GetCtrlDimmed(Panels().TeachTablePage, TT_MEANASSIST));
        EXPECT_TRUE(GetCtrlDimmed(Panels().MainPanel, MAIN_SEND)) << "the recording serves no SEND";
        FireSensorCommand(Panels().TeachTablePage, TT_MEANASSIST);
        opened = CurrentChildPanel() == Panels().TeachMeanPanel;
        FireSensorCommand(Panels().TeachMeanPanel, TM_CAPTURE);
        EXPECT_EQ(Shown(Panels().TeachMeanPanel, TM_COUNTER), 1);
        EXPECT_EQ(Loop().TransferActive, 1);
        EXPECT_STREQ(RunningSensorOperation(), "RECORD");
        UserEvent(Panels().MainPanel, MAIN_STOP, Ev::Commit);
    });
    PopupAnswerConfirm(1); // the right file
    FireSensorCommand(Panels().RecorderPage, REC_START);
    EXPECT_TRUE(opened) << "the MEAN VALUES panel did not open during the recording";
    ShowChildPanelDisp(Panels().DataPanel);
    std::filesystem::remove(file);
}

// With TRIGGER = PARA the set is chosen by the operator; a TRIGGER edited
// during a GET wait must not move the set under the transfer.
TEST_P(Guard, EditingTriggerDuringGetKeepsTheSet) {
    SetCtrlVal(Panels().ParameterPage, PARA_TRIGGER, TrigPara);
    InitPanelCtrlAttr();
    Choose(Panels().MainPanel, MAIN_SET1, 1, CBF_SelectParaSet, Ev::ValueChanged);
    ASSERT_EQ(ParaPanels().ParaSetIndex, 1);
    ASSERT_EQ(sensor_->Command("fault 2 delay 1.5"), "ok\n");
    sensor_->Command("log clear");
    int setDuringWait = -1;
    OnceLogged(1, [&setDuringWait] {
        SetCtrlVal(Panels().ParameterPage, PARA_TRIGGER, TrigCont);
        CBF_EditTrigger(Panels().ParameterPage, PARA_TRIGGER, Ev::Commit, nullptr, 0, 0);
        setDuringWait = ParaPanels().ParaSetIndex;
    });
    FireSensorCommand(Panels().MainPanel, MAIN_GET);
    EXPECT_EQ(setDuringWait, 1);
    EXPECT_EQ(LoggedRequests(*sensor_),
              (std::vector<LoggedRequest>{{2, 1, 0}, {2, 4, 0}, {2, 5, 0}}));
}

// GET served inside GO loads the sensor's set 1, whose TRIGGER is CONT: once
// it has ended, set 0 is in force again and a SEND of the same GO writes it.
TEST_P(Guard, AGetServedDuringGoLeavesSetOneWhenTheSetHasNoParaTrigger) {
    SetCtrlVal(Panels().ParameterPage, PARA_TRIGGER, TrigPara);
    InitPanelCtrlAttr();
    Choose(Panels().MainPanel, MAIN_SET1, 1, CBF_SelectParaSet, Ev::ValueChanged);
    ASSERT_EQ(ParaPanels().ParaSetIndex, 1);
    bool checked = false;
    OnceLogged(2, [this, &checked] {
        UserEvent(Panels().MainPanel, MAIN_GET, Ev::Commit);
        OnceLogged(6, [this, &checked] { // three blocks and a frame
            EXPECT_EQ(Shown(Panels().ParameterPage, PARA_TRIGGER), TrigCont);
            EXPECT_EQ(ParaPanels().ParaSetIndex, 0);
            EXPECT_EQ(Shown(Panels().MainPanel, MAIN_SET0), 1);
            EXPECT_EQ(Shown(Panels().MainPanel, MAIN_SET1), 0);
            EXPECT_TRUE(GetCtrlDimmed(Panels().MainPanel, MAIN_SET1));
            UserEvent(Panels().MainPanel, MAIN_SEND, Ev::Commit);
            OnceLogged(11, [&checked] {
                checked = true;
                UserEvent(Panels().MainPanel, MAIN_STOP, Ev::Commit);
            });
        });
    });
    FireSensorCommand(Panels().MainPanel, MAIN_GO);
    ASSERT_TRUE(checked) << "GO ended before GET and SEND were served: " << StatusBoxText();
    const std::vector<LoggedRequest> asked = LoggedRequests(*sensor_);
    EXPECT_EQ(OfOrder(asked, 2), (std::vector<LoggedRequest>{{2, 1, 0}, {2, 4, 0}, {2, 5, 0}}));
    EXPECT_EQ(OfOrder(asked, 1),
              (std::vector<LoggedRequest>{{1, 0, 52}, {1, 2, 512}, {1, 3, 512}}));
}

INSTANTIATE_TEST_SUITE_P(Transports, Guard, ::testing::Values(Link::Tcp, Link::Pty), LinkName);

} // namespace
