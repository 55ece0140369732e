// Row colours of the TEACH TABLE: the palette every row starts with and the
// colours the graphs and colour cells use.
#pragma once
#include <array>
#include <cstdint>

constexpr int RowColorEntries = 75;
using RowColorTable = std::array<uint32_t, RowColorEntries>;

extern const RowColorTable DefaultRowColors;
// Entries 0 to 63 are the teach rows' colours.
extern RowColorTable RowColors;
// 0 manually, 1 automatically: a taught row takes the measured colour.
extern int16_t RowColorMode;
