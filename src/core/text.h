// Texts that must fit on one line, such as a status line or a message on stderr.
#pragma once
#include <ctime>
#include <string>

// The text with its line breaks and tabs as blanks, runs of blanks as one, trimmed:
// the sensor's and the file reader's texts come in lines.
std::string OneLine(const std::string& text);

// The local time of day of `t`, "HH:MM:SS".
std::string TimeOfDay(std::time_t t);
