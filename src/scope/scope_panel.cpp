#include "scope/scope.h"
#include "ui/ids.h"
#include "ui/panels.h"
#include "ui/shapes.h"

namespace {

constexpr int GraphLeft = 8;
constexpr int GraphWidth = ChildWidth - 16;
constexpr int AnalogTop = 30;
constexpr int AnalogHeight = 268;
constexpr int DigitalTop = AnalogTop + AnalogHeight + 4;
constexpr int DigitalHeight = 120;
constexpr int BottomTop = ChildHeight - 36;

// Lane names from the lowest lane up: digital word bits 4, 3, 2, 1, 0, 5.
const char* const LaneNames[ScopeLanes] = {"OUT4", "OUT3", "OUT2", "OUT1", "OUT0", "IN0"};

CtrlDef Graph(int id, int top, int height, double yMax, CtrlCallback callback, bool zoomable) {
    CtrlDef graph =
        CursorGraph(id, "", top, GraphLeft, GraphWidth, height, callback, ScopeSamples, yMax);
    graph.cursors = 2;
    graph.zoomable = zoomable;
    return graph;
}

CtrlDef Button(int id, const char* label, int left, CtrlCallback callback) {
    return {.id = id,
            .kind = Ctl::Command,
            .label = label,
            .top = BottomTop,
            .left = left,
            .width = 84,
            .height = 28,
            .callback = callback};
}

// The names sit inside the digital graph, above their lanes' low level.
std::vector<CtrlDef> LaneLabels() {
    std::vector<CtrlDef> labels;
    constexpr double PlotTop = DigitalTop + 8, PlotHeight = DigitalHeight - 40;
    for (int lane = 0; lane < ScopeLanes; ++lane) {
        double level = 2 * lane + 0.5;
        int top = int(PlotTop + PlotHeight * (1 - level / (2 * ScopeLanes)) - 7);
        labels.push_back({.id = SP_LANE0 + lane,
                          .kind = Ctl::TextMsg,
                          .top = top,
                          .left = GraphLeft + GraphWidth - 44,
                          .width = 36,
                          .height = 14,
                          .text = LaneNames[lane],
                          .textColor = lane == ScopeLanes - 1 ? 0x008080 : 0x808080,
                          .pointSize = 7});
    }
    return labels;
}

} // namespace

PanelDef ScopePanelDef() {
    PanelDef panel = NamedPanel(PANEL_SCOPE, "SCOPE", ChildHeight, ChildWidth);
    panel.callback = CBF_SCOPEP;
    std::vector<CtrlDef> controls = {
        Graph(SP_GRAPH, AnalogTop, AnalogHeight, 4100, CBF_GraphScope, true),
        Graph(SP_DIGITAL, DigitalTop, DigitalHeight, 2 * ScopeLanes, nullptr, false),
        {.id = SP_DELTAX,
         .kind = Ctl::NumDisplay,
         .label = "DELTA X [ms]",
         .top = BottomTop + 2,
         .left = 8,
         .width = 96,
         .callback = CBF_DispDeltaX,
         .numType = NumType::Double,
         .precision = 6},
        {.id = SP_DELTAY,
         .kind = Ctl::NumDisplay,
         .label = "DELTA Y [digit]",
         .top = BottomTop + 2,
         .left = 110,
         .width = 92,
         .callback = CBF_DispDeltaY},
        {.id = SP_SIGNAL,
         .kind = Ctl::Ring,
         .label = "SIGNAL",
         .top = BottomTop + 2,
         .left = 208,
         .width = 94,
         .callback = CBF_EditScopeSignal,
         .items = {{"ALL", 0}, {"RED", 1}, {"GREEN", 2}, {"BLUE", 3}}},
        Button(SP_ZOOM, "ZOOM 1:1", 310, CBF_ButtonZoom11),
        Button(SP_CLOSE, "CLOSE", 400, CBF_ButtonCloseSP),
        {.id = SP_SCANNING,
         .kind = Ctl::TextMsg,
         .top = 6,
         .left = ChildWidth - 130,
         .width = 120,
         .height = 20,
         .text = "SCANNING ...",
         .textColor = 0xFF0000,
         .bold = true,
         .visible = false},
    };
    panel.controls.insert(panel.controls.end(), controls.begin(), controls.end());
    std::vector<CtrlDef> lanes = LaneLabels();
    panel.controls.insert(panel.controls.end(), lanes.begin(), lanes.end());
    return panel;
}
