// Parameter sets held apart from the working copy, so that two sources (sensor
// RAM, sensor EEPROM, a parameter file) can be set side by side without the
// panels noticing; and the sensor's EEPROM read without losing its RAM.
#pragma once
#include <cstdint>
#include <vector>

#include "core/para_record.h"
#include "link/param_doc.h"

class SensorLink;

struct ParaSetImage {
    ParaBlock para{};
    TeachRow teach[TeachRows]{};
};

inline std::vector<ParaDifference> CompareParaSets(const ParaSetImage& first,
                                                   const ParaSetImage& second) {
    return CompareParaSets(first.para, first.teach, second.para, second.teach);
}

// Orders 2 and 1 for the three blocks of `set` in the sensor's RAM; 1 or -1
// after the failure was reported. A write adds the sensor's plausibility resets
// to *resets.
int ReadParaSetImage(SensorLink& link, uint16_t set, ParaSetImage* image);
int WriteParaSetImage(SensorLink& link, uint16_t set, const ParaSetImage& image, int* resets);

// Order 3: the sensor stores both sets of its RAM in its EEPROM. 1 or -1.
int StoreRamInEeprom(SensorLink& link);

// Order 4; a sensor that reset EEPROM values to defaults is a notice only.
int LoadEepromIntoRam(SensorLink& link);

// Order 4 overwrites both sets in RAM, so both are read before it and written
// back after it.
inline constexpr const char* RamHoldsEepromText =
    "THE FORMER RAM COULD NOT BE WRITTEN BACK: THE SENSOR'S RAM NOW HOLDS THE EEPROM SET.";

// Reads `set` from RAM into *ram and from EEPROM into *eeprom and leaves RAM as
// it was. 1, or -1 after a reported failure; *ramHoldsEeprom then says whether
// the write-back failed, leaving the sensor working with its EEPROM sets.
int ReadEepromKeepingRam(SensorLink& link, uint16_t set, ParaSetImage* ram, ParaSetImage* eeprom,
                         bool* ramHoldsEeprom);
