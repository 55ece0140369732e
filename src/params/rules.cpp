// The rules between parameters, enforced on the panels: forced values,
// dimmed controls, the TRIGGER choices, the active rows and group numbers.
// Each rule reads the controls it needs into ParameterRecord first.
#include "params/rules.h"

#include "app/panels.h"
#include "link/operation.h"
#include "params/displays.h"
#include "params/params.h"
#include "params/teach_table.h"
#include "ui/ids.h"

#include <initializer_list>

namespace {

// Background colours of GROUP TABLE cells: BadGroupCell marks a group that was reset for being out
// of range, and GroupCell is the normal colour.
constexpr int BadGroupCell = 0xFF0000;
constexpr int GroupCell = 0xFFFFFF;
// One bit per digital output, OUT0 to OUT4.
constexpr unsigned AllOutputs = 0x1F;
constexpr unsigned ThresholdOutputs = 0x07; // OUT0 to OUT2: red, green, blue

const char* const ThdDoubleText =
    "POWER MODE = DOUBLE is not possible. \nwhen EVALUATION MODE = THD.";
const char* const MaxVecNoText =
    "ATTENTION! \n\nMAXCOL-No. is too high. \n\nIf color group is disabled and OUMODE=DIRECT LO "
    "or \nDIRECT HI, the maximum number is 5. \nIf OUTMODE=BINARY HI or LO, the maximum number "
    "is 31. \n\nIf color group is enabled, the maximum number is 64. \n\nMAXCOL-No. will be set "
    "to maximum value.";
const char* const GroupText =
    "ATTENTION! \nIf OUTMODE=DIRECT HI or DIRECT LO: \n5 groups are possible! GROUP "
    "0,1,2,3,4. \nIf OUTMODE=BINARY HI or LO: \n31 groups are possible. GROUP 0,1,2,...30. "
    "\n\n Cell will be set to 0.";

// Acts only on ParameterPage controls; group controls go through SetGroupControlsDimmed.
void SetDimmed(std::initializer_list<int> controls, bool dimmed) {
    for (int control : controls)
        SetCtrlDimmed(Panels().ParameterPage, control, dimmed);
}

// The double parameter sets supply POWER, GAIN and INTEGRAL in DOUBLE; the
// dynamic window matters only in DYN.
void DimByPowerMode(uint16_t powerMode) {
    // Any power mode other than DOUBLE or DYN falls through to the STAT branch, which dims the
    // dynamic window.
    if (powerMode == PowerDouble) {
        SetDimmed({PARA_POWER, PARA_GAIN, PARA_INTEGRAL, PARA_DYNWINLO, PARA_DYNWINHI}, true);
    } else if (powerMode == PowerDyn) {
        SetDimmed({PARA_POWER}, true);
        SetDimmed({PARA_GAIN, PARA_INTEGRAL, PARA_DYNWINLO, PARA_DYNWINHI}, false);
    } else {
        SetDimmed({PARA_POWER, PARA_GAIN, PARA_INTEGRAL}, false);
        SetDimmed({PARA_DYNWINLO, PARA_DYNWINHI}, true);
    }
}

void SetGroupControlsDimmed(bool dimmed) {
    for (int control : {GH_COLORGROUP, GH_GROUPTABLE, GH_GROUPRESET})
        SetCtrlDimmed(Panels().GroupHoldPage, control, dimmed);
}

// COL5 and THD RGB drive the outputs themselves, so colour groups are off.
void SwitchGroupsOff() {
    // ColorGroup is written to the panel first, so a later InitColorGroups or InitMaxVecNo reads 0
    // and takes the path with groups off.
    ShowPara(&ParaBlock::ColorGroup, 0);
    SetGroupControlsDimmed(true);
    SetGroupDisplayVisible(false);
    HidePanel(Panels().GroupBigPanel);
}

// Only replaces DoubleParaPanel; any other child panel on view stays.
void ShowDataPanelInsteadOfDoublePara() {
    if (CurrentChildPanel() == Panels().DoubleParaPanel)
        ShowChildPanelDisp(Panels().DataPanel);
}

// Groups above the highest number of the output mode become 0 and red.
bool ResetBadGroups(int maxGroup) {
    // Every cell is repainted, so a cell marked red earlier turns back to the normal colour once
    // its value fits. With maxGroup 4, a group of 7 becomes 0 and red, while a group of 3 stays
    // and is painted normally. The result is true if any cell was reset.
    bool reset = false;
    for (int row = 1; row <= TeachRows; ++row) {
        int group = 0;
        GetTableCellVal(Panels().GroupHoldPage, GH_GROUPTABLE, row, 1, &group);
        bool bad = group > maxGroup;
        if (bad)
            SetTableCellVal(Panels().GroupHoldPage, GH_GROUPTABLE, row, 1, 0);
        PaintGroupCells({row, 1, 1, 1}, bad ? BadGroupCell : GroupCell);
        reset = reset || bad;
    }
    return reset;
}

// Active rows get green labels, the others red; HOLD TABLE row 1 is HOLD FAIL.
void ColorRowLabels(int activeRows) {
    // With activeRows 5, teach and group rows 1 to 5 are green, and so are HOLD TABLE rows 2 to 6.
    for (int row = 1; row <= TeachRows; ++row) {
        int color = row <= activeRows ? ActiveRowLabel : InactiveRowLabel;
        SetTableRowLabelColor(Panels().TeachTablePage, TT_TABLE, row, color);
        SetTableRowLabelColor(Panels().GroupHoldPage, GH_GROUPTABLE, row, color);
        SetTableRowLabelColor(Panels().GroupHoldPage, GH_HOLDTABLE, row + 1, color);
    }
    ColorSpecificationRows(activeRows);
}

} // namespace

// The order matters, because later rules read what earlier ones set. InitPowerMode may reset
// EXTERN TEACH before InitExteach rebuilds TRIGGER. InitEvalMode forces MAX VEC NO, the outmode
// and TRIGGER before InitExteach, InitTrigger and InitMaxVecNo read them. InitExteach may force
// TRIGGER to CONT before InitTrigger checks it.
void InitPanelCtrlAttr() {
    InitPowerMode();
    InitEvalMode();
    InitCalcMode();
    InitExteach();
    InitTrigger();
    InitColorGroups();
    InitMaxVecNo();
    InitTeachPanel();
}

void InitPowerMode() {
    // The result is unused; the call only refreshes PowerMode in ParameterRecord, following the
    // file's read-first rule.
    FetchPara(&ParaBlock::PowerMode);
    uint16_t ledMode = FetchPara(&ParaBlock::LedMode);
    uint16_t exTeach = FetchPara(&ParaBlock::ExternTeach);
    uint16_t evalMode = FetchPara(&ParaBlock::EvaluationMode);
    // With the LED off, STAT and power 0 are forced and only GAIN and INTEGRAL stay editable. The
    // early return skips the DOUBLE check below, since the mode is now STAT.
    if (ledMode == LedOff) {
        if (exTeach == ExTeachDyn1)
            ShowPara(&ParaBlock::ExternTeach, ExTeachOff);
        ShowPara(&ParaBlock::PowerMode, PowerStat);
        ShowPara(&ParaBlock::Power, 0);
        SetDimmed({PARA_POWERMODE, PARA_POWER, PARA_DYNWINLO, PARA_DYNWINHI}, true);
        SetDimmed({PARA_GAIN, PARA_INTEGRAL}, false);
        return;
    }
    // Both teach modes pin POWER MODE to STAT. DYN1 keeps the dynamic window editable, and STAT1
    // keeps POWER editable.
    if (exTeach == ExTeachDyn1) {
        ShowPara(&ParaBlock::PowerMode, PowerStat);
        SetDimmed({PARA_POWERMODE, PARA_POWER}, true);
        SetDimmed({PARA_GAIN, PARA_INTEGRAL, PARA_DYNWINLO, PARA_DYNWINHI}, false);
    } else if (exTeach == ExTeachStat1) {
        ShowPara(&ParaBlock::PowerMode, PowerStat);
        SetDimmed({PARA_POWERMODE, PARA_DYNWINLO, PARA_DYNWINHI}, true);
        SetDimmed({PARA_POWER, PARA_GAIN, PARA_INTEGRAL}, false);
    } else if (exTeach == ExTeachOff || exTeach == ExTeachOn) {
        SetDimmed({PARA_POWERMODE, PARA_POWER, PARA_GAIN, PARA_INTEGRAL}, false);
    }
    // Fetched again because the branches above may have forced STAT.
    uint16_t powerMode = FetchPara(&ParaBlock::PowerMode);
    // Under DYN1 the mode reads STAT, and DimByPowerMode would then dim the dynamic window that
    // DYN1 left editable.
    if (exTeach != ExTeachDyn1)
        DimByPowerMode(powerMode);
    // The dimming for DOUBLE stays until the rules run next.
    if (evalMode == EvalThdRgb && powerMode == PowerDouble) {
        // For example, THD RGB together with DOUBLE resets POWER MODE to STAT and tells the user
        // why.
        ShowPara(&ParaBlock::PowerMode, PowerStat);
        MessagePopup("Attention!", ThdDoubleText);
    }
}

void InitEvalMode() {
    uint16_t calcMode = FetchPara(&ParaBlock::CalculationMode);
    uint16_t evalMode = FetchPara(&ParaBlock::EvaluationMode);
    uint16_t exTeach = FetchPara(&ParaBlock::ExternTeach);
    // Both tolerance titles are shown again first, so a title hidden under an earlier MIN DIST
    // comes back when the mode changes.
    ShowTeachColumnTitle(3, true);
    ShowTeachColumnTitle(4, true);
    // MIN DIST uses no colour tolerance; its column and values stay.
    if (evalMode == EvalMinDist)
        ShowTeachColumnTitle(Is3D(calcMode) ? 4 : 3, false);
    // This relies on FIRST HIT, BEST HIT and MIN DIST having the codes below COL5, as they do in
    // the EVALUATION MODE ring.
    if (evalMode <= EvalMinDist) {
        SetEvalDisplays(true, 0);
        SetDimmed(
            {PARA_MAXVECNO, PARA_INTLIM, PARA_DIGOUTMODE, PARA_CALCMODE, PARA_TRIGGER, PARA_SETDP},
            false);
        SetGroupControlsDimmed(false);
    } else if (evalMode == EvalCol5) {
        // COL5 forces 5 vectors and the first binary outmode. InitMaxVecNo then recolours the row
        // labels for those 5 rows.
        SetEvalDisplays(false, AllOutputs);
        SwitchGroupsOff();
        ShowPara(&ParaBlock::MaxVecNo, 5);
        ShowPara(&ParaBlock::DigitalOutmode, OutmodeFirstBinary);
        SetDimmed({PARA_MAXVECNO, PARA_DIGOUTMODE}, true);
        SetDimmed({PARA_INTLIM, PARA_CALCMODE, PARA_TRIGGER, PARA_SETDP}, false);
        InitMaxVecNo();
    } else if (evalMode == EvalThdRgb) {
        // OUT3 and OUT4 report the teach channel, which needs external teach.
        SetEvalDisplays(false, exTeach != ExTeachOff ? AllOutputs : ThresholdOutputs);
        SwitchGroupsOff();
        HidePanel(Panels().ColBigPanel);
        // THD RGB fixes 3 vectors, INTLIM 0 and continuous trigger, and dims every evaluation
        // control.
        ShowPara(&ParaBlock::MaxVecNo, 3);
        ShowPara(&ParaBlock::IntLim, 0);
        ShowPara(&ParaBlock::DigitalOutmode, OutmodeFirstBinary);
        ShowPara(&ParaBlock::Trigger, TrigCont);
        SetDimmed(
            {PARA_MAXVECNO, PARA_INTLIM, PARA_DIGOUTMODE, PARA_CALCMODE, PARA_TRIGGER, PARA_SETDP},
            true);
        ShowDataPanelInsteadOfDoublePara();
        InitMaxVecNo();
    }
    // Renames the coordinate displays according to the CalculationMode now in ParameterRecord,
    // which was read at the top of this rule.
    SetDispNames();
}

void InitCalcMode() {
    uint16_t calcMode = FetchPara(&ParaBlock::CalculationMode);
    uint16_t evalMode = FetchPara(&ParaBlock::EvaluationMode);
    SetTeachColumnTitles(calcMode, evalMode);
    ScaleCoordinateCharts(calcMode);
    SetTabVis();
}

// The external trigger modes share the input IN0 with external teach.
void InitExteach() {
    uint16_t exTeach = FetchPara(&ParaBlock::ExternTeach);
    // A count of 2 or less means only CONT and SELF are left.
    int items = GetNumListItems(Panels().ParameterPage, PARA_TRIGGER);
    if (exTeach == ExTeachOff) {
        // The external items are inserted only when they are missing, so running the rules again
        // adds no duplicates.
        if (items <= 2) {
            int index = 2;
            for (const RingItem& item : ExternalTriggerItems())
                InsertListItem(Panels().ParameterPage, PARA_TRIGGER, index++, item.label,
                               item.value);
        }
        return;
    }
    // This relies on EXT1 having the lowest external code. The trigger falls back to CONT before
    // its choice is removed from the list.
    if (FetchPara(&ParaBlock::Trigger) >= TrigExt1)
        ShowPara(&ParaBlock::Trigger, TrigCont);
    // Deletes from index 2 to the end; for example, 7 items lose 5.
    if (items >= 3)
        DeleteListItem(Panels().ParameterPage, PARA_TRIGGER, 2, items - 2);
}

void InitTrigger() {
    uint16_t trigger = FetchPara(&ParaBlock::Trigger);
    // EXTERN TEACH is possible only with CONT or SELF; any other trigger forces it OFF and dims
    // it.
    bool teachable = trigger == TrigCont || trigger == TrigSelf;
    if (!teachable)
        ShowPara(&ParaBlock::ExternTeach, ExTeachOff);
    SetCtrlDimmed(Panels().ParameterPage, PARA_EXTEACH, !teachable);
    ShowParaSetChoice(SettingsLocked());
    SetLedTrigVis();
}

// Only TRIGGER = PARA offers set 1. A transfer under way keeps its set; the
// choice follows TRIGGER again when the transfer has ended.
void ShowParaSetChoice(bool locked) {
    // Reads ParameterRecord rather than the control, so Trigger has to be fetched first, as
    // InitTrigger does.
    bool para = WorkingSet().ParameterRecord.Trigger == TrigPara;
    SetCtrlDimmed(Panels().MainPanel, MAIN_SET0, !para || locked);
    SetCtrlDimmed(Panels().MainPanel, MAIN_SET1, !para || locked);
    // When unlocked and the trigger is not PARA, set 0 is forced both on the radio buttons and in
    // ParaSetIndex, so SEND and GET use it.
    if (para || locked)
        return;
    SetCtrlVal(Panels().MainPanel, MAIN_SET0, 1);
    SetCtrlVal(Panels().MainPanel, MAIN_SET1, 0);
    ParaPanels().ParaSetIndex = 0;
}

void InitColorGroups() {
    uint16_t colorGroup = FetchPara(&ParaBlock::ColorGroup);
    // Values other than 0 or 1 leave the group display as it is.
    if (colorGroup == 1) {
        SetGroupDisplayVisible(true);
    } else if (colorGroup == 0) {
        SetGroupDisplayVisible(false);
        HidePanel(Panels().GroupBigPanel);
    }
}

void InitMaxVecNo() {
    uint16_t maxVecNo = FetchPara(&ParaBlock::MaxVecNo);
    uint16_t outmode = FetchPara(&ParaBlock::DigitalOutmode);
    uint16_t colorGroup = FetchPara(&ParaBlock::ColorGroup);
    // With groups off, MAX VEC NO is capped by the outmode; for example, BINARY HI with 40 gives
    // the popup and 31. With groups on, the vectors are not capped; instead, each group number is
    // checked against the outmode's highest group.
    if (colorGroup == 0) {
        int limit = MaxVecNoLimit(outmode);
        if (maxVecNo > limit) {
            SetActiveTabPage(Panels().MainPanel, MAIN_TAB, TAB_PARAMETER);
            MessagePopup("INFO!", MaxVecNoText);
            ShowPara(&ParaBlock::MaxVecNo, limit);
        }
    } else if (ResetBadGroups(MaxGroupNumber(outmode))) {
        SetActiveTabPage(Panels().MainPanel, MAIN_TAB, TAB_GROUPHOLD);
        MessagePopup("INFO!", GroupText);
    }
    // Fetched again because the cap above may have lowered it.
    ColorRowLabels(FetchPara(&ParaBlock::MaxVecNo));
}

std::vector<RingItem> ExternalTriggerItems() {
    return {{"EXT1", TrigExt1},
            {"EXT2", TrigExt2},
            {"EXT3", TrigExt3},
            {"TRANS", TrigTrans},
            {"PARA", TrigPara}};
}
