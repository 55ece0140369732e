// The arithmetic of the calibration subsystem: white-calibration averages and
// factors, the POWER bisection and the correction ratios of the double
// parameters. No panel, no sensor.
#pragma once
#include <cstdint>

#include "core/data_frame.h"

constexpr int CalibrationFrames = 100;
constexpr uint32_t NeutralFactor = 1024;
constexpr uint32_t MaxFactor = 4096;

// Four 32-bit sums over the frames of one calculation.
struct RawSums {
    int32_t red = 0, green = 0, blue = 0;
    uint32_t delta = 0;
};
void AddToSums(RawSums* sums, const DataFrame& frame, uint16_t rawDelta);

// Each sum divided by the frame count, truncated toward zero, kept in 16 bits.
struct RawAverages {
    uint16_t red, green, blue, delta;
};
RawAverages AveragesOf(const RawSums& sums);

enum class FactorResult { Passed, DeltaTooHigh, OutOfRange };
// factor = set value x 1024 / average, an average of 0 counting as 1. Refused
// when the average delta exceeds maxDelta or a factor exceeds 4096; factors
// is written only when the result is Passed.
FactorResult ComputeFactors(const RawAverages& averages, uint16_t setValue, uint16_t maxDelta,
                            uint16_t factors[3]);

// The double-parameter search aims the largest value of a frame at this.
constexpr int SearchTarget = 3000;
// The manual assign refuses raw values above this.
constexpr int AssignLimit = 3500;
constexpr int MaxPower = 1000;
constexpr int PowerSearchStart = 512;

// Largest of the calibrated and the raw channels.
int LargestValue(const DataFrame& frame);
// One bisection step: down when the target is reached, up otherwise, never
// above MaxPower.
int NextPower(int power, int step, int largest, int target);
bool RawWithinAssignLimit(const DataFrame& frame);
// row3 / row2 in floating point; false (ratio untouched) when row2 is 0.
bool CorrectionRatio(int row3, int row2, double* ratio);
