// The recording loops: timed and continuous recording on the order-8
// exchange, triggered recording on the sensor's automatic sending.
#include "app/panels.h"
#include "core/protocol.h"
#include "core/record_file.h"
#include "link/com232.h"
#include "link/events.h"
#include "link/operation.h"
#include "link/serial.h"
#include "live/live.h"
#include "recorder/recorder.h"
#include "recorder/recorder_internal.h"
#include "ui/ids.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int Red = 0xFF0000;
constexpr int Grey = 0xE0E0E0;
// A triggered wait has no time limit; this only bounds each sleep.
constexpr double IdleWake = 1.0;

const char* const RightFileText = "Are you sure, that you have selected the right file name?";
const char* const StartHelp = "Start data record.";
const char* const LineErrorText = "TIMEOUT! \nCOMMUNICATION ERROR! \nCHECK POWER SUPPLY AND COM "
                                  "SETTINGS. \nTRY TO CONNECT AGAIN!";

// While recording, the interval and frames boxes and START only show.
void ShowRecording(bool recording) {
    for (int control : {REC_INTERVAL, REC_FRAMES, REC_START})
        SetCtrlIndicator(Panels().RecorderPage, control, recording);
    SetCtrlBackColor(Panels().RecorderPage, REC_START, recording ? Red : Grey);
}

// Sleeps in the event loop until the next turn is due or STOP.
void SlowDown(double* due, double turnStart) {
    *due = NextRecordTurn(*due, Recorder().RecordInterval, turnStart, Timer());
    while (Loop().TransferActive != 0 && Timer() < *due)
        WaitForEvents(*due);
}

void CountTurn(double* frames) {
    ReadRecordMode();
    if (Recorder().RecordMode == 0) {
        ++Recorder().RecordedCount;
        SetCtrlVal(Panels().RecorderPage, REC_RECORDED, int(Recorder().RecordedCount));
        SetCtrlVal(Panels().RecorderPage, REC_REMAINING,
                   int(Recorder().RecordCount) - int(Recorder().RecordedCount));
        if (Recorder().RecordedCount >= Recorder().RecordCount)
            Loop().TransferActive = 0;
    } else if (Recorder().RecordMode == 1) {
        *frames += 1;
        SetCtrlVal(Panels().RecorderPage, REC_FRAMECOUNTER, *frames);
    }
}

// A TCP read delivers what has come, which may run past the frame just
// taken: those bytes begin the next frame and move to the front.
void KeepUnreadBytes(int used) {
    SensorLink& link = ToolLink();
    if (link.ConnectionKind != ConnTCP)
        return;
    int rest = std::max(link.ReceivedCount - used, 0);
    std::memmove(link.ReceiveBuffer, link.ReceiveBuffer + used, size_t(rest));
    link.ReceivedCount = rest;
}

bool LineError() {
    SensorLink& link = ToolLink();
    link.ComErrorStatus = GetComStat(link.ComPort);
    if (link.ComErrorStatus <= 0)
        return false;
    link.Lose(LineErrorText);
    return true;
}

// The sensor sends only when it is triggered, so the wait has no time limit;
// it sleeps in the event loop and STOP ends it. 1 with the header in
// ReceiveBuffer, -1 after STOP, a line error or a lost link.
int WaitForTriggeredHeader() {
    SensorLink& link = ToolLink();
    bool serial = link.ConnectionKind == ConnRS232;
    for (;;) {
        if (serial && LineError())
            return -1;
        if (Loop().TransferActive == 0 || link.LossPending == 1)
            return -1;
        if (serial)
            link.ReceivedCount = GetInQLen(link.ComPort);
        if (link.ReceivedCount >= proto::HeaderSize)
            break;
        WaitForEvents(Timer() + IdleWake);
    }
    if (serial)
        ComRd(link.ComPort, link.ReceiveBuffer, proto::HeaderSize);
    return 1;
}

// A failed header or payload has been reported through SetTimeout, which
// ends the loop. Only a header with a data frame behind it is recorded.
void ReceiveTriggeredFrame(double* frames) {
    SensorLink& link = ToolLink();
    if (WaitForTriggeredHeader() != 1)
        return;
    int r = link.CheckHeaderCRC();
    if (r == 1 && link.RespLength != 0)
        r = link.GetDataFrame();
    if (r != 1)
        return;
    if (link.RespLength == DataFrameBytes) {
        TakeDataFrame(link.ReceiveBuffer + proto::HeaderSize);
        if (!ShowRecordedFrame()) {
            Loop().TransferActive = 0;
            return;
        }
        *frames += 1;
        SetCtrlVal(Panels().RecorderPage, REC_FRAMECOUNTER, *frames);
    }
    KeepUnreadBytes(proto::HeaderSize + link.RespLength);
}

} // namespace

void Record() {
    if (ConfirmPopup("ATTENTION!", RightFileText) != 1)
        return;
    MessagePopup("ATTENTION!", MakeSureText);
    ShowRecording(true);
    ToolLink().LinkOk = 1;
    RecordFrame();
    ReportRecordEnd(ToolLink().LinkOk == 0);
    ShowRecording(false);
}

// After a gap the schedule starts afresh with a line at once.
void RecordFrame() {
    SensorLink& link = ToolLink();
    LossResumable resumable(link);
    Loop().TransferActive = 1;
    Recorder().RecordedCount = 0;
    CalcRecTime();
    StartCountingUnwritten();
    StartCountingGaps();
    double frames = 0;
    SetCtrlVal(Panels().RecorderPage, REC_FRAMECOUNTER, frames);
    double due = Timer();
    while (Loop().TransferActive == 1) {
        double turnStart = Timer();
        if (RequestDataFrame() == 1) {
            if (!ShowRecordedFrame()) {
                Loop().TransferActive = 0;
                break;
            }
        } else if (link.Recover() == 1) {
            OpenRecordGap(link.GapFrom);
            due = Timer();
            continue;
        }
        CountTurn(&frames);
        SlowDown(&due, turnStart);
    }
}

// Automatic sending on: 1, or -1 after a reported failure.
int StartAutoSend() {
    SensorLink& link = ToolLink();
    link.FillTxBuf(proto::OrderAutoSend, 1, 0);
    if (link.DataExchange(proto::HeaderSize) != 1)
        return -1;
    KeepUnreadBytes(proto::HeaderSize + link.RespLength);
    link.ComErrorStatus = 0;
    return 1;
}

// A sensor that is back sends on its own only when told again.
void TriggeredRecord() {
    SensorLink& link = ToolLink();
    if (StartAutoSend() != 1)
        return;
    LossResumable resumable(link);
    Loop().TransferActive = 1;
    StartCountingUnwritten();
    StartCountingGaps();
    double frames = 0;
    SetCtrlVal(Panels().RecorderPage, REC_FRAMECOUNTER, frames);
    while (Loop().TransferActive == 1) {
        ReceiveTriggeredFrame(&frames);
        if (link.LossPending == 1 && link.Recover() == 1 && StartAutoSend() == 1)
            OpenRecordGap(link.GapFrom);
    }
}

void StopAutoSend() {
    SensorLink& link = ToolLink();
    link.FillTxBuf(proto::OrderAutoSend, 0, 0);
    link.DataExchange(proto::HeaderSize);
}

int CBF_ButtonStartRecord(int, int, Ev event, void*, int, int) {
    if (Help(event, StartHelp) || event != Ev::Commit)
        return 0;
    InitPanelGraph();
    Record();
    return 0;
}

int CBF_ButtonStartTrigRec(int, int, Ev event, void*, int, int) {
    if (Help(event, StartHelp) || event != Ev::Commit)
        return 0;
    if (ConfirmPopup("ATTENTION!", RightFileText) != 1)
        return 0;
    MessagePopup("ATTENTION!", MakeSureText);
    SetCtrlBackColor(Panels().RecorderPage, REC_STARTTRIG, Red);
    ToolLink().LinkOk = 1;
    TriggeredRecord();
    const bool sensorLost = ToolLink().LinkOk == 0;
    StopAutoSend();
    ReportRecordEnd(sensorLost);
    SetCtrlBackColor(Panels().RecorderPage, REC_STARTTRIG, Grey);
    return 0;
}
