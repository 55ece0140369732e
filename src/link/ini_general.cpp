// The INI document slot and the GENERAL INFO lines every file of the tool
// begins with.
#include "link/ini_general.h"

#include <algorithm>
#include <filesystem>

// The single document slot that every reader and writer of the tool's files shares; only one
// document can be open at a time.
IniDoc IniHandle;

void PutGeneralInfo(const char* fileType) {
    Ini_PutString(IniHandle, IniGeneralInfo, IniFileTypeKey, fileType);
    Ini_PutString(IniHandle, IniGeneralInfo, IniScopeVersionKey, ScopeVersionText);
}

std::string GetGeneralInfoText(const char* key) {
    char text[1024] = {};
    Ini_GetStringIntoBuffer(IniHandle, IniGeneralInfo, key, text, sizeof text);
    return text;
}

std::string DialogFolder(const std::string& path) {
    std::error_code ec;
    // The error_code overload keeps a missing path from throwing; a file path, or a path that does
    // not exist, yields its parent, e.g. /a/b.ini gives /a.
    if (std::filesystem::is_directory(path, ec))
        return path;
    return std::filesystem::path(path).parent_path().string();
}

bool GetIniText(const char* section, const char* key, size_t limit, std::string* text) {
    // One extra byte leaves room for the terminator, so up to limit characters fit.
    std::string buffer(limit + 1, '\0');
    // On a failed read *text keeps its previous value.
    if (Ini_GetStringIntoBuffer(IniHandle, section, key, buffer.data(), buffer.size()) <= 0)
        return false;
    *text = buffer.c_str();
    return true;
}

bool GetIniInt(const char* section, const char* key, int* value) {
    int32_t v = 0;
    if (Ini_GetInt(IniHandle, section, key, &v) <= 0)
        return false;
    *value = v;
    return true;
}

bool OpenSettingsFile(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        return false;
    IniHandle = Ini_New();
    Ini_ReadFromFile(IniHandle, path.c_str());
    // On success the document stays open in IniHandle and the caller must dispose it; a file of
    // another type is disposed here.
    if (GetGeneralInfoText(IniFileTypeKey) == PanelSettingsType)
        return true;
    DisposeIniHandle();
    return false;
}

void DisposeIniHandle() {
    Ini_Dispose(IniHandle);
    IniHandle = nullptr;
}

ConnectionSettings ReadConnectionSettings(const std::string& path) {
    constexpr int ServerNameLimit = 255;
    constexpr int PortNumberLimit = 31;
    ConnectionSettings s;
    if (OpenSettingsFile(path)) {
        // Each key is optional; a key that is missing keeps the ConnectionSettings default.
        GetIniInt(IniCommunicationSection, "COMPROTOCOL", &s.kind);
        GetIniInt(IniCommunicationSection, "COMPORT", &s.comPort);
        GetIniInt(IniCommunicationSection, "BAUDRATE", &s.baudIndex);
        GetIniText(IniCommunicationSection, "IP ADRESS", ServerNameLimit, &s.server);
        GetIniText(IniCommunicationSection, "PORT NUMBER", PortNumberLimit, &s.portNumber);
        if (GetIniInt(IniReconnectSection, IniReconnectTimeKey, &s.reconnectSeconds))
            s.reconnectSeconds = std::clamp(s.reconnectSeconds, 0, MaxReconnectSeconds);
        DisposeIniHandle();
    }
    return s;
}

bool WriteAndDisposeIniHandle(const std::string& path) {
    int written = Ini_WriteToFile(IniHandle, path.c_str());
    // The slot is freed even when the write fails.
    DisposeIniHandle();
    return written == IniOk;
}
