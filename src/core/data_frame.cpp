/*
 * Converts the 42-byte little-endian frame to and from DataFrame and derives display values from
 * it. It also keeps the rolling strip-chart histories and works out the colour-space view
 * geometry. For the views, an extent starts from EmptyExtent, is widened by WidenExtent for each
 * row's Circle from CircleOf, and is settled by FinishExtent; SpanOf and SquareView then fold in
 * the current value and produce the axis ranges.
 */
#include "core/data_frame.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int UntaughtLimit = 10;
constexpr int32_t NoExtentMin = 10000;
constexpr int32_t Margin = 25;
constexpr int32_t BandTop = 4096;
constexpr int SiM2D = 1;
constexpr double SiMCursorLimit = 1200;

int Component(int16_t value) {
    // Division truncates toward zero: 4095 gives 255, 4096 gives 256 and is clamped to 255, and
    // -20 gives -1 and is clamped to 0.
    return std::clamp(value / 16, 0, 255);
}

void Swap(int32_t* min, int32_t* max) {
    // EmptyExtent starts each minimum at 10000 and each maximum at 0, so an untouched axis has max
    // below min and the swap turns it into 0..10000. A touched axis already has min no larger than
    // max, because its radii come from unsigned cells.
    if (*max < *min)
        std::swap(*min, *max);
}

// Shifts a fixed history `by` places toward the start; the caller fills the end.
template <int N> void Shift(double (&values)[N], int by) {
    // The source and destination overlap, so memmove is needed rather than memcpy.
    std::memmove(values, values + by, sizeof(double) * size_t(N - by));
}

} // namespace

// Field order equals wire order, and the struct holds nothing but the 21 words.
static_assert(sizeof(DataFrame) == DataFrameBytes);

void DecodeDataFrame(const uint8_t* in, DataFrame* frame) {
    int16_t words[DataFrameBytes / 2];
    for (int i = 0; i < DataFrameBytes / 2; ++i)
        words[i] = int16_t(in[2 * i] | (in[2 * i + 1] << 8));
    // Relies on the static_assert above: the struct is exactly 21 int16_t fields with no padding,
    // in wire order.
    std::memcpy(frame, words, sizeof words);
}

void EncodeDataFrame(const DataFrame& frame, uint8_t* out) {
    int16_t words[DataFrameBytes / 2];
    std::memcpy(words, &frame, sizeof words);
    for (int i = 0; i < DataFrameBytes / 2; ++i) {
        out[2 * i] = uint8_t(uint16_t(words[i]) & 0xFF);
        out[2 * i + 1] = uint8_t(uint16_t(words[i]) >> 8);
    }
}

int MeasuredColorOf(const DataFrame& frame) {
    return Component(frame.Red) << 16 | Component(frame.Green) << 8 | Component(frame.Blue);
}

uint16_t RawDeltaOf(const DataFrame& frame) {
    auto [low, high] = std::minmax({frame.RawRed, frame.RawGreen, frame.RawBlue});
    // Example: raw values 1200, 800 and 950 give 400.
    return uint16_t(high - low);
}

// Weighs the value bit by bit from the top, as the sensor's outputs are read.
unsigned OutputLedBits(int16_t color) {
    unsigned v = uint16_t(color), bits = 0;
    // Example: 5 skips 16 and 8, takes 4 and leaves 1, which sets bit 0, giving 5; any value 0..31
    // comes back unchanged. For 40, every bit from 16 down to 2 is taken, 10 remains and bit 0 is
    // added, giving 31.
    for (unsigned bit = 4; bit >= 1; --bit) {
        if (v >= (1u << bit)) {
            bits |= 1u << bit;
            v -= 1u << bit;
        }
    }
    return v != 0 ? bits | 1u : bits;
}

bool NamesRow(int value) {
    return value >= 0 && value <= 63;
}

void AppendToHistory(History* history, const DataFrame& frame) {
    // Shifting by 3 moves each RGB triple one frame older and drops the oldest triple; the new
    // values are then written at the end.
    Shift(history->rgb, 3);
    history->rgb[3 * HistoryFrames - 3] = frame.Red;
    history->rgb[3 * HistoryFrames - 2] = frame.Green;
    history->rgb[3 * HistoryFrames - 1] = frame.Blue;
    Shift(history->x, 1);
    Shift(history->y, 1);
    Shift(history->intensity, 1);
    history->x[HistoryFrames - 1] = frame.X;
    history->y[HistoryFrames - 1] = frame.Y;
    history->intensity[HistoryFrames - 1] = frame.Int;
}

// 2D modes: X, Y, CTO, INT, ITO; 3D modes: X, Y, INT, TOL, where TOL is the
// radius in every direction.
Circle CircleOf(const uint16_t* cells, uint16_t calculationMode) {
    // In 3D modes cells[3] supplies both radii, so the INT band has the same radius as X/Y.
    if (calculationMode >= 2)
        return {cells[0], cells[1], cells[3], cells[2], cells[3]};
    return {cells[0], cells[1], cells[2], cells[3], cells[4]};
}

Extent EmptyExtent() {
    return {NoExtentMin, 0, NoExtentMin, 0, NoExtentMin, 0};
}

void WidenExtent(Extent* e, const Circle& c) {
    // Skipping untaught rows stops rows whose cells are all zeros from dragging the minimum down
    // to their origin.
    if (c.x <= UntaughtLimit && c.y <= UntaughtLimit)
        return;
    e->minX = std::min(e->minX, c.x - c.rc);
    e->maxX = std::max(e->maxX, c.x + c.rc);
    e->minY = std::min(e->minY, c.y - c.rc);
    e->maxY = std::max(e->maxY, c.y + c.rc);
    e->minInt = std::min(e->minInt, c.ic - c.ri);
    e->maxInt = std::max(e->maxInt, c.ic + c.ri);
}

void FinishExtent(Extent* e) {
    Swap(&e->minX, &e->maxX);
    Swap(&e->minY, &e->maxY);
    Swap(&e->minInt, &e->maxInt);
}

AxisSpan SpanOf(int32_t min, int32_t max, int32_t v) {
    // Example: extent 100..500 with v = 700 gives low 100 and high 700, so span 600 and centre
    // 400.
    int32_t low = std::min(min, v), high = std::max(max, v);
    int32_t span = high - low;
    return {span, low + span / 2};
}

void SquareView(AxisSpan a, AxisSpan b, AxisRange* first, AxisRange* second) {
    // Example: spans 600 and 200 give h = 300 + 25 = 325, so both ranges are 650 long around their
    // own centres.
    int32_t h = std::max(a.span, b.span) / 2 + Margin;
    *first = {double(a.centre - h), double(a.centre + h)};
    *second = {double(b.centre - h), double(b.centre + h)};
}

AxisRange BandOf(int32_t ic, int32_t ri) {
    // Example: ic 100 and ri 300 give 0..400 rather than -200..400.
    return {double(std::max(ic - ri, 0)), double(std::min(ic + ri, BandTop))};
}

double IntensityCursorX(int16_t intensity, uint16_t calculationMode) {
    double x = intensity;
    // The limit applies only in calculation mode 1; every other mode passes the intensity through
    // unchanged.
    return calculationMode == SiM2D ? std::min(x, SiMCursorLimit) : x;
}
