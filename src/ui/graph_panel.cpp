/*
 * Graph panel in child size, holding only its name label.
 */
#include "ui/ids.h"
#include "ui/panels.h"

PanelDef GraphPanelDef() {
    return NamedPanel(PANEL_GRAPH, "GRAPH", ChildHeight, ChildWidth);
}
