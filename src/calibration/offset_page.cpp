/*
 * Builds the hidden OFFSET COMPENSATION page: three numeric offset boxes stacked 44 apart, then
 * SEND, GET and CALCULATE buttons at full width, and CLOSE. CLOSE is placed PageHeight - 34 from
 * the top and moves down when the page grows taller. The box ids must stay consecutive from
 * OFF_RED, because SendOffset, GetCF and TakeCalibrationFromPanels address them as OFF_RED +
 * channel.
 */
#include "calibration/calibration.h"
#include "ui/ids.h"
#include "ui/panels.h"
#include "ui/shapes.h"

namespace {

constexpr int Left = 8;
constexpr int FullWidth = PageWidth - 2 * Left;

CtrlDef Button(int id, const char* label, int top, CtrlCallback callback) {
    return {.id = id,
            .kind = Ctl::Command,
            .label = label,
            .top = top,
            .left = Left,
            .width = FullWidth,
            .callback = callback};
}

} // namespace

PanelDef OffsetPageDef() {
    PanelDef page = NamedPanel(PAGE_OFFSET, "OFFSET COMPENSATION", PageHeight, PageWidth);
    int channel = 0;
    for (const char* label : {"OFFSET RED", "OFFSET GREEN", "OFFSET BLUE"}) {
        page.controls.push_back({.id = OFF_RED + channel,
                                 .kind = Ctl::Numeric,
                                 .label = label,
                                 .top = 60 + channel * 44,
                                 .left = Left,
                                 .width = FullWidth / 2,
                                 .callback = CBF_EditOffsetRGB,
                                 .max = 65535});
        ++channel;
    }
    AddControls(&page, {Button(OFF_SEND, "SEND OFFSET", 200, CBF_ButtonSendOffset),
                        Button(OFF_GET, "GET OFFSET", 230, CBF_ButtonGetOffset),
                        Button(OFF_CALC, "CALCULATE OFFSET", 260, CBF_ButtonCalcOffset),
                        Stretching(Button(OFF_CLOSE, "CLOSE", PageHeight - 34,
                                          CBF_ButtonCloseOffsetCompensation),
                                   {.moveY = 1})});
    return page;
}
