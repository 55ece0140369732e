/*
 * Converts table attributes to and from a fixed byte image of TableAttrRows records, each a
 * decimal colour field followed by a text field. Encoding zero-fills the image and truncates
 * whatever does not fit. Decoding reads digits up to the field's end and text up to a zero byte or
 * the field's end.
 */
#include "core/attr_image.h"
#include "core/row_colors.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint32_t MaxColor = 0xFFFFFF;

// The digits stop at the field's end: an 8-digit colour has no terminating
// zero, and the text behind it may start with digits.
uint32_t ColorOf(const uint8_t* field, uint32_t fallback) {
    uint32_t value = 0;
    for (int i = 0; i < TableAttrColorBytes && field[i] >= '0' && field[i] <= '9'; ++i)
        value = value * 10 + uint32_t(field[i] - '0');
    // A colour above 0xFFFFFF, such as 99999999 read from eight digits, falls back to the row's
    // default. A field that starts with a non-digit reads as 0.
    return value <= MaxColor ? value : fallback;
}

std::string TextOf(const uint8_t* field) {
    const uint8_t* end = std::find(field, field + TableAttrTextBytes, uint8_t(0));
    return std::string(field, end);
}

} // namespace

TableAttrImage EncodeTableAttr(const TableAttributes& rows) {
    TableAttrImage image{};
    for (int r = 0; r < TableAttrRows; ++r) {
        uint8_t* record = image.data() + r * TableAttrRecordBytes;
        std::string digits = std::to_string(rows[size_t(r)].color);
        std::memcpy(record, digits.data(), std::min<size_t>(digits.size(), TableAttrColorBytes));
        const std::string& text = rows[size_t(r)].text;
        std::memcpy(record + TableAttrColorBytes, text.data(),
                    std::min<size_t>(text.size(), TableAttrTextBytes));
    }
    return image;
}

TableAttributes DecodeTableAttr(const TableAttrImage& image) {
    TableAttributes rows;
    for (int r = 0; r < TableAttrRows; ++r) {
        const uint8_t* record = image.data() + r * TableAttrRecordBytes;
        rows[size_t(r)] = {ColorOf(record, DefaultRowColors[size_t(r)]),
                           TextOf(record + TableAttrColorBytes)};
    }
    return rows;
}
