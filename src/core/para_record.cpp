/*
 * Packs a parameter set into its wire form and keeps its small value rules. The block and the
 * teach rows are written as 16-bit words through PutU16 and GetU16, and ParaBlockOrder fixes which
 * field sits at which offset. The remaining helpers are pure functions: limits that depend on
 * DIGITAL OUTMODE, the order argument for a block or a teach half, correction-factor scaling,
 * moving tolerance columns on a 2D/3D switch, and lenient integer parsing.
 */
#include "core/para_record.h"

#include "core/frame.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <utility>

// Each field's byte offset is 2 × its index here, so reordering this table changes the bytes sent
// and read.
const ParaField ParaBlockOrder[ParaCount] = {
    &ParaBlock::Power,          &ParaBlock::PowerMode,       &ParaBlock::Average,
    &ParaBlock::EvaluationMode, &ParaBlock::HoldFail,        &ParaBlock::IntLim,
    &ParaBlock::MaxVecNo,       &ParaBlock::DigitalOutmode,  &ParaBlock::Trigger,
    &ParaBlock::ExternTeach,    &ParaBlock::CalculationMode, &ParaBlock::DynWinLo,
    &ParaBlock::DynWinHi,       &ParaBlock::ColorGroup,      &ParaBlock::LedMode,
    &ParaBlock::Gain,           &ParaBlock::Integral,        &ParaBlock::DpPower1,
    &ParaBlock::DpGain1,        &ParaBlock::DpIntegral1,     &ParaBlock::DpPower2,
    &ParaBlock::DpGain2,        &ParaBlock::DpIntegral2,     &ParaBlock::CorrectionX,
    &ParaBlock::CorrectionY,    &ParaBlock::CorrectionZ,
};

int MaxVecNoLimit(uint16_t digitalOutmode) {
    // For example, BINARY HI (2) allows 31, while DIRECT LO (0) allows 5.
    return IsBinary(digitalOutmode) ? 31 : 5;
}

int MaxGroupNumber(uint16_t digitalOutmode) {
    return IsBinary(digitalOutmode) ? 30 : 4;
}

void EncodeParaBlock(const ParaBlock& block, uint8_t* out) {
    for (int i = 0; i < ParaCount; ++i)
        PutU16(out + 2 * i, block.*ParaBlockOrder[i]);
}

void DecodeParaBlock(const uint8_t* in, ParaBlock* block) {
    for (int i = 0; i < ParaCount; ++i)
        block->*ParaBlockOrder[i] = GetU16(in + 2 * i);
}

void EncodeTeachRows(const TeachRow* rows, int count, uint8_t* out) {
    for (int r = 0; r < count; ++r, out += TeachRowBytes) {
        for (int c = 0; c < TeachCells; ++c)
            PutU16(out + 2 * c, rows[r].cell[c]);
        // The six cells take bytes 0 to 11, so group and hold sit at 12 and 14, filling the
        // 16-byte TeachRowBytes stride.
        PutU16(out + 12, rows[r].group);
        PutU16(out + 14, rows[r].hold);
    }
}

void DecodeTeachRows(const uint8_t* in, int count, TeachRow* rows) {
    for (int r = 0; r < count; ++r, in += TeachRowBytes) {
        for (int c = 0; c < TeachCells; ++c)
            rows[r].cell[c] = GetU16(in + 2 * c);
        rows[r].group = GetU16(in + 12);
        rows[r].hold = GetU16(in + 14);
    }
}

int BlockArgument(int set, int half) {
    // Set s uses argument s for its block and 2s+2 and 2s+3 for its halves. For example, set 1
    // gives 1, 4 and 5.
    return half < 0 ? set : 2 * set + 2 + half;
}

// fmod keeps the low 16 bits of the truncated value for any finite factor,
// negative ones included, without an overflowing conversion.
uint16_t CorrectionToStored(double factor) {
    // For example, 1.2 × 128 = 153.6 truncates to 153. A factor of -0.5 gives -64, which becomes
    // 65472 below.
    double scaled = std::trunc(factor * 128.0);
    // Infinity or NaN in the scaled value stores 0.
    if (!std::isfinite(scaled))
        return 0;
    double low = std::fmod(scaled, 65536.0);
    return uint16_t(low < 0 ? low + 65536.0 : low);
}

double CorrectionFromStored(uint16_t stored) {
    return stored / 128.0;
}

// Cells: 0 and 1 the colour coordinates; in 2D 2 = colour tolerance,
// 3 = intensity, 4 = intensity tolerance; in 3D 2 = intensity, 3 = TOL, 4 = 0.
void SortTolerance(TeachRow* rows, int count, uint16_t oldMode, uint16_t newMode) {
    // Only a switch across the 2D/3D boundary moves columns; for example, mode 0 to mode 1 returns
    // at once.
    if (Is3D(oldMode) == Is3D(newMode))
        return;
    for (int r = 0; r < count; ++r) {
        uint16_t* cell = rows[r].cell;
        if (Is3D(newMode)) {
            // 2D to 3D: intensity moves from cell 3 to cell 2, the colour tolerance becomes TOL in
            // cell 3, and the intensity tolerance is dropped.
            std::swap(cell[2], cell[3]);
            cell[4] = 0;
        } else {
            // 3D to 2D: the single TOL in cell 3 becomes both the colour tolerance (cell 2) and
            // the intensity tolerance (cell 4), and intensity returns to cell 3. For example, {..,
            // 500, 20, 0} becomes {.., 20, 500, 20}.
            uint16_t tol = cell[3];
            cell[3] = cell[2];
            cell[2] = tol;
            cell[4] = tol;
        }
    }
}

bool ScanInteger(const std::string& text, int* value) {
    // Empty or all-blank text fails without touching *value.
    size_t i = text.find_first_not_of(" \t\r\n");
    if (i == std::string::npos)
        return false;
    // from_chars takes a minus sign itself but no plus sign
    if (text[i] == '+' && i + 1 < text.size() && std::isdigit(uint8_t(text[i + 1])))
        ++i;
    // Only ec is checked, so text after the digits is ignored, while out-of-range numbers fail. A
    // '+' not followed by a digit is left for from_chars to reject.
    return std::from_chars(text.data() + i, text.data() + text.size(), *value).ec == std::errc();
}
