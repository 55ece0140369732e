// Teaching from the mean of captured frames: the values table, the means,
// the spread, the tolerances derived from it, and the labels of both
// assistants by mode.
#include "app/panels.h"
#include "link/com232.h"
#include "link/events.h"
#include "live/live.h"
#include "params/params.h"
#include "params/teach_edit.h"
#include "params/teach_table.h"
#include "platform/ui.h"
#include "teach/teach.h"
#include "ui/teach_ids.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

TeachAssistState& TeachAssistants() {
    static TeachAssistState state;
    return state;
}

namespace {

// One column each for R, G, B, X, Y and INT, in the order CaptureFrame writes a row.
constexpr int Columns = 6;
// Written as the colour tolerance instead of any ring choice when the evaluation mode is min-dist.
constexpr int MinDistTolerance = 40;
// The RESET TABLE button turns this colour while the confirmation is open and ButtonGrey
// afterwards; the panel definition starts it at the same grey.
constexpr int ResetButtonAlarm = 0xFF0000;
constexpr int ButtonGrey = 0xE0E0E0;
// Column numbers are 1-based, so code that indexes the flat row-major vectors subtracts 1; for
// example X of the means is means[3].
enum Column { ColX = 4, ColY = 5, ColInt = 6 };

const char* const ResetQuestion = "Do you really want to reset the table?";
const char* const ChoiceHelp =
    "Choose to which value the tolerance \nshould be set in the TEACH TABLE.";

// The names a CALCULATION MODE gives the assistants' controls.
struct ModeNames {
    const char* coordinates[3];
    const char* colorDelta;
    const char* intensityDelta;
    const char* colorTolerance;
    const char* intensityTolerance;
};

// Indexed by calculation mode % 4: odd modes name the coordinates s/i/M, and modes 2 and 3 name
// the colour tolerance TOL.
const ModeNames Names[4] = {
    {{"X", "Y", "INT"}, "d (X/Y)", "d INT", "CTO", "ITO"},
    {{"s", "i", "M"}, "d (s/i)", "d M", "siTO", "MTO"},
    {{"X", "Y", "INT"}, "d (X/Y/INT)", "d INT", "TOL", "ITO"},
    {{"s", "i", "M"}, "d (s/i/INT)", "d M", "TOL", "MTO"},
};

// value starts at 0, so 0 is returned whenever GetCtrlVal leaves it unwritten.
int Shown(int panel, int control) {
    int value = 0;
    GetCtrlVal(panel, control, &value);
    return value;
}

// The panel's counter display is the only record of how many rows hold captured frames; capture,
// undo, mean and delta all read it from here.
int Counter() {
    return Shown(Panels().TeachMeanPanel, TM_COUNTER);
}

void ShowCounter(int n) {
    SetCtrlVal(Panels().TeachMeanPanel, TM_COUNTER, n);
}

// values must hold Columns entries in R,G,B,X,Y,INT order; only that one row is written.
void SetValuesRow(int row, const std::vector<int>& values) {
    SetTableCellRangeVals(Panels().TeachMeanPanel, TM_VALUES, {row, 1, 1, Columns}, values);
}

// Rows 1 to n of the values table, row by row.
std::vector<int> CapturedCells(int n) {
    std::vector<int> cells;
    // Cells come back row-major: row r, column c (both 0-based) sits at r*Columns+c.
    GetTableCellRangeVals(Panels().TeachMeanPanel, TM_VALUES, {1, 1, n, Columns}, &cells);
    return cells;
}

void ShowMaxDeltas(int xy, int intensity) {
    SetCtrlVal(Panels().TeachMeanPanel, TM_MAXDXY, xy);
    SetCtrlVal(Panels().TeachMeanPanel, TM_MAXDINT, intensity);
}

void ShowMeans(const std::vector<int>& means) {
    SetTableCellRangeVals(Panels().TeachMeanPanel, TM_MEAN, {1, 1, 1, Columns}, means);
}

// The tolerance a choice ring asks for; choice 3 keeps the table's cell.
int ChosenTolerance(int choice, int value, int maxDelta, int tableCell) {
    // Cases 0 to 3 match the ring item values; for example choice 2 with value 100 and maxDelta 30
    // gives 130, and the sum wraps at 16 bits, so 65535+1 gives 0.
    switch (choice) {
    case 0:
        return value;
    case 1:
        return maxDelta;
    case 2:
        return uint16_t(maxDelta + value);
    case 3:
        return tableCell;
    default:
        return 0;
    }
}

// Used for choice 3, so the tolerance cell is written back with what the TEACH TABLE already
// holds.
int TeachCell(int gridRow, int col) {
    int value = 0;
    GetTableCellVal(Panels().TeachTablePage, TT_TABLE, gridRow, col, &value);
    return value;
}

// "VALUE CTO", "d (X/Y)", "d (X/Y)+VALUE CTO" and the like; the choice stays.
void NameChoices(int ring, const std::string& value, const std::string& delta) {
    const std::string labels[3] = {value, delta, delta + "+" + value};
    // The current choice is read before the items are replaced and set again afterwards, so a mode
    // change keeps the user's selection.
    int chosen = Shown(Panels().TeachMeanPanel, ring);
    DeleteListItem(Panels().TeachMeanPanel, ring, 0, 3);
    for (int i = 0; i < 3; ++i)
        InsertListItem(Panels().TeachMeanPanel, ring, i, labels[i], i);
    SetCtrlVal(Panels().TeachMeanPanel, ring, chosen);
}

// Relabels columns 4 to 6 of both tables, the delta displays and the tolerance controls. In 3D the
// intensity tolerance controls are hidden and left unnamed; in min-dist the colour tolerance
// controls are dimmed because TeachToTable ignores them then.
void NameMeanPanel(const ModeNames& names, bool view3D, bool minDist) {
    for (int i = 0; i < 3; ++i)
        for (int grid : {TM_VALUES, TM_MEAN})
            SetTableColumnLabel(Panels().TeachMeanPanel, grid, ColX + i, names.coordinates[i]);
    // The same text becomes the first ring item, so the ring and the value box read alike.
    std::string colorValue = std::string("VALUE ") + names.colorTolerance;
    std::string intensityValue = std::string("VALUE ") + names.intensityTolerance;
    SetCtrlLabel(Panels().TeachMeanPanel, TM_MAXDXY, names.colorDelta);
    SetCtrlLabel(Panels().TeachMeanPanel, TM_MAXDINT, names.intensityDelta);
    SetCtrlLabel(Panels().TeachMeanPanel, TM_VALUECTO, colorValue);
    SetCtrlLabel(Panels().TeachMeanPanel, TM_CTOWITH,
                 std::string("TEACH ") + names.colorTolerance + " WITH");
    NameChoices(TM_CTOWITH, colorValue, names.colorDelta);
    if (!view3D) {
        SetCtrlLabel(Panels().TeachMeanPanel, TM_VALUEITO, intensityValue);
        SetCtrlLabel(Panels().TeachMeanPanel, TM_ITOWITH,
                     std::string("TEACH ") + names.intensityTolerance + " WITH");
        NameChoices(TM_ITOWITH, intensityValue, names.intensityDelta);
    }
    for (int id : {TM_MAXDINT, TM_VALUEITO, TM_ITOWITH})
        SetCtrlVisible(Panels().TeachMeanPanel, id, !view3D);
    for (int id : {TM_CTOWITH, TM_VALUECTO})
        SetCtrlDimmed(Panels().TeachMeanPanel, id, minDist);
}

void NameRecordPanel(const ModeNames& names, bool siM) {
    // The graphs pair coordinates (0,1), (0,2) and (1,2), and TR_X+g labels the value displays, so
    // they must follow TR_X in id order.
    const int graphs[3] = {TR_XY, TR_XINT, TR_YINT};
    const int axes[3][2] = {{0, 1}, {0, 2}, {1, 2}};
    for (int g = 0; g < 3; ++g) {
        const char* x = names.coordinates[axes[g][0]];
        const char* y = names.coordinates[axes[g][1]];
        SetCtrlLabel(Panels().TeachRecordPanel, graphs[g], std::string(x) + "/" + y);
        SetAxisLabel(Panels().TeachRecordPanel, graphs[g], Axis::X, x);
        SetAxisLabel(Panels().TeachRecordPanel, graphs[g], Axis::Y, y);
        SetCtrlLabel(Panels().TeachRecordPanel, TR_X + g, names.coordinates[g]);
    }
    ColorCoordinateDisplays(Panels().TeachRecordPanel, TR_X, TR_Y, siM);
}

// For displays and rings that only give help; every callback here returns 0.
int HelpOnly(Ev event, const char* text) {
    Help(event, text);
    return 0;
}

// A command button: its action on commit, its help on a right click.
int Command(Ev event, const char* help, void (*action)()) {
    if (!Help(event, help) && event == Ev::Commit)
        action();
    return 0;
}

void ResetTableAfterAsking() {
    // ProcessSystemEvents lets the alarm colour paint before the modal popup blocks.
    SetCtrlBackColor(Panels().TeachMeanPanel, TM_RESETTABLE, ResetButtonAlarm);
    ProcessSystemEvents();
    if (ConfirmPopup("ATTENTION!", ResetQuestion, ConfirmDefault::No))
        ResetTeachMeanPanelTable();
    // Grey comes back whether or not the reset was confirmed.
    SetCtrlBackColor(Panels().TeachMeanPanel, TM_RESETTABLE, ButtonGrey);
}

void TeachMeansAndRedraw() {
    // After the row is written, panel values are reloaded and the graphs redrawn so the taught row
    // appears.
    TeachToTable();
    GetPanelValues();
    InitGraphs();
}

} // namespace

void CaptureFrame() {
    // Adds one more row to the counter, capped at MeanRows; a counter of 3 writes row 4, and once
    // the table is full each capture overwrites row MeanRows.
    int n = std::min(Counter(), MeanRows - 1) + 1;
    ShowCounter(n);
    // Moves the active cell to the new row so it scrolls into view.
    SetActiveTableCell(Panels().TeachMeanPanel, TM_VALUES, n, 1);
    const DataFrame& f = LiveData().MeasurementFrame;
    SetValuesRow(n, {f.Red, f.Green, f.Blue, f.X, f.Y, f.Int});
    CalcMeanValues();
}

void UndoCapture() {
    // Never below 0, so an undo on an empty table still zeroes row 1. Counter 5 becomes 4 and row
    // 5, the former last row, is cleared.
    int n = std::max(Counter() - 1, 0);
    ShowCounter(n);
    // Puts the active cell five rows above the new count, but no higher than row 1, so the rows
    // before the removed one stay in view.
    SetActiveTableCell(Panels().TeachMeanPanel, TM_VALUES, std::max(1, n - 5), 1);
    SetValuesRow(n + 1, std::vector<int>(Columns, 0));
    CalcMeanValues();
}

void CalcMeanValues() {
    int n = Counter();
    // With no rows, zeros are shown and MeanValues keeps its old contents.
    if (n == 0) {
        ShowMeans(std::vector<int>(Columns, 0));
        ShowMaxDeltas(0, 0);
        return;
    }
    std::vector<int> cells = CapturedCells(n);
    std::vector<int> means(Columns);
    for (int c = 0; c < Columns; ++c) {
        // Cells are taken as uint16 and summed in 32 bits. Integer division truncates, so X values
        // 10 and 11 give 21/2 = 10.
        uint32_t sum = 0;
        for (int r = 0; r < n; ++r)
            sum += uint16_t(cells[size_t(r * Columns + c)]);
        // Stored for CalcMaxDelta, which measures the spread against these values rather than
        // against the table.
        TeachAssistants().MeanValues[c] = uint16_t(sum / uint32_t(n));
        means[size_t(c)] = TeachAssistants().MeanValues[c];
    }
    ShowMeans(means);
    CalcMaxDelta();
}

void CalcMaxDelta() {
    // A 3D mode adds the intensity deviation into the distance. A 2D mode measures X/Y alone.
    bool view3D = Is3D(FetchPara(&ParaBlock::CalculationMode));
    int n = Counter();
    std::vector<int> cells = CapturedCells(n);
    int32_t maxXy = 0, maxInt = 0;
    for (int r = 0; r < n; ++r) {
        auto delta = [&](int col) {
            // col is 1-based (ColX = 4), hence col - 1 for both the cell and MeanValues.
            return int32_t(uint16_t(cells[size_t(r * Columns + col - 1)])) -
                   int32_t(TeachAssistants().MeanValues[col - 1]);
        };
        int32_t dX = delta(ColX), dY = delta(ColY), dI = std::abs(delta(ColInt));
        maxInt = std::max(maxInt, dI);
        // Squared in double so large deviations cannot overflow int32. dX=3 and dY=4 give 5, and
        // in 3D adding dI=12 gives 13; the root is truncated.
        double squares = double(dX) * dX + double(dY) * dY + (view3D ? double(dI) * dI : 0.0);
        maxXy = std::max(maxXy, int32_t(std::sqrt(squares)));
    }
    ShowMaxDeltas(maxXy, maxInt);
}

// Clears all MeanRows rows, the counter, the means and the deltas; MeanValues is left as it was.
void ResetTeachMeanPanelTable() {
    ShowCounter(0);
    ShowMaxDeltas(0, 0);
    SetTableCellRangeVals(Panels().TeachMeanPanel, TM_VALUES, {1, 1, MeanRows, Columns},
                          std::vector<int>(MeanRows * Columns, 0));
    ShowMeans(std::vector<int>(Columns, 0));
    SetActiveTableCell(Panels().TeachMeanPanel, TM_VALUES, 1, 1);
}

void TeachToTable() {
    uint16_t calcMode = FetchPara(&ParaBlock::CalculationMode);
    bool minDist = FetchPara(&ParaBlock::EvaluationMode) == EvalMinDist;
    bool view3D = Is3D(calcMode);
    std::vector<int> means;
    // Teaches the shown means, not MeanValues.
    GetTableCellRangeVals(Panels().TeachMeanPanel, TM_MEAN, {1, 1, 1, Columns}, &means);
    ReadTeachRowIndex();
    // ReadTeachRowIndex must come first; the grid row is the 0-based index plus 1.
    int row = ParaPanels().TeachRowIndex + 1;
    int cto = ChosenTolerance(
        Shown(Panels().TeachMeanPanel, TM_CTOWITH), Shown(Panels().TeachMeanPanel, TM_VALUECTO),
        Shown(Panels().TeachMeanPanel, TM_MAXDXY), TeachCell(row, view3D ? 4 : 3));
    int ito = ChosenTolerance(
        Shown(Panels().TeachMeanPanel, TM_ITOWITH), Shown(Panels().TeachMeanPanel, TM_VALUEITO),
        Shown(Panels().TeachMeanPanel, TM_MAXDINT), TeachCell(row, view3D ? 4 : 5));
    // Min-dist overrides any CTO choice with MinDistTolerance.
    int colorTolerance = minDist ? MinDistTolerance : cto;
    // 2D layout: X, Y, colour tolerance, INT, ITO in columns 1 to 5. 3D layout: X, Y, INT,
    // tolerance in columns 1 to 4. Column 6 takes the live frame's double parameter set.
    SetTeachCell(row, 1, means[ColX - 1]);
    SetTeachCell(row, 2, means[ColY - 1]);
    SetTeachCell(row, 6, LiveData().MeasurementFrame.DoubleParaSet);
    if (view3D) {
        SetTeachCell(row, 3, means[ColInt - 1]);
        SetTeachCell(row, 4, colorTolerance);
    } else {
        SetTeachCell(row, 3, colorTolerance);
        SetTeachCell(row, 4, means[ColInt - 1]);
        SetTeachCell(row, 5, ito);
    }
    AdvanceTeachRow();
}

void InitTeachAssistants(uint16_t calculationMode, uint16_t evaluationMode) {
    // % 4 selects the names, and odd modes pass siM for colouring the record panel's value
    // displays.
    const ModeNames& names = Names[calculationMode % 4];
    NameMeanPanel(names, Is3D(calculationMode), evaluationMode == EvalMinDist);
    NameRecordPanel(names, calculationMode % 2 == 1);
}

// The panel's own callback does nothing.
int CBF_TEACHP1(int, int, Ev, void*, int, int) {
    return 0;
}

int CBF_ButtonTP1Capture(int, int, Ev event, void*, int, int) {
    return Command(event,
                   "Get frame of R,G,B,X,Y,INT \nrespectively R,G,B,s,i,M \nand assign to table. ",
                   CaptureFrame);
}

int CBF_ButtonTP1Undo(int, int, Ev event, void*, int, int) {
    return Command(event, "Remove the last frame from table. ", UndoCapture);
}

int CBF_ButtonTP1ResetTable(int, int, Ev event, void*, int, int) {
    return Command(event, "Set all table cells to 0.", ResetTableAfterAsking);
}

int CBF_ButtonTP1Teach(int, int, Ev event, void*, int, int) {
    return Command(event,
                   "Mean values are assigned to the \nTEACH TABLE row selected \nin the ROW No.: "
                   "function field.",
                   TeachMeansAndRedraw);
}

// A cell edited by hand counts at once.
int CBF_GridTP1Values(int, int, Ev event, void*, int, int) {
    return Command(event, "Table to list the captured values. ", CalcMeanValues);
}

int CBF_GridTP1Mean(int, int, Ev event, void*, int, int) {
    return HelpOnly(event, "Table to list the mean values. ");
}

int CBF_DispTP1Counter(int, int, Ev event, void*, int, int) {
    return HelpOnly(event, "Displays the amount of captured frames. ");
}

int CBF_DispTP1MaxDeltaXY(int, int, Ev event, void*, int, int) {
    return HelpOnly(event, "Displays the maximum distance to the mean values.");
}

int CBF_DispTP1MaxDeltaInt(int, int, Ev event, void*, int, int) {
    return HelpOnly(event, "Displays the maximum intensity distance to mean value.");
}

int CBF_EditTP1TeachCtoWith(int, int, Ev event, void*, int, int) {
    return HelpOnly(event, ChoiceHelp);
}

int CBF_EditTP1TeachItoWith(int, int, Ev event, void*, int, int) {
    return HelpOnly(event, ChoiceHelp);
}

int CBF_EditTP1ValueCto(int, int, Ev event, void*, int, int) {
    return HelpOnly(event, "Select CTO respectively siTO respectively TOL. ");
}

int CBF_EditTP1ValueIto(int, int, Ev event, void*, int, int) {
    return HelpOnly(event, "Select ITO respectively MTO. ");
}

int CBF_ButtonCloseTeachPanel(int, int, Ev event, void*, int, int) {
    if (!Help(event, "Close PANEL and return to MAIN PANEL. ") && event == Ev::Commit) {
        // Clearing TransferActive ends the GetDataTP2 loop, which tests it before each frame; then
        // the DATA panel is shown.
        Loop().TransferActive = 0;
        ShowChildPanelDisp(Panels().DataPanel);
    }
    return 0;
}
