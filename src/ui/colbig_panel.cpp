#include "ui/ids.h"
#include "ui/panels.h"

PanelDef ColBigPanelDef() {
    return NamedPanel(PANEL_COLBIG, "DETECTED ROW", 240, 360);
}
