#include "ui/ids.h"
#include "ui/panels.h"

PanelDef ScopePageDef() {
    return NamedPanel(PAGE_SCOPE, "SCOPE", PageHeight, PageWidth);
}
