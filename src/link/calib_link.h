// The sensor's calibration factors and offsets, read without a panel.
#pragma once
#include <cstdint>

#include "core/calib_rules.h"

class SensorLink;

// CF red, green, blue and offset red, green, blue as last read or sent; the
// boxes of CalibrationPage and OffsetPage are the master copies.
struct SensorFactorState {
    // CF red, green, blue and offset red, green, blue as last read or sent; the
    // boxes of CalibrationPage and OffsetPage are the master copies.
    uint16_t CalibrationFactors[3] = {NeutralFactor, NeutralFactor, NeutralFactor};
    uint16_t OffsetValues[3]{};
};
SensorFactorState& SensorFactors();

// Payload bytes of the replies to orders 102 and 103.
constexpr int CalibrationReplyBytes = 12;
constexpr int SelfCalibrationReplyBytes = 10;

// Order 102 into CalibrationFactors and OffsetValues; 1 or -1. A reply
// shorter than its payload fails and changes nothing.
int ReadCalibration(SensorLink& link);
// 1 when the last reply carries at least `bytes` payload bytes; otherwise
// the failure is reported and -1 returned.
int CheckReplyLength(SensorLink& link, int bytes);
