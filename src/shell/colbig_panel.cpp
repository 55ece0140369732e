/*
 * Builds the big DETECTED ROW display panel and gives it CBF_COLBIGP as its callback.
 */
#include "live/live.h"
#include "ui/ids.h"
#include "ui/panels.h"
#include "ui/shapes.h"

PanelDef ColBigPanelDef() {
    PanelDef panel = BigDisplayPanel(PANEL_COLBIG, "DETECTED ROW", "C-No");
    panel.callback = CBF_COLBIGP;
    return panel;
}
