#include "ui/ids.h"
#include "ui/panels.h"

PanelDef ScopePanelDef() {
    return NamedPanel(PANEL_SCOPE, "SCOPE", ChildHeight, ChildWidth);
}
