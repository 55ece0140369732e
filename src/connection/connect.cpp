/*
 * Runs the connection page. Its callbacks read the page's controls into the shared ToolLink()
 * state and open RS-232 or TCP/IP. The sensor is then identified by firmware id, name and serial
 * before GetPara loads the parameters. A full identification sets LinkOk to 1 and undims the link
 * buttons; a failed open or identification offers CLOSE or OFFLINE, and OFFLINE goes through
 * Disconnect. InstallLinkReport routes the link's failure, notice, loss, reconnect and restore
 * events to the sensor line and the status box.
 */
#include "connection/connect.h"
#include "app/files.h"
#include "app/panels.h"
#include "app/shell_services.h"
#include "app/status.h"
#include "core/identify.h"
#include "core/protocol.h"
#include "link/com232.h"
#include "link/events.h"
#include "link/ini_general.h"
#include "link/operation.h"
#include "link/serial.h"
#include "params/params.h"
#include "ui/ids.h"

#include <algorithm>
#include <cmath>

namespace {

// What the port-number box held at the last connection attempt.
std::string PortNumberText = "5000";

// Shared by the failed open and each failed identification step, so all of them end in the same
// CLOSE or OFFLINE choice.
const char* const NoConnectionText =
    "Could not establish connection! \nClose window or work in offline mode!";

constexpr int PortListCapacity = 255;

void Append(const std::string& text) {
    ReportStatus(text);
}

void ShowOnSensorLine(const std::string& text) {
    SetCtrlVal(Panels().DataPanel, DATA_SENSORLINE, text);
}

void DimAccept() {
    SetCtrlDimmed(Panels().ConnectionPage, CONN_ACCEPT, true);
}

// CLOSE (also Enter and Escape) ends the program; OFFLINE keeps it running on files.
void CloseOrOffline(const std::string& text) {
    // Any other answer, which is OFFLINE, disconnects: that switches the memory selection to FILE
    // and frees the connect controls.
    constexpr int Close = 1;
    if (GenericMessagePopup("ATTENTION!", text, {"CLOSE", "OFFLINE"}, Close, Close) == Close)
        QuitUserInterface(0);
    else
        Disconnect();
}

void ReadReconnectTime(SensorLink& link) {
    int seconds = 0;
    GetCtrlVal(Panels().ConnectionPage, CONN_RECONNECT, &seconds);
    link.ReconnectSeconds = seconds;
}

// Copies every connection setting into the link except the port number, which stays as text in
// PortNumberText and is converted only in TryToConnect.
void ReadConnectionPage(SensorLink& link) {
    int value = 0;
    GetCtrlVal(Panels().ConnectionPage, CONN_KIND, &value);
    link.ConnectionKind = uint16_t(value);
    GetCtrlVal(Panels().ConnectionPage, CONN_COMPORT, &value);
    link.ComPort = uint16_t(value);
    GetCtrlVal(Panels().ConnectionPage, CONN_BAUD, &value);
    link.BaudIndex = uint16_t(value);
    GetCtrlVal(Panels().ConnectionPage, CONN_SERVER, &link.ServerName);
    GetCtrlVal(Panels().ConnectionPage, CONN_PORTNUMBER, &PortNumberText);
    ReadReconnectTime(link);
}

std::vector<std::string> ServerListOnPage() {
    std::vector<std::string> list;
    for (int i = 0; i < GetNumListItems(Panels().ConnectionPage, CONN_SERVER); ++i)
        list.push_back(GetLabelFromIndex(Panels().ConnectionPage, CONN_SERVER, i));
    return list;
}

// Rebuilds the SERVER combo list. The typed name is merged into the current items by
// ServerListInsert, all items are deleted and reinserted in the new order, and the typed name is
// set back as the control's value.
void UpdateServerList() {
    // A reference, so GetCtrlVal writes straight into the link's ServerName.
    std::string& server = ToolLink().ServerName;
    GetCtrlVal(Panels().ConnectionPage, CONN_SERVER, &server);
    std::vector<std::string> list = ServerListOnPage();
    ServerListInsert(list, server);
    DeleteListItem(Panels().ConnectionPage, CONN_SERVER, 0,
                   GetNumListItems(Panels().ConnectionPage, CONN_SERVER));
    for (int i = 0; i < int(list.size()); ++i)
        InsertListItem(Panels().ConnectionPage, CONN_SERVER, i, list[size_t(i)]);
    SetCtrlVal(Panels().ConnectionPage, CONN_SERVER, server);
}

void ListSerialPorts() {
    int ports[PortListCapacity + 1] = {};
    // n counts the ports found; when it is 0 the status box gets no line at all.
    int n = LocateCom("", ports, PortListCapacity);
    if (n == 0)
        return;
    std::string list = "Following COM PORTS are available:\n";
    for (int i = 0; i < n; ++i)
        list += "COM" + std::to_string(ports[i]) + "\n";
    Append(list + "\n");
}

// A failure the tool does not repair: ACCEPT and the identification-enabled commands dim, and the
// connection page comes forward for a new attempt.
void ShowLinkFailure(const SensorLink& link) {
    ShowOnSensorLine("TIMEOUT!");
    Append(link.StatusText + "\n\n");
    SetLinkButtonsDimmed(true);
    SetActiveTabPage(Panels().MainPanel, MAIN_TAB, TAB_CONNECTION);
}

// While a loop reconnects its page stays in front: the connection page would end it.
void ShowLinkNotice(const SensorLink& link) {
    if (link.Reconnecting == 0)
        SetActiveTabPage(Panels().MainPanel, MAIN_TAB, TAB_CONNECTION);
    Append(link.StatusText);
}

// A loss the running loop tries to repair: the loop's page stays in front.
// The box says what the tool is doing; the failure text with its advice
// comes only when it gives up.
void ShowLinkLost(const SensorLink& link) {
    ShowOnSensorLine("TIMEOUT!");
    // Only the first line of the status text is kept: "READ TIMEOUT\nCheck cable" gives "READ
    // TIMEOUT". With no newline, find returns npos and the whole text is kept.
    const std::string cause = link.StatusText.substr(0, link.StatusText.find('\n'));
    // The seconds are rounded for display, so 2.5 shows as 3.
    Append(cause + "\nLINK TO THE SENSOR LOST, LOOKING FOR IT FOR " +
           std::to_string(std::lround(link.ReconnectSeconds)) + " S.\n");
}

void ShowReconnecting(const SensorLink&, int attempt, double secondsLeft) {
    // Remembers across calls the attempt last written to the box. The sensor line changes on every
    // call, but each attempt appends only one box line; attempt 1 is always written, so a new loop
    // starts its log even when the previous loop also stopped at attempt 1.
    static int shownAttempt = 0;
    // Negative remaining time is clamped and shows as "0 s".
    std::string left = std::to_string(std::lround(std::max(secondsLeft, 0.0))) + " s";
    ShowOnSensorLine("RECONNECTING… " + std::to_string(attempt) + ", " + left);
    SetCtrlVal(Panels().DataPanel, DATA_FRAMERATE, 0);
    if (attempt != shownAttempt || attempt == 1)
        Append("RECONNECTING… ATTEMPT " + std::to_string(attempt) + ", " + left + " LEFT\n");
    shownAttempt = attempt;
}

// The SENSOR field names the sensor again after the good exchange that follows a failure.
void ShowLinkRestored(const SensorLink& link) {
    // Without a firmware id there is nothing to name the sensor by, so neither the line nor the
    // box changes.
    if (link.FirmwareId.empty())
        return;
    ShowOnSensorLine(CheckFirmwareId(link.FirmwareId).display);
    Append("SENSOR IS BACK: " + link.SensorName + ", SERIAL NUMBER " +
           std::to_string(link.SerialNumber) + "\n\n");
}

// A connection setting changed while an operation runs goes back to the
// value in force: the waits read it on every wake-up.
template <typename T> bool RefusedWhileRunning(int control, const T& valueInForce) {
    if (!SensorOperationRunning())
        return false;
    SetCtrlVal(Panels().ConnectionPage, control, valueInForce);
    return true;
}

} // namespace

void SetLinkButtonsDimmed(bool dimmed) {
    SetCtrlDimmed(Panels().ConnectionPage, CONN_ACCEPT, dimmed);
    for (int control : ControlsEnabledByIdentification(Panels().ConnectionPage))
        SetCtrlDimmed(Panels().ConnectionPage, control, dimmed);
}

void InstallLinkReport() {
    // Positional initialisation: the six handlers fill Report's members in their declaration
    // order.
    ToolLink().Report = {ShowLinkFailure, ShowLinkNotice,   SetWaitCursor,
                         ShowLinkLost,    ShowReconnecting, ShowLinkRestored};
}

// Syncs the link's kind with the INTERFACE control and shows only the controls of that kind: FIND
// PORTS, COM port, baud and SET BAUD for RS-232, or server and port for TCP/IP. A kind that is
// neither leaves visibility unchanged.
void InitConnectPanel() {
    int kind = 0;
    GetCtrlVal(Panels().ConnectionPage, CONN_KIND, &kind);
    ToolLink().ConnectionKind = uint16_t(kind);
    if (kind != ConnRS232 && kind != ConnTCP)
        return;
    bool serial = kind == ConnRS232;
    for (int control : {CONN_FINDCOM, CONN_COMPORT, CONN_BAUD, CONN_CHANGEBAUD})
        SetCtrlVisible(Panels().ConnectionPage, control, serial);
    for (int control : {CONN_SERVER, CONN_PORTNUMBER})
        SetCtrlVisible(Panels().ConnectionPage, control, !serial);
}

// CloseCom runs before ReadConnectionPage replaces ComPort, so it closes the port of the previous
// attempt. OpenStatus below 0 means the open failed; otherwise CheckComLine identifies the sensor.
void TryToConnect() {
    SensorLink& link = ToolLink();
    CloseCom(link.ComPort);
    ShowOnSensorLine("TRY TO CONNECT!");
    Append("TRY TO CONNECT!\n");
    ReadConnectionPage(link);
    // Lets the panels draw the messages above before the link is opened.
    ProcessSystemEvents();
    SetCtrlVal(Panels().DataPanel, DATA_PORTDISP, int(link.ComPort));
    SetCtrlVal(Panels().DataPanel, DATA_SERVERDISP, link.ServerName);
    // Converted here, after ReadConnectionPage has refreshed the text from the PORT box.
    link.ServerPort = PortNumberFromText(PortNumberText);
    bool serial = link.ConnectionKind == ConnRS232;
    SetCtrlVisible(Panels().DataPanel, DATA_PORTDISP, serial);
    SetCtrlVisible(Panels().DataPanel, DATA_SERVERDISP, !serial);
    if (serial)
        link.InitRS232();
    else
        link.InitTCP_IP();
    if (link.OpenStatus >= 0)
        CheckComLine();
    else
        CloseOrOffline(NoConnectionText);
}

namespace {

// After a failure the connection settings are free again for the next try.
void AttemptConnection() {
    SetButtonsDimmed(0, 1);
    TryToConnect();
    // Only a full identification in CheckComLine leaves LinkOk at 1; otherwise the transport
    // controls are freed for another try.
    if (ToolLink().LinkOk == 1)
        SetButtonsDimmed(0, 0);
    else
        SetTransportControlsDimmed(false);
}

} // namespace

// If the guard cannot start the operation, operation tests false and no attempt is made.
void ConnectionAttempt() {
    SensorOperation operation("TRY TO CONNECT");
    if (operation)
        AttemptConnection();
}

void CheckComLine() {
    SensorLink& link = ToolLink();
    // Identification runs in three steps, each stopping with the CLOSE or OFFLINE choice: reading
    // the firmware id, checking it, and reading the name and serial number.
    if (link.ReadFirmwareId() != 1) {
        CloseOrOffline(NoConnectionText);
        return;
    }
    // The full firmware id goes to the tooltip, while the line shows the shorter display form.
    SetCtrlTooltip(Panels().DataPanel, DATA_SENSORLINE, link.FirmwareId);
    FirmwareCheck check = CheckFirmwareId(link.FirmwareId);
    if (!check.accepted) {
        CloseOrOffline("Sensor firmware and scope version do not match! \nFirmware of connected "
                       "sensor is: " +
                       check.found + "\n\nClose window or work in offline mode!");
        return;
    }
    ShowOnSensorLine(check.display);
    Append(check.display);
    if (link.ReadNameSerial() != 1) {
        CloseOrOffline(NoConnectionText);
        return;
    }
    Append("\nSENSOR: " + link.SensorName);
    Append("\nSERIAL NUMBER: " + std::to_string(link.SerialNumber));
    Append("\n\n");
    // Set before GetPara, which reports a failed read by clearing LinkOk; the branch below tests
    // what GetPara left.
    link.LinkOk = 1;
    GetPara();
    if (link.LinkOk == 1) {
        SetLinkButtonsDimmed(false);
    } else { // no question is asked: the user may try again or go offline
        SetCtrlDimmed(Panels().ConnectionPage, CONN_CONNECT, false);
        SetCtrlDimmed(Panels().ConnectionPage, CONN_DISCONNECT, false);
    }
}

// Puts the tool into offline mode. The COM port is read from the page so that Close acts on the
// selected port. The main panel then selects FILE with ParaMemory 3, and connect, transport, SEND
// and GET are freed; LinkOk is cleared last.
void Disconnect() {
    SensorLink& link = ToolLink();
    SetButtonsDimmed(0, 1);
    int port = 0;
    GetCtrlVal(Panels().ConnectionPage, CONN_COMPORT, &port);
    link.ComPort = uint16_t(port);
    link.Close();
    ShowOnSensorLine("NO SENSOR CONNECTED!");
    Append("NO SENSOR CONNECTED!\n\n");
    SetCtrlVal(Panels().MainPanel, MAIN_FILE, 1);
    SetCtrlVal(Panels().MainPanel, MAIN_RAM, 0);
    SetCtrlVal(Panels().MainPanel, MAIN_EEPROM, 0);
    ParaPanels().ParaMemory = 3;
    SetCtrlDimmed(Panels().ConnectionPage, CONN_CONNECT, false);
    SetTransportControlsDimmed(false);
    SetCtrlDimmed(Panels().MainPanel, MAIN_SEND, false);
    SetCtrlDimmed(Panels().MainPanel, MAIN_GET, false);
    link.LinkOk = 0;
}

// Sends the chosen baud index to the sensor, then reconnects through TryToConnect, which reads the
// page again. A failed exchange adds nothing more here. The reminder appears only when the
// reconnect identified the sensor.
void ChangeBaudrate() {
    SensorLink& link = ToolLink();
    int index = 0;
    GetCtrlVal(Panels().ConnectionPage, CONN_BAUD, &index);
    link.BaudIndex = uint16_t(index);
    Append("TRY TO CHANGE BAUDRATE!\n");
    if (link.ExchangeWithoutPayload(proto::OrderBaudrate, link.BaudIndex) != 1)
        return;
    Append("SUCCESS!\n");
    link.LinkOk = 1;
    TryToConnect();
    if (link.LinkOk == 1)
        Append("ATTENTION!!!   CONFIRM NEW BAUDRATE WITH EEPROM AND SEND!\n\n");
}

void ShowPanelId() {
    SetCtrlVal(Panels().RecorderPage, REC_PANELID, ToolSettings().PanelId);
    SetCtrlVal(Panels().ColBigPanel, BIG_PANELID, ToolSettings().PanelId);
    SetCtrlVal(Panels().GroupBigPanel, BIG_PANELID, ToolSettings().PanelId);
}

int CBF_EditCommunicationProtocol(int, int, Ev event, void*, int, int) {
    // Each callback follows one pattern: Help handles the help event and returns true, only a
    // Commit acts, and a refused change ends the callback.
    if (Help(event, "Select RS232 or TCP/IP Interface. ") || event != Ev::Commit ||
        RefusedWhileRunning(CONN_KIND, int(ToolLink().ConnectionKind)))
        return 0;
    InitConnectPanel();
    // A new kind voids the identification, so ACCEPT and the identified commands stay dimmed until
    // the next successful connect.
    SetLinkButtonsDimmed(true);
    return 0;
}

int CBF_ButtonFindComPorts(int, int, Ev event, void*, int, int) {
    if (!Help(event, "Shows a list of available COM PORTS.") && event == Ev::Commit)
        ListSerialPorts();
    return 0;
}

int CBF_EditSelectComPort(int, int, Ev event, void*, int, int) {
    if (!Help(event, "Select a serial COM-PORT.") && event == Ev::Commit &&
        !RefusedWhileRunning(CONN_COMPORT, int(ToolLink().ComPort)))
        SetLinkButtonsDimmed(true);
    return 0;
}

int CBF_EditSelectBaudrate(int, int, Ev event, void*, int, int) {
    if (!Help(event, "Select the Baudrate for data transfer. \n\nAttention! Sensor and user "
                     "surface \nmust work with the same Baudrate. ") &&
        event == Ev::Commit && !RefusedWhileRunning(CONN_BAUD, int(ToolLink().BaudIndex)))
        DimAccept();
    return 0;
}

int CBF_StringIpAdress(int, int, Ev event, void*, int, int) {
    if (Help(event, "Select a Server by name or IP address.") || event != Ev::Commit ||
        RefusedWhileRunning(CONN_SERVER, ToolLink().ServerName))
        return 0;
    DimAccept();
    // ACCEPT dims first; then the typed server joins the combo list.
    UpdateServerList();
    return 0;
}

int CBF_StringPortNumber(int, int, Ev event, void*, int, int) {
    if (!Help(event, "Select a port number.") && event == Ev::Commit &&
        !RefusedWhileRunning(CONN_PORTNUMBER, PortNumberText))
        DimAccept();
    return 0;
}

int CBF_ButtonTryToConnect(int, int, Ev event, void*, int, int) {
    if (!Help(event, "Try to connect sensor.") && event == Ev::Commit)
        AttemptConnection();
    return 0;
}

int CBF_ButtonDisconnect(int, int, Ev event, void*, int, int) {
    if (Help(event, "Disconnect from sensor.!") || event != Ev::Commit)
        return 0;
    Disconnect();
    return 0;
}

int CBF_ButtonAccept(int, int, Ev event, void*, int, int) {
    if (Help(event, "Accept settings for communication \nand switch to parapanel. ") ||
        event != Ev::Commit)
        return 0;
    StorePanelSettings();
    SetActiveTabPage(Panels().MainPanel, MAIN_TAB, TAB_PARAMETER);
    return 0;
}

int CBF_ButtonChangeBaudrate(int, int, Ev event, void*, int, int) {
    if (Help(event, "Save selected Baudrate to sensor. \n\nConfirm new baudrate with EEPROM and "
                    "SEND.") ||
        event != Ev::Commit)
        return 0;
    // Dimmed before the exchange; a successful reconnect undims them again through CheckComLine.
    SetLinkButtonsDimmed(true);
    ChangeBaudrate();
    return 0;
}

int CBF_EditReconnectTime(int, int, Ev event, void*, int, int) {
    if (!Help(event, "How long a running GO or recording tries to get a lost sensor back, \n"
                     "in seconds. 0: the loop ends at the first failure.") &&
        event == Ev::Commit)
        ReadReconnectTime(ToolLink());
    return 0;
}

int CBF_EditID(int, int, Ev event, void*, int, int) {
    if (Help(event, "Insert sensor identification. \nThis ID will be displayed in some panels of "
                    "the software.") ||
        event != Ev::Commit)
        return 0;
    // Written straight into the settings, then shown on the recorder page and on both big panels.
    GetCtrlVal(Panels().ConnectionPage, CONN_PANELID, &ToolSettings().PanelId);
    ShowPanelId();
    return 0;
}
