// The value grids of the teach table: column titles, resets, the tolerance
// columns and the grid callbacks.
#include "params/teach_table.h"

#include "app/panels.h"
#include "core/para_labels.h"
#include "params/displays.h"
#include "params/params.h"
#include "platform/ui.h"
#include "ui/ids.h"

#include <string>

namespace {

constexpr int GroupCell = 0xFFFFFF;

const char* const ResetQuestion = "Do you really want to reset the table?";

// The grid has no hidden column titles of its own: a hidden title is shown
// empty until it is shown again.
std::string Title[TeachCells + 1];
bool TitleHidden[TeachCells + 1];

void ApplyTitle(int column) {
    SetTableColumnLabel(Panels().TeachTablePage, TT_TABLE, column,
                        TitleHidden[column] ? std::string() : Title[column]);
}

} // namespace

void SetTeachColumnTitles(uint16_t calculationMode, uint16_t evaluationMode) {
    const TeachTitles& titles = TeachColumnTitles(calculationMode, evaluationMode);
    for (int column = 1; column <= TeachCells; ++column) {
        Title[column] = titles[column - 1];
        ApplyTitle(column);
    }
}

void ShowTeachColumnTitle(int column, bool visible) {
    TitleHidden[column] = !visible;
    ApplyTitle(column);
}

std::string TeachColumnTitle(int column) {
    return Title[column];
}

void PaintGroupCells(const CellRect& range, int color) {
    SetTableCellRangeBackColor(Panels().GroupHoldPage, GH_GROUPTABLE, range, color);
}

// Groups, holds and row colours stay.
void ResetTable() {
    SetCtrlVal(Panels().TeachTablePage, TT_NO, 0);
    SetTableCellRangeVals(Panels().TeachTablePage, TT_TABLE, {1, 1, TeachRows, TeachCells},
                          std::vector<int>(TeachRows * TeachCells, 0));
    ClearTaughtColorGraphs();
}

// Runs before the rules, so ParameterRecord still holds the mode before the change.
void SortTableTolerance() {
    uint16_t oldMode = WorkingSet().ParameterRecord.CalculationMode;
    GetPanelValues();
    uint16_t newMode = WorkingSet().ParameterRecord.CalculationMode;
    if (Is3D(oldMode) == Is3D(newMode))
        return;
    SortTolerance(WorkingSet().TeachTable, TeachRows, oldMode, newMode);
    for (int r = 0; r < TeachRows; ++r)
        for (int c = 0; c < TeachCells - 1; ++c)
            SetTableCellVal(Panels().TeachTablePage, TT_TABLE, r + 1, c + 1,
                            int(WorkingSet().TeachTable[r].cell[c]));
}

int CBF_GridCtt(int, int, Ev event, void*, int, int) {
    if (event == Ev::Commit) {
        GetPanelValues();
        InitGraphs();
        ShowGraph();
    }
    return 0;
}

int CBF_EditGridHold(int, int, Ev event, void*, int, int) {
    Help(event, "Select the minimum pulse length when a digital output changes.");
    return 0;
}

// Also clears the red marks of groups that were out of range.
int CBF_ButtonResetGroupTable(int, int, Ev event, void*, int, int) {
    if (Help(event, "Reset the GROUP TABLE. \nAll cells are set to 0.") || event != Ev::Commit ||
        !ConfirmPopup("ATTENTION!", ResetQuestion, ConfirmDefault::No))
        return 0;
    CellRect groups{1, 1, TeachRows, 1};
    SetTableCellRangeVals(Panels().GroupHoldPage, GH_GROUPTABLE, groups,
                          std::vector<int>(TeachRows, 0));
    PaintGroupCells(groups, GroupCell);
    return 0;
}
