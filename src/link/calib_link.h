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

// Order 102 into CalibrationFactors and OffsetValues; 1 or -1.
int ReadCalibration(SensorLink& link);
