/*
 * Builds the 3D data page. X/Y, X/INT and Y/INT cursor views on 0–4096 axes take three cells of a
 * 2×2 grid, and a three-trace RGB strip chart takes the fourth; all of them use CBF_Graph3D.
 */
#include "live/live.h"
#include "ui/ids.h"
#include "ui/live_ctrls.h"
#include "ui/panels.h"

namespace {

constexpr int Width = 232;
constexpr int Height = 128;
constexpr int Top = 28;
constexpr int Left = 8;
// The second column starts at 8 + 232 + 8 = 248 and the second row at 28 + 128 + 6 = 162.
constexpr int Right = Left + Width + 8;
constexpr int Bottom = Top + Height + 6;

} // namespace

// Three side views of the colour/intensity space and an RGB chart.
PanelDef Graph3DPageDef() {
    PanelDef page = NamedPanel(PAGE_3D, "3D", DataPageHeight, DataPageWidth);
    AddControls(&page,
                {CursorGraph(G3D_XY, "", Top, Left, Width, Height, CBF_Graph3D, 4096, 4096),
                 CursorGraph(G3D_XINT, "", Top, Right, Width, Height, CBF_Graph3D, 4096, 4096),
                 CursorGraph(G3D_YINT, "", Bottom, Left, Width, Height, CBF_Graph3D, 4096, 4096),
                 Chart(G3D_RGB, "", Bottom, Right, Width, Height, {RedTrace, GreenTrace, BlueTrace},
                       4096, CBF_Graph3D)});
    return page;
}
