// The panel settings file, the file paths it keeps, and the file checks and
// dialogs every INI file of the tool shares.
#pragma once
#include <string>

#include "link/ini_general.h"
#include "platform/popup.h"

// The FILE TYPE: and SCOPE VERSION: checks of IniHandle; on a mismatch the
// user is asked whether to proceed. False when they refuse.
bool AcceptFileKind(const char* fileType, const char* otherTypeQuestion);
// Writes IniHandle to path and disposes of it; true when the file was written.
bool WriteAndDisposeIniHandle(const std::string& path);

extern std::string ParameterFilePath, RecordFilePath, HardwareFilePath, TableAttributesFilePath;

void LoadPanelSettings();
void StorePanelSettings();
void GetConnectionSettingsFromFile();

// The file dialog of an INI file, starting in the folder of *path; a chosen
// path replaces *path. Returns what FileSelectPopup returns.
int SelectIniFile(std::string* path, const char* defaultName, const char* title, FileMode mode);
