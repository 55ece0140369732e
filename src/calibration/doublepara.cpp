// The double-parameter assistant: the tables of DoubleParaPanel filled by
// hand or by the GAIN, INTEGRAL and POWER search for a bright and a dark
// target, then the set sent with POWER MODE = DOUBLE.
#include "app/panels.h"
#include "calibration/calibration.h"
#include "calibration/commands.h"
#include "link/com232.h"
#include "link/events.h"
#include "link/operation.h"
#include "live/live.h"
#include "params/params.h"
#include "params/rules.h"
#include "ui/ids.h"

#include <string>

// A function-local static, so every caller shares one state, created on the first call; Settle
// reads SettleSeconds from it.
DoubleParaState& DoublePara() {
    static DoubleParaState state;
    return state;
}

namespace {

const char* const StartHelp =
    "Start assistant to adjust proper DOUBLE \nPARAMETERS for POWER MODE = DOUBLE.";
const char* const Assign1Help =
    "Assign DOUBLE PARAMETER 1 and RED, GREEN, BLUE \nof the bright target to the tables.";
const char* const Assign2Help = "Assign RED, GREEN, BLUE of the dark target to the table.";
const char* const Assign3Help =
    "Assign DOUBLE PARAMETER 2 and RED, GREEN, BLUE \nof the dark target to the tables.";
const char* const DpSetHelp =
    "Shows with which DOUBLE PARAMETER SET \nthe sensor works when POWER MODE = DOUBLE. "
    "\n\nSensor works with the values in TAB PARA1, when the display shows 0.";
const char* const RgbTableHelp =
    "Table of RED, GREEN, BLUE values with the \ndifferent targets and Double Parameters.";
const char* const CloseHelp = "Close PANEL and return to MAIN PANEL. ";

const char* const PromptTitle = "Parameter POWER, GAIN, INTEGRAL";
const char* const CancelText = "Parameterisation has been cancelled or can not be done. \nNo "
                               "parameters are sent to the sensor.";
const char* const NotRestoredText =
    "Parameterisation has been cancelled or can not be done. \nThe former parameters could not "
    "be sent \nback to the sensor. The panels show them: \nsend them with SEND.";
const char* const RawTooHighText = "The highest value of the raw values must be arround 3000. "
                                   "\nPlease adjust proper double parameter";

// Background of every cell of the three tables, set by InitDoubleParaTables.
constexpr int Grey = 0xC0C0C0;
// Used only in the status text. If PowerSearchStart is 512, AdjustPower runs steps 0 to 9: step 0
// sends the start POWER, and the nine later steps move it by 256, 128 and so on down to 1.
constexpr int PowerSteps = 9;
const char* const Channels[3] = {"RED", "GREEN", "BLUE"};

void ShowState(const std::string& text) {
    SetCtrlVal(Panels().DoubleParaPanel, DP_STATE, text);
}

// Sleeps in the event loop, so STOP and the displays stay alive.
void Settle() {
    // Timer() gives an absolute deadline; the loop repeats because a wait can return early when an
    // event is handled.
    double deadline = Timer() + DoublePara().SettleSeconds;
    while (Timer() < deadline)
        WaitForEvents(deadline);
}

// Shows ParameterRecord, sends it, lets the sensor settle and takes one
// frame; false when the link failed on the way.
bool SendAndMeasure(bool withRules) {
    // The panels are refreshed before the send, so the operator sees each value being tried.
    // LinkOk is checked after SendPara and again after the frame, because the return values of
    // SendPara and GetDPData are not used here.
    SensorLink& link = ToolLink();
    SetPanelValues();
    // True during the GAIN and INTEGRAL stages, false in the POWER search.
    if (withRules)
        InitPanelCtrlAttr();
    SendPara();
    if (link.LinkOk == 0)
        return false;
    Settle();
    GetDPData();
    return link.LinkOk != 0;
}

// A ParaBlock field reached through a member pointer, its inclusive range of values to try, and
// the name shown in the status text.
struct Stage {
    ParaField field;
    int first, last;
    const char* name;
};

// Button 1 is OK; any other answer, including closing the popup, counts as cancel.
bool Prompt(const char* text) {
    return GenericMessagePopup(PromptTitle, text, {"OK", "CANCEL"}, 1, 2) == 1;
}

void Cancel() {
    ShowState("Cancelled.");
    MessagePopup("", CancelText);
}

// The searches send what they try; an assistant that ends without success
// puts the set in force before them back, so that nothing it tried stays.
void CancelAndRestore(const ParaBlock& before) {
    // The record is restored and shown before the send, so even when the send fails the panels
    // hold the former set for a manual SEND.
    WorkingSet().ParameterRecord = before;
    SetPanelValues();
    InitPanelCtrlAttr();
    if (SendPara() == 1)
        return Cancel();
    ShowState("Cancelled; the former parameters are not in the sensor.");
    MessagePopup("ATTENTION!", NotRestoredText);
}

// Row 1 holds set 1 and row 2 holds set 2; columns 1 to 3 are POWER, GAIN and INTEGRAL as
// FetchPara reads them now.
void AssignParameters(int row) {
    int values[3] = {FetchPara(&ParaBlock::Power), FetchPara(&ParaBlock::Gain),
                     FetchPara(&ParaBlock::Integral)};
    for (int c = 0; c < 3; ++c)
        SetTableCellVal(Panels().DoubleParaPanel, DP_PARATABLE, row, c + 1, values[c]);
}

// Copies the last frame stored in LiveData, so a measurement must come first.
void AssignColors(int row) {
    const DataFrame& f = LiveData().MeasurementFrame;
    int values[3] = {f.Red, f.Green, f.Blue};
    for (int c = 0; c < 3; ++c)
        SetTableCellVal(Panels().DoubleParaPanel, DP_RGBTABLE, row, c + 1, values[c]);
}

int RgbCell(int row, int col) {
    int value = 0;
    GetTableCellVal(Panels().DoubleParaPanel, DP_RGBTABLE, row, col, &value);
    return value;
}

// Row 3 over row 2 per channel; a channel whose row 2 is 0 keeps its value.
void UpdateCorrectionValues() {
    std::string unchanged;
    for (int c = 0; c < 3; ++c) {
        double ratio = 0;
        // Example: row 3 red = 1500 and row 2 red = 3000 give 0.5 in the red cell. Channels
        // refused this way are collected as a list such as "RED, BLUE" for a single message.
        if (CorrectionRatio(RgbCell(3, c + 1), RgbCell(2, c + 1), &ratio))
            SetTableCellVal(Panels().DoubleParaPanel, DP_CORRTABLE, 1, c + 1, ratio);
        else
            unchanged += std::string(unchanged.empty() ? "" : ", ") + Channels[c];
    }
    if (!unchanged.empty())
        MessagePopup("ATTENTION!", "The dark target with DOUBLE PARAMETER 1 gave 0 for " +
                                       unchanged +
                                       ". \nA correction value can not be divided "
                                       "by 0 and is left unchanged.");
}

// Only the assignments that also store a parameter set (1 and 3) check the raw values before
// writing anything.
int Assign(Ev event, const char* help, bool checkRaw, void (*assign)()) {
    if (Help(event, help) || event != Ev::Commit)
        return 0;
    if (checkRaw && !RawWithinAssignLimit(LiveData().MeasurementFrame))
        MessagePopup("ATTENTION!", RawTooHighText);
    else
        assign();
    return 0;
}

// Step 10 of the assistant: the tables go out with POWER MODE = DOUBLE.
bool SendDoubleMode() {
    // Panel values are read first, so hand edits of the tables are kept. Only POWER MODE is
    // changed before the send.
    GetPanelValues();
    WorkingSet().ParameterRecord.PowerMode = PowerDouble;
    SetPanelValues();
    InitPanelCtrlAttr();
    return SendPara() == 1;
}

// Steps 3 to 10 of the assistant; false when it ends without success.
bool FindAndSendBothSets() {
    // Bright target: the search leaves set 1 in the sensor and its last frame in LiveData, which
    // DPAssign1 stores.
    if (SetSensorPower(SearchTarget) != 0)
        return false;
    DPAssign1();
    if (!Prompt("Place the darker color in front of \nthe sensor and click on OK."))
        return false;
    // Dark target measured with set 1 still active, giving row 2 of the RGB table.
    GetDPData();
    if (ToolLink().LinkOk == 0)
        return false;
    DPAssign2();
    // A second search on the dark target gives set 2 and row 3.
    if (SetSensorPower(SearchTarget) != 0)
        return false;
    DPAssign3();
    return SendDoubleMode();
}

} // namespace

// Each range covers all cells of its table: 2 by 3, 1 by 3 and 3 by 3.
void InitDoubleParaTables() {
    SetTableCellRangeBackColor(Panels().DoubleParaPanel, DP_PARATABLE, {1, 1, 2, 3}, Grey);
    SetTableCellRangeBackColor(Panels().DoubleParaPanel, DP_CORRTABLE, {1, 1, 1, 3}, Grey);
    SetTableCellRangeBackColor(Panels().DoubleParaPanel, DP_RGBTABLE, {1, 1, 3, 3}, Grey);
}

// On a failed request the displays are left untouched and -1 is returned.
int GetDPData() {
    if (RequestDataFrame() != 1)
        return -1;
    SetPanelData();
    ShowGraph();
    return 1;
}

// Each search starts from MaxPower, INTEGRAL 1 and POWER MODE STAT. LinkOk is reset to 1 so an
// earlier failure does not end the search at once. TransferActive is set to 1, and when it reads 0
// the search stops and returns 1.
int SetSensorPower(int target) {
    GetPanelValues();
    WorkingSet().ParameterRecord.PowerMode = PowerStat;
    WorkingSet().ParameterRecord.Power = MaxPower;
    WorkingSet().ParameterRecord.Integral = 1;
    ToolLink().LinkOk = 1;
    Loop().TransferActive = 1;
    for (Stage stage :
         {Stage{&ParaBlock::Gain, 1, 8, "GAIN"}, Stage{&ParaBlock::Integral, 2, 99, "INTEGRAL"}}) {
        for (int value = stage.first; value <= stage.last; ++value) {
            if (Loop().TransferActive == 0)
                return 1;
            WorkingSet().ParameterRecord.*stage.field = uint16_t(value);
            ShowState(std::string(stage.name) + " stage: " + stage.name + " " +
                      std::to_string(value));
            if (!SendAndMeasure(true))
                return 1;
            if (LargestValue(LiveData().MeasurementFrame) > target)
                return AdjustPower(target);
        }
    }
    return 1;
}

int AdjustPower(int target) {
    // Step 0 sends the start POWER unchanged. Each later step lets NextPower move POWER by the
    // halved step, using the largest value of the previous frame.
    int power = PowerSearchStart, stepNumber = 0;
    for (int step = PowerSearchStart; step >= 1; step /= 2, ++stepNumber) {
        if (stepNumber > 0)
            power = NextPower(power, step, LargestValue(LiveData().MeasurementFrame), target);
        WorkingSet().ParameterRecord.Power = uint16_t(power);
        ShowState("POWER search: step " + std::to_string(stepNumber) + " of " +
                  std::to_string(PowerSteps) + ": POWER " + std::to_string(power));
        if (!SendAndMeasure(false))
            return 1;
    }
    return 0;
}

void StartAssistant() {
    if (!Prompt("Place the brightest color in front of \nthe sensor and click on OK."))
        return Cancel();
    MessagePopup("", "Default parameters will first be sent to the sensor. \nThen the sensor "
                     "will automatically adjust itself to the surface. \nThis process may take "
                     "up to one minute.");
    GetPanelValues();
    // Taken after GetPanelValues, so what the panels showed counts as the set to restore.
    const ParaBlock before = WorkingSet().ParameterRecord;
    if (!FindAndSendBothSets())
        return CancelAndRestore(before);
    ShowState("Done: both double parameter sets sent with POWER MODE = DOUBLE.");
    MessagePopup("Success!", "Double parameters have \nbeen sent to the sensor.");
}

void DPAssign1() {
    AssignParameters(1);
    AssignColors(1);
}

void DPAssign2() {
    AssignColors(2);
}

void DPAssign3() {
    AssignParameters(2);
    AssignColors(3);
    UpdateCorrectionValues();
}

int CBF_DBLPARAP(int, int, Ev, void*, int, int) {
    return 0;
}

// The searches hold the link for up to a minute; no loop runs after them.
int CBF_ButtonStartAssistant(int, int, Ev event, void*, int, int) {
    if (Help(event, StartHelp) || event != Ev::Commit)
        return 0;
    StartAssistant();
    // Cleared after every outcome, including STOP and failure.
    Loop().TransferActive = 0;
    return 0;
}

int CBF_ButtonAssign1(int, int, Ev event, void*, int, int) {
    return Assign(event, Assign1Help, true, DPAssign1);
}

int CBF_ButtonAssign2(int, int, Ev event, void*, int, int) {
    return Assign(event, Assign2Help, false, DPAssign2);
}

int CBF_ButtonAssign3(int, int, Ev event, void*, int, int) {
    return Assign(event, Assign3Help, true, DPAssign3);
}

int CBF_DispDblParaSet(int, int, Ev event, void*, int, int) {
    return HelpOnly(event, DpSetHelp);
}

int CBF_GridDPRGB(int, int, Ev event, void*, int, int) {
    return HelpOnly(event, RgbTableHelp);
}

int CBF_ButtonCloseDblParaPanel(int, int, Ev event, void*, int, int) {
    if (Help(event, CloseHelp) || event != Ev::Commit)
        return 0;
    // Returns to the data panel and the parameter tab of the main panel.
    ShowChildPanelDisp(Panels().DataPanel);
    SetActiveTabPage(Panels().MainPanel, MAIN_TAB, TAB_PARAMETER);
    return 0;
}
