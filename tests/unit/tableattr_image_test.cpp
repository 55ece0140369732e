// The sensor's image of the row attributes: 24-byte records in three
// 512-byte blocks, colours as decimal text, texts cut to 16 bytes.
#include "core/attr_image.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Record(const TableAttrImage& image, int row) {
    return std::string(image.begin() + row * 24, image.begin() + row * 24 + 24);
}

// Record bytes as the layout spells them: colour digits filled to 8 bytes,
// then the text filled to 16.
std::string Spelled(const std::string& digits, const std::string& text) {
    return digits + std::string(8 - digits.size(), '\0') + text +
           std::string(16 - text.size(), '\0');
}

TableAttributes Sample() {
    TableAttributes rows;
    for (int r = 0; r < 64; ++r)
        rows[size_t(r)] = {uint32_t(r * 0x040201), "row " + std::to_string(r)};
    rows[0] = {0xFF0000, ""};
    rows[20] = {0xFFFFFF, "exactly 16 bytes"};
    rows[21] = {0x000000, "straddles blocks"};
    rows[42] = {0x0000FF, "a text longer than sixteen bytes"};
    rows[63] = {0x123456, "last"};
    return rows;
}

TEST(TableAttrImage, RecordsFollowTheLayoutAcrossTheBlockEdges) {
    TableAttrImage image = EncodeTableAttr(Sample());
    EXPECT_EQ(Record(image, 0), Spelled("16711680", ""));
    EXPECT_EQ(Record(image, 20), Spelled("16777215", "exactly 16 bytes")) << "no terminator";
    EXPECT_EQ(Record(image, 42), Spelled("255", "a text longer th"));
    EXPECT_EQ(Record(image, 63), Spelled("1193046", "last"));
    // Row 21 occupies bytes 504 to 527: its colour ends block 0, its text starts block 1.
    EXPECT_EQ(std::string(image.begin() + 504, image.begin() + 512),
              std::string("0\0\0\0\0\0\0\0", 8));
    EXPECT_EQ(std::string(image.begin() + 512, image.begin() + 528), "straddles blocks");
}

TEST(TableAttrImage, RoundTripKeepsColoursAndTheFirst16Bytes) {
    const TableAttributes rows = Sample();
    TableAttributes back = DecodeTableAttr(EncodeTableAttr(rows));
    for (int r = 0; r < 64; ++r) {
        EXPECT_EQ(back[size_t(r)].color, rows[size_t(r)].color) << "row " << r;
        EXPECT_EQ(back[size_t(r)].text, rows[size_t(r)].text.substr(0, 16)) << "row " << r;
    }
}

struct ColorCase {
    std::string record; // the 24 bytes of row 5
    uint32_t color;
    std::string text;
};

TEST(TableAttrImage, ColourIsReadFromItsEightBytesOnly) {
    const ColorCase cases[] = {
        {Spelled("16711680", "12 mm"), 16711680, "12 mm"},
        {Spelled("16777215", "9999999999999999"), 0xFFFFFF, "9999999999999999"},
        {Spelled("4660", "7"), 4660, "7"},
        {Spelled("", "no colour"), 0, "no colour"},
        {Spelled("12ab", ""), 12, ""},
        {Spelled("16777216", ""), 0xFFFF00, ""}, // beyond FFFFFF: row 5's default
        {Spelled("99999999", "1"), 0xFFFF00, "1"},
    };
    for (const ColorCase& c : cases) {
        TableAttrImage image{};
        std::copy(c.record.begin(), c.record.end(), image.begin() + 5 * 24);
        RowAttributes row = DecodeTableAttr(image)[5];
        EXPECT_EQ(row.color, c.color) << c.record;
        EXPECT_EQ(row.text, c.text) << c.record;
    }
}

} // namespace
