#include "live/live.h"
#include "ui/ids.h"
#include "ui/live_ctrls.h"
#include "ui/panels.h"

// The colour plane with the tolerance circles; beside it the intensity with
// the band of the row selected on the teach page.
PanelDef Graph2DPageDef() {
    PanelDef page = NamedPanel(PAGE_2D, "2D", DataPageHeight, DataPageWidth);
    AddControls(&page, {CursorGraph(G2D_XY, "", 28, 8, 260, 256, CBF_Graph2D, 4096, 4096),
                        CursorGraph(G2D_INT, "", 44, 280, 196, 110, CBF_Graph2D, 4096, 100)});
    AddControls(&page, RgbDisplays(G2D_RED, 186, 280, 60, 0, 68, CBF_DispRGB));
    return page;
}
