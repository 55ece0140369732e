#include "live/live.h"
#include "ui/ids.h"
#include "ui/panels.h"
#include "ui/shapes.h"

namespace {

// The three views side by side above the chart: square plot areas use a
// third of the width and most of the height, at every window size.
constexpr int Top = 28;
constexpr int Left = 8;
constexpr int Gap = 6;
constexpr int ViewWidth = (DataPageWidth - 2 * Left - 2 * Gap) / 3;
constexpr int ViewHeight = 164;
constexpr int ChartTop = Top + ViewHeight + 4;
constexpr int ChartHeight = DataPageHeight - ChartTop - 4;
constexpr double ViewsShare = 0.7; // of the extra height; the chart takes the rest

CtrlDef View(int id, int index) {
    return Stretching(
        ColourView(id, Top, Left + index * (ViewWidth + Gap), ViewWidth, ViewHeight, CBF_Graph3D),
        {.moveX = index / 3.0, .growX = 1 / 3.0, .growY = ViewsShare});
}

} // namespace

// Three side views of the colour/intensity space and an RGB chart.
PanelDef Graph3DPageDef() {
    PanelDef page = NamedPanel(PAGE_3D, "3D", DataPageHeight, DataPageWidth);
    AddControls(
        &page, {View(G3D_XY, 0), View(G3D_XINT, 1), View(G3D_YINT, 2),
                Stretching(Chart(G3D_RGB, "", ChartTop, Left, DataPageWidth - 2 * Left, ChartHeight,
                                 {RedTrace, GreenTrace, BlueTrace}, 4096, CBF_Graph3D),
                           {.growX = 1, .moveY = ViewsShare, .growY = 1 - ViewsShare})});
    return page;
}
