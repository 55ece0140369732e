/*
 * Reads the sensor's firmware identification text and keeps the connection page's small lists and
 * fields. The id is cut into four tokens, and the first two are rejoined with a dot and compared
 * with ExpectedFirmware. Server entries are kept most recent first, and the port text is reduced
 * to a number.
 */
#include "core/identify.h"

#include <algorithm>
#include <cctype>

namespace {

// One step of a strtok-like scan over `text` from `pos`.
std::string NextToken(const std::string& text, size_t& pos, const char* delimiters) {
    pos = std::min(text.find_first_not_of(delimiters, pos), text.size());
    size_t end = std::min(text.find_first_of(delimiters, pos), text.size());
    std::string token = text.substr(pos, end - pos);
    // When no delimiter follows, the token is the rest of the text and pos stops at the end, so
    // later tokens come back empty. Example: "A.B.C D" gives A, B, C and then D.
    pos = end < text.size() ? end + 1 : end;
    return token;
}

} // namespace

std::array<std::string, 4> SplitFirmwareId(const std::string& firmwareId) {
    size_t pos = 0;
    std::array<std::string, 4> tokens;
    tokens[0] = NextToken(firmwareId, pos, ".");
    tokens[1] = NextToken(firmwareId, pos, ".");
    tokens[2] = NextToken(firmwareId, pos, " ");
    tokens[3] = firmwareId.substr(pos);
    return tokens;
}

FirmwareCheck CheckFirmwareId(const std::string& firmwareId) {
    auto t = SplitFirmwareId(firmwareId);
    std::string found = t[0] + "." + t[1];
    // Acceptance needs exact equality with ExpectedFirmware; the display text appends the fourth
    // token without a separator.
    return {found == ExpectedFirmware, found, found + t[3]};
}

std::string FirmwareIdFromPayload(const unsigned char* payload, int length) {
    int n = std::min(length, 72);
    // A payload with no zero byte is cut at 72 bytes or at its length, whichever is smaller.
    const unsigned char* end = std::find(payload, payload + n, 0);
    return std::string(payload, end);
}

void ServerListInsert(std::vector<std::string>& list, const std::string& entry) {
    // Removing every copy first keeps each entry in the list only once after it moves to the top.
    list.erase(std::remove(list.begin(), list.end(), entry), list.end());
    list.insert(list.begin(), entry);
    if (list.size() > size_t(ServerListLimit))
        list.resize(ServerListLimit);
}

int PortNumberFromText(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    long value = 0;
    // Digits stop being read once the value reaches 100000, which keeps long runs from
    // overflowing: "123456789" gives 123456. A sign is not accepted, so "-5" gives 0.
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])) && value < 100000;
         ++i)
        value = value * 10 + (text[i] - '0');
    return int(value);
}
