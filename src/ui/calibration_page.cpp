/*
 * Builds the calibration page. Raw red, green and blue appear as numbers, each with a 0–4095 bar
 * on the same row. Below them come their spread and three correction factor boxes (0 to 4096,
 * starting at 1024).
 */
#include "live/live.h"
#include "ui/ids.h"
#include "ui/live_ctrls.h"
#include "ui/panels.h"

namespace {

// The raw channels as numbers and as bars, and their spread.
std::vector<CtrlDef> RawBars() {
    std::vector<CtrlDef> bars;
    // The bar tops 60, 100 and 140 match the raw displays, which RgbDisplays steps down by 40.
    for (int channel = 0; channel < 3; ++channel)
        bars.push_back({.id = CAL_BARRED + channel,
                        .kind = Ctl::Slide,
                        .top = 60 + channel * 40,
                        .left = 80,
                        .width = PageWidth - 90,
                        .max = 4095});
    return bars;
}

const char* const FactorLabels[3] = {"CF RED", "CF GREEN", "CF BLUE"};

} // namespace

PanelDef CalibrationPageDef() {
    PanelDef page = NamedPanel(PAGE_CALIBRATION, "CALIBRATION", PageHeight, PageWidth);
    AddControls(&page, RgbDisplays(CAL_RAWRED, 60, 8, 64, 40, 0, nullptr));
    AddControls(&page, RawBars());
    AddControls(&page, {NumberDisplay(CAL_RAWDELTA, "RAW DELTA", 190, 8, 64, nullptr)});
    AddControls(&page, ChannelBoxes(CAL_CFRED, FactorLabels, 250, 4096, 1024));
    return page;
}
