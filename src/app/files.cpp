/*
 * Keeps the tool's settings in one function-local static, created on first use, and holds the
 * checks and the file dialog that every INI file of the tool goes through.
 */
#include "app/files.h"

ToolSettingsState& ToolSettings() {
    static ToolSettingsState state;
    return state;
}

bool AcceptFileKind(const char* fileType, const char* otherTypeQuestion) {
    const char* const otherVersion =
        "Selected file and scope version do not match! \nDo you want to proceed anyway?";
    // The popup only appears when the stored text differs; an answer of 1 from ConfirmPopup
    // accepts the mismatch.
    auto accepted = [](const char* key, const char* expected, const char* question) {
        return GetGeneralInfoText(key) == expected ||
               ConfirmPopup("ATTENTION!", question, ConfirmDefault::No) == 1;
    };
    // The && stops early, so a refused file type means the version is neither checked nor asked
    // about.
    return accepted(IniFileTypeKey, fileType, otherTypeQuestion) &&
           accepted(IniScopeVersionKey, ScopeVersionText, otherVersion);
}

int SelectIniFile(std::string* path, const char* defaultName, const char* title, FileMode mode) {
    std::string chosenPath;
    int chosen =
        FileSelectPopup(DialogFolder(*path), defaultName, "*.ini", title, mode, &chosenPath);
    // Only a positive result replaces *path, so a cancelled dialog keeps the old path.
    if (chosen > 0)
        *path = chosenPath;
    return chosen;
}
