// Sensor model of the virtual sensor: parameter sets, plausibility, measurement and
// evaluation. Pure functions on plain structs; no I/O, no clock.
#pragma once
#include <cstdint>

namespace sim {

enum Param : int {
    Power,
    PowerMode,
    Average,
    EvalMode,
    HoldFail,
    IntLim,
    MaxVecNo,
    DigitalOutMode,
    Trigger,
    ExternTeach,
    CalcMode,
    DynWinLo,
    DynWinHi,
    ColorGroup,
    LedMode,
    Gain,
    Integral,
    DpPower1,
    DpGain1,
    DpIntegral1,
    DpPower2,
    DpGain2,
    DpIntegral2,
    CorrectionX,
    CorrectionY,
    CorrectionZ,
    ParamCount
};

enum PowerModeCode { PowerStat = 0, PowerDyn = 1, PowerDouble = 2 };
enum EvalModeCode { FirstHit = 0, BestHit = 1, MinDist = 2, Col5 = 3, ThdRgb = 4 };
enum TriggerCode { TrigCont = 0, TrigSelf, TrigExt1, TrigExt2, TrigExt3, TrigTrans, TrigPara };
enum ExternTeachCode { TeachOff = 0, TeachOn, TeachStat1, TeachDyn1 };
constexpr uint16_t LedOff = 2;

constexpr int TeachRows = 64;
constexpr int RowWords = 8;
constexpr int GroupWord = 6;
constexpr int DpCell = 5;
constexpr uint16_t NoColor = 255;

struct ParamSet {
    uint16_t p[ParamCount];
    uint16_t teach[TeachRows][RowWords];
};

struct Calibration {
    uint16_t factor[3];
    uint16_t offset[3];
};

// Reflectance of the target in front of the sensor, 0 to 1 per channel.
struct Target {
    double refl[3];
};

// One scan: what the receiver saw and the values derived from it.
struct Reading {
    int raw[3];
    int cal[3];
    int coord[3];      // X, Y, INT or s, i, M as sent
    int realIntensity; // INT or M even when DYN shows the power instead
    int doubleSet;
};

struct Evaluation {
    int deltaC;
    int color;
    int group;
    int outputs; // OUT0..OUT4 in bits 0..4
};

// Channel extremes kept between two trigger starts.
struct Extremes {
    int min[3];
    int max[3];
    bool empty;
};

// Scene inputs a scan depends on besides the parameters.
struct ScanInput {
    Target target;
    bool ledEnabled; // false while TRIGGER TRANS keeps the transmitter off
    double noise[3]; // standard normal draws, scaled by the model
    double noiseScale;
};

void DefaultParams(ParamSet& set);
void DefaultCalibration(Calibration& cal);

// Replaces values outside the documented ranges by defaults; returns how many.
int CheckParamBlock(uint16_t* p);
int CheckTeachRows(uint16_t (*rows)[RowWords], int count);
int CheckFactors(uint16_t* factor);
int CheckOffsets(uint16_t* offset);

Reading Measure(const ParamSet& set, const Calibration& cal, const ScanInput& in);
Evaluation Evaluate(const ParamSet& set, const Reading& r, const Extremes& ext);

// Result for a detected row (or -1 for none) with group and output bits by DIGITAL OUTMODE.
Evaluation ColorResult(const ParamSet& set, int row, int deltaC);

// Distance of a reading to one teach row in the geometry of CALCULATION MODE.
int RowDistance(const ParamSet& set, const Reading& r, int row);

void ResetExtremes(Extremes& ext);
void UpdateExtremes(Extremes& ext, const Reading& r);

// Fills cells 0..5 of a row from a reading with the tool's default tolerances.
void TeachRowFrom(ParamSet& set, int row, const Reading& r);

// The dark level of the receiver per channel, what order 100 measures.
int DarkLevel(int channel, int gain);

} // namespace sim
