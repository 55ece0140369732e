// The scope record on bytes: unrolling by trigger index and pre-trigger
// count, the digital lanes, the settings bytes, cycle time and precisions.
#include "core/scope_record.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// A packet payload whose ring entry k holds 1000 + k, then the trigger index.
void RingPayload(int triggerIndex, uint8_t* out) {
    for (int k = 0; k < 128; ++k) {
        out[2 * k] = uint8_t((1000 + k) & 0xFF);
        out[2 * k + 1] = uint8_t((1000 + k) >> 8);
    }
    out[256] = uint8_t(triggerIndex & 0xFF);
    out[257] = uint8_t(triggerIndex >> 8);
}

TEST(ScopeRecord, UnrollingStartsAtTheEntryBeforeTheTrigger) {
    struct Case {
        int mode, triggerIndex, preTrigger, firstEntry;
    } cases[] = {
        {0, 77, 50, 0},   // SINGLE SHOT ignores the trigger index
        {1, 10, 0, 10},   // trigger sample at x = 0
        {1, 10, 100, 38}, // 10 + 128 - 100
        {2, 2, 5, 125},   // wraps back over the ring's end
        {4, 127, 127, 0},
    };
    for (const Case& c : cases) {
        uint8_t payload[258];
        RingPayload(c.triggerIndex, payload);
        uint16_t samples[128];
        UnrollScopePacket(payload, c.mode, c.preTrigger, samples);
        for (int i = 0; i < 128; ++i) {
            ASSERT_EQ(samples[i], 1000 + (c.firstEntry + i) % 128)
                << "mode " << c.mode << " pre " << c.preTrigger << " sample " << i;
        }
        if (c.mode != 0) {
            EXPECT_EQ(samples[c.preTrigger], 1000 + c.triggerIndex) << "trigger at x = pre";
        }
    }
}

TEST(ScopeRecord, LanesOfTheDigitalWord) {
    struct Case {
        uint16_t word;
        double lanes[6]; // OUT4, OUT3, OUT2, OUT1, OUT0, IN0
    } cases[] = {
        {0x20, {0, 2, 4, 6, 8, 11}}, {0x00, {0, 2, 4, 6, 8, 10}},
        {0x01, {0, 2, 4, 6, 9, 10}}, {0x10, {1, 2, 4, 6, 8, 10}},
        {0x3F, {1, 3, 5, 7, 9, 11}}, {0xC0, {0, 2, 4, 6, 8, 10}}, // bits above 5 are not shown
    };
    for (const Case& c : cases) {
        uint16_t word[128] = {};
        word[64] = c.word;
        double lanes[6][128];
        DigitalLanes(word, lanes);
        for (int lane = 0; lane < 6; ++lane) {
            EXPECT_EQ(lanes[lane][64], c.lanes[lane]) << "word " << c.word << " lane " << lane;
            EXPECT_EQ(lanes[lane][0], 2 * lane) << "a zero word rests low";
        }
    }
}

TEST(ScopeRecord, SettingsGoOutLittleEndianInWireOrder) {
    uint8_t out[10] = {};
    PutScopeSettings({.triggerLevel = 0x0102,
                      .triggerMode = 1,
                      .preTrigger = 100,
                      .scanRate = 0x0304,
                      .recordedSignal = 2},
                     out);
    const uint8_t expected[10] = {0x02, 0x01, 1, 0, 100, 0, 0x04, 0x03, 2, 0};
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(out[i], expected[i]) << i;
}

TEST(ScopeRecord, CycleTimeFrequencyAndTheirDigits) {
    struct Case {
        int32_t a, b;
        double cycleMs, frequency;
        int cycleDigits, frequencyDigits;
    } cases[] = {
        {1000, 100, 1000, 1, 1, 3},
        {8000, 8000000, 0.1, 10000, 2, 0},
        {200000, 100, 200000, 0.005, 0, 6},
        {8000, 0, 0, 0, 2, 0}, // no scans counted: no cycle time
    };
    for (const Case& c : cases) {
        double t = CycleTimeMs(c.a, c.b);
        EXPECT_DOUBLE_EQ(t, c.cycleMs) << c.a << "/" << c.b;
        EXPECT_DOUBLE_EQ(ScanFrequency(t), c.frequency);
        EXPECT_EQ(CycleTimeDigits(t), c.cycleDigits);
        EXPECT_EQ(FrequencyDigits(t), c.frequencyDigits);
    }
    const struct {
        double t;
        int cycle, frequency;
    } bounds[] = {{1000.01, 0, 3}, {1000, 1, 3},     {1.01, 1, 3},
                  {1, 2, 0},       {10000.01, 0, 6}, {10000, 0, 3}};
    for (const auto& b : bounds) {
        EXPECT_EQ(CycleTimeDigits(b.t), b.cycle) << b.t;
        EXPECT_EQ(FrequencyDigits(b.t), b.frequency) << b.t;
    }
}

TEST(ScopeRecord, DeltaXInMillisecondsWithItsPrecision) {
    struct Case {
        double x1, x2, timeBaseMs;
        int scanRate;
        double deltaX;
        int digits;
    } cases[] = {
        {60.9, 10.2, 0.1, 10, 50, 3}, // 50 whole samples of 10 scans of 0.1 ms
        {10, 110, 0.1, 100, 1000, 3}, // 1000 is not above 1000
        {0, 101, 0.1, 100, 1010, 0},  // above 1000
        {0, 1, 0.1, 10, 1, 6},        // 1 is not above 1
        {0, 11, 0.1, 1, 1.1, 3},      // just above 1
        {5.2, 5.9, 1000, 1, 0, 6},    // less than a whole sample
        {3, 40, 0, 10, 0, 6},         // no cycle time measured yet
    };
    for (const Case& c : cases) {
        double deltaX = ScopeDeltaX(c.x1, c.x2, c.timeBaseMs, c.scanRate);
        EXPECT_NEAR(deltaX, c.deltaX, 1e-9) << c.x1 << " " << c.x2;
        EXPECT_EQ(DeltaXDigits(deltaX), c.digits) << deltaX;
    }
    EXPECT_EQ(ScopeDeltaY(100.9, 50.2), 50) << "each level truncated first";
    EXPECT_EQ(ScopeDeltaY(10.2, 3999.7), 3989);
}

} // namespace
