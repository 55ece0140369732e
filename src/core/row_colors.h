// Row colours of the TEACH TABLE: the palette every row starts with and the
// colours the graphs and colour cells use.
#pragma once
#include <array>
#include <cstdint>

constexpr int RowColorEntries = 75;
using RowColorTable = std::array<uint32_t, RowColorEntries>;

extern const RowColorTable DefaultRowColors;
// Each teach row's colour and how a taught row gets one.
struct RowColorState {
    // Entries 0 to 63 are the teach rows' colours.
    RowColorTable RowColors = DefaultRowColors;
    // 0 manually, 1 automatically: a taught row takes the measured colour.
    int16_t RowColorMode = 0;
};
RowColorState& RowColoring();
