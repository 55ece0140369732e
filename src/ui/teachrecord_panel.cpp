/*
 * Defines the teach-by-graph child panel by its id, title and child size.
 */
#include "ui/ids.h"
#include "ui/panels.h"

PanelDef TeachRecordPanelDef() {
    return NamedPanel(PANEL_TEACHRECORD, "TEACH BY GRAPH", ChildHeight, ChildWidth);
}
