#include "params/teach_table.h"
#include "ui/ids.h"
#include "ui/panels.h"

// Grid row r + 1 shows teach row r; column 7 shows the row colour. The
// titles of columns 1 to 6 follow CALCULATION MODE.
PanelDef TeachTablePageDef() {
    PanelDef page = NamedPanel(PAGE_TEACHTABLE, "TEACH TABLE", PageHeight, PageWidth);
    std::vector<ColumnDef> columns;
    for (const char* title : {"X", "Y", "CTO", "INT", "ITO", "DP"})
        columns.push_back({title, CellType::Numeric, 44});
    columns.push_back({"", CellType::String, 20});
    page.controls.push_back({.id = TT_TABLE,
                             .kind = Ctl::Table,
                             .label = "",
                             .top = 34,
                             .left = 2,
                             .width = PageWidth - 4,
                             .height = PageHeight - 40,
                             .callback = CBF_GridCtt,
                             .min = 0,
                             .max = 65535,
                             .columns = columns,
                             .rows = 64});
    return page;
}
