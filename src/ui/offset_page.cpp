#include "ui/ids.h"
#include "ui/panels.h"

PanelDef OffsetPageDef() {
    return NamedPanel(PAGE_OFFSET, "OFFSET", PageHeight, PageWidth);
}
