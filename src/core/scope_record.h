// The scope record and cycle time on plain numbers: payload unrolling, digital
// lanes, cycle time and the display precisions. No I/O.
#pragma once
#include <cstdint>

constexpr int ScopeSamples = 128;
constexpr int ScopeTraces = 4;                           // red, green, blue, digital word
constexpr int ScopeLanes = 6;                            // digital lanes on the digital graph
constexpr int ScopePacketPayload = 2 * ScopeSamples + 2; // ring, trigger index
constexpr int ScopeSettingsLength = 10;

enum ScopeTriggerMode : uint16_t {
    TriggerSingleShot = 0,
    TriggerRisingEdge = 1,
    TriggerFallingEdge = 2,
    TriggerInternalColor0 = 3,
    TriggerExternalIn0 = 4,
};

struct ScopeSettingsRec {
    uint16_t triggerLevel = 0;
    uint16_t triggerMode = 0;
    uint16_t preTrigger = 0;
    uint16_t scanRate = 1;
    uint16_t recordedSignal = 0;
};

// The 10 request bytes of a scan start, in wire order.
void PutScopeSettings(const ScopeSettingsRec& settings, uint8_t* out);

// Ring entry shown first: 0 in SINGLE SHOT, else the entry pre-trigger samples
// before the trigger, so the trigger sample lands at x = pre-trigger count.
int ScopeUnrollStart(int triggerMode, int triggerIndex, int preTrigger);

// Unrolls one 258-byte packet payload (ring, then trigger index) into samples.
void UnrollScopePacket(const uint8_t* payload, int triggerMode, int preTrigger,
                       uint16_t samples[ScopeSamples]);

// Lane l of the digital graph (0 to 5) from the digital word: bits 4, 3, 2, 1, 0
// at 0/1, 2/3, 4/5, 6/7, 8/9, and bit 5 at 10/11.
void DigitalLanes(const uint16_t word[ScopeSamples], double lanes[ScopeLanes][ScopeSamples]);

// Cycle time in ms from the order-105 reply, T = A / (B * 0.01); 0 when B is 0.
double CycleTimeMs(int32_t a, int32_t b);
// Scan frequency in Hz shown beside T: 1000 / T, or T itself when T is not above 0.
double ScanFrequency(double cycleMs);

int CycleTimeDigits(double cycleMs);
int FrequencyDigits(double cycleMs);
int DeltaXDigits(double deltaXMs);

// Cursor differences: whole samples times the time per sample; whole digits.
double ScopeDeltaX(double x1, double x2, double timeBaseMs, int scanRate);
int ScopeDeltaY(double y1, double y2);
