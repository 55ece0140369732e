/*
 * Builds the recorder page's definition: the record file box with its select and open buttons, the
 * sensor identification, the mode ring, the interval and frame inputs, the counters, the start and
 * stop row, and four time displays. Each control names the callback that handles it. The three
 * start buttons sit in one place. Those of modes other than 0 are defined hidden, and these are
 * exactly the controls whose mode mask lacks bit 0; InitRecordPanel later shows or hides them by
 * the selected mode.
 */
#include "recorder/recorder.h"
#include "recorder/viewer.h"
#include "ui/ids.h"
#include "ui/panels.h"
#include "ui/shapes.h"

namespace {

constexpr int ModeTop = 196;
constexpr int CountTop = 240;
constexpr int TimeTop = 284;
constexpr int ButtonTop = 326;
constexpr int ButtonWidth = 120;
// The start buttons share one place and take the room STOP leaves them.
constexpr int StopWidth = 90;
// This leaves three 8-pixel margins: left of START, between START and STOP, and right of STOP.
// Example: START runs from 8 to PageWidth - 106, and STOP starts at PageWidth - 98.
constexpr int StartWidth = PageWidth - 24 - StopWidth;
// Each display starts 64 pixels after the last and is 56 wide, so the lefts are 8, 72, 136 and 200
// with 8 pixels between them.
constexpr int TimeStep = 64;

// Controls of the other modes start hidden; the page starts in mode 0.
CtrlDef Hidden(CtrlDef def) {
    def.visible = false;
    return def;
}

// Every button lands on the ButtonTop row at height 30 in bold; only the width varies.
CtrlDef Button(int id, const char* label, int left, CtrlCallback callback,
               int width = ButtonWidth) {
    return {.id = id,
            .kind = Ctl::Command,
            .label = label,
            .top = ButtonTop,
            .left = left,
            .width = width,
            .height = 30,
            .callback = callback,
            .bold = true};
}

// Days, hours, minutes and seconds of a timed recording.
std::vector<CtrlDef> RecordTimeDisplays() {
    std::vector<CtrlDef> displays;
    int field = 0;
    for (const char* label : {"DAYS", "HOURS", "MIN.", "SEC."}) {
        // The ids are REC_DAYS plus 0 to 3, so hours, minutes and seconds must follow REC_DAYS in
        // that order.
        CtrlDef display = NumberDisplay(REC_DAYS + field, label, TimeTop, 8 + field * TimeStep,
                                        TimeStep - 8, CBF_DispRecordTime);
        // Seconds are a double with two decimals; CalcRecTime writes them unconverted and the
        // other three as int.
        if (field == 3) {
            display.numType = NumType::Double;
            display.precision = 2;
        }
        displays.push_back(display);
        ++field;
    }
    return displays;
}

} // namespace

// The ring values 0 to 3 are RecordMode's numbers. The frames range of 1 to 65535 matches
// RecordCount's uint16_t. RECORDED and FRAME COUNTER share one spot because the mode masks never
// show both at once.
PanelDef RecorderPageDef() {
    PanelDef page = NamedPanel(PAGE_RECORDER, "RECORDER", PageHeight, PageWidth);
    AddControls(
        &page,
        {{.id = REC_FILEPATH,
          .kind = Ctl::TextBox,
          .label = "RECORD FILE",
          .top = 50,
          .left = 8,
          .width = PageWidth - 16,
          .height = 44,
          .callback = CBF_DispRecFile},
         {.id = REC_SELFILE,
          .kind = Ctl::Command,
          .label = "SELECT FILE",
          .top = 100,
          .left = 8,
          .width = ButtonWidth,
          .height = 26,
          .callback = CBF_ButtonSelRecFile},
         {.id = REC_OPENRECORD,
          .kind = Ctl::Command,
          .label = "OPEN RECORD...",
          .top = 100,
          .left = PageWidth - 8 - ButtonWidth,
          .width = ButtonWidth,
          .height = 26,
          .callback = CBF_ButtonOpenRecord},
         {.id = REC_PANELID,
          .kind = Ctl::TextDisplay,
          .label = "SENSOR IDENTIFICATION",
          .top = 150,
          .left = 8,
          .width = PageWidth - 16},
         {.id = REC_MODE,
          .kind = Ctl::Ring,
          .label = "RECORD MODE",
          .top = ModeTop,
          .left = 8,
          .width = 150,
          .callback = CBF_EditSelectDataRec,
          .items = {{"TIMED", 0}, {"CONTINUOUS", 1}, {"MANUAL", 2}, {"TRIGGERED", 3}}},
         {.id = REC_INTERVAL,
          .kind = Ctl::Numeric,
          .label = "INTERVAL [s]",
          .top = ModeTop,
          .left = 166,
          .width = 96,
          .callback = CBF_EditInterval,
          .numType = NumType::Double,
          .min = 0,
          .max = 86400,
          .init = 1,
          .precision = 2},
         {.id = REC_FRAMES,
          .kind = Ctl::Numeric,
          .label = "FRAMES",
          .top = CountTop,
          .left = 8,
          .width = 90,
          .callback = CBF_EditRecVal,
          .min = 1,
          .max = 65535,
          .init = 10},
         NumberDisplay(REC_RECORDED, "RECORDED", CountTop, 106, 74, CBF_DispRecordedValues),
         Hidden(NumberDisplay(REC_FRAMECOUNTER, "FRAME COUNTER", CountTop, 106, 74, nullptr)),
         NumberDisplay(REC_REMAINING, "REMAINING", CountTop, 188, 74, CBF_DispRemaining),
         Button(REC_START, "START", 8, CBF_ButtonStartRecord, StartWidth),
         Hidden(Button(REC_STARTTRIG, "START (triggered)", 8, CBF_ButtonStartTrigRec, StartWidth)),
         Hidden(Button(REC_MANUAL, "MANUAL", 8, CBF_ButtonManualRecord, StartWidth)),
         Button(REC_STOP, "STOP", PageWidth - 8 - StopWidth, CBF_ButtonStopRecord, StopWidth)});
    AddControls(&page, RecordTimeDisplays());
    return page;
}
