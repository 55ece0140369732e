#include "ui/ids.h"
#include "ui/panels.h"

PanelDef DoubleParaPanelDef() {
    return NamedPanel(PANEL_DOUBLEPARA, "DOUBLE PARAMETER ASSISTANT", ChildHeight, ChildWidth);
}
