// The panel settings file, the file paths it keeps, and the INI document
// slot that every file routine fills and disposes of.
#pragma once
#include <string>

#include "platform/ini.h"

// The document of the file operation in progress; null between operations.
extern IniDoc IniHandle;

extern std::string ParameterFilePath, RecordFilePath, HardwareFilePath, TableAttributesFilePath;

void LoadPanelSettings();
void StorePanelSettings();
void GetConnectionSettingsFromFile();

// Starting folder of a file dialog: the folder of a file path, or the path
// itself when it names a folder.
std::string DialogFolder(const std::string& path);
