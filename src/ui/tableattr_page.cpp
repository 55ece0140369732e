#include "ui/ids.h"
#include "ui/live_ctrls.h"
#include "ui/panels.h"

// Grid row r + 1 describes teach row r: its specification text and, as the
// background of column 2, its colour.
PanelDef TableAttributesPageDef() {
    PanelDef page = NamedPanel(PAGE_TABLEATTR, "TABLE ATTRIBUTES", PageHeight, PageWidth);
    page.controls.push_back(
        {.id = TA_SPECTABLE,
         .kind = Ctl::Table,
         .label = "",
         .top = 34,
         .left = 2,
         .width = PageWidth - 4,
         .height = 200,
         .columns = {{"ROW SPECIFICATION", CellType::String, 180}, {"", CellType::String, 22}},
         .rows = 64});
    page.controls.push_back(NumberDisplay(TA_TEMP, "TEMPERATURE", 260, 8, 70, nullptr));
    return page;
}
