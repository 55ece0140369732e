// Cycle time, the scan with its wait for the record, BREAK, and the
// callbacks of ScopePage.
#include "scope/scope.h"

#include "app/panels.h"
#include "core/frame.h"
#include "core/protocol.h"
#include "link/com232.h"
#include "link/events.h"
#include "link/operation.h"
#include "link/serial.h"
#include "ui/ids.h"

#include <cstring>

// A function-local static, so every caller shares one state, built on first use.
ScopeState& ScopeRun() {
    static ScopeState state;
    return state;
}

namespace {

// One packet is a header followed by one trace's payload. A TCP record is the reply header
// followed by one packet per trace, and all of it must be in ReceiveBuffer before parsing starts.
constexpr int PacketLength = proto::HeaderSize + ScopePacketPayload; // 266
constexpr int TcpRecordLength = proto::HeaderSize + ScopeTraces * PacketLength;
// Serial bytes wake the event loop, but a line error does not: look again
// at least this often.
constexpr double ScanPollSeconds = 0.1;

const char* const SerialErrorText = "TIMEOUT! \nCOMMUNICATION ERROR! \nCHECK POWER SUPPLY AND "
                                    "COM SETTINGS. \nTRY TO CONNECT AGAIN!";
const char* const BadHeaderText = "ATTENTION! \nRECEIVED HEADER FRAME IS INCORRECT!";
const char* const BadDataText = "ATTENTION! \nRECEIVED DATA FRAME IS INCORRECT!";

const char* const GetCycleHelp = "Get cycle time from sensor. \nDon't interrupt the sensor for 8 "
                                 "seconds \nthen press the button.";
const char* const ScanHelp = "Start data recording and display the result in the graph.";
const char* const BreakHelp = "Break data recording.";
const char* const TriggerModeHelp =
    "Select the trigger mode of the data recording: \n"
    "SINGLE SHOT: recording starts after pushing SCAN. \n"
    "RISING EDGE: recording starts when the blue line goes higher than TRIGGER LEVEL. \n"
    "FALLING EDGE: recording starts when the blue line goes lower than TRIGGER LEVEL. \n"
    "INTERNAL C-No.0: recording starts when colour number 0 is detected. \n"
    "EXTERNAL IN0: recording starts when IN0 goes high.";
const char* const TriggerLevelHelp = "Record starts when blue line passes TRIGGER LEVEL.";
const char* const PreTrigHelp = "Number of recorded values \nwhich are stored before trigger "
                                "occured.";
const char* const ScanRateHelp = "Record a value every SCAN RATE scan.";
const char* const RecSignalHelp = "Select the signal which should be recorded.";
const char* const ScanFreqHelp = "Sensor scanfrequency. \nDon't interrupt the sensor for 8 "
                                 "seconds \nthen press the button.";

// True while GetScopeData waits for the record: the one time BREAK runs
// inside another operation.
bool ScanWaiting = false;

// Builds the value from the 16-bit word at p as the low half and the one at p + 2 as the high
// half.
int32_t GetI32(const uint8_t* p) {
    return int32_t(uint32_t(GetU16(p)) | uint32_t(GetU16(p + 2)) << 16);
}

int ReadPageValue(int control) {
    int value = 0;
    GetCtrlVal(Panels().ScopePage, control, &value);
    return value;
}

// The page's int values are narrowed to uint16_t; the field ranges on the page keep them within
// 0..10000.
void ReadScopeSettings() {
    ScopeRun().ScopeSettings.triggerLevel = uint16_t(ReadPageValue(SCOPE_TRIGLEVEL));
    ScopeRun().ScopeSettings.triggerMode = uint16_t(ReadPageValue(SCOPE_TRIGMODE));
    ScopeRun().ScopeSettings.preTrigger = uint16_t(ReadPageValue(SCOPE_PRETRIG));
    ScopeRun().ScopeSettings.scanRate = uint16_t(ReadPageValue(SCOPE_SCANRATE));
    ScopeRun().ScopeSettings.recordedSignal = uint16_t(ReadPageValue(SCOPE_RECSIGNAL));
}

// Unrolls the payload behind the header straight into ScopeData, using the trigger mode and
// pre-trigger that were just sent with the request.
void UnrollInto(int trace) {
    UnrollScopePacket(ToolLink().ReceiveBuffer + proto::HeaderSize,
                      ScopeRun().ScopeSettings.triggerMode, ScopeRun().ScopeSettings.preTrigger,
                      ScopeRun().ScopeData[trace]);
}

// The wait ends without a record once BREAK cleared ScanActive or the
// program is ending.
bool ScanCancelled() {
    return ScopeRun().ScanActive == 0 || QuitRequested();
}

// Waits until a packet header is queued at the port; no time limit.
int WaitForSerialHeader() {
    SensorLink& link = ToolLink();
    while (true) {
        // A line error is checked before cancellation, so a broken port is reported even while
        // BREAK is pending. WaitForEvents returns early when bytes arrive and otherwise waits at
        // most ScanPollSeconds.
        if (GetComStat(link.ComPort) != 0 || GetInQLen(link.ComPort) < 0)
            return link.Fail(SerialErrorText);
        if (ScanCancelled())
            return -1;
        if (GetInQLen(link.ComPort) >= proto::HeaderSize)
            return 1;
        WaitForEvents(Timer() + ScanPollSeconds);
    }
}

// Each packet is checked on its own; a damaged one leaves its trace as it was.
int ReceiveSerialRecord() {
    SensorLink& link = ToolLink();
    // The function returns 1 even when some packets failed their checks; those traces keep their
    // samples from the earlier record.
    for (int trace = 0; trace < ScopeTraces; ++trace) {
        if (WaitForSerialHeader() < 0)
            return -1;
        ComRd(link.ComPort, link.ReceiveBuffer, proto::HeaderSize);
        if (link.CheckHeaderCRC() == 1 && link.RespLength != 0 && link.GetDataFrame() == 1)
            UnrollInto(trace);
    }
    return 1;
}

// The reply to the request and the four packets arrive in ReceiveBuffer;
// one damaged packet drops the whole record.
int ReceiveTcpRecord() {
    SensorLink& link = ToolLink();
    // The loop relies on ReceivedCount growing while WaitForEvents handles the incoming data;
    // BREAK is also handled there and ends the wait.
    while (link.ReceivedCount < TcpRecordLength) {
        // A closed connection has been reported; its bytes cannot come.
        if (ScanCancelled() || link.TcpConnected == 0)
            return -1;
        WaitForEvents(Timer() + ScanPollSeconds);
    }
    // Unrolled into a local copy, so that any failing packet leaves ScopeData as it was. The
    // record is copied in only after every packet has passed.
    uint16_t record[ScopeTraces][ScopeSamples];
    for (int trace = 0; trace < ScopeTraces; ++trace) {
        // Each packet is moved to the buffer start, where the header and data checks read. memmove
        // is used because the regions overlap for trace 0 (the source at HeaderSize is shorter
        // than PacketLength away from the destination). Later packets start beyond PacketLength,
        // so the move never overwrites them.
        std::memmove(link.ReceiveBuffer,
                     link.ReceiveBuffer + proto::HeaderSize + trace * PacketLength, PacketLength);
        if (link.CheckHeaderCRC() != 1)
            return -1;
        if (link.RespLength == 0)
            return link.Fail(BadHeaderText);
        // The data CRC covers the payload behind the header and must equal RespDataCrc, which the
        // header carried.
        if (crc8Update(link.ReceiveBuffer, proto::HeaderSize, ScopePacketPayload, Crc8Table) !=
            link.RespDataCrc)
            return link.Fail(BadDataText);
        UnrollScopePacket(link.ReceiveBuffer + proto::HeaderSize,
                          ScopeRun().ScopeSettings.triggerMode, ScopeRun().ScopeSettings.preTrigger,
                          record[trace]);
    }
    std::memcpy(ScopeRun().ScopeData, record, sizeof ScopeRun().ScopeData);
    return 1;
}

// Each precision is set before the value, so the value shows with the digits fitted to it.
void ShowCycleTime(double cycleMs) {
    SetCtrlPrecision(Panels().ScopePage, SCOPE_CYCLETIME, CycleTimeDigits(cycleMs));
    SetCtrlPrecision(Panels().ScopePage, SCOPE_SCANFREQ, FrequencyDigits(cycleMs));
    SetCtrlVal(Panels().ScopePage, SCOPE_CYCLETIME, cycleMs);
    SetCtrlVal(Panels().ScopePage, SCOPE_SCANFREQ, ScanFrequency(cycleMs));
}

// TRIGGER LEVEL is active only for the two edge modes. PRE TRIGGER is dimmed only for SINGLE SHOT.
void DimTriggerControls(int mode) {
    SetCtrlDimmed(Panels().ScopePage, SCOPE_TRIGLEVEL,
                  mode != TriggerRisingEdge && mode != TriggerFallingEdge);
    SetCtrlDimmed(Panels().ScopePage, SCOPE_PRETRIG, mode == TriggerSingleShot);
}

int HelpOnly(Ev event, const char* text) {
    Help(event, text);
    return 0;
}

} // namespace

// Cursors start at a quarter and three quarters of the record; with 1000 samples, for example,
// they sit at 250 and 750.
void InitScopePage() {
    DimTriggerControls(ReadPageValue(SCOPE_TRIGMODE));
    SetGraphCursor(Panels().ScopePanel, SP_GRAPH, 1, ScopeSamples / 4, 0);
    SetGraphCursor(Panels().ScopePanel, SP_GRAPH, 2, ScopeSamples * 3 / 4, 0);
    initScopeGraph();
}

// The cycle time is taken from two int32 values in the reply only when it has at least 8 payload
// bytes. Otherwise 0 is shown and stored as the time base, while the DataExchange result is still
// returned.
int GetCycleTime() {
    SensorLink& link = ToolLink();
    link.FillTxBuf(proto::OrderCycleTime, 0, 0);
    int result = link.DataExchange(proto::HeaderSize);
    double cycleMs = 0;
    if (result == 1 && link.RespLength >= 8)
        cycleMs = CycleTimeMs(GetI32(link.ReceiveBuffer + proto::HeaderSize),
                              GetI32(link.ReceiveBuffer + proto::HeaderSize + 4));
    ShowCycleTime(cycleMs);
    ScopeRun().ScopeTimeBase = cycleMs;
    return result;
}

// The steps run in order: read the page, put the settings into the send payload, and exchange.
// Only an accepted request enables BREAK and marks the scan active. On any failure the plots are
// left unchanged.
int GetScopeData() {
    SensorLink& link = ToolLink();
    ReadScopeSettings();
    PutScopeSettings(ScopeRun().ScopeSettings, link.TxPayload());
    link.FillTxBuf(proto::OrderScope, 1, ScopeSettingsLength);
    if (link.DataExchange(proto::HeaderSize + ScopeSettingsLength) != 1)
        return -1;
    SetCtrlDimmed(Panels().ScopePage, SCOPE_BREAK, false);
    ScopeRun().ScanActive = 1;
    ScanWaiting = true;
    int result = link.ConnectionKind == ConnTCP ? ReceiveTcpRecord() : ReceiveSerialRecord();
    ScanWaiting = false;
    if (result != 1)
        return -1;
    // A new record shows every trace; only the selector filters them.
    PlotScopeAnalog(0);
    PlotScopeDigital();
    return 1;
}

bool ScanWaitsForRecord() {
    return ScanWaiting;
}

// ScanActive is cleared even when the exchange fails, so a waiting scan still ends at its next
// poll.
int BreakDataScan() {
    SensorLink& link = ToolLink();
    link.FillTxBuf(proto::OrderScope, 0, 0);
    int result = link.DataExchange(proto::HeaderSize);
    ScopeRun().ScanActive = 0;
    return result;
}

// Delta X depends on the new time base, so the deltas are recomputed after the measurement.
int CBF_ButtonGetCycleTime(int, int, Ev event, void*, int, int) {
    if (Help(event, GetCycleHelp) || event != Ev::Commit)
        return 0;
    GetCycleTime();
    calcScopDeltaXY();
    return 0;
}

// The graph is reset and the SCANNING message shown before the blocking wait; the message is
// hidden afterwards whatever the result.
int CBF_ButtonScan(int, int, Ev event, void*, int, int) {
    if (Help(event, ScanHelp) || event != Ev::Commit)
        return 0;
    initScopeGraph();
    SetCtrlVisible(Panels().ScopePanel, SP_SCANNING, true);
    ShowChildPanelDisp(Panels().ScopePanel);
    GetScopeData();
    SetCtrlVisible(Panels().ScopePanel, SP_SCANNING, false);
    return 0;
}

int CBF_ButtonBreakScan(int, int, Ev event, void*, int, int) {
    if (Help(event, BreakHelp) || event != Ev::Commit)
        return 0;
    BreakDataScan();
    return 0;
}

// Only a committed mode change re-dims the trigger controls.
int CBF_EditTriggerMode(int, int, Ev event, void*, int, int) {
    if (!Help(event, TriggerModeHelp) && event == Ev::Commit)
        DimTriggerControls(ReadPageValue(SCOPE_TRIGMODE));
    return 0;
}

int CBF_EditTriggerLevel(int, int, Ev event, void*, int, int) {
    return HelpOnly(event, TriggerLevelHelp);
}

int CBF_EditPreTrigVal(int, int, Ev event, void*, int, int) {
    return HelpOnly(event, PreTrigHelp);
}

// Delta X scales with SCAN RATE, so a new rate recomputes it.
int CBF_EditScanRate(int, int, Ev event, void*, int, int) {
    if (!Help(event, ScanRateHelp) && event == Ev::Commit)
        calcScopDeltaXY();
    return 0;
}

int CBF_EditScopeRecSignal(int, int, Ev event, void*, int, int) {
    return HelpOnly(event, RecSignalHelp);
}

int CBF_DispScanFreq(int, int, Ev event, void*, int, int) {
    return HelpOnly(event, ScanFreqHelp);
}

// A right double click clears the comment box.
int CBF_EditScopeComment(int panel, int control, Ev event, void*, int, int) {
    if (event == Ev::RightDoubleClick)
        ResetTextBox(panel, control, "");
    return 0;
}
