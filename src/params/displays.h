// What the parameter set's panels change on panels that other features own:
// the live-data displays and graphs, the teach assistants and the table
// attributes. Those features define these functions.
#pragma once
#include <cstdint>

// Replots the taught colours (circles and band) on the 2D and 3D graphs.
void InitGraphs();
// Replots the circle of the teach row of No.: on the side views.
void InitGraphInt2();
// Redraws the graphs from the last data frame.
void ShowGraph();
// Shows the display pages that fit CALCULATION MODE.
void SetTabVis();
// LED TRIG is shown when TRIGGER is not CONT or EXTERN TEACH is not OFF.
void SetLedTrigVis();
// The delta C and C-No displays, and the output LEDs by bit (bit 0 = OUT0).
void SetEvalDisplays(bool deltaVisible, unsigned outputLeds);
// The GROUP display of DataPanel.
void SetGroupDisplayVisible(bool visible);
// Rescales the coordinate strip charts for CALCULATION MODE while they are
// scaled by hand.
void ScaleCoordinateCharts(uint16_t calculationMode);
// Deletes the taught-colour plots of the 2D and 3D graphs.
void ClearTaughtColorGraphs();
// Row labels of the teach rows: green up to MAX VEC NO, red after.
constexpr int ActiveRowLabel = 0x008000;
constexpr int InactiveRowLabel = 0xFF0000;
// Row labels of the SpecificationTable.
void ColorSpecificationRows(int activeRows);
// Labels of the teach pages and the coordinate displays by mode.
void InitTeachPanel();
