// Evaluation and measurement of the sensor model on small hand-made teach tables.
#include "sim/model.h"

#include <gtest/gtest.h>

namespace {

using sim::ParamSet;
using sim::Reading;

// Parameter indices and codes restated from the wire layout.
enum { Power = 0, PowerMode = 1, EvalMode = 3, IntLim = 5, MaxVecNo = 6, OutMode = 7 };
// Indices follow the order of DocumentedRanges below: CALCULATION MODE is entry 10, DYNWIN LO and
// HI are 11 and 12, and GAIN is 15.
enum { CalcMode = 10, DynLo = 11, DynHi = 12, ColorGroup = 13, LedMode = 14, Gain = 15 };
// Dp1 and Dp2 mark the first word of each POWER, GAIN, INTEGRAL group, and CorrX marks the first
// of the X, Y, Z correction values, so the tests reach the others as Dp1 + 1 or CorrX + 2; for
// example, Dp1 + 1 is index 18, DOUBLE PARA GAIN1.
enum { Integral = 16, Dp1 = 17, Dp2 = 20, CorrX = 23 };

// One teach-table line of eight 16-bit words; what each word means depends on the calculation
// mode, as the two tables below show.
struct Row {
    uint16_t w[8];
};

// 2D layout: X, Y, CTO, INT, ITO, DP, group, hold. Rows 0 and 1 overlap.
const Row Table2D[] = {
    {{2000, 1000, 100, 1500, 200, 0, 2, 0}},
    {{2050, 1000, 100, 1500, 200, 0, 7, 0}},
    {{1000, 1000, 50, 500, 100, 0, 4, 0}},
};

// 3D layout: X, Y, INT, TOL.
const Row Table3D[] = {
    {{2000, 1000, 1500, 100, 0, 0, 2, 0}},
    {{2050, 1000, 1500, 100, 0, 0, 7, 0}},
    {{1000, 1000, 500, 50, 0, 0, 4, 0}},
};

// One parameterised evaluation: calc, eval, groups and intLim go into the parameter set, x, y and
// intensity form the reading, and color, group and deltaC are the expected result.
struct EvalCase {
    const char* name;
    int calc, eval, groups, intLim;
    int x, y, intensity;
    int color, group, deltaC;
};

// Worked values: at (2040, 1000, 1500), row 0 lies 40 away and row 1 lies 10 away, both inside the
// colour tolerance of 100, so first hit reports row 0 with 40 and best hit reports row 1 with 10.
// From (1500, 1500), the last row at (1000, 1000) is sqrt(2·500²) ≈ 707 away. In 3D the intensity
// joins the distance: 1530 against row 0 gives sqrt(40² + 30²) = 50, against row 1 sqrt(10² + 30²)
// ≈ 31, and (1000, 1000, 3000) is nearest to row 0 at about 1802.
const EvalCase EvalCases[] = {
    {"first_hit_takes_first_row", 0, 0, 0, 0, 2040, 1000, 1500, 0, 255, 40},
    {"best_hit_takes_nearest_hit", 0, 1, 0, 0, 2040, 1000, 1500, 1, 255, 10},
    {"min_dist_takes_nearest_row", 1, 2, 0, 0, 2040, 1000, 1500, 1, 255, 10},
    {"first_hit_without_hit_gives_last_row_distance", 0, 0, 0, 0, 1500, 1500, 1500, 255, 255, 707},
    {"best_hit_without_hit", 1, 1, 0, 0, 1500, 1500, 1500, 255, 255, -1},
    {"min_dist_ignores_colour_tolerance", 0, 2, 0, 0, 1500, 1500, 1500, 0, 255, 707},
    {"min_dist_needs_intensity_window", 0, 2, 0, 0, 1500, 1500, 3000, 255, 255, -1},
    {"intensity_outside_window_is_no_hit", 0, 1, 0, 0, 2040, 1000, 1800, 255, 255, -1},
    {"below_intlim_fails", 0, 0, 0, 1600, 2040, 1000, 1500, 255, 255, -1},
    {"group_of_detected_row", 1, 1, 1, 0, 2040, 1000, 1500, 1, 7, 10},
    {"group_255_without_colour", 0, 0, 1, 0, 1500, 1500, 1500, 255, 255, 707},
    {"col5_sets_bit_per_hit", 0, 3, 0, 0, 2040, 1000, 1500, 3, 255, 10},
    {"col5_without_hit", 0, 3, 0, 0, 1500, 1500, 1500, 0, 255, -1},
    {"first_hit_3d_uses_intensity_in_distance", 2, 0, 0, 0, 2040, 1000, 1530, 0, 255, 50},
    {"best_hit_3d", 3, 1, 0, 0, 2040, 1000, 1530, 1, 255, 31},
    {"min_dist_3d", 2, 2, 0, 0, 1000, 1000, 3000, 0, 255, 1802},
    {"intensity_far_off_in_3d_is_no_hit", 2, 1, 0, 0, 2040, 1000, 1700, 255, 255, -1},
};

class Evaluation : public ::testing::TestWithParam<EvalCase> {};

TEST_P(Evaluation, PicksDocumentedRowGroupAndDeltaC) {
    const EvalCase& c = GetParam();
    ParamSet set;
    sim::DefaultParams(set);
    set.p[CalcMode] = uint16_t(c.calc);
    set.p[EvalMode] = uint16_t(c.eval);
    set.p[ColorGroup] = uint16_t(c.groups);
    set.p[IntLim] = uint16_t(c.intLim);
    set.p[MaxVecNo] = 3;
    set.p[OutMode] = 2;
    // Calculation modes 2 and 3 use the 3D layout; only the first three rows are filled, matching
    // the MAX VEC NO of 3 set just above.
    const Row* table = c.calc >= 2 ? Table3D : Table2D;
    for (int r = 0; r < 3; ++r)
        for (int w = 0; w < 8; ++w)
            set.teach[r][w] = table[r].w[w];
    // Both intensity fields get the same value, so each case does not depend on which one the
    // evaluation reads.
    Reading reading{};
    reading.coord[0] = c.x;
    reading.coord[1] = c.y;
    reading.coord[2] = reading.realIntensity = c.intensity;
    sim::Extremes ext;
    sim::ResetExtremes(ext);
    sim::Evaluation e = sim::Evaluate(set, reading, ext);
    EXPECT_EQ(e.color, c.color);
    EXPECT_EQ(e.group, c.group);
    EXPECT_EQ(e.deltaC, c.deltaC);
}

// The lambda turns each case's name into the gtest test name, so the names must stay unique and
// contain only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Sim, Evaluation, ::testing::ValuesIn(EvalCases),
                         [](const ::testing::TestParamInfo<EvalCase>& p) {
                             return std::string(p.param.name);
                         });

TEST(Evaluation, ThdRgbComparesEachChannelWithItsThreshold) {
    ParamSet set;
    sim::DefaultParams(set);
    set.p[EvalMode] = 4;
    // Each teach row's first word is one channel's threshold: red 1000, green 2000, blue 500. The
    // readings 1500, 1500 and 501 exceed red and blue only, which gives 0b101; blue passes by a
    // single count.
    set.teach[0][0] = 1000;
    set.teach[1][0] = 2000;
    set.teach[2][0] = 500;
    Reading r{};
    r.cal[0] = 1500;
    r.cal[1] = 1500;
    r.cal[2] = 501;
    sim::Extremes ext;
    sim::ResetExtremes(ext);
    EXPECT_EQ(sim::Evaluate(set, r, ext).color, 0b101);
    // With external teach the widest channel drives OUT3 and OUT4 is its inverse.
    set.p[9] = 1;
    // The channel ranges here are 100, 800 and 200 wide, which makes green the widest.
    ext = {{100, 100, 100}, {200, 900, 300}, false};
    EXPECT_EQ(sim::Evaluate(set, r, ext).color, 0b10101); // green is off, so OUT4
}

TEST(Evaluation, OutputsFollowDigitalOutmode) {
    // Rows 1 and 5 show the two styles. Modes 0 and 1 give one output per row, where 0b11101 is
    // the inverse of bit 1 alone. Modes 2 and 3 give the row number itself, 5 = 0b00101, and its
    // inverse 0b11010. A row of -1 sets all five outputs in modes 0 and 2 and none in modes 1 and
    // 3.
    struct {
        int mode, row, outputs;
    } cases[] = {{0, 1, 0b11101},  {1, 1, 0b00010}, {2, 5, 0b00101},  {3, 5, 0b11010},
                 {0, -1, 0b11111}, {1, -1, 0},      {2, -1, 0b11111}, {3, -1, 0}};
    ParamSet set;
    sim::DefaultParams(set);
    for (const auto& c : cases) {
        set.p[OutMode] = uint16_t(c.mode);
        EXPECT_EQ(sim::ColorResult(set, c.row, 0).outputs, c.outputs)
            << "mode " << c.mode << " row " << c.row;
    }
}

// Builds the scan input from the three per-channel values that the measurement tests vary; the
// remaining fields are the same in every call.
sim::ScanInput Quiet(double r, double g, double b) {
    return {{{r, g, b}}, true, {0, 0, 0}, 0.0};
}

ParamSet Defaults() {
    ParamSet set;
    sim::DefaultParams(set);
    return set;
}

// The calibration-factor test relies on these default values leaving cal equal to raw for channel
// 0.
sim::Calibration NeutralCalibration() {
    sim::Calibration cal;
    sim::DefaultCalibration(cal);
    return cal;
}

TEST(Measurement, SaturatesAt12BitsAndGrowsWithPowerGainIntegral) {
    ParamSet set = Defaults();
    sim::Calibration cal = NeutralCalibration();
    int last = -1;
    // Power rises at each step, so each red reading must be strictly larger than the one before;
    // starting from -1 lets even a zero reading pass at power 0.
    for (int power : {0, 100, 300, 600}) {
        set.p[Power] = uint16_t(power);
        int red = sim::Measure(set, cal, Quiet(0.5, 0.5, 0.5)).raw[0];
        EXPECT_GT(red, last);
        last = red;
    }
    // The highest gain and power on a 0.9 target must clip at 4095, the largest 12-bit value.
    set.p[Gain] = 8;
    set.p[Power] = 1000;
    EXPECT_EQ(sim::Measure(set, cal, Quiet(0.9, 0.9, 0.9)).raw[0], 4095);
    // AC light rejects the ambient light, so above the dark level the signal is linear.
    set.p[LedMode] = 1;
    set.p[Gain] = 1;
    // The black reading gives the dark level, which is subtracted so that only the light-dependent
    // part is compared; with INTEGRAL 4 that part must be about four times the single one, within
    // 3 counts.
    int dark = sim::Measure(set, cal, Quiet(0, 0, 0)).raw[1];
    int once = sim::Measure(set, cal, Quiet(0.1, 0.1, 0.1)).raw[1] - dark;
    set.p[Integral] = 4;
    EXPECT_NEAR(sim::Measure(set, cal, Quiet(0.1, 0.1, 0.1)).raw[1] - dark, 4 * once, 3);
}

TEST(Measurement, CalibrationFactorScalesBy1024) {
    ParamSet set = Defaults();
    sim::Calibration cal = NeutralCalibration();
    // 2048 is twice 1024, so blue must come out doubled, while red keeps its neutral factor and
    // stays equal to its raw value.
    cal.factor[2] = 2048;
    sim::Reading r = sim::Measure(set, cal, Quiet(0.2, 0.2, 0.2));
    EXPECT_EQ(r.cal[0], r.raw[0]);
    EXPECT_EQ(r.cal[2], r.raw[2] * 2);
}

TEST(Measurement, LedOffLeavesOnlyDarkAndAmbient) {
    ParamSet set = Defaults();
    sim::Calibration cal = NeutralCalibration();
    // LED MODE 2 is the off case named by the test, so a white target and a black target must read
    // alike.
    set.p[LedMode] = 2;
    int white = sim::Measure(set, cal, Quiet(0.9, 0.9, 0.9)).raw[0];
    int black = sim::Measure(set, cal, Quiet(0.0, 0.0, 0.0)).raw[0];
    EXPECT_EQ(white, black);
}

TEST(Measurement, DynamicPowerKeepsBrightestChannelInWindowAndShowsPower) {
    ParamSet set = Defaults();
    sim::Calibration cal = NeutralCalibration();
    set.p[PowerMode] = 1;
    // Red is the brightest channel, since green and blue get a half and a third of its value.
    // Red's raw value must land between 2000 and 2200, with a margin of 10, for both a darker and
    // a brighter target.
    set.p[DynLo] = 2000;
    set.p[DynHi] = 2200;
    for (double refl : {0.3, 0.6}) {
        sim::Reading r = sim::Measure(set, cal, Quiet(refl, refl / 2, refl / 3));
        EXPECT_GE(r.raw[0], 1990);
        EXPECT_LE(r.raw[0], 2210);
        // In this mode the third coordinate shows the chosen power, within 0 to 1000, rather than
        // the measured intensity.
        EXPECT_GE(r.coord[2], 0);
        EXPECT_LE(r.coord[2], 1000);
        EXPECT_NE(r.coord[2], r.realIntensity);
    }
}

TEST(Measurement, DoubleModeSwitchesToSecondSetOnDarkTargetAndCorrects) {
    ParamSet set = Defaults();
    sim::Calibration cal = NeutralCalibration();
    set.p[PowerMode] = 2;
    // Set 1 uses power 500 with gain 5, and set 2 uses power 1000 with gain 6.
    set.p[Dp1] = 500;
    set.p[Dp1 + 1] = 5;
    set.p[Dp2] = 1000;
    set.p[Dp2 + 1] = 6;
    set.p[CorrX] = set.p[CorrX + 1] = set.p[CorrX + 2] = 256; // factor 2.0
    // A bright target stays on the first set, reported as 0. The dark target at 0.1 switches to 1,
    // and its calibrated red is then half the raw value.
    EXPECT_EQ(sim::Measure(set, cal, Quiet(0.8, 0.8, 0.8)).doubleSet, 0);
    sim::Reading dark = sim::Measure(set, cal, Quiet(0.1, 0.1, 0.1));
    EXPECT_EQ(dark.doubleSet, 1);
    EXPECT_EQ(dark.cal[0], dark.raw[0] / 2);
}

// One row of the documented parameter table: a name for trace output, the allowed range, and the
// default that a reset restores.
struct ParamRange {
    const char* name;
    int min, max, def;
};

// Every parameter in wire order with its documented range and default.
const ParamRange DocumentedRanges[] = {
    {"POWER", 0, 1000, 500},
    {"POWER MODE", 0, 2, 0},
    {"AVERAGE", 1, 1024, 1},
    {"EVALUATION MODE", 0, 4, 1},
    {"HOLD FAIL", 0, 10000, 10},
    {"INTLIM", 0, 4095, 0},
    {"MAX VEC NO", 0, 64, 1},
    {"DIGITAL OUTMODE", 0, 3, 0},
    {"TRIGGER", 0, 6, 0},
    {"EXTERN TEACH", 0, 3, 0},
    {"CALCULATION MODE", 0, 3, 0},
    {"DYNWIN LO", 0, 4095, 3200},
    {"DYNWIN HI", 0, 4095, 3300},
    {"COLOR GROUP", 0, 1, 0},
    {"LED MODE", 0, 3, 0},
    {"GAIN", 1, 8, 5},
    {"INTEGRAL", 0, 250, 1},
    {"DOUBLE PARA POWER1", 0, 1000, 600},
    {"DOUBLE PARA GAIN1", 1, 8, 6},
    {"DOUBLE PARA INTEGRAL1", 0, 250, 1},
    {"DOUBLE PARA POWER2", 0, 1000, 600},
    {"DOUBLE PARA GAIN2", 1, 8, 6},
    {"DOUBLE PARA INTEGRAL2", 0, 250, 1},
    {"CORRECTION VALUE X", 1, 65535, 128},
    {"CORRECTION VALUE Y", 1, 65535, 128},
    {"CORRECTION VALUE Z", 1, 65535, 128},
};
// Ties the table to the parameter count, so adding a parameter without a row fails to compile.
static_assert(std::size(DocumentedRanges) == sim::ParamCount);

// A set with `value` at `index`; the other DYNWIN end is moved out of the way,
// so only the value under test can break LO <= HI.
ParamSet WithValue(int index, int value) {
    // Starting from defaults keeps every other parameter in range, so none of them can add to the
    // count.
    ParamSet set = Defaults();
    if (index == DynLo)
        set.p[DynHi] = 4095;
    if (index == DynHi)
        set.p[DynLo] = 0;
    set.p[index] = uint16_t(value);
    return set;
}

TEST(Plausibility, EveryParameterKeepsItsRangeAndResetsOneBeyond) {
    for (int i = 0; i < sim::ParamCount; ++i) {
        const ParamRange& r = DocumentedRanges[i];
        SCOPED_TRACE(r.name);
        for (int inside : {r.min, r.max}) {
            ParamSet set = WithValue(i, inside);
            // Both range ends must pass with no count and stay unchanged.
            EXPECT_EQ(sim::CheckParamBlock(set.p), 0) << inside;
            EXPECT_EQ(set.p[i], inside);
        }
        // Values one beyond the range that a 16-bit word cannot hold are skipped: -1 for a minimum
        // of 0, and 65536 for the correction values' maximum of 65535.
        for (int beyond : {r.min - 1, r.max + 1}) {
            if (beyond < 0 || beyond > 65535)
                continue;
            ParamSet set = WithValue(i, beyond);
            EXPECT_EQ(sim::CheckParamBlock(set.p), 1) << beyond;
            EXPECT_EQ(set.p[i], r.def) << beyond;
        }
    }
}

TEST(Plausibility, OutOfRangeValuesBecomeDefaultsAndAreCounted) {
    ParamSet set = Defaults();
    // POWER 1001 and GAIN 0 are each one beyond a limit, while INTEGRAL 250 sits exactly on its
    // maximum. So the count is 2, and only the first two return to their defaults of 500 and 5.
    set.p[Power] = 1001;
    set.p[Gain] = 0;
    set.p[Integral] = 250;
    EXPECT_EQ(sim::CheckParamBlock(set.p), 2);
    EXPECT_EQ(set.p[Power], 500);
    EXPECT_EQ(set.p[Gain], 5);
    EXPECT_EQ(set.p[Integral], 250);
    // The first check put the block back in range, so the count of 2 here comes from the inverted
    // window alone: LO 3000 above HI 2000.
    set.p[DynLo] = 3000;
    set.p[DynHi] = 2000;
    EXPECT_EQ(sim::CheckParamBlock(set.p), 2);
    // Only 4097 counts as out of range, so 0 and 4096 are accepted, and the rejected factor
    // becomes 1024.
    uint16_t factors[3] = {0, 4096, 4097};
    EXPECT_EQ(sim::CheckFactors(factors), 1);
    EXPECT_EQ(factors[2], 1024);
}

} // namespace
