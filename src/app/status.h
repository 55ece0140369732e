// The STATUS box on the connection page: a shift's messages, each line that
// starts in it dated with the time of day.
#pragma once
#include <string>

// Appends `text`; where it begins a line, the time of day ("HH:MM:SS ") comes first.
void ReportStatus(const std::string& text);
