#include "ui/ids.h"
#include "ui/panels.h"

PanelDef GroupBigPanelDef() {
    PanelDef panel = NamedPanel(PANEL_GROUPBIG, "DETECTED GROUP", 240, 360);
    panel.controls.push_back({.id = BIG_PANELID,
                              .kind = Ctl::TextDisplay,
                              .label = "",
                              .top = 30,
                              .left = 8,
                              .width = 344});
    return panel;
}
