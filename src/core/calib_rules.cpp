/*
 * Calibration arithmetic with no device behind it. Frames are summed with AddToSums, turned into
 * averages by AveragesOf and then into three channel factors by ComputeFactors, while LargestValue
 * and NextPower drive the POWER bisection and the last two functions serve the manual assign and
 * the correction ratios.
 */
#include "core/calib_rules.h"

#include <algorithm>

void AddToSums(RawSums* sums, const DataFrame& frame, uint16_t rawDelta) {
    sums->red += frame.RawRed;
    sums->green += frame.RawGreen;
    sums->blue += frame.RawBlue;
    sums->delta += rawDelta;
}

RawAverages AveragesOf(const RawSums& sums) {
    // Divides by CalibrationFrames whatever number of frames was actually summed, so the caller
    // must add exactly 100 frames before asking for the averages.
    return {uint16_t(sums.red / CalibrationFrames), uint16_t(sums.green / CalibrationFrames),
            uint16_t(sums.blue / CalibrationFrames), uint16_t(sums.delta / CalibrationFrames)};
}

FactorResult ComputeFactors(const RawAverages& averages, uint16_t setValue, uint16_t maxDelta,
                            uint16_t factors[3]) {
    if (averages.delta > maxDelta)
        return FactorResult::DeltaTooHigh;
    uint32_t computed[3];
    int channel = 0;
    for (uint16_t average : {averages.red, averages.green, averages.blue}) {
        uint32_t divisor = std::max<uint32_t>(average, 1);
        // Example: set value 2000 and average 1000 give 2000 x 1024 / 1000 = 2048. An average of 0
        // becomes 2000 x 1024 = 2048000, which the next check refuses; the largest product, 65535
        // x 1024, still fits in 32 bits.
        computed[channel++] = uint32_t(setValue) * NeutralFactor / divisor;
    }
    if (*std::max_element(computed, computed + 3) > MaxFactor)
        return FactorResult::OutOfRange;
    // Reached only when all three factors are within MaxFactor, so a refusal leaves the caller's
    // previous factors as they were.
    std::copy(computed, computed + 3, factors);
    return FactorResult::Passed;
}

int LargestValue(const DataFrame& f) {
    return std::max({f.Red, f.Green, f.Blue, f.RawRed, f.RawGreen, f.RawBlue});
}

int NextPower(int power, int step, int largest, int target) {
    // Example: power 512 with step 256 gives 256 when the largest value is 3200 (target 3000
    // reached) and 768 when it is 2800. Power 900 with step 200 going up gives 1100, which is
    // capped at 1000.
    return std::min(largest >= target ? power - step : power + step, MaxPower);
}

bool RawWithinAssignLimit(const DataFrame& f) {
    return std::max({f.RawRed, f.RawGreen, f.RawBlue}) <= AssignLimit;
}

bool CorrectionRatio(int row3, int row2, double* ratio) {
    if (row2 == 0)
        return false;
    *ratio = double(row3) / double(row2);
    return true;
}
