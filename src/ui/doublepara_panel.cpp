#include "params/rules.h"
#include "ui/ids.h"
#include "ui/panels.h"

namespace {

constexpr int GridLeft = 8;
constexpr int GridWidth = 234;
constexpr int RowHeight = 20; // also the header's

int GridHeight(int rows) {
    return (rows + 1) * RowHeight + 6;
}

std::vector<ColumnDef> Columns(std::initializer_list<const char*> titles) {
    std::vector<ColumnDef> columns;
    for (const char* title : titles)
        columns.push_back({title, CellType::Numeric, 70});
    return columns;
}

} // namespace

// The parameter side of the double-parameter assistant: the two sets of
// POWER, GAIN and INTEGRAL, and the correction factors of set 2.
PanelDef DoubleParaPanelDef() {
    PanelDef panel =
        NamedPanel(PANEL_DOUBLEPARA, "DOUBLE PARAMETER ASSISTANT", ChildHeight, ChildWidth);
    std::vector<CtrlDef> controls = {
        {.id = DP_PARATABLE,
         .kind = Ctl::Table,
         .label = "DOUBLE PARA",
         .top = 60,
         .left = GridLeft,
         .width = GridWidth,
         .height = GridHeight(2),
         .callback = CBF_GridDblPara,
         .min = 0,
         .max = 65535,
         .columns = Columns({"POWER", "GAIN", "INTEGRAL"}),
         .rows = 2},
        {.id = DP_CORRTABLE,
         .kind = Ctl::Table,
         .label = "CORRECTION VALUE",
         .top = 150,
         .left = GridLeft,
         .width = GridWidth,
         .height = GridHeight(1),
         .callback = CBF_GridDPCV,
         .min = 0,
         .max = 65535 / 128.0,
         .columns = Columns({"RED", "GREEN", "BLUE"}),
         .rows = 1},
    };
    panel.controls.insert(panel.controls.end(), controls.begin(), controls.end());
    return panel;
}
