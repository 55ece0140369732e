// TEACH DATA TO, the reset buttons, the teach-table context menu, and the
// labels of the teach pages and coordinate displays by mode.
#include "params/teach_edit.h"

#include "app/panels.h"
#include "core/row_colors.h"
#include "link/com232.h"
#include "params/displays.h"
#include "params/params.h"
#include "params/teach_table.h"
#include "platform/ui.h"
#include "ui/ids.h"

#include <string>

namespace {

// The highest value of No.:, whose rows count from 0 up to TeachRows - 1.
constexpr int LastRow = TeachRows - 1;
constexpr int GroupRowCells = 0xE0E0E0;
// Grid rows after this one, from 32 to TeachRows, get the grey background in InitTeachTable.
constexpr int FirstGroupRow = 31;

const char* const ResetQuestion = "Do you really want to reset the table?";
const char* const GridHelp =
    "TEACH TABLE \n\nEdit a cell with a left double click or F2. \nSelect a range of cells by "
    "dragging with the left mouse button. \n\nSet selection to: writes one value into every "
    "selected cell. \nIncrement selection with: keeps the first cell and gives \neach following "
    "cell the increment more. \nReset selection: writes 0 into every selected cell. \nTeach "
    "tolerance off: TEACH DATA TO leaves the tolerances alone. \nTeach tolerance on: TEACH DATA "
    "TO writes the default tolerances.";

// Menu item ids that NewCtrlMenuItem returns in InitTeachTable; SetToleranceOff needs them for
// dimming and must not run before they are set.
int TolOffItem = 0;
int TolOnItem = 0;

// The same refresh CBF_GridCtt does on a commit: the grid goes into the record first, then the
// graphs are rebuilt from it.
void AfterGridChange() {
    GetPanelValues();
    InitGraphs();
    ShowGraph();
}

// Fails when the prompt is cancelled (a negative result) or when the reply is not an integer;
// replies are at most 9 characters.
bool PromptCellValue(int* value) {
    std::string reply;
    return PromptPopup("VALUE!", "Insert a cell value!", &reply, 9) >= 0 &&
           ScanInteger(reply, value);
}

bool IsNumericCell(int row, int col) {
    return GetTableCellType(Panels().TeachTablePage, TT_TABLE, row, col) == CellType::Numeric;
}

// Walks the numeric cells of the selection row by row, left to right.
template <typename F> void ForSelectedCells(const CellRect& s, F write) {
    for (int row = s.top; row < s.top + s.height; ++row)
        for (int col = s.left; col < s.left + s.width; ++col)
            if (IsNumericCell(row, col))
                write(row, col);
}

CellRect Selection() {
    return GetTableSelection(Panels().TeachTablePage, TT_TABLE);
}

// Also true when the grid reports no selection with a zero or negative size.
bool Empty(const CellRect& s) {
    return s.height <= 0 || s.width <= 0;
}

void FillSelection(int value) {
    CellRect s = Selection();
    if (Empty(s))
        return;
    // Non-numeric cells inside the selection are skipped and keep their contents.
    ForSelectedCells(s, [value](int row, int col) { SetTeachCell(row, col, value); });
    AfterGridChange();
}

void SetToleranceOff(int16_t off) {
    ParaPanels().TeachToleranceOff = off;
    // Dims the menu item matching the current state, so only the opposite switch is offered.
    SetCtrlMenuItemDimmed(Panels().TeachTablePage, TT_TABLE, TolOffItem, off == 1);
    SetCtrlMenuItemDimmed(Panels().TeachTablePage, TT_TABLE, TolOnItem, off == 0);
}

void CBF_GridCttHelp(int, int, int, void*) {
    MessagePopup("INFO!", GridHelp);
}

void CBF_GridCttSetSelectionTo(int, int, int, void*) {
    int value = 0;
    if (!Empty(Selection()) && PromptCellValue(&value))
        FillSelection(value);
}

void CBF_GridCttIncrementSelectionWith(int, int, int, void*) {
    CellRect s = Selection();
    // The first cell has to be numeric, because it provides the start value.
    if (Empty(s) || !IsNumericCell(s.top, s.left))
        return;
    int first = 0, step = 0;
    GetTableCellVal(Panels().TeachTablePage, TT_TABLE, s.top, s.left, &first);
    if (!PromptCellValue(&step))
        return;
    // The arithmetic wraps at 16 bits. A start of 65530 with step 10 gives 65530, then 4; a start
    // of 10 with step -3 gives 10, 7, 4, 1, 65534. In a 2 by 2 selection starting at 1 with step
    // 1, the first row gets 1 and 2 and the second row gets 3 and 4.
    uint16_t v = uint16_t(first);
    ForSelectedCells(s, [&v, step](int row, int col) {
        SetTeachCell(row, col, v);
        v = uint16_t(v + step);
    });
    AfterGridChange();
}

void CBF_GridCttResetSelection(int, int, int, void*) {
    FillSelection(0);
}

void CBF_GridCttTeachTolOff(int, int, int, void*) {
    SetToleranceOff(1);
}

void CBF_GridCttTeachTolOn(int, int, int, void*) {
    SetToleranceOff(0);
}

} // namespace

void SetTeachCell(int row, int col, int value) {
    SetTableCellVal(Panels().TeachTablePage, TT_TABLE, row, col, value);
}

void ReadTeachRowIndex() {
    int row = 0;
    GetCtrlVal(Panels().TeachTablePage, TT_NO, &row);
    // Narrowed to 16 bits to match the field.
    ParaPanels().TeachRowIndex = int16_t(row);
}

void AdvanceTeachRow() {
    int autoIncrement = 0;
    GetCtrlVal(Panels().TeachTablePage, TT_AUTOINC, &autoIncrement);
    // Only the control moves; TeachRowIndex follows at the next ReadTeachRowIndex. At LastRow,
    // No.: stays where it is.
    if (autoIncrement != 0 && ParaPanels().TeachRowIndex < LastRow)
        SetCtrlVal(Panels().TeachTablePage, TT_NO, ParaPanels().TeachRowIndex + 1);
}

void FetchTeachModes() {
    // The results are unused; the calls only refresh these three modes in ParameterRecord.
    for (ParaField field :
         {&ParaBlock::CalculationMode, &ParaBlock::EvaluationMode, &ParaBlock::PowerMode})
        FetchPara(field);
}

void InitTeachTable() {
    for (auto [page, grid] : {std::pair<int, int>{Panels().TeachTablePage, TT_TABLE},
                              {Panels().GroupHoldPage, GH_GROUPTABLE},
                              {Panels().GroupHoldPage, GH_HOLDTABLE}})
        for (BuiltInMenu item : {BuiltInMenu::Copy, BuiltInMenu::Paste, BuiltInMenu::SelectAll})
            HideBuiltInCtrlMenuItem(page, grid, item);
    int t = Panels().TeachTablePage;
    NewCtrlMenuItem(t, TT_TABLE, "Help", CBF_GridCttHelp, nullptr);
    NewCtrlMenuSeparator(t, TT_TABLE);
    NewCtrlMenuItem(t, TT_TABLE, "Set selection to", CBF_GridCttSetSelectionTo, nullptr);
    NewCtrlMenuItem(t, TT_TABLE, "Increment selection with", CBF_GridCttIncrementSelectionWith,
                    nullptr);
    NewCtrlMenuItem(t, TT_TABLE, "Reset selection", CBF_GridCttResetSelection, nullptr);
    NewCtrlMenuSeparator(t, TT_TABLE);
    TolOffItem =
        NewCtrlMenuItem(t, TT_TABLE, "Teach tolerance off", CBF_GridCttTeachTolOff, nullptr);
    TolOnItem = NewCtrlMenuItem(t, TT_TABLE, "Teach tolerance on", CBF_GridCttTeachTolOn, nullptr);
    // Starts with tolerances on, so the "off" item is live and the "on" item is dimmed.
    SetToleranceOff(0);
    // The range starts at row FirstGroupRow + 1 and is TeachRows - 31 rows tall, covering every
    // cell of each row.
    SetTableCellRangeBackColor(Panels().TeachTablePage, TT_TABLE,
                               {FirstGroupRow + 1, 1, TeachRows - FirstGroupRow, TeachCells},
                               GroupRowCells);
}

void SetDispNames() {
    // Odd CalculationMode codes are the s i M modes (1 and 3 in the ring). Even codes use X Y INT.
    bool siM = WorkingSet().ParameterRecord.CalculationMode % 2 == 1;
    const char* const names[3] = {siM ? "s" : "X", siM ? "i" : "Y", siM ? "M" : "INT"};
    // Renaming the ring items would otherwise move its choice off the graph in view.
    int chosen = 0;
    GetCtrlVal(Panels().GraphPanel, GP_SIGNAL, &chosen);
    for (int i = 0; i < 3; ++i) {
        SetCtrlLabel(Panels().DataPanel, DATA_X + i, names[i]);
        SetCtrlLabel(Panels().GraphPanel, GP_X + i, names[i]);
        // Signal items 3 to 5 are replaced one at a time and keep their values 3 to 5, so the
        // value read above still matches an item.
        DeleteListItem(Panels().GraphPanel, GP_SIGNAL, 3 + i, 1);
        InsertListItem(Panels().GraphPanel, GP_SIGNAL, 3 + i, names[i], 3 + i);
    }
    SetCtrlVal(Panels().GraphPanel, GP_SIGNAL, chosen);
    // The labels and background colours of DATA_X and DATA_Y also depend on whether the mode is s
    // i M.
    ColorCoordinateDisplays(Panels().DataPanel, DATA_X, DATA_Y, siM);
}

void ColorCoordinateDisplays(int panel, int first, int second, bool siM) {
    SetCtrlLabelBackColor(panel, first, siM ? 0x00FF00 : 0xE0E0E0);
    SetCtrlBackColor(panel, first, 0xFF0000);
    SetCtrlLabelBackColor(panel, second, siM ? 0x80FFFF : 0xE0E0E0);
    SetCtrlBackColor(panel, second, siM ? 0xFFFF00 : 0x00FF00);
}

int CBF_RadioInc(int, int, Ev event, void*, int, int) {
    Help(event, "Auto increment of Edit Field No.:");
    return 0;
}

int CBF_ButtonResetTable(int, int, Ev event, void*, int, int) {
    // The table is reset only when Help did not handle the event, the event is a commit, and the
    // user confirms; No is the default answer.
    if (!Help(event, "Reset the TEACH TABLE. \nAll cells are set to 0.") && event == Ev::Commit &&
        ConfirmPopup("ATTENTION!", ResetQuestion, ConfirmDefault::No))
        ResetTable();
    return 0;
}

int CBF_EditResetHold(int, int, Ev event, void*, int, int) {
    Help(event, "Table Hold will be set to this value \nwhen Button RESET is pressed.");
    return 0;
}

int CBF_ButtonResetHoldTable(int, int, Ev event, void*, int, int) {
    if (Help(event, "Reset the HOLD TABLE. \nAll cells are set the value \nin the Edit Box.") ||
        event != Ev::Commit || !ConfirmPopup("ATTENTION!", ResetQuestion, ConfirmDefault::No))
        return 0;
    int value = 0;
    GetCtrlVal(Panels().GroupHoldPage, GH_HOLDRESETVAL, &value);
    // TeachRows + 1 rows, because the HOLD TABLE has HOLD FAIL in row 1. Every row, including that
    // one, gets the value from the edit box.
    SetTableCellRangeVals(Panels().GroupHoldPage, GH_HOLDTABLE, {1, 1, TeachRows + 1, 1},
                          std::vector<int>(TeachRows + 1, value));
    return 0;
}

int CBF_EditHold(int, int, Ev event, void*, int, int) {
    Help(event, "Select the minimum pulse length when a digital output changes.");
    return 0;
}
