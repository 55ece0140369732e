// One sensor operation at a time, against a slowed virtual sensor over TCP
// and a pseudo-terminal: while each operation waits for its reply, every
// other starter and every selector it depends on is fired through its
// callback, dimmed or not. The sensor must see no request in between, and the
// first operation must end with its own data.
#include "connection/connect.h"
#include "link/com232.h"
#include "link/operation.h"
#include "live/live.h"
#include "params/params.h"
#include "params/rules.h"
#include "params/teach_edit.h"
#include "platform/ui.h"
#include "shell/shell.h"
#include "sim_process.h"
#include "ui/ids.h"

#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

namespace {

using Callback = int (*)(int, int, Ev, void*, int, int);

struct Starter {
    const char* name;
    int* panel;
    int control;
    Callback callback;
};

const Starter Starters[] = {
    {"SEND", &MainPanel, MAIN_SEND, CBF_ButtonSend},
    {"GET", &MainPanel, MAIN_GET, CBF_ButtonGet},
    {"GO", &MainPanel, MAIN_GO, CBF_ButtonGo},
    {"MEAN VALUES", &TeachTablePage, TT_MEANASSIST, CBF_ButtonTeachMeanVal},
    {"TRY TO CONNECT", &ConnectionPage, CONN_CONNECT, CBF_ButtonTryToConnect},
    {"SET BAUD", &ConnectionPage, CONN_CHANGEBAUD, CBF_ButtonChangeBaudrate},
    {"DISCONNECT", &ConnectionPage, CONN_DISCONNECT, CBF_ButtonDisconnect},
};

int Fire(const Starter& s) {
    return s.callback(*s.panel, s.control, Ev::Commit, nullptr, 0, 0);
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
        SendPending = GetPending = 0;
        for (const char* command : {"fault clear", "target red", "noise 0"})
            ASSERT_EQ(sensor_->Command(command), "ok\n") << command;
        bool tcp = GetParam() == Link::Tcp;
        SetCtrlVal(ConnectionPage, CONN_KIND, tcp ? 1 : 0);
        SetCtrlVal(ConnectionPage, CONN_SERVER, std::string("127.0.0.1"));
        SetCtrlVal(ConnectionPage, CONN_PORTNUMBER, std::to_string(sensor_->tcpPort()));
        SetCtrlVal(ConnectionPage, CONN_COMPORT, sensor_->comNumber());
        SetCtrlVal(ConnectionPage, CONN_BAUD, 4);
        InitConnectPanel();
        Choose(MainPanel, MAIN_RAM, 1, CBF_SelectMem, Ev::ValueChanged);
        CBF_ButtonTryToConnect(ConnectionPage, CONN_CONNECT, Ev::Commit, nullptr, 0, 0);
        ASSERT_EQ(ToolLink().LinkOk, 1) << StatusBoxText();
        Choose(MainPanel, MAIN_SET0, 1, CBF_SelectParaSet, Ev::ValueChanged);
        ASSERT_EQ(ParaSetIndex, 0);
        ASSERT_EQ(ParaMemory, 1);
        sensor_->Command("log clear");
        ClearStatusBox();
    }

    void TearDown() override {
        SendPending = GetPending = 0;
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

    // Fires every starter but `running`, and the selectors of set, memory and
    // connection kind; the sensor must log nothing meanwhile.
    void FireEverythingElse(const char* running, bool settingsLocked) {
        SensorLink& link = ToolLink();
        size_t before = LoggedRequests(*sensor_).size();
        for (const Starter& s : Starters)
            if (std::string(s.name) != running)
                Fire(s);
        EXPECT_STREQ(RunningSensorOperation(), running);
        const std::pair<int*, int> visibleSide[] = {{&MainPanel, MAIN_GO},
                                                    {&TeachTablePage, TT_MEANASSIST},
                                                    {&ConnectionPage, CONN_CONNECT},
                                                    {&ConnectionPage, CONN_KIND}};
        for (auto [panel, control] : visibleSide)
            EXPECT_TRUE(GetCtrlDimmed(*panel, control)) << "dimmed while " << running;
        EXPECT_EQ(LoggedRequests(*sensor_).size(), before) << "a request in between";

        int kind = link.ConnectionKind;
        Choose(ConnectionPage, CONN_KIND, 1 - kind, CBF_EditCommunicationProtocol, Ev::Commit);
        EXPECT_EQ(link.ConnectionKind, kind);
        EXPECT_EQ(Shown(ConnectionPage, CONN_KIND), kind) << "the kind in force shows again";

        Choose(MainPanel, MAIN_SET1, 1, CBF_SelectParaSet, Ev::ValueChanged);
        Choose(MainPanel, MAIN_EEPROM, 1, CBF_SelectMem, Ev::ValueChanged);
        if (settingsLocked) {
            EXPECT_EQ(ParaSetIndex, 0);
            EXPECT_EQ(ParaMemory, 1);
            EXPECT_EQ(Shown(MainPanel, MAIN_SET1), 0);
            EXPECT_EQ(Shown(MainPanel, MAIN_EEPROM), 0);
            EXPECT_EQ(Shown(MainPanel, MAIN_RAM), 1);
        } else { // GO reads neither; take them back for what follows
            EXPECT_EQ(ParaSetIndex, 1);
            EXPECT_EQ(ParaMemory, 2);
            Choose(MainPanel, MAIN_SET0, 1, CBF_SelectParaSet, Ev::ValueChanged);
            Choose(MainPanel, MAIN_RAM, 1, CBF_SelectMem, Ev::ValueChanged);
        }
    }
};

// POWER in the sensor's RAM, read through GET: the panels then show the
// sensor's set.
int PowerInSensor() {
    EXPECT_EQ(GetPara(), 1);
    return Shown(ParameterPage, PARA_POWER);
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
        const Starter& start = *std::find_if(std::begin(Starters), std::end(Starters),
                                             [&c](const Starter& s) { return s.name == c.name; });
        const int inSensor = PowerInSensor(), edited = inSensor + 7;
        SetCtrlVal(ParameterPage, PARA_POWER, edited);
        const uint32_t frames = FrameCount;
        ASSERT_EQ(sensor_->Command(c.slowed), "ok\n");
        sensor_->Command("log clear");
        ClearStatusBox();
        bool fired = false;
        OnceLogged(1, [&] {
            FireEverythingElse(c.name, c.settingsLocked);
            UserEvent(MainPanel, MAIN_STOP, Ev::Commit);
            fired = true;
        });
        Fire(start);
        EXPECT_TRUE(fired);
        EXPECT_FALSE(SensorOperationRunning());
        EXPECT_EQ(LoggedRequests(*sensor_), c.requests);
        EXPECT_EQ(ToolLink().LinkOk, 1) << StatusBoxText();
        EXPECT_FALSE(GetCtrlDimmed(MainPanel, MAIN_GO)) << "buttons back after the operation";
        std::string name = c.name;
        if (name == "SEND") {
            EXPECT_EQ(PowerInSensor(), edited);
        } else if (name == "GET" || name == "TRY TO CONNECT" || name == "SET BAUD") {
            EXPECT_EQ(Shown(ParameterPage, PARA_POWER), inSensor) << "the sensor's set";
        } else {
            EXPECT_EQ(FrameCount, frames + 1);
            EXPECT_GT(MeasurementFrame.Red, MeasurementFrame.Green) << "the red target";
            int shown = name == "GO" ? Shown(DataPanel, DATA_RED) : Shown(TeachMeanPanel, TM_RED);
            EXPECT_EQ(shown, MeasurementFrame.Red);
        }
        SendPending = GetPending = 0;
    }
}

// With TRIGGER = PARA the set is chosen by the operator; a TRIGGER edited
// during a GET wait must not move the set under the transfer.
TEST_P(Guard, EditingTriggerDuringGetKeepsTheSet) {
    SetCtrlVal(ParameterPage, PARA_TRIGGER, TrigPara);
    InitPanelCtrlAttr();
    Choose(MainPanel, MAIN_SET1, 1, CBF_SelectParaSet, Ev::ValueChanged);
    ASSERT_EQ(ParaSetIndex, 1);
    ASSERT_EQ(sensor_->Command("fault 2 delay 1.5"), "ok\n");
    sensor_->Command("log clear");
    int setDuringWait = -1;
    OnceLogged(1, [&setDuringWait] {
        SetCtrlVal(ParameterPage, PARA_TRIGGER, TrigCont);
        CBF_EditTrigger(ParameterPage, PARA_TRIGGER, Ev::Commit, nullptr, 0, 0);
        setDuringWait = ParaSetIndex;
    });
    CBF_ButtonGet(MainPanel, MAIN_GET, Ev::Commit, nullptr, 0, 0);
    EXPECT_EQ(setDuringWait, 1);
    EXPECT_EQ(LoggedRequests(*sensor_),
              (std::vector<LoggedRequest>{{2, 1, 0}, {2, 4, 0}, {2, 5, 0}}));
}

INSTANTIATE_TEST_SUITE_P(Transports, Guard, ::testing::Values(Link::Tcp, Link::Pty), LinkName);

} // namespace
