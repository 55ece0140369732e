/*
 * Builds the definition of ScopePanel: an analog graph above a digital lane graph, and a bottom
 * row with the two delta displays, the SIGNAL ring and two buttons. A hidden SCANNING message is
 * also placed, which CBF_ButtonScan shows during a scan. The layout constants stack the graphs, so
 * the digital graph starts 4 below the analog one (30 + 268 + 4 = 302). Stretch settings let the
 * analog graph fill the panel, while the lanes and bottom row move down with it.
 */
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

// Both graphs get two cursors and ScopeSamples points across. Only the analog graph is zoomable;
// FollowAnalogZoom copies its X range onto the lanes.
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

} // namespace

// The analog Y maximum of 4100 matches AnalogTop in the graph code. The lanes get 2 * ScopeLanes,
// which gives two units per lane for the ticks at 2 * lane + 0.5. The SIGNAL item values 0 to 3
// are the selections PlotScopeAnalog accepts.
PanelDef ScopePanelDef() {
    PanelDef panel = NamedPanel(PANEL_SCOPE, "SCOPE", ChildHeight, ChildWidth);
    panel.callback = CBF_SCOPEP;
    panel.stretch = Fill;
    constexpr Stretch Bottom{.moveY = 1};
    std::vector<CtrlDef> controls = {
        Stretching(Graph(SP_GRAPH, AnalogTop, AnalogHeight, 4100, CBF_GraphScope, true), Fill),
        Stretching(Graph(SP_DIGITAL, DigitalTop, DigitalHeight, 2 * ScopeLanes, nullptr, false),
                   {.growX = 1, .moveY = 1}),
        {.id = SP_DELTAX,
         .kind = Ctl::NumDisplay,
         .label = "DELTA X [ms]",
         .top = BottomTop + 2,
         .left = 8,
         .width = 96,
         .callback = CBF_DispDeltaX,
         .numType = NumType::Double,
         .precision = 6,
         .stretch = Bottom},
        {.id = SP_DELTAY,
         .kind = Ctl::NumDisplay,
         .label = "DELTA Y [digit]",
         .top = BottomTop + 2,
         .left = 110,
         .width = 92,
         .callback = CBF_DispDeltaY,
         .stretch = Bottom},
        {.id = SP_SIGNAL,
         .kind = Ctl::Ring,
         .label = "SIGNAL",
         .top = BottomTop + 2,
         .left = 208,
         .width = 94,
         .callback = CBF_EditScopeSignal,
         .items = {{"ALL", 0}, {"RED", 1}, {"GREEN", 2}, {"BLUE", 3}},
         .stretch = Bottom},
        Stretching(Button(SP_ZOOM, "ZOOM 1:1", 310, CBF_ButtonZoom11), Bottom),
        Stretching(Button(SP_CLOSE, "CLOSE", 400, CBF_ButtonCloseSP), Bottom),
        {.id = SP_SCANNING,
         .kind = Ctl::TextMsg,
         .top = 6,
         .left = ChildWidth - 130,
         .width = 120,
         .height = 20,
         .text = "SCANNING ...",
         .textColor = 0xFF0000,
         .bold = true,
         .visible = false,
         .stretch = KeepRight},
    };
    panel.controls.insert(panel.controls.end(), controls.begin(), controls.end());
    return panel;
}
