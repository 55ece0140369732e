// The TEACH TABLE page's teaching: live values into the row of No.:
// (TEACH DATA TO) and the two assistants it opens.
#include "app/panels.h"
#include "app/shell_services.h"
#include "core/row_colors.h"
#include "link/com232.h"
#include "live/live.h"
#include "params/displays.h"
#include "params/params.h"
#include "params/teach_edit.h"
#include "params/teach_table.h"
#include "platform/ui.h"
#include "tableattr/table_set.h"
#include "teach/teach.h"
#include "ui/ids.h"

namespace {

// R, G and B thresholds go to column 1 of TEACH TABLE rows 1 to 3.
constexpr int ThdRows = 3;

struct Tolerances {
    int color;   // CTO, siTO or TOL
    // Stays 0 in 3D modes.
    int column5; // ITO, MTO or 0
};

// Defaults by EVALUATION MODE, CALCULATION MODE and POWER MODE.
Tolerances DefaultTolerances(uint16_t evalMode, uint16_t calcMode, uint16_t powerMode) {
    // Colour tolerance is 200 for best hit, 40 for min-dist and 100 otherwise. A 2D non-siM first
    // hit in dynamic power mode gets 50 for column 5, and 200 when neither first hit nor dynamic.
    int color = evalMode == EvalBestHit ? 200 : evalMode == EvalMinDist ? 40 : 100;
    if (Is3D(calcMode))
        return {color, 0};
    if (calcMode == CalcSiM2D)
        return {color, 50};
    // EvalCol5 takes the same column-5 defaults as first hit.
    bool firstHit = evalMode == EvalFirstHit || evalMode == EvalCol5;
    bool dyn = powerMode == PowerDyn;
    return {color, firstHit ? (dyn ? 50 : 100) : (dyn ? 100 : 200)};
}

// Writes the rows 1 to 3 whatever TeachRowIndex is, and the row is not advanced.
void TeachThresholds() {
    const DataFrame& f = LiveData().MeasurementFrame;
    const int16_t values[ThdRows] = {f.Red, f.Green, f.Blue};
    for (int row = 0; row < ThdRows; ++row)
        SetTeachCell(row + 1, 1, values[row]);
}

void TeachLiveRow() {
    const ParaBlock& p = WorkingSet().ParameterRecord;
    const DataFrame& f = LiveData().MeasurementFrame;
    bool view3D = Is3D(p.CalculationMode);
    int row = ParaPanels().TeachRowIndex + 1;
    SetTeachCell(row, 1, f.X);
    SetTeachCell(row, 2, f.Y);
    // INT goes to column 3 in 3D and to column 4 in 2D, matching TeachToTable's layout.
    SetTeachCell(row, view3D ? 3 : 4, f.Int);
    SetTeachCell(row, 6, f.DoubleParaSet);
    // With TeachToleranceOff at 1 the tolerance cells keep their current values.
    if (ParaPanels().TeachToleranceOff != 1) {
        Tolerances t = DefaultTolerances(p.EvaluationMode, p.CalculationMode, p.PowerMode);
        SetTeachCell(row, view3D ? 4 : 3, t.color);
        SetTeachCell(row, 5, t.column5);
    }
    AdvanceTeachRow();
}

void CopyDisplaysToFrame() {
    DataFrame& f = LiveData().MeasurementFrame;
    // Display values are truncated to int16, so TEACH DATA TO teaches what the DATA panel shows.
    for (auto [id, field] : {std::pair{DATA_X, &DataFrame::X},
                             {DATA_Y, &DataFrame::Y},
                             {DATA_INT, &DataFrame::Int},
                             {DATA_RED, &DataFrame::Red},
                             {DATA_GREEN, &DataFrame::Green},
                             {DATA_BLUE, &DataFrame::Blue},
                             {DATA_DP, &DataFrame::DoubleParaSet}}) {
        int value = 0;
        GetCtrlVal(Panels().DataPanel, id, &value);
        f.*field = int16_t(value);
    }
}

// MEAN VALUES runs the GO loop: it is offered only when GO is.
void ShowTeachControls(bool shown) {
    // Dimmed either when teaching is unavailable or when DimmedForOperation dims it.
    SetCtrlDimmed(Panels().TeachTablePage, TT_MEANASSIST,
                  !shown || DimmedForOperation(Panels().TeachTablePage, TT_MEANASSIST));
    SetCtrlDimmed(Panels().TeachTablePage, TT_GRAPHASSIST, !shown);
    SetCtrlVisible(Panels().TeachTablePage, TT_NO, shown);
    SetCtrlVisible(Panels().TeachTablePage, TT_AUTOINC, shown);
}

void OpenAssistant(int panel) {
    ShowChildPanelDisp(panel);
    // Runs after the panel is shown so its labels match the current modes.
    InitTeachPanel();
}

} // namespace

void TeachDataTo() {
    // Modes above EvalCol5 teach thresholds and every other mode teaches a row. Either way, row
    // colouring uses TeachRowIndex.
    if (WorkingSet().ParameterRecord.EvaluationMode > EvalCol5)
        TeachThresholds();
    else
        TeachLiveRow();
    if (RowColoring().RowColorMode == 1)
        AssignRowColor(ParaPanels().TeachRowIndex, LiveData().MeasuredColor);
}

void InitTeachPanel() {
    uint16_t evalMode = FetchPara(&ParaBlock::EvaluationMode);
    // Only modes up to EvalCol5 offer No.:, auto-increment and the assistants.
    bool teachable = evalMode <= EvalCol5;
    ShowTeachControls(teachable);
    if (teachable)
        InitTeachAssistants(FetchPara(&ParaBlock::CalculationMode), evalMode);
}

int CBF_EditNo(int, int, Ev event, void*, int, int) {
    if (!Help(event, "Select the current number of a row in the TEACH TABLE for TEACH DATA TO.") &&
        event == Ev::Commit)
        InitGraphInt2();
    return 0;
}

int CBF_ButtonTeachDataTo(int, int, Ev event, void*, int, int) {
    if (Help(event, "Current measured values (X,Y,INT respectively s,i,M) are assigned \nto the "
                    "TEACH TABLE row selected in the No.: function field.") ||
        event != Ev::Commit)
        return 0;
    // Frame, row index and modes are loaded before TeachDataTo; reloading and redrawing come
    // after.
    CopyDisplaysToFrame();
    ReadTeachRowIndex();
    FetchTeachModes();
    TeachDataTo();
    GetPanelValues();
    InitGraphs();
    return 0;
}

int CBF_ButtonTeachMeanVal(int, int, Ev event, void*, int, int) {
    if (Help(event, "Opens a panel to teach mean values. ") || event != Ev::Commit)
        return 0;
    OpenAssistant(Panels().TeachMeanPanel);
    // A running loop feeds the panel; CAPTURE takes its frames.
    if (Loop().TransferActive == 0) {
        // GetData is started only when no loop is running.
        InitGraphs();
        GetData();
    }
    return 0;
}

int CBF_ButtonTeachRecVal(int, int, Ev event, void*, int, int) {
    if (!Help(event, "Opens a panel to teach, with help \nfrom a graph, recorded values. ") &&
        event == Ev::Commit)
        OpenAssistant(Panels().TeachRecordPanel);
    return 0;
}
