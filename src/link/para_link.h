// The parameter set between a set of the sensor and the working copy
// (ParameterRecord, TeachTable), with no panel involved: the tool's SEND and
// GET and the command-line companion share it.
#pragma once
#include <cstdint>

#include "core/para_record.h"

// The working copy of the set the panels show (the panels are the master) and
// what the last write to the sensor reported.
class SensorLink;

struct WorkingSetState {
    // The working copy of the set the panels show; the panels are the master.
    ParaBlock ParameterRecord{};
    TeachRow TeachTable[TeachRows]{};
    // Values the sensor reset to defaults in the last write (RespArg of order 1).
    int PlausibilityResets{};
};
WorkingSetState& WorkingSet();

enum ParaMemoryKind : uint16_t { MemoryRam = 1, MemoryEeprom = 2, MemoryFile = 3 };

// Writes the working copy into `set` (0 or 1); with EEPROM the sensor then
// stores RAM into its EEPROM. A sensor that reset values to defaults is
// reported like a link failure and the transfer goes on. 1 or -1 after the
// failure was reported.
int WriteParaSet(SensorLink& link, uint16_t set, uint16_t memory);
// Reads `set` into the working copy; with EEPROM the sensor first loads its
// EEPROM into RAM. The working copy changes only once all three blocks
// arrived. 1 or -1 after the failure was reported.
int ReadParaSet(SensorLink& link, uint16_t set, uint16_t memory);
// After a write order: a sensor that reset RespArg values to their defaults is
// reported through SetTimeout like a link failure.
void ReportRamPlausibility(SensorLink& link);
