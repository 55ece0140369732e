// The tool's settings beside the panels (folders, files last used, PANEL
// ID), and the file checks and dialogs every INI file of the tool shares.
#pragma once
#include <string>

#include "link/ini_general.h"
#include "platform/popup.h"

// What the panel settings file keeps beside the panels: the folder of the
// tool's files, the settings file in it, the files last chosen and the
// PANEL ID.
struct ToolSettingsState {
    // The folder of the tool's files and the panel settings file in it.
    std::string ProjectDir{};
    std::string PanelSettingsPath{};
    // The files last chosen, kept in the panel settings file.
    std::string ParameterFilePath{};
    std::string RecordFilePath{};
    std::string HardwareFilePath{};
    std::string TableAttributesFilePath{};
    // The name the operator gives the sensor (PANEL ID), shown wherever the
    // sensor is named.
    std::string PanelId{};
};
ToolSettingsState& ToolSettings();

// The FILE TYPE: and SCOPE VERSION: checks of IniHandle; on a mismatch the
// user is asked whether to proceed. False when they refuse.
bool AcceptFileKind(const char* fileType, const char* otherTypeQuestion);
// The file dialog of an INI file, starting in the folder of *path; a chosen
// path replaces *path. Returns what FileSelectPopup returns.
int SelectIniFile(std::string* path, const char* defaultName, const char* title, FileMode mode);
