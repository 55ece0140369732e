#include "ui/ids.h"
#include "ui/panels.h"

PanelDef GroupBigPanelDef() {
    return NamedPanel(PANEL_GROUPBIG, "DETECTED GROUP", 240, 360);
}
