/*
 * Builds the CALIBRATION page and wires each control to its callback. A decoration frame surrounds
 * the live raw red, green and blue numbers, their bars and the raw delta display. Below come the
 * three factor boxes, the set value and maximum delta boxes, and the buttons that send, read,
 * compute or have the sensor compute the factors. Positions come from a two-column grid derived
 * from PageWidth.
 */
#include "calibration/calibration.h"
#include "calibration/password.h"
#include "live/live.h"
#include "ui/ids.h"
#include "ui/panels.h"
#include "ui/shapes.h"

namespace {

// Two half columns with margins on the left, between them and on the right; if PageWidth were 400,
// HalfWidth = (400 - 24) / 2 = 188, Right = 16 + 188 = 204 and FullWidth = 384.
constexpr int Left = 8;
constexpr int HalfWidth = (PageWidth - 3 * Left) / 2;
constexpr int Right = 2 * Left + HalfWidth;
constexpr int FullWidth = PageWidth - 2 * Left;
// A display and the label of the one below it.
constexpr int RawStep = 42;

// The raw channels as numbers and as bars, and their spread.
std::vector<CtrlDef> RawBars() {
    std::vector<CtrlDef> bars;
    // Ids run CAL_BARRED + 0, 1, 2 for red, green, blue. Tops step by RawStep from 60, the same
    // spacing as the raw number displays, so each bar shares a row with its number.
    for (int channel = 0; channel < 3; ++channel)
        bars.push_back({.id = CAL_BARRED + channel,
                        .kind = Ctl::Bar,
                        .top = 60 + channel * RawStep,
                        .left = 80,
                        .width = PageWidth - 90,
                        .callback = CBF_DispBars,
                        .max = 4095});
    return bars;
}

// The frame around the live raw values; it hides the way to the offset page.
CtrlDef Decoration() {
    // A right double click on this frame opens the password popup through CBF_DecoCalibrate1.
    return {.id = CAL_DECO,
            .kind = Ctl::Decoration,
            .top = 32,
            .left = 2,
            .width = PageWidth - 4,
            .height = 190,
            .callback = CBF_DecoCalibrate1};
}

std::vector<CtrlDef> FactorBoxes() {
    std::vector<CtrlDef> boxes;
    // Three boxes and the two Left gaps between them fill FullWidth exactly, apart from rounding.
    constexpr int Width = (FullWidth - 2 * Left) / 3;
    int channel = 0;
    using Box = std::pair<const char*, CtrlCallback>;
    for (auto [label, callback] :
         {Box{"CF RED", CBF_EditCFR}, Box{"CF GREEN", CBF_EditCFG}, Box{"CF BLUE", CBF_EditCFB}}) {
        // The ids must stay consecutive from CAL_CFRED, because ShowFactors, SendCF and
        // TakeCalibrationFromPanels address the boxes as CAL_CFRED + channel.
        boxes.push_back({.id = CAL_CFRED + channel,
                         .kind = Ctl::Numeric,
                         .label = label,
                         .top = 246,
                         .left = Left + channel * (Width + Left),
                         .width = Width,
                         .callback = callback,
                         .max = MaxFactor,
                         .init = NeutralFactor});
        ++channel;
    }
    return boxes;
}

// A half-width numeric box on the row at top 290; the int limit and start value are converted to
// double for the control definition.
CtrlDef Box(int id, const char* label, int left, CtrlCallback callback, int max, int init) {
    return {.id = id,
            .kind = Ctl::Numeric,
            .label = label,
            .top = 290,
            .left = left,
            .width = HalfWidth,
            .callback = callback,
            .max = double(max),
            .init = double(init)};
}

} // namespace

PanelDef CalibrationPageDef() {
    PanelDef page = NamedPanel(PAGE_CALIBRATION, "CALIBRATION", PageHeight, PageWidth);
    AddControls(&page, {Decoration()});
    // RawStep is used here as for the bars, so each raw number lines up with its bar.
    AddControls(&page, RgbDisplays(CAL_RAWRED, 60, 8, 64, RawStep, 0, CBF_DispBarsRAW));
    AddControls(&page, RawBars());
    AddControls(&page, {NumberDisplay(CAL_RAWDELTA, "RAW DELTA", 190, 8, 64, CBF_DispRawDelta)});
    AddControls(&page, FactorBoxes());
    // A white target read at about half the converter's range; the spread of a
    // white target stays well below a quarter of it.
    AddControls(&page,
                {Box(CAL_SETVALUE, "SET VALUE", Left, CBF_EditSetValue, 4095, 2000),
                 Box(CAL_MAXDELTA, "MAXIMUM DELTA", Right, CBF_EditMaxDelta, 4095, 1000),
                 CommandButton(CAL_SENDCF, "SEND CF", 316, Left, HalfWidth, CBF_ButtonSendCF),
                 CommandButton(CAL_GETCF, "GET CF", 316, Right, HalfWidth, CBF_ButtonGetCF),
                 CommandButton(CAL_CALCCF, "CALCULATE CALIBRATION FACTORS", 343, Left, FullWidth,
                               CBF_ButtonCalcCF),
                 CommandButton(CAL_SELFCAL, "SELF CALIBRATION", 370, Left, FullWidth,
                               CBF_ButtonStartSelfCalibration)});
    return page;
}
