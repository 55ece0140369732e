// The sensor's data frame and what the tool derives from it: the measured
// colour, the raw spread, the output bits, the strip-chart histories, and
// the geometry of the colour-space views. Pure functions, no Qt.
#pragma once
#include <cstdint>

constexpr int DataFrameBytes = 42;
constexpr int HistoryFrames = 100;
constexpr int NoRow = 255;
constexpr int GreyCircle = 0xC0C0C0;

// The order-8 payload, 21 signed words in wire order.
struct DataFrame {
    int16_t Red, Green, Blue, X, Y, Int, DeltaC, Color, Group, Trigger, Temp, RawRed, RawGreen,
        RawBlue;
    int16_t ExtremesA[3], ExtremesB[3]; // red, green, blue each
    int16_t DoubleParaSet;
};

// Little-endian, exactly 42 bytes.
void DecodeDataFrame(const uint8_t* in, DataFrame* frame);
void EncodeDataFrame(const DataFrame& frame, uint8_t* out);

// Red/16, Green/16, Blue/16 as 0xRRGGBB; each component kept within 0..255.
int MeasuredColorOf(const DataFrame& frame);
// Largest minus smallest raw channel.
uint16_t RawDeltaOf(const DataFrame& frame);
// The five output LEDs (bit 0 = OUT0) for Color in COL5 and THD RGB; a value
// beyond five bits lights all of them.
unsigned OutputLedBits(int16_t color);
// A detected colour names a teach row when it is 0 to 63.
bool NamesRow(int value);

// The last 100 frames, oldest first; the newest triple is rgb[297..299].
struct History {
    double rgb[3 * HistoryFrames];
    double x[HistoryFrames], y[HistoryFrames], intensity[HistoryFrames];
};
void AppendToHistory(History* history, const DataFrame& frame);

// One teach row seen as circles: centre X/Y with radius rc, and the INT
// centre ic with radius ri; cells chosen by CALCULATION MODE.
struct Circle {
    int32_t x, y, rc, ic, ri;
};
Circle CircleOf(const uint16_t* cells, uint16_t calculationMode);

// Smallest and largest X, Y and INT the taught circles cover.
struct Extent {
    int32_t minX, maxX, minY, maxY, minInt, maxInt;
};
Extent EmptyExtent();
// Rows with X and Y both 10 or less count as not taught.
void WidenExtent(Extent* extent, const Circle& circle);
// An axis no taught row touched becomes 0 to 10000.
void FinishExtent(Extent* extent);

struct AxisRange {
    double min, max;
};
struct AxisSpan {
    int32_t span, centre;
};
// The extent widened to hold the current value v.
AxisSpan SpanOf(int32_t min, int32_t max, int32_t v);
// A square view of two axes with 25 units of margin: both ranges get the
// same length so circles keep their shape.
void SquareView(AxisSpan a, AxisSpan b, AxisRange* first, AxisRange* second);

// The intensity band of a row: ic - ri to ic + ri within 0..4096.
AxisRange BandOf(int32_t ic, int32_t ri);
// Where the intensity cursor goes: M stops at 1200 in s i M - 2D.
double IntensityCursorX(int16_t intensity, uint16_t calculationMode);
