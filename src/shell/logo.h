// The logo and info texts of the main window.
#pragma once
#include <string>

void ShowInfoText(const std::string& text, int withTooltip, int left, int top, int pointSize,
                  int backColour, int textColour);
void ShowLogo();
