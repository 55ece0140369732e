#include "params/rules.h"
#include "ui/ids.h"
#include "ui/live_ctrls.h"
#include "ui/panels.h"

namespace {

constexpr int RowHeight = 20; // also the header's

CtrlDef Grid(int id, const char* label, int top, int rows, CtrlCallback callback, double max,
             std::initializer_list<const char*> titles) {
    std::vector<ColumnDef> columns;
    for (const char* title : titles)
        columns.push_back({title, CellType::Numeric, 70});
    return {.id = id,
            .kind = Ctl::Table,
            .label = label,
            .top = top,
            .left = 8,
            .width = 234,
            .height = (rows + 1) * RowHeight + 6,
            .callback = callback,
            .min = 0,
            .max = max,
            .columns = columns,
            .rows = rows};
}

} // namespace

// The parameter side of the double-parameter assistant: the two sets of
// POWER, GAIN and INTEGRAL, and the correction factors of set 2, which are
// stored times 128 in 16 bits.
PanelDef DoubleParaPanelDef() {
    PanelDef panel =
        NamedPanel(PANEL_DOUBLEPARA, "DOUBLE PARAMETER ASSISTANT", ChildHeight, ChildWidth);
    panel.controls.push_back(Grid(DP_PARATABLE, "DOUBLE PARA", 60, 2, CBF_GridDblPara, 65535,
                                  {"POWER", "GAIN", "INTEGRAL"}));
    panel.controls.push_back(Grid(DP_CORRTABLE, "CORRECTION VALUE", 150, 1, CBF_GridDPCV,
                                  65535 / 128.0, {"RED", "GREEN", "BLUE"}));
    // Live values for the two sets and the set the sensor works with.
    AddControls(&panel, RgbDisplays(DP_RED1, 60, 260, 64, 0, 70, nullptr));
    AddControls(&panel, RgbDisplays(DP_RED2, 104, 260, 64, 0, 70, nullptr));
    AddControls(&panel, {NumberDisplay(DP_DPSET, "DP", 150, 260, 64, nullptr)});
    return panel;
}
