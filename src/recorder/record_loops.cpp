// The recording loops: timed and continuous recording on the order-8
// exchange, triggered recording on the sensor's automatic sending.
#include "app/panels.h"
#include "app/shell_services.h"
#include "core/protocol.h"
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

// Sleeps in the event loop until the next turn is due or STOP. Turns keep
// to a fixed schedule, so late wake-ups do not add up; a turn that overran
// is followed at once and the schedule goes on from there.
void SlowDown(double* due) {
    *due = std::max(*due + Recorder().RecordInterval, Timer());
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
    if (ConnectionKind != ConnTCP)
        return;
    int rest = std::max(ReceivedCount - used, 0);
    std::memmove(ReceiveBuffer, ReceiveBuffer + used, size_t(rest));
    ReceivedCount = rest;
}

bool LineError() {
    ComErrorStatus = GetComStat(ComPort);
    if (ComErrorStatus <= 0)
        return false;
    StatusText = LineErrorText;
    SetTimeout();
    return true;
}

// The sensor sends only when it is triggered, so the wait has no time limit;
// it sleeps in the event loop and STOP ends it. 1 with the header in
// ReceiveBuffer, -1 after STOP or a line error.
int WaitForTriggeredHeader() {
    bool serial = ConnectionKind == ConnRS232;
    for (;;) {
        if (serial && LineError())
            return -1;
        if (Loop().TransferActive == 0)
            return -1;
        if (serial)
            ReceivedCount = GetInQLen(ComPort);
        if (ReceivedCount >= proto::HeaderSize)
            break;
        WaitForEvents(Timer() + IdleWake);
    }
    if (serial)
        ComRd(ComPort, ReceiveBuffer, proto::HeaderSize);
    return 1;
}

// A failed header or payload has been reported through SetTimeout, which
// ends the loop. Only a header with a data frame behind it is recorded.
void ReceiveTriggeredFrame(double* frames) {
    if (WaitForTriggeredHeader() != 1)
        return;
    int r = CheckHeaderCRC();
    if (r == 1 && RespLength != 0)
        r = GetDataFrame();
    if (r != 1)
        return;
    if (RespLength == DataFrameBytes) {
        *frames += 1;
        TakeDataFrame(ReceiveBuffer + proto::HeaderSize);
        ShowRecordedFrame();
        SetCtrlVal(Panels().RecorderPage, REC_FRAMECOUNTER, *frames);
    }
    KeepUnreadBytes(proto::HeaderSize + RespLength);
}

} // namespace

void Record() {
    if (ConfirmPopup("ATTENTION!", RightFileText) != 1)
        return;
    MessagePopup("ATTENTION!", MakeSureText);
    ShowRecording(true);
    RecordFrame();
    ReportRecordEnd();
    ShowRecording(false);
}

void RecordFrame() {
    Loop().TransferActive = 1;
    Recorder().RecordedCount = 0;
    CalcRecTime();
    StartCountingUnwritten();
    double frames = 0;
    SetCtrlVal(Panels().RecorderPage, REC_FRAMECOUNTER, frames);
    double recordStart = Timer();
    while (Loop().TransferActive == 1) {
        if (RequestDataFrame() == 1)
            ShowRecordedFrame();
        CountTurn(&frames);
        SlowDown(&recordStart);
    }
}

void TriggeredRecord() {
    FillTxBuf(proto::OrderAutoSend, 1, 0);
    if (DataExchange(proto::HeaderSize) != 1)
        return;
    KeepUnreadBytes(proto::HeaderSize + RespLength);
    ComErrorStatus = 0;
    Loop().TransferActive = 1;
    StartCountingUnwritten();
    double frames = 0;
    SetCtrlVal(Panels().RecorderPage, REC_FRAMECOUNTER, frames);
    while (Loop().TransferActive == 1)
        ReceiveTriggeredFrame(&frames);
}

void StopAutoSend() {
    FillTxBuf(proto::OrderAutoSend, 0, 0);
    DataExchange(proto::HeaderSize);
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
    TriggeredRecord();
    StopAutoSend();
    ReportRecordEnd();
    SetCtrlBackColor(Panels().RecorderPage, REC_STARTTRIG, Grey);
    return 0;
}
