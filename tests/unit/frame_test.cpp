/*
 * Checks the frame code against fixed values: the 8-bit CRC and its table, frames built by
 * BuildFrame, and CheckHeaderBytes on headers whose CRC byte is computed and then, in some cases,
 * corrupted by one bit.
 */
#include "core/frame.h"
#include <gtest/gtest.h>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

TEST(Crc8, CheckValues) {
    // An empty input gives 0xAA, the same byte that BuildFrame puts at offset 6 of a frame with no
    // payload.
    EXPECT_EQ(Crc8(nullptr, 0), 0xAA);
    const uint8_t abc[] = {'a', 'b', 'c'};
    EXPECT_EQ(Crc8(abc, 3), 0xDE);
    EXPECT_EQ(crc8Update(abc, 1, 0, Crc8Table), 0xAA);
    const uint8_t tableStart[] = {0x00, 0x5E, 0xBC, 0xE2, 0x61, 0x3F, 0xDD, 0x83};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(Crc8Table[i], tableStart[i]);
}

TEST(BuildFrame, WorkedExamples) {
    uint8_t out[16] = {};
    // BuildFrame returns 8 header bytes plus the payload length: 8 here, 520 for a 512-byte
    // payload.
    EXPECT_EQ(BuildFrame(out, 7, 0, 0), 8);
    EXPECT_EQ(Bytes(out, out + 8), (Bytes{0x55, 0x07, 0, 0, 0, 0, 0xAA, 0x52}));
    BuildFrame(out, 8, 0, 0);
    EXPECT_EQ(Bytes(out, out + 8), (Bytes{0x55, 0x08, 0, 0, 0, 0, 0xAA, 0x76}));
}

TEST(BuildFrame, ArgumentLowByteFirstAndPayloadCrc) {
    uint8_t out[8 + 512] = {};
    for (int i = 0; i < 512; ++i)
        out[8 + i] = uint8_t(i * 7);
    EXPECT_EQ(BuildFrame(out, 1, 0x0102, 512), 520);
    EXPECT_EQ(out[2], 0x02);
    EXPECT_EQ(out[3], 0x01);
    EXPECT_EQ(out[4], 0x00);
    EXPECT_EQ(out[5], 0x02);
    EXPECT_EQ(out[6], Crc8(out + 8, 512));
    // Byte 7 is the header's CRC, and the CRC over all 8 header bytes comes to 0.
    EXPECT_EQ(Crc8(out, 8), 0);
}

struct HeaderCase {
    const char* name;
    std::vector<uint8_t> bytes; // 7 bytes; byte 7 is the CRC unless fixed below
    int flipBitOfCrc;           // -1: correct CRC
    HeaderCheck expected;
};

class HeaderAcceptance : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(HeaderAcceptance, Decides) {
    const HeaderCase& c = GetParam();
    uint8_t h[8];
    std::copy(c.bytes.begin(), c.bytes.end(), h);
    // Byte 7 is always computed, so only flipBitOfCrc makes a CRC bad.
    h[7] = Crc8(h, 7);
    if (c.flipBitOfCrc >= 0)
        h[7] ^= uint8_t(1 << c.flipBitOfCrc);
    FrameHeader d{};
    EXPECT_EQ(CheckHeaderBytes(h, &d), c.expected) << c.name;
    if (c.expected == HeaderCheck::Ok) {
        EXPECT_EQ(d.kind, h[1]);
        EXPECT_EQ(d.argument, GetU16(h + 2));
        EXPECT_EQ(d.length, GetU16(h + 4));
        EXPECT_EQ(d.dataCrc, h[6]);
    }
}

// Length 0x07F8 (2040) is still accepted and 2041 is TooLong; kind 0 passes; 0x54 in byte 0 gives
// BadStart even with a correct CRC.
INSTANTIATE_TEST_SUITE_P(
    Cases, HeaderAcceptance,
    ::testing::Values(
        HeaderCase{"normal", {0x55, 1, 0x34, 0x12, 42, 0, 0x11}, -1, HeaderCheck::Ok},
        HeaderCase{"wrong start", {0x54, 1, 0, 0, 0, 0, 0xAA}, -1, HeaderCheck::BadStart},
        HeaderCase{"crc bit 0", {0x55, 1, 0, 0, 0, 0, 0xAA}, 0, HeaderCheck::BadCrc},
        HeaderCase{"crc bit 7", {0x55, 1, 0, 0, 0, 0, 0xAA}, 7, HeaderCheck::BadCrc},
        HeaderCase{"max length", {0x55, 1, 0, 0, 0xF8, 0x07, 0}, -1, HeaderCheck::Ok},
        HeaderCase{"oversize", {0x55, 1, 0, 0, 0xF9, 0x07, 0}, -1, HeaderCheck::TooLong},
        HeaderCase{"status kind", {0x55, 0, 1, 0, 0, 0, 0xAA}, -1, HeaderCheck::Ok}));

} // namespace
