#include "ui/ids.h"
#include "ui/panels.h"

PanelDef TeachMeanPanelDef() {
    return NamedPanel(PANEL_TEACHMEAN, "TEACH BY MEAN VALUES", ChildHeight, ChildWidth);
}
