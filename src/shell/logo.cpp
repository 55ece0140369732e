/*
 * Puts text messages on the main panel, optionally with the full version as tooltip; ShowLogo
 * places the title text.
 */
#include "shell/logo.h"

#include "platform/ui.h"
#include "shell/shell.h"

void ShowInfoText(const std::string& text, int withTooltip, int left, int top, int pointSize,
                  int backColour, int textColour) {
    // NewTextMsg takes top before left, so the two arguments change places here.
    NewTextMsg(Panels().MainPanel, text, top, left, pointSize, backColour, textColour,
               withTooltip ? "KANDELO4 QVX Scope V1.1.3" : "");
}

void ShowLogo() {
    ShowInfoText("KANDELO4 QVX Scope V1.1", 1, 270, 20, 22, 0xFFFFFF, 0);
}
