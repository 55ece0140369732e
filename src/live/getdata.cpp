// The GO loop, frame intake and the live displays of a data frame.
#include "app/files.h"
#include "app/panels.h"
#include "link/com232.h"
#include "link/events.h"
#include "link/operation.h"
#include "live/live.h"
#include "params/displays.h"
#include "params/params.h"
#include "params/rules.h"
#include "platform/ui.h"
#include "ui/ids.h"

#include <cmath>

// A single state shared by the GO loop, the frame intake and every display that draws a frame.
LiveState& LiveData() {
    static LiveState state;
    return state;
}

namespace {

// Matches the five OUT LEDs defined on the data panel.
constexpr int OutputCount = 5;
constexpr int TriggerOn = 0x00FF00;
constexpr int TriggerOff = 0x000000;

const char* const RgbHelp = "Displays the current color intensity of RED,GREEN and BLUE. ";
const char* const XHelp =
    "Displays the red content of the color currently arriving at the receiver.";
const char* const YHelp =
    "Displays the green content of the color currently arriving at the receiver. ";
const char* const IntHelp =
    "Displays the intensity of the color currently arriving at the receiver. ";
const char* const MinMaxHelp =
    "Displays the minimum (MIN) and the maximum (MAX) \nof RED, GREEN and BLUE kept by the sensor.";
const char* const DeltaCHelp =
    "Displays delta C, the distance of the current color \nto the color hit in the TEACH TABLE. "
    "\n\nNo color detected: \nBEST HIT and MIN DIST show -1, also when INT (M) \nis below INTLIM. "
    "\nFIRST HIT shows the distance to the last \nenabled row of the TEACH TABLE.";
const char* const ColHelp =
    "Displays the detected color number \nas row of the TEACH TABLE. \n\nLeft double click opens "
    "a big display, \nright click on it closes it. \n\nFailure condition is 255.";
const char* const GroupHelp =
    "Displays the detected color group \nof the GROUP TABLE. \n\nLeft double click opens a big "
    "display, \nright click on it closes it. \n\nFailure condition is 255.";
const char* const TrigHelp =
    "Lights while the sensor is triggered: \nthe input IN0 is +24V, or the sensor triggers "
    "itself \n(TRIGGER = SELF).";
const char* const TabHelp = "Select TAB-window.";

// -1 differs from any 24-bit colour, so the first PaintPatch call always paints.
int PatchColor = -1;

// The GO loop's frames per second, shown about once a second.
struct RateWindow {
    // The time and the frame count at the start of the current window.
    double start = 0;
    uint32_t frames = 0;
};
RateWindow Rate;
constexpr double RateInterval = 1.0;

void StartFrameRate() {
    Rate = {Timer(), LiveData().FrameCount};
}

// The rate is recomputed only after a full second. For example, 23 frames over 1.15 s shows
// lround(20.0) = 20, and then a new window opens.
void CountFrameRate() {
    double elapsed = Timer() - Rate.start;
    if (elapsed < RateInterval)
        return;
    SetCtrlVal(Panels().DataPanel, DATA_FRAMERATE,
               int(std::lround((LiveData().FrameCount - Rate.frames) / elapsed)));
    Rate = {Timer(), LiveData().FrameCount};
}

// Three consecutive displays from firstId on.
void ShowRgb(int panel, int firstId, int16_t red, int16_t green, int16_t blue) {
    SetCtrlVal(panel, firstId, int(red));
    SetCtrlVal(panel, firstId + 1, int(green));
    SetCtrlVal(panel, firstId + 2, int(blue));
}

void ShowFrameRgb(int panel, int firstId) {
    const DataFrame& f = LiveData().MeasurementFrame;
    ShowRgb(panel, firstId, f.Red, f.Green, f.Blue);
}

// Bit i drives OUT i. For example, bits 0b00101 light OUT0 and OUT2 and clear the rest.
void ShowOutputLeds(unsigned bits) {
    for (int bit = 0; bit < OutputCount; ++bit)
        SetCtrlVal(Panels().DataPanel, DATA_OUT0 + bit, int(bits >> bit & 1u));
}

// The palette of a display changes only with the colour.
void PaintPatch(int color) {
    // Skips the back-colour call when the measured colour has not changed since the last paint.
    if (color == PatchColor)
        return;
    PatchColor = color;
    SetCtrlBackColor(Panels().DataPanel, DATA_PATCH, color);
}

void OpenBigDisplay(int panel) {
    // The panel id is written into the big panel before it is shown.
    SetCtrlVal(panel, BIG_PANELID, ToolSettings().PanelId);
    DisplayPanel(panel);
}

// A display that answers a double-click by opening its big display.
int BigDisplayCallback(Ev event, const char* help, int bigPanel) {
    // The big display opens only when Help did not take the event.
    if (!Help(event, help) && event == Ev::LeftDoubleClick)
        OpenBigDisplay(bigPanel);
    return 0;
}

int HelpOnly(Ev event, const char* text) {
    Help(event, text);
    return 0;
}

int HidingBigPanel(int panel, Ev event) {
    // The panel is only hidden, so the next double-click shows it again with live values.
    if (event == Ev::RightClick || event == Ev::Close)
        HidePanel(panel);
    return 0;
}

// A frame's displays are set in the wait for the next frame, while the
// sensor answers: that time is otherwise idle. Waits do deferred work before
// any event, so callbacks and the replot clock still see every frame.
void ShowFrame() {
    ShowMeasurementFrame();
    CountFrameRate();
}

} // namespace

// Pending deferred work runs first, so a ShowFrame still waiting for the previous frame draws that
// frame before decoding overwrites it. PreviousColor is taken before decoding, and the highlight
// and the circle recolouring later use it to unmark the old row.
void TakeDataFrame(const uint8_t* payload) {
    RunDeferredWork();
    LiveData().PreviousColor = LiveData().MeasurementFrame.Color;
    DecodeDataFrame(payload, &LiveData().MeasurementFrame);
    ++LiveData().FrameCount;
}

int RequestDataFrame() {
    SensorLink& link = ToolLink();
    // ExchangeForLength answers 1 on success. The frame payload starts 8 bytes into the receive
    // buffer, and on any other result the stored frame is left as it was.
    if (link.ExchangeForLength(proto::OrderDataFrame, 0, DataFrameBytes) != 1)
        return -1;
    TakeDataFrame(link.ReceiveBuffer + 8);
    return 1;
}

// SEND and GET pressed meanwhile run here, between two exchanges; any
// failure of theirs has cleared TransferActive through SetTimeout. A lost
// link of the loop's own requests may come back (Recover).
void GetData() {
    SensorLink& link = ToolLink();
    LossResumable resumable(link);
    // The loop runs until something sets TransferActive to 0, such as STOP or a failing SEND or
    // GET.
    Loop().TransferActive = 1;
    StartFrameRate();
    while (Loop().TransferActive == 1) {
        if (Loop().SendPending == 1) {
            // SEND runs under the settings lock and its own LossResumable. If it ended the
            // transfer, no frame is requested.
            SettingsLock lock;
            LossResumable write(link, false);
            SendParaCommand();
            if (Loop().TransferActive == 0)
                break;
        }
        if (Loop().GetPending == 1) {
            {
                // The inner block ends the lock and the transfer before the set choice is shown.
                SettingsLock lock;
                LossResumable transfer(link, false);
                GetParaCommand();
            }
            // The set follows the TRIGGER just loaded once the transfer has ended.
            ShowParaSetChoice(SettingsLocked());
        }
        // Checked again because a failed GET may have ended the transfer.
        if (Loop().TransferActive == 0)
            break;
        if (RequestDataFrame() == 1) {
            // Drawing is deferred, so it runs during the next request's wait for the sensor rather
            // than delaying the request.
            DeferToNextWait(ShowFrame);
        } else if (link.Recover() == 1) {
            // After a recovered link the rate window starts afresh, so the lost time does not pull
            // the shown rate down.
            StartFrameRate();
        }
    }
    // Runs the last deferred ShowFrame, so the final frame is drawn before the rate is cleared and
    // every strip chart is redrawn.
    RunDeferredWork();
    SetCtrlVal(Panels().DataPanel, DATA_FRAMERATE, 0);
    SyncStripCharts();
    // Pressed in the moment STOP came: not carried into the next loop.
    for (auto [pending, what] :
         {std::pair{&Loop().SendPending, "SEND"}, std::pair{&Loop().GetPending, "GET"}})
        if (*pending == 1) {
            *pending = 0;
            // The pending flag was cleared just above, so the report is given once and the next GO
            // loop does not run the command.
            ReportNotDoneByLoop(what);
        }
}

void ReportNotDoneByLoop(const char* what) {
    SetCtrlVal(Panels().ConnectionPage, CONN_STATUSBOX,
               std::string(what) + " WAS NOT DONE: THE DATA TRANSFER HAD ENDED.\n");
}

// Calibration values come first, then the panel values (which also extend the history), then the
// graphs, which use the history and PreviousColor.
void ShowMeasurementFrame() {
    SetPanelCalibData();
    SetPanelData();
    ShowGraph();
}

// Every frame writes the same RGB values onto several pages and panels, visible or not.
void SetPanelData() {
    const DataFrame& f = LiveData().MeasurementFrame;
    ShowFrameRgb(Panels().DataRgbPage, RGB_RED);
    ShowFrameRgb(Panels().DataXyIntPage, XYI_RED);
    ShowFrameRgb(Panels().Data2DPage, G2D_RED);
    ShowFrameRgb(Panels().DataPanel, DATA_RED);
    for (auto [id, value] : {std::pair{DATA_X, f.X},
                             {DATA_Y, f.Y},
                             {DATA_INT, f.Int},
                             {DATA_DELTAC, f.DeltaC},
                             {DATA_COLNO, f.Color},
                             {DATA_GROUP, f.Group},
                             {DATA_DP, f.DoubleParaSet}})
        SetCtrlVal(Panels().DataPanel, id, int(value));
    SetCtrlVal(Panels().DataPanel, DATA_LEDTRIG, f.Trigger != 0 ? 1 : 0);
    ShowRgb(Panels().DataRgbPage, RGB_MINRED, f.ExtremesA[0], f.ExtremesA[1], f.ExtremesA[2]);
    ShowRgb(Panels().DataRgbPage, RGB_MAXRED, f.ExtremesB[0], f.ExtremesB[1], f.ExtremesB[2]);
    // Both DP RGB groups show the current frame's RGB.
    ShowFrameRgb(Panels().DoubleParaPanel, DP_RED1);
    ShowFrameRgb(Panels().DoubleParaPanel, DP_RED2);
    SetCtrlVal(Panels().DoubleParaPanel, DP_DPSET, int(f.DoubleParaSet));
    SetCtrlVal(Panels().TableAttributesPage, TA_TEMP, int(f.Temp));
    SetCtrlVal(Panels().ColBigPanel, BIG_VALUE, int(f.Color));
    SetCtrlVal(Panels().GroupBigPanel, BIG_VALUE, int(f.Group));
    ShowFrameRgb(Panels().TeachMeanPanel, TM_RED);
    // The measured colour is stored on every frame, but the patch is repainted only when it
    // changes.
    LiveData().MeasuredColor = MeasuredColorOf(f);
    PaintPatch(LiveData().MeasuredColor);
    // In lower evaluation modes the output LEDs keep whatever they last showed.
    if (WorkingSet().ParameterRecord.EvaluationMode >= EvalCol5)
        ShowOutputLeds(OutputLedBits(f.Color));
    // The history is extended on every frame, whatever page is in view, so the charts can be
    // redrawn from it later.
    AppendToHistory(&LiveData().GraphHistory, f);
}

void SetPanelCalibData() {
    const DataFrame& f = LiveData().MeasurementFrame;
    // The raw delta is stored in LiveData as well as shown.
    LiveData().RawDelta = RawDeltaOf(f);
    ShowRgb(Panels().CalibrationPage, CAL_RAWRED, f.RawRed, f.RawGreen, f.RawBlue);
    // The same raw RGB values feed both the numbers and the bars.
    ShowRgb(Panels().CalibrationPage, CAL_BARRED, f.RawRed, f.RawGreen, f.RawBlue);
    SetCtrlVal(Panels().CalibrationPage, CAL_RAWDELTA, int(LiveData().RawDelta));
}

void InitLiveDisplays() {
    SetLedColors(Panels().DataPanel, DATA_LEDTRIG, TriggerOn, TriggerOff);
}

// Bit i of outputLeds shows OUT i. For example, 0x3 shows OUT0 and OUT1 and hides OUT2 to OUT4.
void SetEvalDisplays(bool deltaVisible, unsigned outputLeds) {
    SetCtrlVisible(Panels().DataPanel, DATA_DELTAC, deltaVisible);
    SetCtrlVisible(Panels().DataPanel, DATA_COLNO, deltaVisible);
    for (int bit = 0; bit < OutputCount; ++bit)
        SetCtrlVisible(Panels().DataPanel, DATA_OUT0 + bit, (outputLeds >> bit & 1u) != 0);
}

void SetGroupDisplayVisible(bool visible) {
    SetCtrlVisible(Panels().DataPanel, DATA_GROUP, visible);
}

// The panel callback takes every event and does nothing with it.
int CBF_DATAP(int, int, Ev, void*, int, int) {
    return 0;
}

int CBF_DispCOL(int, int, Ev event, void*, int, int) {
    return BigDisplayCallback(event, ColHelp, Panels().ColBigPanel);
}

int CBF_DispGroup(int, int, Ev event, void*, int, int) {
    return BigDisplayCallback(event, GroupHelp, Panels().GroupBigPanel);
}

int CBF_DispX(int, int, Ev event, void*, int, int) {
    return HelpOnly(event, XHelp);
}

int CBF_DispY(int, int, Ev event, void*, int, int) {
    return HelpOnly(event, YHelp);
}

int CBF_DispINT(int, int, Ev event, void*, int, int) {
    return HelpOnly(event, IntHelp);
}

int CBF_DispRGB(int, int, Ev event, void*, int, int) {
    return HelpOnly(event, RgbHelp);
}

int CBF_DispMinMaxRGB(int, int, Ev event, void*, int, int) {
    return HelpOnly(event, MinMaxHelp);
}

int CBF_DispDeltaC(int, int, Ev event, void*, int, int) {
    return HelpOnly(event, DeltaCHelp);
}

int CBF_LedTrig(int, int, Ev event, void*, int, int) {
    return HelpOnly(event, TrigHelp);
}

int CBF_TabDataP1(int, int, Ev event, void*, int, int newPage) {
    // Only the page in view is drawn while running, so a newly chosen page draws its charts from
    // the history at once.
    if (!Help(event, TabHelp) && event == Ev::ActiveTabChange)
        SyncStripChartsOfPage(newPage);
    return 0;
}

int CBF_DispStatus(int, int, Ev event, void*, int, int) {
    // A right double-click on the sensor line clears the connection status box.
    if (event == Ev::RightDoubleClick)
        ResetTextBox(Panels().ConnectionPage, CONN_STATUSBOX, "");
    return 0;
}

int CBF_COLBIGP(int panel, int, Ev event, void*, int, int) {
    return HidingBigPanel(panel, event);
}

int CBF_GRPBIGP(int panel, int, Ev event, void*, int, int) {
    return HidingBigPanel(panel, event);
}
