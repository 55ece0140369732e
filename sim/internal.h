// Pieces of the virtual sensor shared between its source files.
#pragma once
#include "sim/sim.h"

#include <string>

namespace sim {

struct ScanResult {
    Reading reading;
    Evaluation eval;
    bool triggered;
    int temperature;
};

// The parameter set the sensor works with now (TRIGGER PARA switches by IN0).
ParamSet& ActiveSet(Sim& s);

// One scan of the sensor at s.now: measure, keep extremes, evaluate, apply the trigger hold.
ScanResult Scan(Sim& s);

std::string MakeFrame(uint8_t kind, uint16_t argument, const uint8_t* payload, int length);

// Queues bytes behind what is queued; a paced line adds the request's and the reply's
// transfer time.
void QueueBytes(Sim& s, std::string bytes, double base, int requestLength, double delay,
                bool closeAfter);

// Queues a frame the sensor sends on its own, damaged when a stream fault is due.
void QueueStreamFrame(Sim& s, std::string bytes);

// Scene, IN0 edges and the scope up to now.
void AdvanceLive(Sim& s, double now);
double NextLiveEvent(const Sim& s, double now);
void ApplyIn0(Sim& s, bool high);
void StartScope(Sim& s, const uint8_t* settings);

// Wire layouts (little-endian) of the parameter block and teach-table halves.
void PutParams(const ParamSet& set, uint8_t* out);
void GetParams(ParamSet& set, const uint8_t* in);
void PutRows(const ParamSet& set, int firstRow, uint8_t* out);
void GetRows(ParamSet& set, int firstRow, const uint8_t* in);

// Plausibility check of a whole set; returns the number of values replaced.
int CheckSet(const Sim& s, ParamSet& set);

// Notes a fault with its time in the bounded fault log.
void LogFault(Sim& s, double time, const std::string& kind, double seconds);
// Injects the random faults due up to now.
void AdvanceChaos(Sim& s, double now);

// One scan from the replayed record file's line due at s.now.
ScanResult ReplayScan(Sim& s);

void InitMemories(Sim& s);
void SaveEeprom(const Sim& s);
void HardwareInfo(const Sim& s, uint8_t* out);

} // namespace sim
