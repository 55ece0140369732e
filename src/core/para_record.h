// The parameter set as the sensor keeps it: the block of 26 operating
// parameters and the 64-row teach table, their codes, their wire layout and
// the small value rules that need no panel. No I/O, no Qt.
#pragma once
#include <cstdint>
#include <string>

constexpr int ParaCount = 26;
constexpr int ParaBlockBytes = 2 * ParaCount; // 52
constexpr int TeachRows = 64;
constexpr int TeachCells = 6;
constexpr int TeachRowBytes = 16;
constexpr int TeachHalfRows = TeachRows / 2;
constexpr int TeachHalfBytes = TeachHalfRows * TeachRowBytes; // 512

// Field names follow the parameter-file keys (POWER, POWER MODE, ...).
struct ParaBlock {
    uint16_t Power, PowerMode, Average, EvaluationMode, HoldFail, IntLim, MaxVecNo, DigitalOutmode,
        Trigger, ExternTeach, CalculationMode, DynWinLo, DynWinHi, ColorGroup, LedMode, Gain,
        Integral, DpPower1, DpGain1, DpIntegral1, DpPower2, DpGain2, DpIntegral2, CorrectionX,
        CorrectionY, CorrectionZ;
};

// The fields in wire order.
using ParaField = uint16_t ParaBlock::*;
extern const ParaField ParaBlockOrder[ParaCount];

struct TeachRow {
    uint16_t cell[TeachCells]; // the six value columns of the TEACH TABLE
    uint16_t group;
    uint16_t hold;
};

// POWER MODE
enum : uint16_t { PowerStat = 0, PowerDyn = 1, PowerDouble = 2 };
// LED MODE: only OFF has a meaning for the rules.
constexpr uint16_t LedOff = 2;
// EVALUATION MODE
enum : uint16_t {
    EvalFirstHit = 0,
    EvalBestHit = 1,
    EvalMinDist = 2,
    EvalCol5 = 3,
    EvalThdRgb = 4
};
// CALCULATION MODE: codes 2 and up are the 3D modes, odd codes the s i M modes.
enum : uint16_t { CalcXyInt2D = 0, CalcSiM2D = 1, CalcXyInt3D = 2, CalcSiM3D = 3 };
// EXTERN TEACH
enum : uint16_t { ExTeachOff = 0, ExTeachOn = 1, ExTeachStat1 = 2, ExTeachDyn1 = 3 };
// TRIGGER: CONT and SELF always exist; EXT1 to PARA only with EXTERN TEACH OFF.
enum : uint16_t {
    TrigCont = 0,
    TrigSelf = 1,
    TrigExt1 = 2,
    TrigExt2 = 3,
    TrigExt3 = 4,
    TrigTrans = 5,
    TrigPara = 6
};
// DIGITAL OUTMODE: 0 and 1 are the DIRECT modes, everything above counts as BINARY.
constexpr uint16_t OutmodeFirstBinary = 2;

inline bool Is3D(uint16_t calculationMode) {
    return calculationMode >= CalcXyInt3D;
}
inline bool IsBinary(uint16_t digitalOutmode) {
    return digitalOutmode >= OutmodeFirstBinary;
}

// Highest MAX VEC NO without colour groups, highest group number with them.
int MaxVecNoLimit(uint16_t digitalOutmode);
int MaxGroupNumber(uint16_t digitalOutmode);

// Little-endian, in record order, no gaps.
void EncodeParaBlock(const ParaBlock& block, uint8_t* out);
void DecodeParaBlock(const uint8_t* in, ParaBlock* block);
// count rows of 16 bytes: six cells, group, hold.
void EncodeTeachRows(const TeachRow* rows, int count, uint8_t* out);
void DecodeTeachRows(const uint8_t* in, int count, TeachRow* rows);

// Argument of orders 1 and 2 for the parameter block (half -1) or a teach-table
// half (0: rows 0 to 31, 1: rows 32 to 63) of parameter set `set`.
int BlockArgument(int set, int half);

// Correction factors travel as factor x 128, truncated toward zero, low 16 bits.
uint16_t CorrectionToStored(double factor);
double CorrectionFromStored(uint16_t stored);

// Moves the tolerance columns when CALCULATION MODE changes between 2D and 3D;
// a change within 2D or within 3D leaves the rows alone.
void SortTolerance(TeachRow* rows, int count, uint16_t oldMode, uint16_t newMode);

// Reads an integer from an operator's reply like Scan's "%s>%i": leading
// blanks, an optional sign, then at least one digit; the rest is ignored.
bool ScanInteger(const std::string& text, int* value);
