// The panel settings file, the file paths it keeps, and the INI document
// slot that every file routine fills and disposes of.
#pragma once
#include <string>

#include "platform/ini.h"

// The document of the file operation in progress; null between operations.
extern IniDoc IniHandle;

// Every INI file of the tool begins with GENERAL INFO naming its kind and
// the tool's version.
constexpr const char* IniGeneralInfo = "GENERAL INFO";
constexpr const char* IniFileTypeKey = "FILE TYPE:";
constexpr const char* IniScopeVersionKey = "SCOPE VERSION:";
constexpr const char* ScopeVersionText = "KANDELO4 QVX Scope V1.1";
// Puts FILE TYPE: and SCOPE VERSION: into IniHandle.
void PutGeneralInfo(const char* fileType);
// A GENERAL INFO text of IniHandle as the file checks compare it; empty when missing.
std::string GetGeneralInfoText(const char* key);

extern std::string ParameterFilePath, RecordFilePath, HardwareFilePath, TableAttributesFilePath;

void LoadPanelSettings();
void StorePanelSettings();
void GetConnectionSettingsFromFile();

// Starting folder of a file dialog: the folder of a file path, or the path
// itself when it names a folder.
std::string DialogFolder(const std::string& path);
