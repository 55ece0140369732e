// Control shapes shared by the live-data panels: numeric displays, the red,
// green and blue display group, strip charts and plane graphs.
#pragma once
#include "platform/ui.h"

constexpr int RedTrace = 0xFF0000;
constexpr int GreenTrace = 0x00C000;
constexpr int BlueTrace = 0x0000FF;

CtrlDef NumberDisplay(int id, const char* label, int top, int left, int width,
                      CtrlCallback callback);
// Red, green and blue displays from firstId on, each the steps down and
// right of the one before.
std::vector<CtrlDef> RgbDisplays(int firstId, int top, int left, int width, int down, int right,
                                 CtrlCallback callback);
// A strip chart of 101 points per screen, y from 0 to yMax.
CtrlDef Chart(int id, const char* label, int top, int left, int width, int height,
              std::vector<int> traceColors, double yMax, CtrlCallback callback);
// A graph with one cursor.
CtrlDef CursorGraph(int id, const char* label, int top, int left, int width, int height,
                    CtrlCallback callback, double xMax, double yMax);
// A command button 26 high.
CtrlDef CommandButton(int id, const char* label, int top, int left, int width,
                      CtrlCallback callback);
// Three numeric boxes side by side, one per colour channel, from firstId on.
std::vector<CtrlDef> ChannelBoxes(int firstId, const char* const (&labels)[3], int top, double max,
                                  double init);
// A colour plane with one cursor: square plot area, so circles stay round.
CtrlDef ColourView(int id, int top, int left, int width, int height, CtrlCallback callback);
// The definition with the way it follows a growing panel.
CtrlDef Stretching(CtrlDef def, Stretch stretch);
std::vector<CtrlDef> Stretching(std::vector<CtrlDef> defs, Stretch stretch);

// Common ways to follow a growing panel.
constexpr Stretch Fill{.growX = 1, .growY = 1};
constexpr Stretch KeepRight{.moveX = 1};
// Adds controls to a panel definition.
void AddControls(PanelDef* panel, const std::vector<CtrlDef>& controls);
// A top-level panel with the sensor identification and one value in large
// figures, for reading from a distance.
PanelDef BigDisplayPanel(int number, const char* title, const char* valueLabel);
