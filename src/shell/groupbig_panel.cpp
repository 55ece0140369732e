/*
 * Builds the big DETECTED GROUP display panel and gives it CBF_GRPBIGP as its panel callback.
 */
#include "live/live.h"
#include "ui/ids.h"
#include "ui/panels.h"
#include "ui/shapes.h"

PanelDef GroupBigPanelDef() {
    PanelDef panel = BigDisplayPanel(PANEL_GROUPBIG, "DETECTED GROUP", "GROUP");
    panel.callback = CBF_GRPBIGP;
    return panel;
}
