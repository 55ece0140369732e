/*
 * Big-number panel for the detected row, using the CBF_COLBIGP callback.
 */
#include "live/live.h"
#include "ui/ids.h"
#include "ui/live_ctrls.h"
#include "ui/panels.h"

PanelDef ColBigPanelDef() {
    PanelDef panel = BigDisplayPanel(PANEL_COLBIG, "DETECTED ROW", "C-No");
    panel.callback = CBF_COLBIGP;
    return panel;
}
