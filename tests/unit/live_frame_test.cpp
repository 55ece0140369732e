// The data frame and what the tool derives from it: wire layout, output
// LEDs, measured colour, raw spread, histories, and the geometry of the
// colour-space views (circles, extents, square views, band, cursor).
#include "core/data_frame.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Word offsets of the 42-byte frame, restated.
constexpr int ColorOffset = 14;
constexpr int TempOffset = 20;
constexpr int ExtremesBOffset = 34;
constexpr int DoubleParaOffset = 40;

// Words are two bytes, low byte first, and signed: 0xFF,0x0F decodes to 4095 and 0xFF,0xFF to -1.
// ExtremesB[2] starts 4 bytes into ExtremesB, at byte 38. Encoding the decoded frame must give
// back the same 42 bytes.
TEST(DataFrameLayout, WordsAreLittleEndianAtTheirOffsetsAndSigned) {
    uint8_t bytes[42] = {};
    bytes[0] = 0xFF; // Red 4095
    bytes[1] = 0x0F;
    bytes[12] = 0xFF; // DeltaC -1
    bytes[13] = 0xFF;
    bytes[ColorOffset] = 255;
    bytes[TempOffset] = 37;
    bytes[ExtremesBOffset + 4] = 0x34; // maximum blue 0x1234
    bytes[ExtremesBOffset + 5] = 0x12;
    bytes[DoubleParaOffset] = 1;
    DataFrame f{};
    DecodeDataFrame(bytes, &f);
    EXPECT_EQ(f.Red, 4095);
    EXPECT_EQ(f.DeltaC, -1);
    EXPECT_EQ(f.Color, 255);
    EXPECT_EQ(f.Temp, 37);
    EXPECT_EQ(f.ExtremesB[2], 0x1234);
    EXPECT_EQ(f.DoubleParaSet, 1);
    uint8_t back[42] = {};
    EncodeDataFrame(f, back);
    EXPECT_EQ(0, std::memcmp(bytes, back, sizeof bytes));
}

struct LedCase {
    int16_t color;
    unsigned bits;
};

class OutputLeds : public ::testing::TestWithParam<LedCase> {};

// For Color 0 to 31 the low five bits light OUT0..OUT4. For 32 and above, and for negative values,
// all five are lit.
TEST_P(OutputLeds, ShowTheFiveBitsAndLightAllAboveThem) {
    EXPECT_EQ(OutputLedBits(GetParam().color), GetParam().bits) << GetParam().color;
}

INSTANTIATE_TEST_SUITE_P(Colors, OutputLeds,
                         ::testing::Values(LedCase{0, 0x00}, LedCase{3, 0x03}, LedCase{16, 0x10},
                                           LedCase{21, 0x15}, LedCase{31, 0x1F}, LedCase{32, 0x1F},
                                           LedCase{255, 0x1F}, LedCase{-1, 0x1F}));

TEST(DerivedValues, MeasuredColorAndRawDelta) {
    struct Case {
        int16_t r, g, b;
        int color;
    } colors[] = {{4095, 0, 2048, 0xFF0080}, {15, 16, 4096, 0x0001FF}, {-40, 160, 32767, 0x000AFF}};
    for (const Case& c : colors) {
        DataFrame f{};
        f.Red = c.r;
        f.Green = c.g;
        f.Blue = c.b;
        EXPECT_EQ(MeasuredColorOf(f), c.color) << c.r << " " << c.g << " " << c.b;
    }
    struct Raw {
        int16_t r, g, b;
        uint16_t delta;
    } raws[] = {{100, 300, 200, 200}, {5, 5, 5, 0}, {0, 4095, 10, 4095}, {-2, 4095, 0, 4097}};
    for (const Raw& c : raws) {
        DataFrame f{};
        f.RawRed = c.r;
        f.RawGreen = c.g;
        f.RawBlue = c.b;
        EXPECT_EQ(RawDeltaOf(f), c.delta) << c.r << " " << c.g << " " << c.b;
    }
}

TEST(History, KeepsTheLast100FramesOldestFirst) {
    History h{};
    // After 150 frames only frames 51 to 150 remain, oldest first. rgb holds red, green and blue
    // per frame in turn, so rgb[0] is frame 51's red and rgb[299] frame 150's blue. Y was never
    // set, so y stays 0.
    for (int i = 1; i <= 150; ++i) {
        DataFrame f{};
        f.Red = int16_t(i);
        f.Green = int16_t(1000 + i);
        f.Blue = int16_t(2000 + i);
        f.X = int16_t(3000 + i);
        f.Int = int16_t(-i);
        AppendToHistory(&h, f);
    }
    EXPECT_EQ(h.rgb[0], 51);
    EXPECT_EQ(h.rgb[1], 1051);
    EXPECT_EQ(h.rgb[297], 150);
    EXPECT_EQ(h.rgb[299], 2150);
    EXPECT_EQ(h.x[0], 3051);
    EXPECT_EQ(h.x[99], 3150);
    EXPECT_EQ(h.intensity[99], -150);
    EXPECT_EQ(h.y[50], 0);
}

// The square view of the 2D X/Y graph for a table of rows and a measurement.
struct ViewCase {
    const char* name;
    std::vector<std::array<uint16_t, 6>> rows;
    uint16_t mode;
    int16_t x, y;
    AxisRange expectX, expectY;
};

class PlaneView : public ::testing::TestWithParam<ViewCase> {};

std::string CaseName(const ::testing::TestParamInfo<ViewCase>& p) {
    return p.param.name;
}

TEST_P(PlaneView, FollowsTheTaughtCirclesAndTheMeasurement) {
    const ViewCase& c = GetParam();
    // The extent starts empty, is widened by each row's circle and then finished. Each axis span
    // then takes in the measurement before SquareView makes both axes the same size, padded by 25
    // on each side.
    Extent e = EmptyExtent();
    for (const auto& row : c.rows)
        WidenExtent(&e, CircleOf(row.data(), c.mode));
    FinishExtent(&e);
    AxisRange x{}, y{};
    SquareView(SpanOf(e.minX, e.maxX, c.x), SpanOf(e.minY, e.maxY, c.y), &x, &y);
    EXPECT_EQ(x.min, c.expectX.min);
    EXPECT_EQ(x.max, c.expectX.max);
    EXPECT_EQ(y.min, c.expectY.min);
    EXPECT_EQ(y.max, c.expectY.max);
}

// In eleven_widens, X 6..16 and Y 5..15 each span 10 and pad to 60 around 11 and 10: -19..41 and
// -20..40. In three_d, the 200 span pads to 250 around 1000 and 1200.
INSTANTIATE_TEST_SUITE_P(
    Tables, PlaneView,
    ::testing::Values(
        ViewCase{"empty", {}, 0, 500, 600, {-25, 10025}, {-25, 10025}},
        ViewCase{"one_row", {{1000, 1200, 100, 0, 0, 0}}, 0, 1500, 1100, {875, 1525}, {875, 1525}},
        // X and Y 10 count as not taught; 11 does widen.
        ViewCase{"ten_is_empty", {{10, 10, 5, 0, 0, 0}}, 0, 500, 600, {-25, 10025}, {-25, 10025}},
        ViewCase{"eleven_widens", {{11, 10, 5, 0, 0, 0}}, 0, 8, 10, {-19, 41}, {-20, 40}},
        // 3D: TOL is the radius; INT is cell 2.
        ViewCase{
            "three_d", {{1000, 1200, 900, 100, 0, 0}}, 2, 1000, 1200, {875, 1125}, {1075, 1325}}),
    CaseName);

// Modes 0 and 1 take rc, ic and ri from cells 2, 3 and 4. Modes 2 and 3 take rc from cell 3, ic
// from cell 2 and ri from cell 3.
TEST(Circles, CellsByCalculationMode) {
    const uint16_t cells[6] = {10, 20, 30, 40, 50, 1};
    for (uint16_t mode : {0, 1}) {
        Circle c = CircleOf(cells, mode);
        EXPECT_EQ(c.rc, 30);
        EXPECT_EQ(c.ic, 40);
        EXPECT_EQ(c.ri, 50);
    }
    for (uint16_t mode : {2, 3}) {
        Circle c = CircleOf(cells, mode);
        EXPECT_EQ(c.rc, 40);
        EXPECT_EQ(c.ic, 30);
        EXPECT_EQ(c.ri, 40);
    }
}

// With no rows widened, finishing the extent gives 0..10000 on X and on INT.
TEST(Circles, EmptyExtentSpansTheWholeRangeOnEveryAxis) {
    Extent e = EmptyExtent();
    FinishExtent(&e);
    EXPECT_EQ(e.minX, 0);
    EXPECT_EQ(e.maxX, 10000);
    EXPECT_EQ(e.minInt, 0);
    EXPECT_EQ(e.maxInt, 10000);
}

TEST(IntensityBand, StaysWithin0And4096) {
    struct Case {
        int32_t ic, ri;
        double min, max;
    } cases[] = {{4000, 200, 3800, 4096}, {50, 100, 0, 150}, {2000, 100, 1900, 2100}};
    for (const Case& c : cases) {
        AxisRange band = BandOf(c.ic, c.ri);
        EXPECT_EQ(band.min, c.min);
        EXPECT_EQ(band.max, c.max);
    }
}

// Only calc mode 1 limits the cursor, and only for values above 1200.
TEST(IntensityCursor, StopsAt1200OnlyInSiM2D) {
    EXPECT_EQ(IntensityCursorX(1500, 1), 1200);
    EXPECT_EQ(IntensityCursorX(900, 1), 900);
    for (uint16_t mode : {0, 2, 3})
        EXPECT_EQ(IntensityCursorX(1500, mode), 1500);
}

} // namespace
