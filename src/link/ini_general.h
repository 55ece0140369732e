// The INI document slot that every file routine fills and disposes of, and
// the GENERAL INFO lines every file of the tool begins with.
#pragma once
#include <string>

#include "core/ini.h"

// The document of the file operation in progress; null between operations.
extern IniDoc IniHandle;

// Every INI file of the tool begins with GENERAL INFO naming its kind and
// the tool's version.
constexpr const char* IniGeneralInfo = "GENERAL INFO";
constexpr const char* IniFileTypeKey = "FILE TYPE:";
constexpr const char* IniScopeVersionKey = "SCOPE VERSION:";
constexpr const char* ScopeVersionText = "KANDELO4 QVX Scope V1.1";
constexpr const char* PanelSettingsType = "Panel Settings";
constexpr const char* IniCommunicationSection = "COMMUNICATION SETTINGS";
// A section of its own, so that older programs reading the file skip it.
constexpr const char* IniReconnectSection = "RECONNECT";
constexpr const char* IniReconnectTimeKey = "RECONNECT TIME";
constexpr int DefaultReconnectSeconds = 60;
constexpr int MaxReconnectSeconds = 86400;
// Puts FILE TYPE: and SCOPE VERSION: into IniHandle.
void PutGeneralInfo(const char* fileType);
// A GENERAL INFO text of IniHandle as the file checks compare it; empty when missing.
std::string GetGeneralInfoText(const char* key);
void DisposeIniHandle();
// Writes IniHandle to path and disposes of it; true when the file was written.
bool WriteAndDisposeIniHandle(const std::string& path);

// Look-ups in IniHandle; false when the item is missing or invalid. A text
// is cut to `limit` bytes.
bool GetIniText(const char* section, const char* key, size_t limit, std::string* text);
bool GetIniInt(const char* section, const char* key, int* value);
// Reads a panel settings file into IniHandle; true when it exists and is of
// that type (otherwise IniHandle is null again).
bool OpenSettingsFile(const std::string& path);

struct ConnectionSettings {
    int kind = 0;
    int comPort = 1;
    int baudIndex = 4;
    std::string server;
    std::string portNumber = "5000";
    int reconnectSeconds = DefaultReconnectSeconds; // 0: a lost link ends the loop
};
// The connection settings of a panel settings file; defaults for what is missing.
ConnectionSettings ReadConnectionSettings(const std::string& path);

// Starting folder of a file dialog: the folder of a file path, or the path
// itself when it names a folder.
std::string DialogFolder(const std::string& path);
