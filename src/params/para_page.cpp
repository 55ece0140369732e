// Callbacks of the parameter controls: help texts on a right click, the
// rules on a commit, and the external-teach dialog.
#include "app/panels.h"
#include "params/displays.h"
#include "params/params.h"
#include "params/rules.h"
#include "params/teach_table.h"
#include "platform/ui.h"
#include "ui/ids.h"

#include <algorithm>
#include <string>

namespace {

// Help texts, each passed to Answer by exactly one callback below and shown in the INFO! box on a
// right click on that control.
const char* const PowerHelp =
    "Select the intensity of the transmitter LED. \n0 = no intensity,  1000 = full intensity.";
const char* const PowerModeHelp =
    "Select the operating mode of the transmitter. \n\nSTAT: The power is fixed at the value of "
    "the POWER slider. \nDYN: The power is tuned dynamically to the light reflected \nby the "
    "target, within the window DYN WIN LO ... DYN WIN HI. \nDOUBLE: The sensor works with two "
    "double parameter sets, \none for bright and one for dark targets, and picks \nthe proper one "
    "itself. Adjust the sets with SET DP. \nPOWER, GAIN and INTEGRAL make up a double parameter "
    "set.";
const char* const LedModeHelp =
    "Select the LED operation mode. \nDC: Light source is permanant on. \nAC: Light source is "
    "modulated. \nPULSE: Light source is pulsed. \nOFF: Light source is off.";
const char* const GainHelp = "Select a amplification stage of the receicer. \nAMP1 is the lowest "
                             "amplification. \nAMP8 is the highest amplification. ";
const char* const DynWinHelp = "Select a window for dynamic \nregaluation when PMOD = DYNAMIC.";
const char* const AverageHelp = "Select the number of scanning values (measured values) \nover "
                                "which the raw signal is averaged (meanvalue!).";
const char* const IntegralHelp =
    "Select the number (0...250) of values \nover which the raw signal is integrated.";
const char* const MaxVecNoHelp =
    "Select the number of color vectors which should be \nchecked in the TEACH TABLE beginning "
    "with row 0. \n\nAktive rows in the TEACH TABLE are \nlabelled green, inactive are labelled "
    "red.";
const char* const DigOutmodeHelp =
    "Select the digital output mode. \n\nWithout color groups 5 colors (rows 0...4) can be "
    "taught \nwith DIRECT LO or DIRECT HI, 31 colors (rows 0...30) \nwith BINARY HI or BINARY LO. "
    "With color groups 64 colors \ncan be taught and the group is output. \n\nDIRECT LO: the "
    "output of the detected color (group) is LO, \nall others are HI. \nDIRECT HI: the output of "
    "the detected color (group) is HI, \nall others are LO. \nBINARY HI: the row (group) number "
    "is output binary on OUT0...OUT4. \nBINARY LO: the row (group) number is output inverse "
    "binary. \n\nWhen no color is detected C-No: shows 255 and the outputs \ngo to HI (DIRECT "
    "LO, BINARY HI) or to LO (DIRECT HI, BINARY LO).";
const char* const IntlimHelp =
    "Select the intensity limit. \nWhen INT respectively M falls below this limit, the color "
    "\nevaluation stops and ERROR STATE is output. \n\nWith POWER MODE = DYN the INT (M) display "
    "shows the \ntransmitter power, while the sensor still compares \nthe real INT (M) with "
    "INTLIM.";
const char* const EvalModeHelp =
    "Select the evaluation mode. \nA HIT means the current signal lies within a taught row. "
    "\n\nFIRST HIT: the first hit in the TEACH TABLE is output. \nBEST HIT: the hit with the "
    "shortest distance is output. \nMIN DIST: the row with the shortest distance to the centre "
    "\nof all taught colors is output when INT (M) lies within ITO (MTO). \nCOL5: several rows "
    "can be output at once. \nTHD RGB: OUT0, OUT1, OUT2 are HI when the red, green, blue "
    "\nsignal exceeds the THD value of row 0, 1, 2. With EXTEACH = ON, \nSTAT1 or DYN1 OUT3 is "
    "set like the channel with the largest \ndifference between MIN and MAX, OUT4 inverse to "
    "OUT3.";
const char* const CalcModeHelp =
    "Select a calculation mode: \nX Y INT - 2D = X/Y pairs and intensity. \ns i   M - 2D = s/i "
    "pairs and M. \nX Y INT - 3D = X/Y/INT pairs. \ns i   M - 3D = s/i/M pairs.";
const char* const ExteachHelp =
    "Select the external teach mode (input IN0). \n\nOFF: no external teach. \nON: all rows are "
    "taught and stored in the EEPROM of the sensor. \nDuring GO this causes a TIMEOUT because of "
    "the EEPROM transfer. \nSTAT1: row 0 is taught with the power of the slider into RAM. "
    "\nDYN1: row 0 is taught into RAM after the power was adjusted \ndynamically when IN0 goes "
    "HI. Not possible with LED MODE = OFF. \n\nFIRST HIT: colors are taught up to MAXCOL-No:. "
    "\nTHD RGB: the maximum and minimum of each channel are \ndetected while IN0 is HI; the "
    "threshold becomes (MAX+MIN)/2, \nstored in EEPROM with ON, in RAM with STAT1 or DYN1.";
const char* const TriggerHelp =
    "Select the trigger mode. \n\nCONT: continuous detection. \nSELF: the sensor triggers itself "
    "when the color is not color 0 \nand holds the most detected color when color 0 returns. "
    "\nEXT1: detection while IN0 is HI; when IN0 goes LO the most \ndetected color is held. "
    "\nEXT2: as EXT1, the last detected color is held. \nEXT3: as EXT1, the fail condition is "
    "output. \nTRANS: the transmitter is on while IN0 is HI. \nPARA: ParaSet0 while IN0 is LO, "
    "ParaSet1 while IN0 is HI. \n\nLED TRIG is green while the sensor is triggered.";
const char* const SetDpHelp = "Adjust the two parameter sets for POWER MODE = DOUBLE. "
                              "\nAdjustment must be done with POWER MODE  = SINGLE. ";
const char* const ColorGroupHelp = "Activate color groups. \nNot possible when EVALMODE=COL5.";
const char* const GroupTableHelp =
    "Select the color group of each row of the TEACH TABLE. \nDIRECT LO or DIRECT HI: GROUP "
    "0...4. \nBINARY HI or LO: GROUP 0...30.";
const char* const DblParaHelp = "Table for Double Parameter. \n1: bright target \n2: dark target";
const char* const CorrectionHelp =
    "Correction value for RED, GREEN, BLUE when \nthen sensor works with Double Parameter 2.";

// The reply may hold no integer; the column then stays as it is.
void PromptColumn(const char* prompt, int column, int rows) {
    // The reply is limited to 9 characters by the prompt.
    std::string reply;
    int value = 0;
    // A negative prompt result or a reply without an integer returns before any cell is written,
    // so the column keeps its old values.
    if (PromptPopup("VALUE!", prompt, &reply, 9) < 0 || !ScanInteger(reply, &value))
        return;
    // Writes the same value into one column of TT_TABLE for rows 1 to rows. With rows = 5 and
    // column 4, the cells (1,4) to (5,4) all receive the value.
    for (int row = 1; row <= rows; ++row)
        SetTableCellVal(Panels().TeachTablePage, TT_TABLE, row, column, value);
}

// External teach starts from an empty table with the tolerances the
// operator gives for the active rows.
void ExternTeachDialog() {
    // Nothing happens while EXTERN TEACH is OFF or when the operator refuses the reset; the
    // confirm box defaults to No.
    if (FetchPara(&ParaBlock::ExternTeach) == ExTeachOff ||
        !ConfirmPopup("RESET TABLE", "Do you want to reset teach table?", ConfirmDefault::No))
        return;
    // A MAX VEC NO above TeachRows is clamped, so only the table's rows are prompted.
    int rows = std::min<int>(FetchPara(&ParaBlock::MaxVecNo), TeachRows);
    // Both modes are read from the working copy before ResetTable runs.
    uint16_t calcMode = FetchPara(&ParaBlock::CalculationMode);
    uint16_t evalMode = FetchPara(&ParaBlock::EvaluationMode);
    // The table is reset as soon as the first question is confirmed, even if the operator then
    // declines the tolerance.
    ResetTable();
    // THD RGB gets no tolerance prompt at all.
    if (evalMode == EvalThdRgb ||
        !ConfirmPopup("TOLERANCE", "Do you want to set a tolerance value?"))
        return;
    // A 3D mode asks for one tolerance written to column 4. The 2D modes ask for two, written to
    // columns 3 and 5; cancelling the first still leads to the second prompt.
    if (Is3D(calcMode)) {
        PromptColumn("Insert a TOL value!", 4, rows);
    } else {
        PromptColumn("Insert a CTO respectively siTO value!", 3, rows);
        PromptColumn("Insert a ITO respectively MTO value!", 5, rows);
    }
}

// On a CALCULATION MODE commit, the tolerances are sorted first. The control attributes are then
// re-applied and the panel values read back into the working copy. Finally the graphs are
// replotted for the new mode.
void CalcModeCommitted() {
    SortTableTolerance();
    InitPanelCtrlAttr();
    GetPanelValues();
    InitGraphs();
}

// The attributes are updated before the dialog, so the dialog runs with controls that already
// match the new EXTERN TEACH value.
void ExteachCommitted() {
    InitPanelCtrlAttr();
    ExternTeachDialog();
}

// After a group edit, the attributes are refreshed and the main tab switches to the GROUP/HOLD
// page.
void GroupsCommitted() {
    InitPanelCtrlAttr();
    SetActiveTabPage(Panels().MainPanel, MAIN_TAB, TAB_GROUPHOLD);
}

void ShowDoubleParaPanel() {
    ShowChildPanelDisp(Panels().DoubleParaPanel);
}

// A right click only shows help: Help returns true, so onCommit is skipped. A commit runs onCommit
// when one is given; every other event does nothing. The result is always 0.
int Answer(Ev event, const char* help, void (*onCommit)() = nullptr) {
    if (!Help(event, help) && event == Ev::Commit && onCommit)
        onCommit();
    return 0;
}

} // namespace

// Callbacks with only a help text do nothing on commit. Those that pass InitPanelCtrlAttr re-apply
// the control attributes after the value changes.
int CBF_SlidePower(int, int, Ev event, void*, int, int) {
    return Answer(event, PowerHelp);
}

int CBF_EditPmode(int, int, Ev event, void*, int, int) {
    return Answer(event, PowerModeHelp, InitPanelCtrlAttr);
}

int CBF_EditLedMode(int, int, Ev event, void*, int, int) {
    return Answer(event, LedModeHelp, InitPanelCtrlAttr);
}

int CBF_EditGain(int, int, Ev event, void*, int, int) {
    return Answer(event, GainHelp);
}

int CBF_EditDynWinLoHi(int, int, Ev event, void*, int, int) {
    return Answer(event, DynWinHelp);
}

int CBF_EditAverage(int, int, Ev event, void*, int, int) {
    return Answer(event, AverageHelp);
}

int CBF_EditIntegral(int, int, Ev event, void*, int, int) {
    return Answer(event, IntegralHelp);
}

int CBF_EditMaxVecNo(int, int, Ev event, void*, int, int) {
    return Answer(event, MaxVecNoHelp, InitPanelCtrlAttr);
}

int CBF_EditDigOutmode(int, int, Ev event, void*, int, int) {
    return Answer(event, DigOutmodeHelp, InitPanelCtrlAttr);
}

int CBF_EditIntlim(int, int, Ev event, void*, int, int) {
    return Answer(event, IntlimHelp);
}

int CBF_EditEvalmode(int, int, Ev event, void*, int, int) {
    return Answer(event, EvalModeHelp, InitPanelCtrlAttr);
}

int CBF_EditCalcmode(int, int, Ev event, void*, int, int) {
    // CALCULATION MODE needs the full sequence of CalcModeCommitted, not only the attributes.
    return Answer(event, CalcModeHelp, CalcModeCommitted);
}

int CBF_EditExteach(int, int, Ev event, void*, int, int) {
    // A commit of EXTERN TEACH can reset the teach table through ExternTeachDialog.
    return Answer(event, ExteachHelp, ExteachCommitted);
}

int CBF_EditTrigger(int, int, Ev event, void*, int, int) {
    return Answer(event, TriggerHelp, InitPanelCtrlAttr);
}

int CBF_ButtonSetDP(int, int, Ev event, void*, int, int) {
    // Committing SET DP opens DoubleParaPanel as a child panel.
    return Answer(event, SetDpHelp, ShowDoubleParaPanel);
}

int CBF_EditColorGroups(int, int, Ev event, void*, int, int) {
    return Answer(event, ColorGroupHelp, InitPanelCtrlAttr);
}

int CBF_EditGridGroups(int, int, Ev event, void*, int, int) {
    // A commit in the GROUP TABLE grid refreshes the attributes and shows the GROUP/HOLD page.
    return Answer(event, GroupTableHelp, GroupsCommitted);
}

int CBF_GridDblPara(int, int, Ev event, void*, int, int) {
    return Answer(event, DblParaHelp);
}

int CBF_GridDPCV(int, int, Ev event, void*, int, int) {
    // The correction grid only offers its help text; its edits start no rule.
    return Answer(event, CorrectionHelp);
}
