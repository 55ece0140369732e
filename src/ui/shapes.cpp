/*
 * Factories for the control and panel definitions shared by the panel files. CursorGraph is the
 * base shape: ColourView and Chart start from it and then change fields. Each factory returns a
 * CtrlDef by value, which callers append with AddControls, optionally after Stretching. The group
 * helpers assign ids firstId, +1 and +2, so the ids they are given must run red, green, blue in
 * order.
 */
#include "ui/shapes.h"

#include "ui/ids.h"
#include "ui/panels.h"

namespace {

// Points a strip chart shows across one screen.
constexpr int ChartPoints = 101;

} // namespace

// Sets no height, so the height stays at CtrlDef's default.
CtrlDef NumberDisplay(int id, const char* label, int top, int left, int width,
                      CtrlCallback callback) {
    return {.id = id,
            .kind = Ctl::NumDisplay,
            .label = label,
            .top = top,
            .left = left,
            .width = width,
            .callback = callback};
}

CtrlDef CommandButton(int id, const char* label, int top, int left, int width,
                      CtrlCallback callback) {
    return {.id = id,
            .kind = Ctl::Command,
            .label = label,
            .top = top,
            .left = left,
            .width = width,
            .height = 26,
            .callback = callback};
}

std::vector<CtrlDef> ChannelBoxes(int firstId, const char* const (&labels)[3], int top, double max,
                                  double init) {
    std::vector<CtrlDef> boxes;
    // The boxes sit at left 8, 94 and 180, each 78 wide with 8 px between them; the last one ends
    // at 258.
    for (int channel = 0; channel < 3; ++channel)
        boxes.push_back({.id = firstId + channel,
                         .kind = Ctl::Numeric,
                         .label = labels[channel],
                         .top = top,
                         .left = 8 + channel * 86,
                         .width = 78,
                         .max = max,
                         .init = init});
    return boxes;
}

// down and right are per-channel steps. (40, 0) stacks the displays, as on the calibration page at
// tops 60, 100 and 140. (0, 70) puts them in a row, as on the double-parameter panel at lefts 260,
// 330 and 400.
std::vector<CtrlDef> RgbDisplays(int firstId, int top, int left, int width, int down, int right,
                                 CtrlCallback callback) {
    std::vector<CtrlDef> displays;
    int channel = 0;
    for (const char* label : {"RED", "GREEN", "BLUE"}) {
        displays.push_back(NumberDisplay(firstId + channel, label, top + channel * down,
                                         left + channel * right, width, callback));
        ++channel;
    }
    return displays;
}

CtrlDef Chart(int id, const char* label, int top, int left, int width, int height,
              std::vector<int> traceColors, double yMax, CtrlCallback callback) {
    // Takes position, size, callback and y range from a graph, then turns it into a strip chart
    // without cursors.
    CtrlDef chart = CursorGraph(id, label, top, left, width, height, callback, 0, yMax);
    chart.kind = Ctl::StripChart;
    chart.cursors = 0;
    // Counted before the move below, because the move leaves traceColors in an unspecified state.
    chart.traces = int(traceColors.size());
    chart.pointsPerScreen = ChartPoints;
    chart.traceColors = std::move(traceColors);
    return chart;
}

// Both axes run from 0, to xMax and yMax, with a single cursor.
CtrlDef CursorGraph(int id, const char* label, int top, int left, int width, int height,
                    CtrlCallback callback, double xMax, double yMax) {
    return {.id = id,
            .kind = Ctl::Graph,
            .label = label,
            .top = top,
            .left = left,
            .width = width,
            .height = height,
            .callback = callback,
            .xMin = 0,
            .xMax = xMax,
            .yMin = 0,
            .yMax = yMax,
            .cursors = 1};
}

CtrlDef ColourView(int id, int top, int left, int width, int height, CtrlCallback callback) {
    CtrlDef view = CursorGraph(id, "", top, left, width, height, callback, 4096, 4096);
    view.squarePlot = true;
    return view;
}

// Takes the definition by value and returns the changed copy, so it can wrap a factory call
// inline.
CtrlDef Stretching(CtrlDef def, Stretch stretch) {
    def.stretch = stretch;
    return def;
}

// Gives every control in the group the same stretch.
std::vector<CtrlDef> Stretching(std::vector<CtrlDef> defs, Stretch stretch) {
    for (CtrlDef& def : defs)
        def.stretch = stretch;
    return defs;
}

void AddControls(PanelDef* panel, const std::vector<CtrlDef>& controls) {
    // Appends after the existing controls, so the name label stays first and the order of calls
    // sets the order of controls.
    panel->controls.insert(panel->controls.end(), controls.begin(), controls.end());
}

// Fixed at 360 by 240. Unlike NamedPanel it adds no NAME_LABEL, so its ids start at BIG_PANELID,
// which is 2.
PanelDef BigDisplayPanel(int number, const char* title, const char* valueLabel) {
    constexpr int Height = 240, Width = 360;
    // On resize the sensor line only widens, while the 96-point value fills. The value box runs
    // from 80 to 80 + 150 = 230, leaving 10 px below it.
    return {.number = number,
            .title = title,
            .height = Height,
            .width = Width,
            .controls = {{.id = BIG_PANELID,
                          .kind = Ctl::TextDisplay,
                          .label = "SENSOR",
                          .top = 28,
                          .left = 8,
                          .width = Width - 16,
                          .height = 26,
                          .stretch = {.growX = 1}},
                         {.id = BIG_VALUE,
                          .kind = Ctl::NumDisplay,
                          .label = valueLabel,
                          .top = 80,
                          .left = 8,
                          .width = Width - 16,
                          .height = Height - 90,
                          .pointSize = 96,
                          .bold = true,
                          .stretch = Fill}}};
}

// The label is 6 px from the top and 20 high, so the 3D page's views at top 28 clear it.
PanelDef NamedPanel(int number, const std::string& name, int height, int width) {
    return {.number = number,
            .title = name,
            .height = height,
            .width = width,
            .controls = {{.id = NAME_LABEL,
                          .kind = Ctl::TextMsg,
                          .top = 6,
                          .left = 8,
                          .width = width - 16,
                          .height = 20,
                          .text = name,
                          .bold = true}}};
}
