// How the panels name and show the values of a parameter set: the label of
// each parameter and the text a ring shows for its codes, for printouts that
// have no panel to ask.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/para_record.h"

struct ParaRingText {
    uint16_t code;
    const char* text;
};

struct ParaLabel {
    ParaField field;
    const char* label;
    std::vector<ParaRingText> ring{}; // empty: the panel shows the number
    bool correctionFactor = false;    // shown as the factor the sensor keeps x 128
};

// In panel order: the PARAMETER page, COLOR GROUP, the double parameters.
const std::vector<ParaLabel>& ParaLabels();
using TeachTitles = const char* const[TeachCells];
// The TEACH TABLE's column titles for CALCULATION MODE, or THD in THD RGB.
const TeachTitles& TeachColumnTitles(uint16_t calculationMode, uint16_t evaluationMode);

// The ring's text for a known code, the factor of a correction value, the
// number otherwise.
std::string ParaValueText(const ParaLabel& label, uint16_t value);
