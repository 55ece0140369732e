#include "shell/settings.h"
#include "comm/connect.h"
#include "comm/identify.h"
#include "platform/ui.h"
#include "shell/access.h"
#include "shell/shell.h"
#include "tableattr/row_colors.h"
#include "tableattr/table_set.h"
#include "ui/ids.h"

#include <algorithm>
#include <filesystem>

IniDoc IniHandle;
std::string ParameterFilePath, RecordFilePath, HardwareFilePath, TableAttributesFilePath;

namespace {

const char* const KeyPanelId = "PANEL ID:";
const char* const FileType = "Panel Settings";

const char* const SectionPosition = "PANEL POSITION";
const char* const KeyZoom = "MAINPANEL FULLSCREEN";
const char* const KeyLeft = "MAINPANEL LEFT";
const char* const KeyTop = "MAINPANEL TOP";
const char* const KeyWidth = "MAINPANEL WIDTH";
const char* const KeyHeight = "MAINPANEL HEIGHT";

const char* const SectionDirectories = "DIRECTORIES";
const char* const SectionServers = "IP ADDRESSES";
const char* const KeyListItems = "LIST ITEMS";
const char* const SectionCommunication = "COMMUNICATION SETTINGS";

constexpr int PanelIdLimit = 99;
constexpr int PathLimit = 259;
constexpr int ServerEntryLimit = 1023;
constexpr int ServerNameLimit = 255;
constexpr int PortNumberLimit = 31;

// Where the main window goes when the file names a zoom state but no place.
constexpr int DefaultLeft = 10;
constexpr int DefaultTop = 40;
constexpr int DefaultWidth = 790;
constexpr int DefaultHeight = 548;

struct Directory {
    std::string* path;
    const char* key;
    const char* fileName;
    bool namesFile; // the path is the file itself, not a dialog's starting point
};

const Directory Directories[] = {
    {&ParameterFilePath, "PARAMETER FILE", "Parameter.ini", false},
    {&RecordFilePath, "RECORDER FILE", "RecordFile.dat", true},
    {&HardwareFilePath, "HARDWARE INI FILE", "HardwareInitialFile.ini", false},
    {&TableAttributesFilePath, "TABLE ATTRIBUTES FILE", "TableAttributes.ini", false},
};

struct ConnectionSettings {
    int kind = 0;
    int comPort = 1;
    int baudIndex = 4;
    std::string server;
    std::string portNumber = "5000";
};

std::string InProjectDir(const char* fileName) {
    return ProjectDir + "/" + fileName;
}

bool GetText(const char* section, const char* key, size_t limit, std::string* text) {
    std::string buffer(limit + 1, '\0');
    if (Ini_GetStringIntoBuffer(IniHandle, section, key, buffer.data(), buffer.size()) <= 0)
        return false;
    *text = buffer.c_str();
    return true;
}

bool GetInt(const char* section, const char* key, int* value) {
    int32_t v = 0;
    if (Ini_GetInt(IniHandle, section, key, &v) <= 0)
        return false;
    *value = v;
    return true;
}

// Reads the file into IniHandle; true when it exists and is of our type.
bool OpenSettingsFile() {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(PanelSettingsPath, ec))
        return false;
    IniHandle = Ini_New();
    Ini_ReadFromFile(IniHandle, PanelSettingsPath.c_str());
    if (GetGeneralInfoText(IniFileTypeKey) == FileType)
        return true;
    DisposeIniHandle();
    return false;
}

void SetDefaults() {
    PanelId.clear();
    for (const Directory& d : Directories)
        *d.path = InProjectDir(d.fileName);
    RowColors = DefaultRowColors;
    DeleteListItem(ConnectionPage, CONN_SERVER, 0, GetNumListItems(ConnectionPage, CONN_SERVER));
}

// Without a zoom state the window keeps the place its definition gives it.
void TakeWindowPlace() {
    int zoom = 0;
    if (!GetInt(SectionPosition, KeyZoom, &zoom))
        return;
    if (zoom == ZoomMaximized) {
        SetPanelZoomState(MainPanel, ZoomMaximized);
        return;
    }
    int left = DefaultLeft, top = DefaultTop, width = DefaultWidth, height = DefaultHeight;
    GetInt(SectionPosition, KeyLeft, &left);
    GetInt(SectionPosition, KeyTop, &top);
    GetInt(SectionPosition, KeyWidth, &width);
    GetInt(SectionPosition, KeyHeight, &height);
    SetPanelPlaceOnScreen(MainPanel, top, left, height, width);
}

void TakeDirectories() {
    for (const Directory& d : Directories)
        if (!GetText(SectionDirectories, d.key, PathLimit, d.path))
            *d.path = d.namesFile ? InProjectDir(d.fileName) : ProjectDir;
}

std::string ServerKey(int number) {
    return "IP ADDR " + std::to_string(number);
}

void TakeServerList() {
    int count = 0;
    if (!GetInt(SectionServers, KeyListItems, &count))
        return;
    for (int i = 1; i <= std::min(count, ServerListLimit); ++i) {
        std::string entry;
        if (GetText(SectionServers, ServerKey(i).c_str(), ServerEntryLimit, &entry))
            InsertListItem(ConnectionPage, CONN_SERVER, -1, entry);
    }
}

void ShowLoadedSettings() {
    ResetTextBox(RecorderPage, REC_FILEPATH, RecordFilePath);
    SetCtrlVal(ConnectionPage, CONN_PANELID, PanelId);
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
    GetPanelPos(MainPanel, &top, &left);
    GetPanelSize(MainPanel, &height, &width);
    Ini_PutInt(IniHandle, SectionPosition, KeyZoom, GetPanelZoomState(MainPanel));
    Ini_PutInt(IniHandle, SectionPosition, KeyLeft, left);
    Ini_PutInt(IniHandle, SectionPosition, KeyTop, top);
    Ini_PutInt(IniHandle, SectionPosition, KeyWidth, width);
    Ini_PutInt(IniHandle, SectionPosition, KeyHeight, height);
}

void PutServerList() {
    int count = std::min(GetNumListItems(ConnectionPage, CONN_SERVER), ServerListLimit);
    Ini_PutInt(IniHandle, SectionServers, KeyListItems, count);
    for (int i = 0; i < count; ++i)
        PutText(SectionServers, ServerKey(i + 1).c_str(),
                GetLabelFromIndex(ConnectionPage, CONN_SERVER, i));
}

void PutConnectionSettings() {
    Ini_PutInt(IniHandle, SectionCommunication, "COMPROTOCOL", CtrlInt(ConnectionPage, CONN_KIND));
    Ini_PutInt(IniHandle, SectionCommunication, "COMPORT", CtrlInt(ConnectionPage, CONN_COMPORT));
    Ini_PutInt(IniHandle, SectionCommunication, "BAUDRATE", CtrlInt(ConnectionPage, CONN_BAUD));
    PutText(SectionCommunication, "IP ADRESS", CtrlText(ConnectionPage, CONN_SERVER));
    PutText(SectionCommunication, "PORT NUMBER", CtrlText(ConnectionPage, CONN_PORTNUMBER));
}

} // namespace

void PutGeneralInfo(const char* fileType) {
    Ini_PutString(IniHandle, IniGeneralInfo, IniFileTypeKey, fileType);
    Ini_PutString(IniHandle, IniGeneralInfo, IniScopeVersionKey, ScopeVersionText);
}

std::string GetGeneralInfoText(const char* key) {
    char text[1024] = {};
    Ini_GetStringIntoBuffer(IniHandle, IniGeneralInfo, key, text, sizeof text);
    return text;
}

bool AcceptFileKind(const char* fileType, const char* otherTypeQuestion) {
    const char* const otherVersion =
        "Selected file and scope version do not match! \nDo you want to proceed anyway?";
    auto accepted = [](const char* key, const char* expected, const char* question) {
        return GetGeneralInfoText(key) == expected ||
               ConfirmPopup("ATTENTION!", question, ConfirmDefault::No) == 1;
    };
    return accepted(IniFileTypeKey, fileType, otherTypeQuestion) &&
           accepted(IniScopeVersionKey, ScopeVersionText, otherVersion);
}

void DisposeIniHandle() {
    Ini_Dispose(IniHandle);
    IniHandle = nullptr;
}

bool WriteAndDisposeIniHandle(const std::string& path) {
    int written = Ini_WriteToFile(IniHandle, path.c_str());
    DisposeIniHandle();
    return written == IniOk;
}

int SelectIniFile(std::string* path, const char* defaultName, const char* title, FileMode mode) {
    std::string chosenPath;
    int chosen =
        FileSelectPopup(DialogFolder(*path), defaultName, "*.ini", title, mode, &chosenPath);
    if (chosen > 0)
        *path = chosenPath;
    return chosen;
}

std::string DialogFolder(const std::string& path) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec))
        return path;
    return std::filesystem::path(path).parent_path().string();
}

void LoadPanelSettings() {
    SetDefaults();
    if (OpenSettingsFile()) {
        GetText(IniGeneralInfo, KeyPanelId, PanelIdLimit, &PanelId);
        TakeWindowPlace();
        TakeDirectories();
        TakeServerList();
        AcquireTableSetFromIniHandle(0);
        TakeAccessPasswordHash();
        DisposeIniHandle();
    }
    ShowLoadedSettings();
}

void GetConnectionSettingsFromFile() {
    ConnectionSettings s;
    if (OpenSettingsFile()) {
        GetInt(SectionCommunication, "COMPROTOCOL", &s.kind);
        GetInt(SectionCommunication, "COMPORT", &s.comPort);
        GetInt(SectionCommunication, "BAUDRATE", &s.baudIndex);
        GetText(SectionCommunication, "IP ADRESS", ServerNameLimit, &s.server);
        GetText(SectionCommunication, "PORT NUMBER", PortNumberLimit, &s.portNumber);
        DisposeIniHandle();
    }
    SetCtrlVal(ConnectionPage, CONN_KIND, s.kind);
    SetCtrlVal(ConnectionPage, CONN_COMPORT, s.comPort);
    SetCtrlVal(ConnectionPage, CONN_BAUD, s.baudIndex);
    SetCtrlVal(ConnectionPage, CONN_SERVER, s.server);
    SetCtrlVal(ConnectionPage, CONN_PORTNUMBER, s.portNumber);
}

// Connection fields go in as they stand, used for a connection or not.
void StorePanelSettings() {
    IniHandle = Ini_New();
    PutGeneralInfo(FileType);
    PutText(IniGeneralInfo, KeyPanelId, CtrlText(ConnectionPage, CONN_PANELID));
    PutWindowPlace();
    for (const Directory& d : Directories)
        PutText(SectionDirectories, d.key, *d.path);
    PutServerList();
    PutConnectionSettings();
    AppendTableSetToIniHandle();
    PutAccessPasswordHash();
    Ini_WriteToFile(IniHandle, PanelSettingsPath.c_str());
    DisposeIniHandle();
}
