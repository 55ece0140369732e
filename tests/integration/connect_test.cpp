// Connecting and identifying the sensor: against the virtual sensor over TCP
// and a pseudo-terminal, and against scripted peers for the failures.
#include "app/files.h"
#include "connection/connect.h"
#include "link/com232.h"
#include "link/events.h"
#include "params/params.h"
#include "platform/ui.h"
#include "scripted_peer.h"
#include "shell/sensor_commands.h"
#include "shell/shell.h"
#include "sim_process.h"
#include "tool_fixture.h"
#include "ui/ids.h"

#include <gtest/gtest.h>

namespace {

// Drives connection attempts through the tool's own operations and checks what a user would see:
// the status box text, dimmed buttons, popup questions and the sensor line. TryFromButton dims the
// buttons, runs TryToConnect as an operation and undims them only on success, so a failed attempt
// leaves them dimmed. Successful runs talk to a SimProcess over TCP or its serial port, and its
// command channel ("log", "fault", "target") lets a test read back or disturb the traffic.
// Failures use a ScriptedPeer that consumes one scripted reply per request. Popup answers are
// queued beforehand with PopupAnswerButton, and the popups shown are read back from PopupLog.
const std::string NoConnection =
    "Could not establish connection! \nClose window or work in offline mode!";
// The expected status texts append this directly after what the box already held, with no newline
// before it. The "no answer to order 15" case therefore reads "...V1.1TIMEOUT!".
const std::string TimeoutText = "TIMEOUT! \nNO DATA RECEIVED! \nCOMMUNICATION ERROR! \nCHECK "
                                "POWER SUPPLY AND COM SETTINGS. \nTRY TO CONNECT AGAIN!";

// Kind 1 selects TCP. The server and port are set as text, and the server is always the loopback
// address of the local peer.
void SetPageForTcp(int port) {
    SetCtrlVal(Panels().ConnectionPage, CONN_KIND, 1);
    SetCtrlVal(Panels().ConnectionPage, CONN_SERVER, std::string("127.0.0.1"));
    SetCtrlVal(Panels().ConnectionPage, CONN_PORTNUMBER, std::to_string(port));
}

// Kind 0 selects the serial link. Baud index 4 is the starting rate, which the baud-rate tests
// move to 7 and 6.
void SetPageForSerial(int comPort, int baudIndex = 4) {
    SetCtrlVal(Panels().ConnectionPage, CONN_KIND, 0);
    SetCtrlVal(Panels().ConnectionPage, CONN_COMPORT, comPort);
    SetCtrlVal(Panels().ConnectionPage, CONN_BAUD, baudIndex);
}

bool Dimmed(int panel, int control) {
    return GetCtrlDimmed(panel, control);
}

// Returns 72 zero bytes with the text copied to the start. An empty text leaves the payload all
// zero, and the "all-zero firmware" case depends on that.
std::vector<uint8_t> FirmwarePayload(const std::string& text) {
    std::vector<uint8_t> p(72, 0);
    std::copy(text.begin(), text.end(), p.begin());
    return p;
}

// The question's record; the popup log must hold exactly one.
PopupRecord OnlyQuestion() {
    // EXPECT rather than ASSERT lets the caller go on. With an empty log, a default record comes
    // back, so the field checks fail with readable diffs.
    EXPECT_EQ(PopupLog().size(), 1u);
    return PopupLog().empty() ? PopupRecord{} : PopupLog().back();
}

class Connect : public ToolFixture {
  protected:
    // Does what the CONNECT button does around TryToConnect. Buttons stay dimmed after a failure,
    // so tests of the later dimming state use FireSensorCommand instead.
    void TryFromButton() {
        SetButtonsDimmed(0, 1);
        AsOperation(TryToConnect);
        if (ToolLink().LinkOk == 1)
            SetButtonsDimmed(0, 0);
    }
};

// The bool parameter chooses the link: true connects over TCP and false over the simulator's
// serial port.
class ConnectToSim : public Connect, public ::testing::WithParamInterface<bool> {};

TEST_P(ConnectToSim, IdentifiesAndReadsParameters) {
    SensorLink& link = ToolLink();
    SimProcess sim;
    bool tcp = GetParam();
    if (tcp)
        SetPageForTcp(sim.tcpPort());
    else
        SetPageForSerial(sim.comNumber());
    // Empties the simulator's request log so that the order checks below see only this attempt.
    sim.Command("log clear");
    TryFromButton();
    ASSERT_EQ(link.LinkOk, 1) << StatusBoxText();
    // The whole status box is compared, including the closing blank line. The sensor name comes
    // from the link, so the test does not depend on the simulator's naming.
    EXPECT_EQ(StatusBoxText(), "TRY TO CONNECT!\nKANDELO4 QVX V1.1-SIM\nSENSOR: " +
                                   link.SensorName + "\nSERIAL NUMBER: 4711\n\n");
    EXPECT_FALSE(link.SensorName.empty());
    EXPECT_EQ(SensorLineText(), "KANDELO4 QVX V1.1-SIM");
    // rfind(prefix, 0) == 0 is a starts-with test. It accepts the "-SIM" suffix that the sensor
    // line shows in full.
    EXPECT_EQ(link.FirmwareId.rfind("KANDELO4 QVX V1.1", 0), 0u);
    for (int button : {CONN_ACCEPT, CONN_CHANGEBAUD, CONN_HWINFO, CONN_REPORT, CONN_CONNECT})
        EXPECT_FALSE(Dimmed(Panels().ConnectionPage, button));
    EXPECT_TRUE(PopupLog().empty());
    std::string log = sim.Command("log");
    // Finds the first log entries for orders 7, 15 and 2. npos is larger than any found position,
    // so a missing order 15 also fails the second comparison.
    size_t firmware = log.find("order=7 "), name = log.find("order=15 "),
           read = log.find("order=2 ");
    EXPECT_NE(firmware, std::string::npos) << log;
    EXPECT_LT(firmware, name) << log;
    EXPECT_LT(name, read) << log;
    // Exactly one of the server and port displays on the data panel is visible, chosen by the link
    // kind.
    EXPECT_EQ(GetCtrlVisible(Panels().DataPanel, DATA_SERVERDISP), tcp);
    EXPECT_EQ(GetCtrlVisible(Panels().DataPanel, DATA_PORTDISP), !tcp);
}

TEST_F(Connect, SerialNumberZeroIsShown) {
    SensorLink& link = ToolLink();
    // A serial number of 0 must still be printed as "0", not left out.
    SimProcess sim({"--serial", "0"});
    SetPageForTcp(sim.tcpPort());
    TryFromButton();
    ASSERT_EQ(link.LinkOk, 1) << StatusBoxText();
    EXPECT_EQ(StatusBoxText(), "TRY TO CONNECT!\nKANDELO4 QVX V1.1-SIM\nSENSOR: " +
                                   link.SensorName + "\nSERIAL NUMBER: 0\n\n");
}

// Names the instances Tcp and Pty, so a failure shows which link broke.
INSTANTIATE_TEST_SUITE_P(Links, ConnectToSim, ::testing::Values(true, false),
                         [](const auto& p) { return std::string(p.param ? "Tcp" : "Pty"); });

// One failure scenario. The replies are consumed one per request, statusBoxTail is the text
// expected before the final "NO SENSOR CONNECTED!", and question is the text of the single
// ATTENTION! popup.
struct FailureCase {
    const char* name;
    std::vector<PeerReply> replies;
    std::string statusBoxTail;
    std::string question;
};

TEST_F(Connect, FailuresEndInCloseOrOfflineQuestion) {
    // The firmware cases fail on a mismatch before any later order. The two timeout cases differ
    // only in whether the firmware reply arrived first, and that reply is visible in the status
    // box.
    const FailureCase cases[] = {
        {"wrong firmware",
         {{ResponseFrame(1, 0, FirmwarePayload("KANDELO4 QVX V1.2"))}},
         "TRY TO CONNECT!\n",
         "Sensor firmware and scope version do not match! \nFirmware of connected sensor is: "
         "KANDELO4 QVX V1.2\n\nClose window or work in offline mode!"},
        {"all-zero firmware",
         {{ResponseFrame(1, 0, FirmwarePayload(""))}},
         "TRY TO CONNECT!\n",
         "Sensor firmware and scope version do not match! \nFirmware of connected sensor is: "
         ".\n\nClose window or work in offline mode!"},
        {"silent sensor", {{}}, "TRY TO CONNECT!\n" + TimeoutText + "\n\n", NoConnection},
        {"no answer to order 15",
         {{ResponseFrame(1, 0, FirmwarePayload("KANDELO4 QVX V1.1"))}, {}},
         "TRY TO CONNECT!\nKANDELO4 QVX V1.1" + TimeoutText + "\n\n",
         NoConnection},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh peer on its own port, so replies left over from one script cannot
        // reach the next case.
        ScriptedPeer peer = ScriptedPeer::Tcp();
        peer.Script(c.replies);
        SetPageForTcp(peer.port());
        ClearStatusBox();
        PopupLogClear();
        // Button 2 of the CLOSE/OFFLINE question is OFFLINE. It is queued before the attempt so
        // that the question is answered without blocking.
        PopupAnswerButton(2); // OFFLINE
        TryFromButton();
        PopupRecord question = OnlyQuestion();
        EXPECT_EQ(question.title, "ATTENTION!");
        EXPECT_EQ(question.text, c.question);
        EXPECT_EQ(question.buttons, (std::vector<std::string>{"CLOSE", "OFFLINE"}));
        // Taking OFFLINE appends "NO SENSOR CONNECTED!" to the box after the failure text.
        EXPECT_EQ(StatusBoxText(), c.statusBoxTail + "NO SENSOR CONNECTED!\n\n");
        EXPECT_EQ(ToolLink().LinkOk, 0);
        peer.Stop();
    }
}

// The parameter read at identification answered with a status code: no
// question; TRY TO CONNECT and DISCONNECT are usable, and trying again connects.
TEST_F(Connect, AFailedParameterReadLeavesTryAgainAndDisconnect) {
    SimProcess sim;
    SetPageForTcp(sim.tcpPort());
    // The simulator answers "ok\n" when it accepts the fault command. The second CONNECT below is
    // expected to succeed, so the fault must not hit that attempt.
    ASSERT_EQ(sim.Command("fault 2 status 2"), "ok\n");
    // Uses the command path rather than TryFromButton, so the dimming checked below is what the
    // command itself leaves.
    FireSensorCommand(Panels().ConnectionPage, CONN_CONNECT);
    EXPECT_EQ(ToolLink().LinkOk, 0);
    EXPECT_TRUE(PopupLog().empty()) << "no question";
    // After this kind of failure, no question appears, CONNECT and DISCONNECT stay usable, and
    // ACCEPT and GO stay dimmed.
    for (int control : {CONN_CONNECT, CONN_DISCONNECT})
        EXPECT_FALSE(Dimmed(Panels().ConnectionPage, control)) << control;
    EXPECT_TRUE(Dimmed(Panels().ConnectionPage, CONN_ACCEPT));
    EXPECT_TRUE(Dimmed(Panels().MainPanel, MAIN_GO));
    FireSensorCommand(Panels().ConnectionPage, CONN_CONNECT);
    EXPECT_EQ(ToolLink().LinkOk, 1) << StatusBoxText();
    // Once the retry succeeds, GO on the main panel is usable again.
    EXPECT_FALSE(Dimmed(Panels().MainPanel, MAIN_GO));
    FireSensorCommand(Panels().ConnectionPage, CONN_DISCONNECT);
    EXPECT_EQ(SensorLineText(), "NO SENSOR CONNECTED!");
}

// The peer only lends a free port. It is destroyed at the end of the block, so the connection to
// that port is expected to be refused.
TEST_F(Connect, RefusedConnectionAndClose) {
    int port;
    {
        ScriptedPeer gone = ScriptedPeer::Tcp();
        port = gone.port();
    }
    SetPageForTcp(port);
    PopupLogClear();
    // The status box line "FailedToConnect" is expected here instead of the timeout text.
    TryFromButton(); // unanswered question: Escape, which is CLOSE
    EXPECT_EQ(OnlyQuestion().text, NoConnection);
    EXPECT_EQ(StatusBoxText(), "TRY TO CONNECT!\nFailedToConnect\n\n");
    // CLOSE asks the tool to quit rather than go offline, so the sensor line is left unchanged.
    EXPECT_TRUE(QuitRequested());
    EXPECT_NE(SensorLineText(), "NO SENSOR CONNECTED!");
}

TEST_F(Connect, OfflineLeavesOnlyConnectBaudSendGetWithFile) {
    // Starts with RAM selected and the buttons enabled, then checks what Disconnect alone changes.
    ParaPanels().ParaMemory = 1;
    SetCtrlVal(Panels().MainPanel, MAIN_RAM, 1);
    SetButtonsDimmed(0, 0);
    Disconnect();
    // ParaMemory 3 goes with the FILE radio being the only one set, as the check below expects.
    EXPECT_EQ(ParaPanels().ParaMemory, 3);
    EXPECT_EQ(ToolLink().LinkOk, 0);
    int ram = -1, eeprom = -1, file = -1;
    GetCtrlVal(Panels().MainPanel, MAIN_RAM, &ram);
    GetCtrlVal(Panels().MainPanel, MAIN_EEPROM, &eeprom);
    GetCtrlVal(Panels().MainPanel, MAIN_FILE, &file);
    EXPECT_EQ((std::vector<int>{ram, eeprom, file}), (std::vector<int>{0, 0, 1}));
    // Offline, SEND and GET stay usable, GO and the memory radios are dimmed, and on the
    // connection page only CONNECT and the baud list are left.
    for (int c : {MAIN_SEND, MAIN_GET})
        EXPECT_FALSE(Dimmed(Panels().MainPanel, c)) << c;
    for (int c : {MAIN_GO, MAIN_RAM, MAIN_EEPROM, MAIN_FILE})
        EXPECT_TRUE(Dimmed(Panels().MainPanel, c)) << c;
    for (int c : {CONN_CONNECT, CONN_BAUD})
        EXPECT_FALSE(Dimmed(Panels().ConnectionPage, c)) << c;
    for (int c : {CONN_DISCONNECT, CONN_CHANGEBAUD, CONN_HWINFO, CONN_REPORT})
        EXPECT_TRUE(Dimmed(Panels().ConnectionPage, c)) << c;
    EXPECT_FALSE(Dimmed(Panels().MainPanel, MAIN_STOP));
    EXPECT_EQ(SensorLineText(), "NO SENSOR CONNECTED!");
}

TEST_F(Connect, BaudRateChangeReconnectsAtNewRate) {
    SensorLink& link = ToolLink();
    SimProcess sim;
    SetPageForSerial(sim.comNumber(), 4);
    TryFromButton();
    ASSERT_EQ(link.LinkOk, 1) << StatusBoxText();
    // Clearing the box and the log here means the checks see only the baud change.
    ClearStatusBox();
    sim.Command("log clear");
    SetCtrlVal(Panels().ConnectionPage, CONN_BAUD, 7);
    AsOperation(ChangeBaudrate);
    EXPECT_EQ(link.BaudIndex, 7);
    EXPECT_EQ(link.LinkOk, 1) << StatusBoxText();
    std::string box = StatusBoxText();
    // A successful change reports SUCCESS and then reconnects, all within the one operation. The
    // box must still warn that the new rate has to be stored with EEPROM and SEND.
    EXPECT_EQ(box.rfind("TRY TO CHANGE BAUDRATE!\nSUCCESS!\nTRY TO CONNECT!\n", 0), 0u) << box;
    EXPECT_NE(box.find("ATTENTION!!!   CONFIRM NEW BAUDRATE WITH EEPROM AND SEND!\n\n"),
              std::string::npos);
    // The sensor must have received order 190 with the new index 7 as its argument.
    EXPECT_NE(sim.Command("log").find("order=190 arg=7 "), std::string::npos);
}

TEST_F(Connect, BaudRateKeptWhenIdentificationFailsAfterTheChange) {
    SensorLink& link = ToolLink();
    ScriptedPeer peer = ScriptedPeer::Pty();
    // The first reply accepts the baud change and the second turn stays silent, so the
    // reconnection after the change fails.
    peer.Script({{ResponseFrame(1, 0, {})}, {}}); // order 190 accepted, then silence
    SetActiveTabPage(Panels().MainPanel, MAIN_TAB, TAB_CONNECTION);
    // The page and the link get the same port number, which is derived from the pseudo-terminal's
    // slave number. The link is then opened by hand because the script has no turns for a normal
    // connect.
    SetPageForSerial(peer.slaveNumber() + 300, 4);
    InitConnectPanel();
    link.ComPort = uint16_t(peer.slaveNumber() + 300);
    link.BaudIndex = 4;
    link.InitRS232();
    ASSERT_GE(link.OpenStatus, 0) << link.StatusText;
    SetButtonsDimmed(0, 0);
    for (int button : {CONN_ACCEPT, CONN_CHANGEBAUD, CONN_HWINFO, CONN_REPORT})
        SetCtrlDimmed(Panels().ConnectionPage, button, false);
    SetCtrlVal(Panels().ConnectionPage, CONN_BAUD, 6);
    PopupAnswerButton(2); // OFFLINE
    // The CHANGEBAUD commit returns 0 even though the reconnection fails. The queued OFFLINE
    // answers the resulting question.
    ASSERT_EQ(UserEvent(Panels().ConnectionPage, CONN_CHANGEBAUD, Ev::Commit), 0);
    EXPECT_EQ(OnlyQuestion().text, NoConnection);
    ASSERT_GE(peer.Requests().size(), 2u);
    // Byte 1 of a request is the order and byte 2 its argument, which matches what SentBlocks
    // reads.
    EXPECT_EQ(peer.Requests()[0][1], 190);
    EXPECT_EQ(peer.Requests()[0][2], 6);
    // The new index 6 is kept on the link and in the list after the failed reconnection, while the
    // sensor-dependent buttons are dimmed again.
    EXPECT_EQ(link.BaudIndex, 6);
    int selected = -1;
    GetCtrlVal(Panels().ConnectionPage, CONN_BAUD, &selected);
    EXPECT_EQ(selected, 6);
    EXPECT_EQ(link.LinkOk, 0);
    for (int button : {CONN_ACCEPT, CONN_CHANGEBAUD, CONN_HWINFO, CONN_REPORT})
        EXPECT_TRUE(Dimmed(Panels().ConnectionPage, button)) << button;
    // The EEPROM reminder appears only when the reconnection succeeds.
    EXPECT_EQ(StatusBoxText().find("CONFIRM NEW BAUDRATE"), std::string::npos);
    peer.Stop();
}

TEST_F(Connect, ServerEntryMovesToTopOfList) {
    SetActiveTabPage(Panels().MainPanel, MAIN_TAB, TAB_CONNECTION);
    SetCtrlVal(Panels().ConnectionPage, CONN_KIND, 1);
    InitConnectPanel();
    // Empties the server list so that the entries typed below are the only ones.
    DeleteListItem(Panels().ConnectionPage, CONN_SERVER, 0,
                   GetNumListItems(Panels().ConnectionPage, CONN_SERVER));
    // Entering "beta" a second time moves it to the top instead of adding a duplicate, giving
    // beta, gamma, alpha. The last entry also becomes the link's server name.
    for (const char* server : {"alpha", "beta", "gamma", "beta"})
        ASSERT_EQ(UserSetVal(Panels().ConnectionPage, CONN_SERVER, std::string(server)), 0);
    ASSERT_EQ(GetNumListItems(Panels().ConnectionPage, CONN_SERVER), 3);
    EXPECT_EQ(GetLabelFromIndex(Panels().ConnectionPage, CONN_SERVER, 0), "beta");
    EXPECT_EQ(GetLabelFromIndex(Panels().ConnectionPage, CONN_SERVER, 1), "gamma");
    EXPECT_EQ(ToolLink().ServerName, "beta");
    EXPECT_TRUE(Dimmed(Panels().ConnectionPage, CONN_ACCEPT));
}

TEST_F(Connect, SensorIdentificationShownAtOnce) {
    SetActiveTabPage(Panels().MainPanel, MAIN_TAB, TAB_CONNECTION);
    // Entering the panel ID stores it in the settings and copies it at once to the recorder,
    // colour and group displays, with no other action.
    ASSERT_EQ(UserSetVal(Panels().ConnectionPage, CONN_PANELID, std::string("Line 3 / station 7")),
              0);
    EXPECT_EQ(ToolSettings().PanelId, "Line 3 / station 7");
    const std::pair<int, int> displays[] = {{Panels().RecorderPage, REC_PANELID},
                                            {Panels().ColBigPanel, BIG_PANELID},
                                            {Panels().GroupBigPanel, BIG_PANELID}};
    for (auto [panel, control] : displays) {
        std::string shown;
        GetCtrlVal(panel, control, &shown);
        EXPECT_EQ(shown, "Line 3 / station 7");
    }
}

TEST_F(Connect, HelpTexts) {
    const std::pair<int, const char*> cases[] = {
        {CONN_KIND, "Select RS232 or TCP/IP Interface. "},
        {CONN_DISCONNECT, "Disconnect from sensor.!"},
        {CONN_BAUD, "Select the Baudrate for data transfer. \n\nAttention! Sensor and user "
                    "surface \nmust work with the same Baudrate. "},
        {CONN_PANELID, "Insert sensor identification. \nThis ID will be displayed in some "
                       "panels of the software."},
        {CONN_HWINFO, "Save Hardware Initial File to disk. \nSend this file to your supplier "
                      "for assistance."}};
    // Three of the five controls are undimmed before the right-clicks. CONN_KIND 0 then sets the
    // page up for the serial link.
    SetCtrlDimmed(Panels().ConnectionPage, CONN_DISCONNECT, false);
    SetCtrlDimmed(Panels().ConnectionPage, CONN_BAUD, false);
    SetCtrlDimmed(Panels().ConnectionPage, CONN_HWINFO, false);
    SetCtrlVal(Panels().ConnectionPage, CONN_KIND, 0);
    InitConnectPanel();
    for (auto [control, text] : cases) {
        PopupLogClear();
        // Each right-click must raise exactly one INFO! popup with the control's help text.
        UserEvent(Panels().ConnectionPage, control, Ev::RightClick);
        ASSERT_EQ(PopupLog().size(), 1u) << text;
        EXPECT_EQ(PopupLog()[0].title, "INFO!");
        EXPECT_EQ(PopupLog()[0].text, text);
    }
}

} // namespace
