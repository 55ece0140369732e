#include "shell/settings.h"
#include "comm/com232.h"
#include "comm/connect.h"
#include "platform/ini.h"
#include "platform/ui.h"
#include "shell/shell.h"
#include "ui/ids.h"

#include <filesystem>

namespace {

const char* const SectionGeneral = "GENERAL INFO";
const char* const KeyFileType = "FILE TYPE:";
const char* const FileType = "Panel Settings";
const char* const SectionCommunication = "COMMUNICATION SETTINGS";

struct ConnectionSettings {
    int kind = 0;
    int comPort = 1;
    int baudIndex = 4;
    std::string server;
    std::string portNumber = "5000";
};

// The settings document when the file exists and is of our type, else null.
IniDoc ReadSettingsFile() {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(PanelSettingsPath, ec))
        return nullptr;
    IniDoc ini = Ini_New();
    char type[64] = {};
    if (Ini_ReadFromFile(ini, PanelSettingsPath.c_str()) < 0 ||
        Ini_GetStringIntoBuffer(ini, SectionGeneral, KeyFileType, type, sizeof type) <= 0 ||
        std::string(type) != FileType) {
        Ini_Dispose(ini);
        return nullptr;
    }
    return ini;
}

void GetText(IniDoc ini, const char* section, const char* key, size_t limit, std::string* text) {
    std::string buffer(limit + 1, '\0');
    if (Ini_GetStringIntoBuffer(ini, section, key, buffer.data(), buffer.size()) > 0)
        *text = buffer.c_str();
}

void GetInt(IniDoc ini, const char* section, const char* key, int* value) {
    int32_t v = 0;
    if (Ini_GetInt(ini, section, key, &v) > 0)
        *value = v;
}

} // namespace

void GetConnectionSettingsFromFile() {
    ConnectionSettings s;
    if (IniDoc ini = ReadSettingsFile()) {
        GetInt(ini, SectionCommunication, "COMPROTOCOL", &s.kind);
        GetInt(ini, SectionCommunication, "COMPORT", &s.comPort);
        GetInt(ini, SectionCommunication, "BAUDRATE", &s.baudIndex);
        GetText(ini, SectionCommunication, "IP ADRESS", 255, &s.server);
        GetText(ini, SectionCommunication, "PORT NUMBER", 31, &s.portNumber);
        Ini_Dispose(ini);
    }
    SetCtrlVal(ConnectionPage, CONN_KIND, s.kind);
    SetCtrlVal(ConnectionPage, CONN_COMPORT, s.comPort);
    SetCtrlVal(ConnectionPage, CONN_BAUD, s.baudIndex);
    SetCtrlVal(ConnectionPage, CONN_SERVER, s.server);
    SetCtrlVal(ConnectionPage, CONN_PORTNUMBER, s.portNumber);
}
