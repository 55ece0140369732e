// The hardware information file's document: a snapshot of the connected
// sensor for support cases.
#pragma once
#include <cstdint>
#include <string>

class SensorLink;

// The order-194 payload as 256 little-endian words of four hexadecimal
// digits each; words beyond length read as zero.
std::string HardwareInfoText(const uint8_t* payload, int length);
// Order 194 as that text; 1 or -1 after the failure was reported.
int ReadHardwareInfo(SensorLink& link, std::string* data);
// The file from the working copy, CalibrationFactors and OffsetValues;
// through a temporary file, true when it was written.
bool WriteHardwareInfoFile(const std::string& path, const std::string& firmwareId,
                           const std::string& data);
