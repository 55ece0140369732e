// Wire layout of the parameter block and the teach table, the order arguments,
// the correction scaling, the tolerance columns and the prompt reading.
#include "core/para_record.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Ties a ParaBlock field to its byte offset through a pointer to member. One table then drives
// both filling the block and checking the bytes.
struct FieldAt {
    const char* key;
    int offset;
    uint16_t ParaBlock::*field;
};

// The documented layout, restated rather than taken from the code.
const FieldAt Layout[] = {
    {"POWER", 0, &ParaBlock::Power},
    {"POWER MODE", 2, &ParaBlock::PowerMode},
    {"AVERAGE", 4, &ParaBlock::Average},
    {"EVALUATION MODE", 6, &ParaBlock::EvaluationMode},
    {"HOLD FAIL", 8, &ParaBlock::HoldFail},
    {"INTLIM", 10, &ParaBlock::IntLim},
    {"MAX VEC NO", 12, &ParaBlock::MaxVecNo},
    {"DIGITAL OUTMODE", 14, &ParaBlock::DigitalOutmode},
    {"TRIGGER", 16, &ParaBlock::Trigger},
    {"EXTERN TEACH", 18, &ParaBlock::ExternTeach},
    {"CALCULATION MODE", 20, &ParaBlock::CalculationMode},
    {"DYNWIN LO", 22, &ParaBlock::DynWinLo},
    {"DYNWIN HI", 24, &ParaBlock::DynWinHi},
    {"COLOR GROUP", 26, &ParaBlock::ColorGroup},
    {"LED MODE", 28, &ParaBlock::LedMode},
    {"GAIN", 30, &ParaBlock::Gain},
    {"INTEGRAL", 32, &ParaBlock::Integral},
    {"DOUBLE PARA POWER1", 34, &ParaBlock::DpPower1},
    {"DOUBLE PARA GAIN1", 36, &ParaBlock::DpGain1},
    {"DOUBLE PARA INTEGRAL1", 38, &ParaBlock::DpIntegral1},
    {"DOUBLE PARA POWER2", 40, &ParaBlock::DpPower2},
    {"DOUBLE PARA GAIN2", 42, &ParaBlock::DpGain2},
    {"DOUBLE PARA INTEGRAL2", 44, &ParaBlock::DpIntegral2},
    {"CORRECTION VALUE X", 46, &ParaBlock::CorrectionX},
    {"CORRECTION VALUE Y", 48, &ParaBlock::CorrectionY},
    {"CORRECTION VALUE Z", 50, &ParaBlock::CorrectionZ},
};

TEST(ParaBlockCodec, EveryKeyAtItsOffsetLittleEndian) {
    ParaBlock block{};
    for (const FieldAt& f : Layout)
        block.*f.field = uint16_t(0x8000 | (f.offset << 4) | 0x5); // top bit set, distinct
    uint8_t bytes[52 + 2];
    // The 0xEE fill beyond byte 52 shows whether the encoder writes past the block.
    std::memset(bytes, 0xEE, sizeof bytes);
    EncodeParaBlock(block, bytes);
    for (const FieldAt& f : Layout) {
        SCOPED_TRACE(f.key);
        uint16_t v = block.*f.field;
        EXPECT_EQ(bytes[f.offset], v & 0xFF);
        EXPECT_EQ(bytes[f.offset + 1], v >> 8);
    }
    EXPECT_EQ(bytes[52], 0xEE) << "wrote past 52 bytes";
    ParaBlock back{};
    DecodeParaBlock(bytes, &back);
    // Decoding back and comparing the whole struct makes the encoding a full round trip.
    EXPECT_EQ(std::memcmp(&back, &block, sizeof block), 0);
}

// Each row takes 16 bytes: six cells, then the group at byte 12 and the hold at byte 14, all
// little endian. The 64 rows are encoded as two calls of 32 rows, so the second half must start at
// byte 512.
TEST(TeachTableCodec, RowsOf16BytesAndHalvesOf512) {
    std::vector<TeachRow> rows(64);
    for (int r = 0; r < 64; ++r) {
        for (int c = 0; c < 6; ++c)
            rows[size_t(r)].cell[c] = uint16_t(0xF000 + r * 8 + c);
        rows[size_t(r)].group = uint16_t(0x8100 + r);
        rows[size_t(r)].hold = uint16_t(0xFF00 + r);
    }
    std::vector<uint8_t> wire(1024 + 2, 0xEE);
    EncodeTeachRows(rows.data(), 32, wire.data());
    EncodeTeachRows(rows.data() + 32, 32, wire.data() + 512);
    EXPECT_EQ(wire[1024], 0xEE);
    for (int r : {0, 1, 31, 32, 63}) {
        SCOPED_TRACE(r);
        const uint8_t* row = wire.data() + 16 * r;
        for (int c = 0; c < 6; ++c)
            EXPECT_EQ(row[2 * c] | row[2 * c + 1] << 8, 0xF000 + r * 8 + c);
        EXPECT_EQ(row[12] | row[13] << 8, 0x8100 + r);
        EXPECT_EQ(row[14] | row[15] << 8, 0xFF00 + r);
    }
    std::vector<TeachRow> back(64);
    DecodeTeachRows(wire.data(), 32, back.data());
    DecodeTeachRows(wire.data() + 512, 32, back.data() + 32);
    EXPECT_EQ(std::memcmp(back.data(), rows.data(), 64 * sizeof(TeachRow)), 0);
}

TEST(BlockArgument, SetsAndHalves) {
    struct Case {
        int set, half, argument;
    };
    // Half -1 gives the set number itself, 0 or 1. Halves 0 and 1 give 2 and 3 for set 0, and 4
    // and 5 for set 1.
    const Case cases[] = {{0, -1, 0}, {0, 0, 2}, {0, 1, 3}, {1, -1, 1}, {1, 0, 4}, {1, 1, 5}};
    for (const Case& c : cases)
        EXPECT_EQ(BlockArgument(c.set, c.half), c.argument) << c.set << "/" << c.half;
}

TEST(Correction, TimesOneHundredTwentyEightTruncatedLow16Bits) {
    struct Case {
        double factor;
        uint16_t stored;
    };
    const Case cases[] = {
        {1.0, 128},    {0.5, 64},  {1.5, 192},       {0.999, 127}, {1.5625, 200},
        {-0.5, 65472}, {512.0, 0}, {511.999, 65535}, {0.0, 0},     {-0.001, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CorrectionToStored(c.factor), c.stored) << c.factor;
    EXPECT_DOUBLE_EQ(CorrectionFromStored(200), 1.5625);
    EXPECT_DOUBLE_EQ(CorrectionFromStored(128), 1.0);
}

// Group 7 and hold 9 are fixed, so comparing whole rows also shows that SortTolerance leaves them
// alone.
TeachRow Row(uint16_t c0, uint16_t c1, uint16_t c2, uint16_t c3, uint16_t c4, uint16_t c5) {
    return {{c0, c1, c2, c3, c4, c5}, 7, 9};
}

TEST(SortTolerance, MovesColumnsOnlyBetween2DAnd3D) {
    struct Case {
        uint16_t from, to;
        TeachRow before, after;
    };
    // Going from 2D to 3D swaps cells 2 and 3 (counted from 0) and zeroes cell 4. Going from 3D to
    // 2D swaps them back and copies the new cell 2 into cell 4, so 1,2,3,4,5,6 becomes
    // 1,2,4,3,4,6. Switching within 2D or within 3D leaves rows unchanged.
    const Case cases[] = {
        {0, 2, Row(10, 20, 30, 40, 50, 1), Row(10, 20, 40, 30, 0, 1)},
        {2, 0, Row(10, 20, 40, 30, 0, 1), Row(10, 20, 30, 40, 30, 1)},
        {1, 3, Row(10, 20, 30, 40, 50, 1), Row(10, 20, 40, 30, 0, 1)},
        {3, 1, Row(1, 2, 3, 4, 5, 6), Row(1, 2, 4, 3, 4, 6)},
        {0, 1, Row(10, 20, 30, 40, 50, 1), Row(10, 20, 30, 40, 50, 1)},
        {2, 3, Row(10, 20, 30, 40, 50, 1), Row(10, 20, 30, 40, 50, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + "->" + std::to_string(c.to));
        // Three rows are passed so the test shows that every row of the count is rearranged, not
        // just the first.
        TeachRow rows[3] = {c.before, c.before, c.before};
        SortTolerance(rows, 3, c.from, c.to);
        for (const TeachRow& r : rows)
            EXPECT_EQ(std::memcmp(&r, &c.after, sizeof r), 0);
    }
}

TEST(ScanInteger, LikeScanOfAnInteger) {
    struct Case {
        const char* text;
        bool ok;
        int value;
    };
    // Leading spaces and one sign are accepted, and parsing stops at the first non-digit. No
    // digits, a double sign or a value too large for int fail. The value is checked only for the
    // cases that succeed.
    const Case cases[] = {
        {"150", true, 150}, {"  42abc", true, 42},     {"-7", true, -7},
        {"+8", true, 8},    {"12 34", true, 12},       {"abc", false, 0},
        {"", false, 0},     {"   ", false, 0},         {"+-3", false, 0},
        {"x150", false, 0}, {"99999999999", false, 0},
    };
    for (const Case& c : cases) {
        int value = -12345;
        EXPECT_EQ(ScanInteger(c.text, &value), c.ok) << '"' << c.text << '"';
        if (c.ok) {
            EXPECT_EQ(value, c.value) << '"' << c.text << '"';
        }
    }
}

TEST(Limits, DirectAndBinaryModes) {
    // Modes 0 and 1 allow 5 vectors and 4 groups, and modes 2 and 3 allow 31 and 30. In every mode
    // the group limit is one below the vector limit.
    const int maxVecNo[] = {5, 5, 31, 31};
    const int maxGroup[] = {4, 4, 30, 30};
    for (uint16_t mode = 0; mode < 4; ++mode) {
        EXPECT_EQ(MaxVecNoLimit(mode), maxVecNo[mode]) << mode;
        EXPECT_EQ(MaxGroupNumber(mode), maxGroup[mode]) << mode;
    }
}

} // namespace
