/*
 * Turns scope and cycle-time replies into plain numbers: settings to wire bytes, a sample ring
 * rotated to display order, stacked digital lanes, and cycle time, frequency and their display
 * precisions. No function keeps state.
 */
#include "core/scope_record.h"

#include "core/frame.h"

#include <cmath>
#include <cstdlib>

// Writes the five fields two bytes apart, at offsets 0 to 8.
void PutScopeSettings(const ScopeSettingsRec& settings, uint8_t* out) {
    PutU16(out, settings.triggerLevel);
    PutU16(out + 2, settings.triggerMode);
    PutU16(out + 4, settings.preTrigger);
    PutU16(out + 6, settings.scanRate);
    PutU16(out + 8, settings.recordedSignal);
}

int ScopeUnrollStart(int triggerMode, int triggerIndex, int preTrigger) {
    if (triggerMode == TriggerSingleShot)
        return 0;
    // Example: trigger 10, pre-trigger 30 gives (10 + 128 - 30) % 128 = 108.
    int start = (triggerIndex + ScopeSamples - preTrigger) % ScopeSamples;
    return start < 0 ? start + ScopeSamples : start;
}

void UnrollScopePacket(const uint8_t* payload, int triggerMode, int preTrigger,
                       uint16_t samples[ScopeSamples]) {
    // The trigger index follows the 128 two-byte ring entries, at byte 256.
    int triggerIndex = GetU16(payload + 2 * ScopeSamples);
    int start = ScopeUnrollStart(triggerMode, triggerIndex, preTrigger);
    for (int i = 0; i < ScopeSamples; ++i)
        samples[i] = GetU16(payload + 2 * ((start + i) % ScopeSamples));
}

void DigitalLanes(const uint16_t word[ScopeSamples], double lanes[ScopeLanes][ScopeSamples]) {
    static const int LaneBit[ScopeLanes] = {4, 3, 2, 1, 0, 5};
    for (int lane = 0; lane < ScopeLanes; ++lane)
        for (int i = 0; i < ScopeSamples; ++i)
            lanes[lane][i] = 2 * lane + ((word[i] >> LaneBit[lane]) & 1);
}

double CycleTimeMs(int32_t a, int32_t b) {
    // A sensor that counted no scans has no cycle time to show.
    if (b == 0)
        return 0;
    return double(a) / (double(b) * 0.01);
}

double ScanFrequency(double cycleMs) {
    return cycleMs > 0 ? 1000.0 / cycleMs : cycleMs;
}

int CycleTimeDigits(double cycleMs) {
    return cycleMs > 1000 ? 0 : cycleMs > 1 ? 1 : 2;
}

int FrequencyDigits(double cycleMs) {
    return cycleMs > 10000 ? 6 : cycleMs > 1 ? 3 : 0;
}

int DeltaXDigits(double deltaXMs) {
    return deltaXMs > 1000 ? 0 : deltaXMs > 1 ? 3 : 6;
}

double ScopeDeltaX(double x1, double x2, double timeBaseMs, int scanRate) {
    // Only whole samples count: x1 = 3.7, x2 = 1.2 gives 2.
    double dx = std::trunc(std::fabs(x1 - x2));
    return dx * timeBaseMs * scanRate;
}

int ScopeDeltaY(double y1, double y2) {
    return std::abs(int(std::trunc(y1)) - int(std::trunc(y2)));
}
