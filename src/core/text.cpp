#include "core/text.h"

std::string OneLine(const std::string& text) {
    std::string line;
    for (char c : text) {
        char d = (c == '\n' || c == '\r' || c == '\t') ? ' ' : c;
        if (d != ' ' || (!line.empty() && line.back() != ' '))
            line += d;
    }
    while (!line.empty() && line.back() == ' ')
        line.pop_back();
    return line;
}
