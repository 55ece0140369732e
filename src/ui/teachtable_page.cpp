#include "ui/ids.h"
#include "ui/panels.h"

PanelDef TeachTablePageDef() {
    return NamedPanel(PAGE_TEACHTABLE, "TEACH TABLE", PageHeight, PageWidth);
}
