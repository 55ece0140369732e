#include "ui/ids.h"
#include "ui/panels.h"

PanelDef RgbPageDef() {
    return NamedPanel(PAGE_RGB, "RGB", DataPageHeight, DataPageWidth);
}
