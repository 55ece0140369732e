// Pure rules of the connection page: the firmware check, the server list,
// the port-number text.
#pragma once
#include <array>
#include <string>
#include <vector>

// The text every accepted firmware starts with.
inline constexpr const char* ExpectedFirmware = "KANDELO4 QVX V1.1";

// Four tokens: up to ".", up to the next ".", up to the next blank, the rest;
// each after skipping a run of its own delimiter.
std::array<std::string, 4> SplitFirmwareId(const std::string& firmwareId);

struct FirmwareCheck {
    bool accepted;
    std::string found;   // token 1 + "." + token 2
    std::string display; // found + token 4
};
FirmwareCheck CheckFirmwareId(const std::string& firmwareId);

// Text of an order-7 payload: up to the first zero byte, at most 72 bytes.
std::string FirmwareIdFromPayload(const unsigned char* payload, int length);

// Most-recently-used list of at most 10 servers; `entry` goes to the top.
void ServerListInsert(std::vector<std::string>& list, const std::string& entry);
constexpr int ServerListLimit = 10;

// Decimal value of the leading digits; 0 when there are none.
int PortNumberFromText(const std::string& text);
