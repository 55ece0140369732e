/*
 * Defines the CONNECTION tab page as data: a PanelDef listing each control's kind, place, size,
 * limits and callback. The handlers come from the connect, commission and hwinfo code. The RS-232
 * and TCP/IP settings share one row, with SERVER and PORT hidden at start, and InitConnectPanel
 * switches between them. After the list is appended, each control below the status box is marked
 * to move down as the box grows.
 */
#include "connection/commission.h"
#include "connection/connect.h"
#include "connection/hwinfo.h"
#include "link/ini_general.h"
#include "ui/ids.h"
#include "ui/panels.h"
#include "ui/shapes.h"

namespace {

// RS-232 and TCP/IP settings share one place; the connection kind decides
// which of them is visible.
constexpr int SettingsTop = 96;
constexpr int ConnectTop = 130;
constexpr int StatusTop = 184;
constexpr int StatusHeight = 84;
constexpr int ReconnectTop = 292;
constexpr int LinkTop = 322;
constexpr int IdTop = 370;
// Leaves an 8-pixel margin on each side, matching the left offset of 8 used by the full-width
// controls.
constexpr int FullWidth = PageWidth - 16;

// Each ring item carries its index as its value, so the BAUD control yields 0 for 9600 up to 7 for
// 921600. That index is what BaudIndex holds and what the baud-change order sends; the initial
// value 4 selects 115200.
std::vector<RingItem> BaudRates() {
    std::vector<RingItem> items;
    int index = 0;
    for (const char* rate :
         {"9600", "19200", "38400", "57600", "115200", "230400", "460800", "921600"})
        items.push_back({rate, double(index++)});
    return items;
}

} // namespace

PanelDef ConnectionPageDef() {
    PanelDef page = NamedPanel(PAGE_CONNECTION, "CONNECTION", PageHeight, PageWidth);
    std::vector<CtrlDef> controls = {
        {.id = CONN_KIND,
         .kind = Ctl::Binary,
         .label = "INTERFACE",
         .top = 48,
         .left = 8,
         .width = 150,
         .height = 24,
         .callback = CBF_EditCommunicationProtocol,
         .items = {{"RS232", 0}, {"TCP/IP", 1}}},
        CommandButton(CONN_FINDCOM, "FIND PORTS", 46, 162, FullWidth - 154, CBF_ButtonFindComPorts),
        {.id = CONN_COMPORT,
         .kind = Ctl::Numeric,
         .label = "COM PORT",
         .top = SettingsTop,
         .left = 8,
         .width = 90,
         .callback = CBF_EditSelectComPort,
         .min = 1,
         .max = 999,
         .init = 1},
        {.id = CONN_BAUD,
         .kind = Ctl::Ring,
         .label = "BAUDRATE",
         .top = SettingsTop,
         .left = 110,
         .width = 110,
         .callback = CBF_EditSelectBaudrate,
         .init = 4,
         .items = BaudRates()},
        {.id = CONN_SERVER,
         .kind = Ctl::ComboString,
         .label = "SERVER",
         .top = SettingsTop,
         .left = 8,
         .width = 164,
         .callback = CBF_StringIpAdress,
         .text = "localhost",
         .visible = false},
        {.id = CONN_PORTNUMBER,
         .kind = Ctl::String,
         .label = "PORT",
         .top = SettingsTop,
         .left = 180,
         .width = FullWidth - 172,
         .callback = CBF_StringPortNumber,
         .text = "5000",
         .visible = false,
         .maxLength = 32},
        CommandButton(CONN_CONNECT, "TRY TO CONNECT", ConnectTop, 8, 124, CBF_ButtonTryToConnect),
        CommandButton(CONN_DISCONNECT, "DISCONNECT", ConnectTop, 138, FullWidth - 130,
                      CBF_ButtonDisconnect),
        {.id = CONN_STATUSBOX,
         .kind = Ctl::TextBox,
         .label = "STATUS",
         .top = StatusTop,
         .left = 8,
         .width = FullWidth,
         .height = StatusHeight,
         .stretch = {.growY = 1}},
        {.id = CONN_RECONNECT,
         .kind = Ctl::Numeric,
         .label = "RECONNECT TIME (s)",
         .top = ReconnectTop,
         .left = 8,
         .width = 90,
         .callback = CBF_EditReconnectTime,
         .min = 0,
         .max = MaxReconnectSeconds,
         .init = DefaultReconnectSeconds},
        CommandButton(CONN_REPORT, "REPORT...", ReconnectTop, 176, FullWidth - 168,
                      CBF_ButtonReport),
        CommandButton(CONN_ACCEPT, "ACCEPT", LinkTop, 8, 80, CBF_ButtonAccept),
        CommandButton(CONN_CHANGEBAUD, "SET BAUD", LinkTop, 92, 80, CBF_ButtonChangeBaudrate),
        CommandButton(CONN_HWINFO, "HW FILE", LinkTop, 176, FullWidth - 168,
                      CBF_ButtonGenHwInfoFile),
        {.id = CONN_PANELID,
         .kind = Ctl::String,
         .label = "SENSOR IDENTIFICATION",
         .top = IdTop,
         .left = 8,
         .width = FullWidth,
         .callback = CBF_EditID,
         .maxLength = 99},
    };
    // Appended after whatever NamedPanel already put into page.controls, so the stretch loop below
    // reaches those controls too.
    page.controls.insert(page.controls.end(), controls.begin(), controls.end());
    // What lies below the status box stays below it as the box grows.
    for (CtrlDef& control : page.controls)
        if (control.top > StatusTop)
            control.stretch = {.moveY = 1};
    return page;
}
