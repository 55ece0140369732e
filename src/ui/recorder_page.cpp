#include "ui/ids.h"
#include "ui/panels.h"

PanelDef RecorderPageDef() {
    return NamedPanel(PAGE_RECORDER, "RECORDER", PageHeight, PageWidth);
}
