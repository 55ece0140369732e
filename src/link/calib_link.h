// The sensor's calibration factors and offsets, read without a panel.
#pragma once
#include <cstdint>

class SensorLink;

// CF red, green, blue and offset red, green, blue as last read or sent; the
// boxes of CalibrationPage and OffsetPage are the master copies.
extern uint16_t CalibrationFactors[3];
extern uint16_t OffsetValues[3];

// Order 102 into CalibrationFactors and OffsetValues; 1 or -1.
int ReadCalibration(SensorLink& link);
