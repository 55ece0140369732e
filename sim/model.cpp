/*
 * Models the sensor: parameter ranges and defaults, plausibility checks that replace out-of-range
 * values, a simulated scan that turns target reflectance and parameters into raw counts,
 * calibrated values and colour coordinates, and evaluation of those coordinates against teach rows
 * into a colour, group and five output bits. Measure builds a Reading that Evaluate consumes;
 * UpdateExtremes collects the channel spread used by the threshold mode; TeachRowFrom writes a
 * reading back into a row in the cell layout that Shape reads.
 */
#include "sim/model.h"

#include <algorithm>
#include <cmath>

namespace sim {
namespace {

// def must lie inside min..max, since CheckValue writes it as the replacement.
struct Range {
    uint16_t min, max, def;
};

// Accepted range and default of each parameter, in wire order.
constexpr Range ParamRanges[ParamCount] = {
    {0, 1000, 500},  {0, 2, 0},       {1, 1024, 1},   {0, 4, 1}, {0, 10000, 10}, {0, 4095, 0},
    {0, 64, 1},      {0, 3, 0},       {0, 6, 0},      {0, 3, 0}, {0, 3, 0},      {0, 4095, 3200},
    {0, 4095, 3300}, {0, 1, 0},       {0, 3, 0},      {1, 8, 5}, {0, 250, 1},    {0, 1000, 600},
    {1, 8, 6},       {0, 250, 1},     {0, 1000, 600}, {1, 8, 6}, {0, 250, 1},    {1, 65535, 128},
    {1, 65535, 128}, {1, 65535, 128},
};

constexpr uint16_t MaxGroup = 30;
constexpr uint16_t MaxFactor = 4096;
constexpr uint16_t DefaultFactor = 1024;
constexpr uint16_t MaxOffset = 1000;

// Counts at POWER 1000, GAIN 5, INTEGRAL 1 for a perfect reflector.
constexpr double FullScale = 6667.0;
constexpr double AmbientCounts = 30.0;
constexpr int AdcMax = 4095;
constexpr int DarkBase[3] = {60, 52, 68};
constexpr int DoubleSwitchLevel = 1000;

int Clamp(int v, int lo, int hi) {
    return std::min(std::max(v, lo), hi);
}

// Returns 1 and sets v to the default when it is outside min..max, so callers can sum the results
// into a count of replacements.
int CheckValue(uint16_t& v, const Range& r) {
    if (v >= r.min && v <= r.max)
        return 0;
    v = r.def;
    return 1;
}

struct Optics {
    int power, gain, integral;
};

// 2^(gain-5) times integral (at least 1): gain 5, integral 1 gives 1; gain 7, integral 3 gives 12.
double Amplification(const Optics& o) {
    return std::ldexp(1.0, o.gain - 5) * std::max(1, o.integral);
}

bool AmbientPasses(const ParamSet& set) {
    uint16_t led = set.p[LedMode];
    return led == 0 || led == LedOff; // DC and OFF see the ambient light; AC/PULSE reject it
}

// Raw counts of one channel before noise: dark level, ambient, reflected light, minus offset.
double RawSignal(const ParamSet& set, const Calibration& cal, const ScanInput& in, const Optics& o,
                 int c) {
    double amp = Amplification(o);
    // Fraction of full LED power, e.g. power 500 gives 0.5; zero when the LED is disabled by the
    // scan input or LedMode is OFF.
    double light = in.ledEnabled && set.p[LedMode] != LedOff ? o.power / 1000.0 : 0.0;
    double ambient = AmbientPasses(set) ? AmbientCounts * amp : 0.0;
    // Example: channel 0, gain 5, integral 1, power 1000, LedMode 0, reflectance 0.5, offset 0
    // gives 80 + 30 + 3333.5 = 3443.5.
    return DarkLevel(c, o.gain) + ambient + in.target.refl[c] * FullScale * amp * light -
           cal.offset[c];
}

void MeasureRaw(const ParamSet& set, const Calibration& cal, const ScanInput& in, const Optics& o,
                int* raw) {
    double average = std::max<int>(1, set.p[Average]);
    for (int c = 0; c < 3; ++c) {
        double s = RawSignal(set, cal, in, o, c);
        // Noise grows with the signal and falls with averaging: noiseScale 1, signal 1000, Average
        // 4 gives (2 + 4) / 2 = 3 counts; the result is clamped to 0..4095.
        double sigma = in.noiseScale * (2.0 + 0.004 * std::fabs(s)) / std::sqrt(average);
        raw[c] = Clamp(int(std::lround(s + sigma * in.noise[c])), 0, AdcMax);
    }
}

// DYN: the power that brings the brightest channel to the middle of the dynamic window.
int DynamicPower(const ParamSet& set, const Calibration& cal, const ScanInput& in) {
    // Measures at power 0 and at 1000 to split dark level, ambient and offset from the reflected
    // part, which RawSignal makes linear in power.
    Optics o{1000, set.p[Gain], set.p[Integral]};
    double base[3], full[3];
    for (int c = 0; c < 3; ++c) {
        Optics dark{0, o.gain, o.integral};
        base[c] = RawSignal(set, cal, in, dark, c);
        full[c] = RawSignal(set, cal, in, o, c) - base[c];
    }
    // Picks the channel with the most reflected light; if none has any, because the LED is off or
    // nothing reflects, full power is returned.
    int c = int(std::max_element(full, full + 3) - full);
    if (full[c] <= 0)
        return 1000;
    double mid = (set.p[DynWinLo] + set.p[DynWinHi]) / 2.0;
    // Example: window 3200..3300 gives mid 3250; with base 110 and full 3333.5 the power is (3140
    // / 3333.5) * 1000, about 942.
    return Clamp(int(std::lround((mid - base[c]) / full[c] * 1000.0)), 0, 1000);
}

// Hue from the channel holding the maximum, in tenths of a degree 0..3599; equal channels give 0.
int Hue(int r, int g, int b) {
    int mx = std::max({r, g, b}), mn = std::min({r, g, b});
    if (mx == mn)
        return 0;
    double d = mx - mn, h;
    if (mx == r)
        h = std::fmod((g - b) / d + 6.0, 6.0);
    else if (mx == g)
        h = (b - r) / d + 2.0;
    else
        h = (r - g) / d + 4.0;
    return int(h * 600.0) % 3600; // tenths of a degree
}

// Even CalcMode gives x and y scaled to 0..4095 plus the channel mean; odd gives saturation in
// hundredths of a percent, hue, and brightness scaled to 0..1200. Example for 2000, 1000, 1000 in
// even mode: x 2047, y 1023, intensity 1333.
void Coordinates(const ParamSet& set, Reading& r) {
    int v[3];
    for (int c = 0; c < 3; ++c)
        v[c] = std::max(0, r.cal[c]);
    int sum = v[0] + v[1] + v[2];
    if (set.p[CalcMode] % 2 == 0) {
        r.coord[0] = sum ? v[0] * AdcMax / sum : 0;
        r.coord[1] = sum ? v[1] * AdcMax / sum : 0;
        r.coord[2] = sum / 3;
    } else {
        int mx = std::max({v[0], v[1], v[2]}), mn = std::min({v[0], v[1], v[2]});
        r.coord[0] = mx ? (mx - mn) * 10000 / mx : 0;
        r.coord[1] = Hue(v[0], v[1], v[2]);
        r.coord[2] = sum * 1200 / (3 * AdcMax);
    }
    r.realIntensity = r.coord[2];
}

struct RowShape {
    int x, y, intensity, tol, intTol;
    bool threeD;
};

// Cell order differs by geometry: 3D rows hold x, y, intensity, tol; 2D rows hold x, y, tol,
// intensity, intensity tolerance, matching what TeachRowFrom writes.
RowShape Shape(const ParamSet& set, int row) {
    const uint16_t* t = set.teach[row];
    if (set.p[CalcMode] >= 2)
        return {t[0], t[1], t[2], t[3], 0, true};
    return {t[0], t[1], t[3], t[2], t[4], false};
}

bool IntensityInside(const RowShape& s, const Reading& r) {
    return s.threeD || std::abs(r.coord[2] - s.intensity) <= s.intTol;
}

bool IsHit(const ParamSet& set, const Reading& r, int row) {
    RowShape s = Shape(set, row);
    return RowDistance(set, r, row) <= s.tol && IntensityInside(s, r);
}

// In the DIRECT modes any value above 4, such as NoColor 255, means no output; e.g. value 2 in
// DIRECT LO gives ~4 & 31 = 27.
int DirectOutputs(const ParamSet& set, int value) {
    bool none = value > 4;
    switch (set.p[DigitalOutMode]) {
    case 0: // DIRECT LO: own output low, others high; fail: all high
        return none ? 31 : (~(1 << value)) & 31;
    case 1: // DIRECT HI
        return none ? 0 : 1 << value;
    case 2: // BINARY HI: the number; 255 lights all
        return value & 31;
    default: // BINARY LO: the number inverted
        return (~value) & 31;
    }
}

int ActiveRows(const ParamSet& set) {
    // MaxVecNo is capped at TeachRows so the loops never read past the teach table.
    return std::min<int>(set.p[MaxVecNo], TeachRows);
}

Evaluation EvalFirstHit(const ParamSet& set, const Reading& r) {
    int n = ActiveRows(set);
    for (int row = 0; row < n; ++row)
        if (IsHit(set, r, row))
            return ColorResult(set, row, RowDistance(set, r, row));
    // Without a hit, deltaC is the distance to the last active row, or -1 when no row is active.
    return ColorResult(set, -1, n > 0 ? RowDistance(set, r, n - 1) : -1);
}

// BEST HIT among the hits, MIN DIST among the rows whose intensity window holds the reading.
Evaluation EvalNearest(const ParamSet& set, const Reading& r, bool needHit) {
    int best = -1, bestD = 0;
    for (int row = 0; row < ActiveRows(set); ++row) {
        bool candidate = needHit ? IsHit(set, r, row) : IntensityInside(Shape(set, row), r);
        int d = RowDistance(set, r, row);
        // The strict comparison keeps the lower row on equal distances.
        if (candidate && (best < 0 || d < bestD)) {
            best = row;
            bestD = d;
        }
    }
    return ColorResult(set, best, best < 0 ? -1 : bestD);
}

// Only the first five rows count; each hit sets its own output bit, color is that bit mask and
// deltaC the smallest hit distance, staying -1 without a hit.
Evaluation EvalCol5(const ParamSet& set, const Reading& r) {
    Evaluation e{-1, 0, NoColor, 0};
    for (int row = 0; row < std::min(ActiveRows(set), 5); ++row) {
        if (!IsHit(set, r, row))
            continue;
        e.outputs |= 1 << row;
        int d = RowDistance(set, r, row);
        e.deltaC = e.deltaC < 0 ? d : std::min(e.deltaC, d);
    }
    e.color = e.outputs;
    return e;
}

// Bits 0..2 report each channel above its threshold in teach[c][0]; with extern teach on and
// extremes recorded, bit 3 or bit 4 tells whether the channel with the widest min-max spread is
// above its threshold.
Evaluation EvalThreshold(const ParamSet& set, const Reading& r, const Extremes& ext) {
    Evaluation e{-1, 0, NoColor, 0};
    for (int c = 0; c < 3; ++c)
        if (r.cal[c] > set.teach[c][0])
            e.outputs |= 1 << c;
    if (set.p[ExternTeach] != TeachOff && !ext.empty) {
        int widest = 0;
        for (int c = 1; c < 3; ++c)
            if (ext.max[c] - ext.min[c] > ext.max[widest] - ext.min[widest])
                widest = c;
        e.outputs |= (e.outputs >> widest & 1) ? 8 : 16;
    }
    e.color = e.outputs;
    return e;
}

} // namespace

void DefaultParams(ParamSet& set) {
    for (int i = 0; i < ParamCount; ++i)
        set.p[i] = ParamRanges[i].def;
    for (auto& row : set.teach)
        std::fill(row, row + RowWords, uint16_t(0));
}

void DefaultCalibration(Calibration& cal) {
    for (int c = 0; c < 3; ++c) {
        cal.factor[c] = DefaultFactor;
        cal.offset[c] = 0;
    }
}

Evaluation ColorResult(const ParamSet& set, int row, int deltaC) {
    // Fields are deltaC, color, group, outputs; with ColorGroup set the outputs follow the group
    // word, otherwise the row index.
    Evaluation e{deltaC, NoColor, NoColor, 0};
    if (row >= 0) {
        e.color = row;
        if (set.p[ColorGroup])
            e.group = set.teach[row][GroupWord];
    }
    e.outputs = DirectOutputs(set, set.p[ColorGroup] ? e.group : e.color);
    return e;
}

int CheckParamBlock(uint16_t* p) {
    int failed = 0;
    for (int i = 0; i < ParamCount; ++i)
        failed += CheckValue(p[i], ParamRanges[i]);
    // Checked after the single values; a crossed window resets both ends and counts as two
    // replacements.
    if (p[DynWinLo] > p[DynWinHi]) {
        p[DynWinLo] = ParamRanges[DynWinLo].def;
        p[DynWinHi] = ParamRanges[DynWinHi].def;
        failed += 2;
    }
    return failed;
}

// Only the group word and the DP cell are checked; the other cells of a row are taken as they are.
int CheckTeachRows(uint16_t (*rows)[RowWords], int count) {
    int failed = 0;
    for (int i = 0; i < count; ++i) {
        failed += CheckValue(rows[i][GroupWord], {0, MaxGroup, 0});
        failed += CheckValue(rows[i][DpCell], {0, 1, 0});
    }
    return failed;
}

int CheckFactors(uint16_t* factor) {
    int failed = 0;
    for (int c = 0; c < 3; ++c)
        failed += CheckValue(factor[c], {0, MaxFactor, DefaultFactor});
    return failed;
}

int CheckOffsets(uint16_t* offset) {
    int failed = 0;
    for (int c = 0; c < 3; ++c)
        failed += CheckValue(offset[c], {0, MaxOffset, 0});
    return failed;
}

int DarkLevel(int channel, int gain) {
    return DarkBase[channel] + 4 * gain;
}

Reading Measure(const ParamSet& set, const Calibration& cal, const ScanInput& in) {
    Reading r{};
    // DYN power is worked out first because the reading later reports it in place of the
    // intensity.
    int power = set.p[PowerMode] == PowerDyn ? DynamicPower(set, cal, in) : set.p[Power];
    Optics o{power, set.p[Gain], set.p[Integral]};
    // Double power: set 1 measures first; if its brightest channel stays below 1000, set 2 is used
    // for the final measurement and doubleSet records it.
    if (set.p[PowerMode] == PowerDouble) {
        o = {set.p[DpPower1], set.p[DpGain1], set.p[DpIntegral1]};
        MeasureRaw(set, cal, in, o, r.raw);
        if (*std::max_element(r.raw, r.raw + 3) < DoubleSwitchLevel) {
            o = {set.p[DpPower2], set.p[DpGain2], set.p[DpIntegral2]};
            r.doubleSet = 1;
        }
    }
    MeasureRaw(set, cal, in, o, r.raw);
    for (int c = 0; c < 3; ++c) {
        // A factor of 1024 is unity, e.g. raw 2000 with factor 1536 gives 3000; a set-2 reading is
        // then scaled by 128 / correction, so correction 256 halves it, and the result is capped
        // at 32767.
        int v = r.raw[c] * cal.factor[c] / 1024;
        if (r.doubleSet)
            v = v * 128 / std::max<int>(1, set.p[CorrectionX + c]);
        r.cal[c] = std::min(v, 32767);
    }
    Coordinates(set, r);
    if (set.p[PowerMode] == PowerDyn)
        r.coord[2] = power;
    return r;
}

int RowDistance(const ParamSet& set, const Reading& r, int row) {
    RowShape s = Shape(set, row);
    double dx = r.coord[0] - s.x, dy = r.coord[1] - s.y;
    double di = s.threeD ? r.coord[2] - s.intensity : 0.0;
    // Euclidean distance truncated to an integer; 2D rows leave intensity out of it.
    return int(std::sqrt(dx * dx + dy * dy + di * di));
}

Evaluation Evaluate(const ParamSet& set, const Reading& r, const Extremes& ext) {
    uint16_t mode = set.p[EvalMode];
    if (mode == ThdRgb)
        return EvalThreshold(set, r, ext);
    // Too dark: Col5 reports all outputs off, other modes go through ColorResult with no row, so
    // DIRECT LO drives all outputs high.
    if (r.realIntensity < set.p[IntLim])
        return mode == Col5 ? Evaluation{-1, 0, NoColor, 0} : ColorResult(set, -1, -1);
    switch (mode) {
    case FirstHit:
        return EvalFirstHit(set, r);
    case BestHit:
        return EvalNearest(set, r, true);
    case MinDist:
        return EvalNearest(set, r, false);
    default:
        return EvalCol5(set, r);
    }
}

void ResetExtremes(Extremes& ext) {
    ext = {{0, 0, 0}, {0, 0, 0}, true};
}

void UpdateExtremes(Extremes& ext, const Reading& r) {
    for (int c = 0; c < 3; ++c) {
        // The first reading after a reset sets both min and max.
        ext.min[c] = ext.empty ? r.cal[c] : std::min(ext.min[c], r.cal[c]);
        ext.max[c] = ext.empty ? r.cal[c] : std::max(ext.max[c], r.cal[c]);
    }
    ext.empty = false;
}

void TeachRowFrom(ParamSet& set, int row, const Reading& r) {
    uint16_t* t = set.teach[row];
    uint16_t eval = set.p[EvalMode];
    bool siM = set.p[CalcMode] % 2 == 1, threeD = set.p[CalcMode] >= 2;
    bool dyn = set.p[PowerMode] == PowerDyn;
    // Tolerances depend on evaluation mode and, for intensity, on calculation and power mode; e.g.
    // FirstHit in 2D with static power gives tol 100 and intensity tolerance 100.
    uint16_t tol = eval == BestHit ? 200 : eval == MinDist ? 40 : 100;
    uint16_t intTol = siM                                ? 50
                      : eval == FirstHit || eval == Col5 ? (dyn ? 50 : 100)
                                                         : (dyn ? 100 : 200);
    t[0] = uint16_t(r.coord[0]);
    t[1] = uint16_t(r.coord[1]);
    t[2] = threeD ? uint16_t(r.coord[2]) : tol;
    t[3] = threeD ? tol : uint16_t(r.coord[2]);
    t[4] = threeD ? 0 : intTol;
    t[5] = uint16_t(r.doubleSet);
}

} // namespace sim
