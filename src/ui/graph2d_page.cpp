#include "ui/ids.h"
#include "ui/panels.h"

PanelDef Graph2DPageDef() {
    return NamedPanel(PAGE_2D, "2D", DataPageHeight, DataPageWidth);
}
