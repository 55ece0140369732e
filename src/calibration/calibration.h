// Calibration factors and offsets of the sensor.
#pragma once
#include <cstdint>

// CF red, green, blue; 1024 is the factor 1.0.
extern uint16_t CalibrationFactors[3];
// Offset red, green, blue.
extern uint16_t OffsetValues[3];

// Order 102: on success keeps the six values and shows the factors on
// CalibrationPage and the offsets on OffsetPage; 1 or -1, nothing changes on
// failure.
int GetCF();
// The values the factor and offset boxes show now.
void TakeCalibrationFromPanels();
