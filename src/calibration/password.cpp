/*
 * Guards the offset page with a password. A right double click on the calibration page's
 * decoration clears the field and opens the popup. Enter compares the typed text, and on a match
 * the offset tab is made visible and active and the popup is removed. A command-line path sets a
 * new password and stores its hash, asking twice only when input comes from a terminal.
 */
#include "calibration/password.h"
#include "app/files.h"
#include "app/panels.h"
#include "calibration/access.h"
#include "platform/console.h"
#include "ui/ids.h"

#include <cstdio>
#include <string>

void InitPasswordField() {
    MakePasswordCtrl(Panels().PasswordPanel, PW_FIELD, AccessPasswordLimit, '*');
}

int SetPasswordCommand() {
    std::string password, again, why;
    // Piped input is read once; only interactive entry must be repeated for comparison.
    if (!ReadSecretLine("New password for the offset page: ", &password) ||
        (StandardInputIsTerminal() && !ReadSecretLine("Once more: ", &again))) {
        std::fprintf(stderr, "No password was read.\n");
        return 1;
    }
    if (StandardInputIsTerminal() && again != password) {
        std::fprintf(stderr, "The two entries differ; the password is unchanged.\n");
        return 1;
    }
    // On refusal, why holds the reason, which is printed before the note that nothing changed.
    if (SetAccessPassword(password, &why) != 0) {
        std::fprintf(stderr, "%s The password is unchanged.\n", why.c_str());
        return 1;
    }
    std::printf("The password hash was stored in %s\n", ToolSettings().PanelSettingsPath.c_str());
    return 0;
}

int CBF_DecoCalibrate1(int, int, Ev event, void*, int, int) {
    if (event == Ev::RightDoubleClick) {
        // Cleared first, so a previous entry never reappears.
        SetCtrlVal(Panels().PasswordPanel, PW_FIELD, "");
        InstallPopup(Panels().PasswordPanel);
    }
    return 0;
}

// The typed text leaves the field as soon as it was compared.
int CBF_StringEnterPW(int panel, int control, Ev event, void*, int, int) {
    if (event != Ev::Commit)
        return 0;
    std::string typed;
    GetCtrlVal(panel, control, &typed);
    SetCtrlVal(panel, control, "");
    // Failure keeps the popup open for another try.
    if (!AccessPasswordMatches(typed)) {
        MessagePopup("ATTENTION!", "Wrong password. \nPlease try again.");
        return 0;
    }
    SetTabPageVisible(Panels().MainPanel, MAIN_TAB, TAB_OFFSET, true);
    SetActiveTabPage(Panels().MainPanel, MAIN_TAB, TAB_OFFSET);
    RemovePopup(panel);
    return 0;
}

int CBF_PASSWORDP(int panel, int, Ev event, void*, int, int) {
    if (event == Ev::Close)
        RemovePopup(panel);
    return 0;
}
