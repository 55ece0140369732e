/*
 * Runs every sensor control through one table. InstallSensorCommands puts RunCommand on each
 * control, with the control's entry as callback data. From the entry's kind, rule and dims,
 * RunCommand runs the body at once, under a SensorOperation guard with controls dimmed, through
 * the running loop, or not at all. DimSensorCommands records the dimming state in Current, then
 * sets each entry's dimmed state through DimmedNow, along with the memory, recorder and transport
 * controls. Entries hold pointers to panel handle fields, so handles are read when used.
 */
#include "shell/sensor_commands.h"
#include "calibration/calibration.h"
#include "connection/commission.h"
#include "connection/connect.h"
#include "connection/hwinfo.h"
#include "link/com232.h"
#include "link/para_link.h"
#include "live/live.h"
#include "params/compare.h"
#include "params/displays.h"
#include "params/params.h"
#include "params/rules.h"
#include "params/teach_edit.h"
#include "params/teach_table.h"
#include "recorder/recorder.h"
#include "scope/scope.h"
#include "shell/shell.h"
#include "tableattr/tableattr.h"
#include "teach/teach.h"
#include "ui/ids.h"
#include "ui/teach_ids.h"

#include <string_view>

namespace {

using K = CommandKind;
using R = CommandRule;
constexpr auto Lock = SensorOperation::LockSettings;
constexpr auto Free = SensorOperation::FreeSettings;
constexpr auto Op = Dims::Operation;

// Entries that leave out trailing fields take Dims::Operation, LockSettings and CommandRule::None.
// FindSensorCommand returns the first entry matching panel and control, and OperationDimming the
// first matching name.
const SensorCommand Commands[] = {
    {&Panels().MainPanel, MAIN_SEND, "SEND", CBF_ButtonSend, K::ServedByLoop, Op, Lock,
     R::AtOnceWithFile},
    {&Panels().MainPanel, MAIN_GET, "GET", CBF_ButtonGet, K::ServedByLoop, Op, Lock,
     R::AtOnceWithFile},
    {&Panels().MainPanel, MAIN_GO, "GO", CBF_ButtonGo, K::Exclusive, Dims::Go, Free},
    {&Panels().TeachTablePage, TT_MEANASSIST, "MEAN VALUES", CBF_ButtonTeachMeanVal,
     K::ServedByLoop, Op, Lock, R::OpensOnAnyLoop},
    {&Panels().TeachMeanPanel, TM_CAPTURE, "CAPTURE", CBF_ButtonTP1Capture, K::LastFrameReader},
    {&Panels().TeachRecordPanel, TR_START, "TEACH BY GRAPH", CBF_ButtonTP2Start, K::Exclusive,
     Dims::Loop},
    {&Panels().ConnectionPage, CONN_CONNECT, "TRY TO CONNECT", CBF_ButtonTryToConnect, K::Exclusive,
     Dims::ByBody},
    // Takes the transport away: never under a running operation.
    {&Panels().ConnectionPage, CONN_DISCONNECT, "DISCONNECT", CBF_ButtonDisconnect, K::Exclusive,
     Dims::ByBody},
    {&Panels().ConnectionPage, CONN_CHANGEBAUD, "SET BAUD", CBF_ButtonChangeBaudrate, K::Exclusive,
     Op, Lock, R::EnabledByIdentification},
    {&Panels().ConnectionPage, CONN_HWINFO, "HARDWARE INFORMATION FILE", CBF_ButtonGenHwInfoFile,
     K::Exclusive, Op, Lock, R::EnabledByIdentification},
    {&Panels().RecorderPage, REC_START, "RECORD", CBF_ButtonStartRecord, K::Exclusive, Dims::Loop},
    {&Panels().RecorderPage, REC_STARTTRIG, "TRIGGERED RECORD", CBF_ButtonStartTrigRec,
     K::Exclusive, Dims::Loop},
    {&Panels().RecorderPage, REC_MANUAL, "MANUAL RECORD", CBF_ButtonManualRecord,
     K::LastFrameReader},
    {&Panels().CalibrationPage, CAL_SENDCF, "SEND CF", CBF_ButtonSendCF, K::Exclusive},
    {&Panels().CalibrationPage, CAL_GETCF, "GET CF", CBF_ButtonGetCF, K::Exclusive},
    // The factor exchanges depend on neither set nor memory, and the
    // transfer that follows is the GO loop, which leaves both free.
    {&Panels().CalibrationPage, CAL_CALCCF, "CALCULATE CALIBRATION FACTORS", CBF_ButtonCalcCF,
     K::Exclusive, Op, Free},
    {&Panels().CalibrationPage, CAL_SELFCAL, "SELF CALIBRATION", CBF_ButtonStartSelfCalibration,
     K::Exclusive},
    {&Panels().OffsetPage, OFF_SEND, "SEND OFFSET", CBF_ButtonSendOffset, K::Exclusive},
    {&Panels().OffsetPage, OFF_GET, "GET OFFSET", CBF_ButtonGetOffset, K::Exclusive},
    {&Panels().OffsetPage, OFF_CALC, "CALCULATE OFFSET", CBF_ButtonCalcOffset, K::Exclusive},
    {&Panels().TableAttributesPage, TA_SAVESENSOR, "SAVE TABLE ATTRIBUTES TO SENSOR",
     CBF_ButtonSaveTableSettingsToEE, K::Exclusive},
    {&Panels().TableAttributesPage, TA_READSENSOR, "READ TABLE ATTRIBUTES FROM SENSOR",
     CBF_ButtonGetTableSettingsFromEE, K::Exclusive},
    {&Panels().ScopePage, SCOPE_GETCYCLE, "GET CYCLE TIME", CBF_ButtonGetCycleTime, K::Exclusive},
    {&Panels().ScopePage, SCOPE_SCAN, "SCAN", CBF_ButtonScan, K::Exclusive},
    {&Panels().ScopePage, SCOPE_BREAK, "BREAK", CBF_ButtonBreakScan, K::InsideScanWait},
    // Fills the tables of the ASSIGN buttons itself.
    {&Panels().DoubleParaPanel, DP_START, "DOUBLE PARAMETER ASSISTANT", CBF_ButtonStartAssistant,
     K::Exclusive, Dims::Readers},
    {&Panels().DoubleParaPanel, DP_ASSIGN1, "ASSIGN 1", CBF_ButtonAssign1, K::LastFrameReader, Op,
     Lock, R::HeldByReaders},
    {&Panels().DoubleParaPanel, DP_ASSIGN2, "ASSIGN 2", CBF_ButtonAssign2, K::LastFrameReader, Op,
     Lock, R::HeldByReaders},
    {&Panels().DoubleParaPanel, DP_ASSIGN3, "ASSIGN 3", CBF_ButtonAssign3, K::LastFrameReader, Op,
     Lock, R::HeldByReaders},
    {&Panels().ComparePanel, CMP_READ, "COMPARE READ", CBF_ButtonCompareRead, K::Exclusive},
    {&Panels().ComparePanel, CMP_FILETORAM, "FILE -> RAM", CBF_ButtonFileToRam, K::Exclusive},
    {&Panels().ComparePanel, CMP_RAMTOEEPROM, "RAM -> EEPROM", CBF_ButtonRamToEeprom, K::Exclusive},
    {&Panels().ComparePanel, CMP_SENSORTOFILE, "SENSOR -> FILE", CBF_ButtonSensorToFile,
     K::Exclusive},
    // Reports the sensor that the last identification named.
    {&Panels().ConnectionPage, CONN_REPORT, "REPORT", CBF_ButtonReport, K::Exclusive, Op, Lock,
     R::EnabledByIdentification},
};

// Not sensor commands, but what an operation reads: dimmed with it.
const int MemoryControls[] = {MAIN_RAM, MAIN_EEPROM, MAIN_FILE};
// Dimmed both under GO and under every other operation.
const int RecorderChoices[] = {REC_SELFILE, REC_MODE};

// None when nothing runs and Go for the GO loop; the other three come from the running entry's
// dims.
enum class Dimming { None, Go, Loop, Operation, Readers };
Dimming Current = Dimming::None;

// Exclusive and InsideScanWait dim under any dimming. ServedByLoop stays usable under None and Go,
// dims under Operation and Readers, and under Loop only without OpensOnAnyLoop, so MEAN VALUES
// stays open during RECORD. LastFrameReader dims only with HeldByReaders under Readers.
bool DimmedNow(const SensorCommand& c) {
    switch (c.kind) {
    case K::Exclusive:
    case K::InsideScanWait:
        return Current != Dimming::None;
    case K::ServedByLoop:
        return Current == Dimming::Operation || Current == Dimming::Readers ||
               (Current == Dimming::Loop && c.rule != R::OpensOnAnyLoop);
    case K::LastFrameReader:
        return c.rule == R::HeldByReaders && Current == Dimming::Readers;
    }
    return false;
}

// What the running command's entry asks of the dimming outside GO.
Dimming OperationDimming() {
    // Matches by name against the running operation, so an entry's name must be the text its guard
    // was claimed with; no match gives Operation. For example, DOUBLE PARAMETER ASSISTANT gives
    // Readers, which dims ASSIGN 1 to 3.
    for (const SensorCommand& c : Commands)
        if (std::string_view(c.name) == RunningSensorOperation())
            return c.dims == Dims::Loop      ? Dimming::Loop
                   : c.dims == Dims::Readers ? Dimming::Readers
                                             : Dimming::Operation;
    return Dimming::Operation;
}

// Events other than commit, and SEND or GET with FILE selected, go straight to the body. A frame
// reader runs unless dimmed, without a guard. Any other command claims the guard. When the claim
// fails, the body still runs for a loop-served command while TransferActive is 1, and for BREAK
// while SCAN waits for its record. Otherwise it is refused, with a report for a usable loop-served
// command.
int RunCommand(int panel, int control, Ev event, void* data, int data1, int data2) {
    const SensorCommand& c = *static_cast<const SensorCommand*>(data);
    // The body gets null callback data, since RunCommand's own data is the table entry.
    auto body = [&] { return c.body(panel, control, event, nullptr, data1, data2); };
    if (event != Ev::Commit ||
        (c.rule == R::AtOnceWithFile && ParaPanels().ParaMemory == MemoryFile))
        return body();
    if (c.kind == K::LastFrameReader)
        return DimmedNow(c) ? 0 : body();
    SensorOperation operation(c.name, c.settings);
    if (!operation) {
        bool served = (c.kind == K::ServedByLoop && Loop().TransferActive == 1) ||
                      (c.kind == K::InsideScanWait && ScanWaitsForRecord());
        if (served)
            return body();
        // Usable, but the loop it asks has just been stopped.
        if (c.kind == K::ServedByLoop && !DimmedNow(c))
            ReportNotDoneByLoop(c.name);
        return 0;
    }
    // ByBody runs with the guard held but leaves all dimming to the body.
    if (c.dims == Dims::ByBody)
        return body();
    // The guard is already claimed at this point, so OperationDimming finds the running entry's
    // name.
    SetButtonsDimmed(c.dims == Dims::Go ? 1 : 0, 1);
    int result = body();
    SetButtonsDimmed(0, 0);
    return result;
}

} // namespace

std::span<const SensorCommand> SensorCommands() {
    return Commands;
}

// Must run after the page handles are taken, since each entry's panel pointer is read here. The
// const_cast only fits the void* callback data; RunCommand only reads the entry.
void InstallSensorCommands() {
    for (const SensorCommand& c : Commands)
        InstallCtrlCallback(*c.panel, c.control, RunCommand, const_cast<SensorCommand*>(&c));
}

const SensorCommand* FindSensorCommand(int panel, int control) {
    for (const SensorCommand& c : Commands)
        if (*c.panel == panel && c.control == control)
            return &c;
    return nullptr;
}

// Event data is passed as 0; the result is whatever RunCommand returns.
int FireSensorCommand(const SensorCommand& command, Ev event) {
    return RunCommand(*command.panel, command.control, event, const_cast<SensorCommand*>(&command),
                      0, 0);
}

int FireSensorCommand(int panel, int control, Ev event) {
    const SensorCommand* command = FindSensorCommand(panel, control);
    // -1 when the control has no entry.
    return command != nullptr ? FireSensorCommand(*command, event) : -1;
}

void DimSensorCommands(bool forGo, bool dimmed) {
    // Current is set before the loop because DimmedNow reads it for every entry.
    Current = !dimmed ? Dimming::None : forGo ? Dimming::Go : OperationDimming();
    for (const SensorCommand& c : Commands) {
        bool dim = DimmedNow(c);
        // EnabledByIdentification controls are dimmed here but never enabled here, so they stay
        // dimmed after an operation until something else enables them.
        if (dim || c.rule != R::EnabledByIdentification)
            SetCtrlDimmed(*c.panel, c.control, dim);
    }
    // Under GO the memory selectors and the set choice stay as they are, since SEND and GET remain
    // usable during GO.
    if (!forGo) {
        for (int control : MemoryControls)
            SetCtrlDimmed(Panels().MainPanel, control, dimmed);
        FetchPara(&ParaBlock::Trigger);
        ShowParaSetChoice(dimmed);
    }
    for (int control : RecorderChoices)
        SetCtrlDimmed(Panels().RecorderPage, control, dimmed);
    SetTransportControlsDimmed(dimmed);
    InitTeachPanel(); // the teach modes decide on MEAN VALUES too
}

// The controls of one panel that only a successful identification enables, in table order.
std::vector<int> ControlsEnabledByIdentification(int panel) {
    std::vector<int> controls;
    for (const SensorCommand& c : Commands)
        if (*c.panel == panel && c.rule == R::EnabledByIdentification)
            controls.push_back(c.control);
    return controls;
}

// False for controls with no entry in the table.
bool DimmedForOperation(int panel, int control) {
    const SensorCommand* command = FindSensorCommand(panel, control);
    return command != nullptr && DimmedNow(*command);
}
