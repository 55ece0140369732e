/*
 * Flattens text to one line and formats local time of day.
 */
#include "core/text.h"

std::string OneLine(const std::string& text) {
    std::string line;
    for (char c : text) {
        char d = (c == '\n' || c == '\r' || c == '\t') ? ' ' : c;
        // A blank is kept only after a non-blank, so leading blanks and repeats drop.
        if (d != ' ' || (!line.empty() && line.back() != ' '))
            line += d;
    }
    while (!line.empty() && line.back() == ' ')
        line.pop_back();
    return line;
}

std::string TimeOfDay(std::time_t t) {
    std::tm local{};
    localtime_r(&t, &local);
    char text[16];
    std::strftime(text, sizeof text, "%H:%M:%S", &local);
    return text;
}
