#include "ui/ids.h"
#include "ui/panels.h"

PanelDef GroupHoldPageDef() {
    return NamedPanel(PAGE_GROUPHOLD, "GROUP TABLE / HOLD TABLE", PageHeight, PageWidth);
}
