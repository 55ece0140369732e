#include "ui/ids.h"
#include "ui/panels.h"

PanelDef Graph3DPageDef() {
    return NamedPanel(PAGE_3D, "3D", DataPageHeight, DataPageWidth);
}
