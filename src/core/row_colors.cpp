/*
 * Builds the default row-colour table by repeating a fixed 15-colour cycle and keeps one shared
 * row-colour state.
 */
#include "core/row_colors.h"

#include <cstddef>

RowColorState& RowColoring() {
    static RowColorState state;
    return state;
}

namespace {

constexpr uint32_t Cycle[15] = {0xFF0000, 0x80FF00, 0x0000FF, 0x000000, 0xFF80C0,
                                0xFFFF00, 0x808000, 0x800080, 0x80FFFF, 0xFF0080,
                                0x400080, 0xFF00FF, 0x008000, 0x408080, 0x800000};

constexpr RowColorTable Palette() {
    RowColorTable palette{};
    // Entry i takes Cycle[i % 15], so entry 16 repeats entry 1.
    for (int i = 0; i < RowColorEntries; ++i)
        palette[std::size_t(i)] = Cycle[i % 15];
    return palette;
}

} // namespace

const RowColorTable DefaultRowColors = Palette();
