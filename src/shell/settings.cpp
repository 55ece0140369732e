/*
 * Reads and writes the panel settings INI file: the panel id, the main window's place, the last
 * used file paths, the server list, the connection fields, the table attributes and the access
 * password hash. LoadPanelSettings first puts defaults into ToolSettings and the pages. Only when
 * OpenSettingsFile succeeds does it lay the file's values over them through the Take helpers,
 * which must run before DisposeIniHandle. StorePanelSettings builds a new handle from the controls
 * and ToolSettings through the Put helpers and writes it over PanelSettingsPath.
 */
#include "shell/settings.h"
#include "calibration/access.h"
#include "connection/connect.h"
#include "core/identify.h"
#include "core/row_colors.h"
#include "platform/ui.h"
#include "shell/shell.h"
#include "tableattr/table_set.h"
#include "ui/ids.h"

#include <algorithm>
#include <filesystem>

namespace {

const char* const KeyPanelId = "PANEL ID:";

const char* const SectionPosition = "PANEL POSITION";
const char* const KeyZoom = "MAINPANEL FULLSCREEN";
const char* const KeyLeft = "MAINPANEL LEFT";
const char* const KeyTop = "MAINPANEL TOP";
const char* const KeyWidth = "MAINPANEL WIDTH";
const char* const KeyHeight = "MAINPANEL HEIGHT";

const char* const SectionDirectories = "DIRECTORIES";
const char* const SectionServers = "IP ADDRESSES";
const char* const KeyListItems = "LIST ITEMS";

// Length limits handed to GetIniText for the panel id, each directory path and each server entry.
constexpr int PanelIdLimit = 99;
constexpr int PathLimit = 259;
constexpr int ServerEntryLimit = 1023;

// Where the main window goes when the file names a zoom state but no place.
constexpr int DefaultLeft = 10;
constexpr int DefaultTop = 40;
constexpr int DefaultWidth = 790;
constexpr int DefaultHeight = 548;

// Ties one ToolSettings path field to its key in DIRECTORIES and to the file name used when it has
// to be defaulted.
struct Directory {
    std::string* path;
    const char* key;
    const char* fileName;
    bool namesFile; // the path is the file itself, not a dialog's starting point
};

// SetDefaults, TakeDirectories and StorePanelSettings walk this same table, so each path is
// defaulted, read and written under one key.
const Directory Directories[] = {
    {&ToolSettings().ParameterFilePath, "PARAMETER FILE", "Parameter.ini", false},
    {&ToolSettings().RecordFilePath, "RECORDER FILE", "RecordFile.dat", true},
    {&ToolSettings().HardwareFilePath, "HARDWARE INI FILE", "HardwareInitialFile.ini", false},
    {&ToolSettings().TableAttributesFilePath, "TABLE ATTRIBUTES FILE", "TableAttributes.ini",
     false},
};

std::string InProjectDir(const char* fileName) {
    return ToolSettings().ProjectDir + "/" + fileName;
}

// Every path defaults to its file inside ProjectDir, e.g. ProjectDir plus "/Parameter.ini".
// Emptying the server list here keeps TakeServerList from appending to the entries of an earlier
// load.
void SetDefaults() {
    ToolSettings().PanelId.clear();
    for (const Directory& d : Directories)
        *d.path = InProjectDir(d.fileName);
    RowColoring().RowColors = DefaultRowColors;
    DeleteListItem(Panels().ConnectionPage, CONN_SERVER, 0,
                   GetNumListItems(Panels().ConnectionPage, CONN_SERVER));
}

// Without a zoom state the window keeps the place its definition gives it.
void TakeWindowPlace() {
    int zoom = 0;
    if (!GetIniInt(SectionPosition, KeyZoom, &zoom))
        return;
    if (zoom == ZoomMaximized) {
        SetPanelZoomState(Panels().MainPanel, ZoomMaximized);
        return;
    }
    // Each missing key keeps its own default: a file with a zoom state and only LEFT=100 places
    // the window at left 100, top 40, 790 wide, 548 high.
    int left = DefaultLeft, top = DefaultTop, width = DefaultWidth, height = DefaultHeight;
    GetIniInt(SectionPosition, KeyLeft, &left);
    GetIniInt(SectionPosition, KeyTop, &top);
    GetIniInt(SectionPosition, KeyWidth, &width);
    GetIniInt(SectionPosition, KeyHeight, &height);
    SetPanelPlaceOnScreen(Panels().MainPanel, top, left, height, width);
}

// When a file is open but lacks a key, a path that names a file falls back to that file in
// ProjectDir and any other path to ProjectDir itself, unlike SetDefaults, which gives every path a
// file name.
void TakeDirectories() {
    for (const Directory& d : Directories)
        if (!GetIniText(SectionDirectories, d.key, PathLimit, d.path))
            *d.path = d.namesFile ? InProjectDir(d.fileName) : ToolSettings().ProjectDir;
}

std::string ServerKey(int number) {
    return "IP ADDR " + std::to_string(number);
}

// Keys run from IP ADDR 1 to IP ADDR count, capped at ServerListLimit. A missing or non-positive
// count reads nothing, and an entry that cannot be read is skipped, so the list can come out
// shorter than count.
void TakeServerList() {
    int count = 0;
    if (!GetIniInt(SectionServers, KeyListItems, &count))
        return;
    for (int i = 1; i <= std::min(count, ServerListLimit); ++i) {
        std::string entry;
        if (GetIniText(SectionServers, ServerKey(i).c_str(), ServerEntryLimit, &entry))
            InsertListItem(Panels().ConnectionPage, CONN_SERVER, -1, entry);
    }
}

// Runs after every load, with or without a file, so the controls and row colours show what
// ToolSettings and RowColors hold.
void ShowLoadedSettings() {
    ResetTextBox(Panels().RecorderPage, REC_FILEPATH, ToolSettings().RecordFilePath);
    SetCtrlVal(Panels().ConnectionPage, CONN_PANELID, ToolSettings().PanelId);
    ShowPanelId();
    ApplyRowColors();
}

int CtrlInt(int panel, int ctrl) {
    int value = 0;
    GetCtrlVal(panel, ctrl, &value);
    return value;
}

std::string CtrlText(int panel, int ctrl) {
    std::string text;
    GetCtrlVal(panel, ctrl, &text);
    return text;
}

void PutText(const char* section, const char* key, const std::string& text) {
    Ini_PutString(IniHandle, section, key, text.c_str());
}

void PutWindowPlace() {
    int top = 0, left = 0, height = 0, width = 0;
    GetPanelPos(Panels().MainPanel, &top, &left);
    GetPanelSize(Panels().MainPanel, &height, &width);
    Ini_PutInt(IniHandle, SectionPosition, KeyZoom, GetPanelZoomState(Panels().MainPanel));
    Ini_PutInt(IniHandle, SectionPosition, KeyLeft, left);
    Ini_PutInt(IniHandle, SectionPosition, KeyTop, top);
    Ini_PutInt(IniHandle, SectionPosition, KeyWidth, width);
    Ini_PutInt(IniHandle, SectionPosition, KeyHeight, height);
}

// Numbers the keys from 1 like TakeServerList; list items past ServerListLimit are not stored.
void PutServerList() {
    int count = std::min(GetNumListItems(Panels().ConnectionPage, CONN_SERVER), ServerListLimit);
    Ini_PutInt(IniHandle, SectionServers, KeyListItems, count);
    for (int i = 0; i < count; ++i)
        PutText(SectionServers, ServerKey(i + 1).c_str(),
                GetLabelFromIndex(Panels().ConnectionPage, CONN_SERVER, i));
}

// Takes each field from the connection page as shown, the server as the control's current text
// rather than its list.
void PutConnectionSettings() {
    Ini_PutInt(IniHandle, IniCommunicationSection, "COMPROTOCOL",
               CtrlInt(Panels().ConnectionPage, CONN_KIND));
    Ini_PutInt(IniHandle, IniCommunicationSection, "COMPORT",
               CtrlInt(Panels().ConnectionPage, CONN_COMPORT));
    Ini_PutInt(IniHandle, IniCommunicationSection, "BAUDRATE",
               CtrlInt(Panels().ConnectionPage, CONN_BAUD));
    PutText(IniCommunicationSection, "IP ADRESS", CtrlText(Panels().ConnectionPage, CONN_SERVER));
    PutText(IniCommunicationSection, "PORT NUMBER",
            CtrlText(Panels().ConnectionPage, CONN_PORTNUMBER));
    Ini_PutInt(IniHandle, IniReconnectSection, IniReconnectTimeKey,
               CtrlInt(Panels().ConnectionPage, CONN_RECONNECT));
}

} // namespace

// Defaults come first so that a missing file, or a key absent from it, still leaves a usable
// value.
void LoadPanelSettings() {
    SetDefaults();
    if (OpenSettingsFile(ToolSettings().PanelSettingsPath)) {
        GetIniText(IniGeneralInfo, KeyPanelId, PanelIdLimit, &ToolSettings().PanelId);
        TakeWindowPlace();
        TakeDirectories();
        TakeServerList();
        // 0 keeps the unreadable-colour popup from showing; rows whose colour is unreadable fall
        // back to their defaults without notice.
        AcquireTableSetFromIniHandle(0);
        TakeAccessPasswordHash();
        DisposeIniHandle();
    }
    ShowLoadedSettings();
}

// Reads the connection section straight from PanelSettingsPath, independent of LoadPanelSettings,
// and gives the reconnect time to the link as well as to its control.
void GetConnectionSettingsFromFile() {
    ConnectionSettings s = ReadConnectionSettings(ToolSettings().PanelSettingsPath);
    SetCtrlVal(Panels().ConnectionPage, CONN_KIND, s.kind);
    SetCtrlVal(Panels().ConnectionPage, CONN_COMPORT, s.comPort);
    SetCtrlVal(Panels().ConnectionPage, CONN_BAUD, s.baudIndex);
    SetCtrlVal(Panels().ConnectionPage, CONN_SERVER, s.server);
    SetCtrlVal(Panels().ConnectionPage, CONN_PORTNUMBER, s.portNumber);
    SetCtrlVal(Panels().ConnectionPage, CONN_RECONNECT, s.reconnectSeconds);
    ToolLink().ReconnectSeconds = s.reconnectSeconds;
}

// Connection fields go in as they stand, used for a connection or not.
void StorePanelSettings() {
    // A fresh handle: the file is rewritten with only the keys put here, whatever else it held.
    IniHandle = Ini_New();
    PutGeneralInfo(PanelSettingsType);
    PutText(IniGeneralInfo, KeyPanelId, CtrlText(Panels().ConnectionPage, CONN_PANELID));
    PutWindowPlace();
    for (const Directory& d : Directories)
        PutText(SectionDirectories, d.key, *d.path);
    PutServerList();
    PutConnectionSettings();
    AppendTableSetToIniHandle();
    PutAccessPasswordHash();
    Ini_WriteToFile(IniHandle, ToolSettings().PanelSettingsPath.c_str());
    DisposeIniHandle();
}
