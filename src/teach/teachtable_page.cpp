#include "params/teach_edit.h"
#include "params/teach_table.h"
#include "teach/teach.h"
#include "ui/ids.h"
#include "ui/panels.h"
#include "ui/shapes.h"

namespace {

constexpr int RowA = 46;
constexpr int RowB = 80;
constexpr int GridTop = 112;

} // namespace

// Grid row r + 1 shows teach row r; column 7 shows the row colour. The
// titles of columns 1 to 6 follow CALCULATION MODE.
PanelDef TeachTablePageDef() {
    PanelDef page = NamedPanel(PAGE_TEACHTABLE, "TEACH TABLE", PageHeight, PageWidth);
    // Narrow enough that all seven show: four digits in the first four columns
    // (the 3D modes put INT into the third), three for the last tolerance, one
    // for DP.
    std::vector<ColumnDef> columns;
    for (auto [title, width] :
         {std::pair{"X", 38}, {"Y", 38}, {"CTO", 38}, {"INT", 38}, {"ITO", 34}, {"DP", 24}})
        columns.push_back({title, CellType::Numeric, width});
    columns.push_back({"", CellType::String, 16});
    page.controls.push_back({.id = TT_TABLE,
                             .kind = Ctl::Table,
                             .label = "",
                             .top = GridTop,
                             .left = 2,
                             .width = PageWidth - 4,
                             .height = PageHeight - GridTop - 6,
                             .callback = CBF_GridCtt,
                             .min = 0,
                             .max = 65535,
                             .columns = columns,
                             .rows = 64,
                             .stretch = {.growY = 1}});
    std::vector<CtrlDef> controls = {
        {.id = TT_NO,
         .kind = Ctl::Numeric,
         .label = "No.:",
         .top = RowA,
         .left = 8,
         .width = 56,
         .callback = CBF_EditNo,
         .min = 0,
         .max = 63},
        {.id = TT_AUTOINC,
         .kind = Ctl::Toggle,
         .label = "AUTO INC",
         .top = RowA,
         .left = 70,
         .width = 72,
         .callback = CBF_RadioInc},
        {.id = TT_TEACHDATA,
         .kind = Ctl::Command,
         .label = "TEACH DATA TO",
         .top = RowA,
         .left = 148,
         .width = PageWidth - 156,
         .height = 26,
         .callback = CBF_ButtonTeachDataTo},
        CommandButton(TT_RESET, "RESET", RowB, 8, 64, CBF_ButtonResetTable),
        CommandButton(TT_MEANASSIST, "MEAN VALUES", RowB, 76, 102, CBF_ButtonTeachMeanVal),
        CommandButton(TT_GRAPHASSIST, "BY GRAPH", RowB, 182, PageWidth - 190,
                      CBF_ButtonTeachRecVal),
    };
    page.controls.insert(page.controls.end(), controls.begin(), controls.end());
    return page;
}
