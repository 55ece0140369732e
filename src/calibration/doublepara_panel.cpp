#include "calibration/calibration.h"
#include "params/rules.h"
#include "ui/ids.h"
#include "ui/panels.h"
#include "ui/shapes.h"

namespace {

constexpr int RowHeight = 20; // also the header's
constexpr int TableWidth = 234;
constexpr int Right = 8 + TableWidth + 18;
constexpr int RightWidth = ChildWidth - Right - 8;

// Correction factors have 7 fraction bits: 1/128 needs 7 decimals.
constexpr int CorrectionDecimals = 7;

CtrlDef Grid(int id, const char* label, int top, int rows, CtrlCallback callback, double min,
             double max, int decimals, std::initializer_list<const char*> titles) {
    std::vector<ColumnDef> columns;
    for (const char* title : titles)
        columns.push_back({title, CellType::Numeric, 70, decimals});
    return {.id = id,
            .kind = Ctl::Table,
            .label = label,
            .top = top,
            .left = 8,
            .width = TableWidth,
            .height = (rows + 1) * RowHeight + 6,
            .callback = callback,
            .min = min,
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
    panel.callback = CBF_DBLPARAP;
    panel.stretch = Fill;
    panel.controls.push_back(Grid(DP_PARATABLE, "DOUBLE PARA", 60, 2, CBF_GridDblPara, 0, 65535, 0,
                                  {"POWER", "GAIN", "INTEGRAL"}));
    panel.controls.push_back(Grid(DP_CORRTABLE, "CORRECTION VALUE", 150, 1, CBF_GridDPCV, 0,
                                  65535 / 128.0, CorrectionDecimals, {"RED", "GREEN", "BLUE"}));
    panel.controls.push_back(Grid(DP_RGBTABLE, "RED, GREEN, BLUE", 216, 3, CBF_GridDPRGB, -32768,
                                  32767, 0, {"RED", "GREEN", "BLUE"}));
    // Live values for the two sets and the set the sensor works with.
    AddControls(&panel, RgbDisplays(DP_RED1, 60, Right, 64, 0, 70, nullptr));
    AddControls(&panel, RgbDisplays(DP_RED2, 104, Right, 64, 0, 70, nullptr));
    AddControls(&panel, {NumberDisplay(DP_DPSET, "DP", 150, Right, 64, CBF_DispDblParaSet)});
    AddControls(
        &panel,
        {CommandButton(DP_ASSIGN1, "ASSIGN 1: BRIGHT TARGET, SET 1", 216, Right, RightWidth,
                       CBF_ButtonAssign1),
         CommandButton(DP_ASSIGN2, "ASSIGN 2: DARK TARGET, SET 1", 246, Right, RightWidth,
                       CBF_ButtonAssign2),
         CommandButton(DP_ASSIGN3, "ASSIGN 3: DARK TARGET, SET 2", 276, Right, RightWidth,
                       CBF_ButtonAssign3),
         CommandButton(DP_START, "START ASSISTANT", 340, 8, TableWidth, CBF_ButtonStartAssistant),
         CommandButton(DP_CLOSE, "CLOSE", 340, Right, RightWidth, CBF_ButtonCloseDblParaPanel),
         {.id = DP_STATE,
          .kind = Ctl::TextDisplay,
          .label = "ASSISTANT",
          .top = 400,
          .left = 8,
          .width = ChildWidth - 16}});
    // A wider panel widens both columns and the buttons; the tables keep
    // their rows, the displays their size.
    for (CtrlDef& control : panel.controls)
        if (control.id == DP_STATE)
            control.stretch = {.growX = 1};
        else if (control.left < Right && control.id != NAME_LABEL)
            control.stretch = {.growX = 0.5};
        else if (control.kind == Ctl::NumDisplay)
            control.stretch = {.moveX = 0.5};
        else if (control.id != NAME_LABEL)
            control.stretch = {.moveX = 0.5, .growX = 0.5};
    return panel;
}
