// TableAttrImage: the row colours and the first 16 bytes of each row
// specification as the sensor keeps them, 64 records of 24 bytes carried in
// three blocks of 512 bytes (records straddle block edges).
#pragma once
#include <array>
#include <cstdint>
#include <string>

constexpr int TableAttrRows = 64;
constexpr int TableAttrRecordBytes = 24;
constexpr int TableAttrColorBytes = 8;
constexpr int TableAttrTextBytes = 16;
constexpr int TableAttrBlockBytes = 512;
constexpr int TableAttrBlockCount = 3;
constexpr int TableAttrImageBytes = TableAttrRows * TableAttrRecordBytes; // 1536
constexpr uint16_t TableAttrBlockAddress[TableAttrBlockCount] = {0x1C00, 0x1D00, 0x1E00};

using TableAttrImage = std::array<uint8_t, TableAttrImageBytes>;

struct RowAttributes {
    uint32_t color = 0;
    std::string text{};
};
using TableAttributes = std::array<RowAttributes, TableAttrRows>;

// Colour as decimal digits, zero-filled; the text's first 16 bytes, with no
// terminating zero when it has 16 or more.
TableAttrImage EncodeTableAttr(const TableAttributes& rows);
// The colour is the run of leading digits within its 8 bytes (none gives 0);
// one beyond FFFFFF takes the row's default. The text ends at the first zero
// byte or after 16 bytes.
TableAttributes DecodeTableAttr(const TableAttrImage& image);
