/*
 * Big-number panel for the detected group, using the CBF_GRPBIGP callback.
 */
#include "live/live.h"
#include "ui/ids.h"
#include "ui/live_ctrls.h"
#include "ui/panels.h"

PanelDef GroupBigPanelDef() {
    PanelDef panel = BigDisplayPanel(PANEL_GROUPBIG, "DETECTED GROUP", "GROUP");
    panel.callback = CBF_GRPBIGP;
    return panel;
}
