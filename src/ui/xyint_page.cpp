#include "ui/ids.h"
#include "ui/panels.h"

PanelDef XyIntPageDef() {
    return NamedPanel(PAGE_XYINT, "X / Y / INT", DataPageHeight, DataPageWidth);
}
