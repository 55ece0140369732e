/*
 * Gives printouts the names and value texts the panels show. A static table pairs each ParaBlock
 * field with its label and, where the panel uses a ring, with a list of codes and texts.
 * ParaValueText turns a stored code into the text for one label. TeachColumnTitles picks one row
 * of a fixed title table from the calculation and evaluation modes.
 */
#include "core/para_labels.h"

#include <algorithm>
#include <cstdio>

namespace {
// By CALCULATION MODE, the last row for EVALUATION MODE THD RGB.
const char* const Titles[5][TeachCells] = {
    {"X", "Y", "CTO", "INT", "ITO", "DP"}, {"s", "i", "siTO", "M", "MTO", "DP"},
    {"X", "Y", "INT", "TOL", "", "DP"},    {"s", "i", "M", "TOL", "", "DP"},
    {"THD", "", "", "", "", ""},
};
// Row 4 of Titles is used whenever EVALUATION MODE is THD RGB, whatever the calculation mode is.
constexpr int ThdTitles = 4;
} // namespace

const TeachTitles& TeachColumnTitles(uint16_t calculationMode, uint16_t evaluationMode) {
    // Calculation modes above CalcSiM3D are clamped to row 3, so an unknown code still indexes
    // inside Titles. For example, mode 7 gives the s i M 3D titles.
    int mode = evaluationMode == EvalThdRgb ? ThdTitles : std::min<int>(calculationMode, CalcSiM3D);
    return Titles[mode];
}

const std::vector<ParaLabel>& ParaLabels() {
    using B = ParaBlock;
    // Built once on the first call and returned by reference afterwards. Its order is panel order,
    // not the ParaBlockOrder wire order. Rings are searched by code, so entry order only matters
    // for reading; LED MODE lists code 3 before code 2.
    static const std::vector<ParaLabel> labels = {
        {&B::Power, "POWER"},
        {&B::PowerMode, "POWER MODE", {{0, "STAT"}, {1, "DYN"}, {2, "DOUBLE"}}},
        {&B::LedMode, "LED MODE", {{0, "DC"}, {1, "AC"}, {3, "PULSE"}, {2, "OFF"}}},
        {&B::Gain,
         "GAIN",
         {{1, "AMP1"},
          {2, "AMP2"},
          {3, "AMP3"},
          {4, "AMP4"},
          {5, "AMP5"},
          {6, "AMP6"},
          {7, "AMP7"},
          {8, "AMP8"}}},
        {&B::Integral, "INTEGRAL"},
        {&B::Average, "AVERAGE"},
        {&B::DynWinLo, "DYN WIN LO"},
        {&B::DynWinHi, "DYN WIN HI"},
        {&B::EvaluationMode,
         "EVALUATION MODE",
         {{0, "FIRST HIT"}, {1, "BEST HIT"}, {2, "MIN DIST"}, {3, "COL5"}, {4, "THD RGB"}}},
        {&B::CalculationMode,
         "CALCULATION MODE",
         {{0, "X Y INT - 2D"}, {1, "s i   M - 2D"}, {2, "X Y INT - 3D"}, {3, "s i   M - 3D"}}},
        {&B::MaxVecNo, "MAX VEC NO"},
        {&B::DigitalOutmode,
         "DIGITAL OUTMODE",
         {{0, "DIRECT LO"}, {1, "DIRECT HI"}, {2, "BINARY HI"}, {3, "BINARY LO"}}},
        {&B::IntLim, "INTLIM"},
        {&B::Trigger,
         "TRIGGER",
         {{0, "CONT"},
          {1, "SELF"},
          {2, "EXT1"},
          {3, "EXT2"},
          {4, "EXT3"},
          {5, "TRANS"},
          {6, "PARA"}}},
        {&B::ExternTeach, "EXTERN TEACH", {{0, "OFF"}, {1, "ON"}, {2, "STAT1"}, {3, "DYN1"}}},
        {&B::HoldFail, "HOLD FAIL"},
        {&B::ColorGroup, "COLOR GROUP", {{0, "OFF"}, {1, "ON"}}},
        {&B::DpPower1, "DOUBLE PARA POWER1"},
        {&B::DpGain1, "DOUBLE PARA GAIN1"},
        {&B::DpIntegral1, "DOUBLE PARA INTEGRAL1"},
        {&B::DpPower2, "DOUBLE PARA POWER2"},
        {&B::DpGain2, "DOUBLE PARA GAIN2"},
        {&B::DpIntegral2, "DOUBLE PARA INTEGRAL2"},
        {&B::CorrectionX, "CORRECTION VALUE RED", {}, true},
        {&B::CorrectionY, "CORRECTION VALUE GREEN", {}, true},
        {&B::CorrectionZ, "CORRECTION VALUE BLUE", {}, true},
    };
    return labels;
}

std::string ParaValueText(const ParaLabel& label, uint16_t value) {
    // A ring match is tried first. Codes missing from their ring fall through to the factor or the
    // plain number.
    for (const ParaRingText& item : label.ring)
        if (item.code == value)
            return item.text;
    if (label.correctionFactor) {
        // 7 fraction bits need 7 decimals.
        char factor[32];
        // For example, stored 160 gives 160 / 128 = 1.25, printed as 1.2500000.
        std::snprintf(factor, sizeof factor, "%.7f", CorrectionFromStored(value));
        return factor;
    }
    // Fields with neither ring nor correction flag, and codes not in their ring such as LED MODE
    // 5, show as plain decimal.
    return std::to_string(value);
}
