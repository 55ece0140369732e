#include "ui/ids.h"
#include "ui/panels.h"

PanelDef TableAttributesPageDef() {
    return NamedPanel(PAGE_TABLEATTR, "TABLE ATTRIBUTES", PageHeight, PageWidth);
}
