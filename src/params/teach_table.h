// The TEACH TABLE, GROUP TABLE and HOLD TABLE grids: titles by mode, resets,
// the tolerance columns and the grid callbacks.
#pragma once
#include <cstdint>
#include <string>

#include "platform/ui.h"

// Column titles of the TEACH TABLE for CALCULATION MODE, or THD in THD RGB.
void SetTeachColumnTitles(uint16_t calculationMode, uint16_t evaluationMode);
// Hides or shows one column title; a hidden title stays hidden when the
// titles change.
void ShowTeachColumnTitle(int column, bool visible);
// The title of value column 1..6 for the modes last set, shown or not.
std::string TeachColumnTitle(int column);
// Clears the value cells of the TEACH TABLE.
void ResetTable();
// Rearranges the tolerance columns after CALCULATION MODE was committed.
void SortTableTolerance();
// Colours GROUP TABLE cells.
void PaintGroupCells(const CellRect& range, int color);
// Labels of the coordinate displays by mode.
void SetDispNames();

int CBF_GridCtt(int panel, int control, Ev event, void* callbackData, int eventData1,
                int eventData2);
int CBF_EditGridHold(int panel, int control, Ev event, void* callbackData, int eventData1,
                     int eventData2);
int CBF_ButtonResetGroupTable(int panel, int control, Ev event, void* callbackData, int eventData1,
                              int eventData2);
