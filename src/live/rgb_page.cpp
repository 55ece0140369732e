/*
 * Builds the RGB display page. A chart with red, green and blue traces fills the page as it grows.
 * Three columns of number displays stay at the right edge: the current values in column 0, then
 * the minimum triple in column 1 and the maximum triple in column 2, each column ColumnStep
 * further right.
 */
#include "live/live.h"
#include "ui/ids.h"
#include "ui/panels.h"
#include "ui/shapes.h"

namespace {

constexpr int ChartWidth = 330;
constexpr int ChartHeight = 250;
constexpr int Right = 346;
constexpr int ColumnStep = 44;
constexpr int DisplayWidth = 42;
constexpr int RowTop = 40;
constexpr int RowStep = 50;

// The sensor keeps the minimum in the first triple and the maximum in the second.
std::vector<CtrlDef> Extremes(int firstId, int column, const char* label) {
    std::vector<CtrlDef> displays;
    // One display per channel, placed by channel and column. For example, blue (channel 2) in the
    // MAX column (2) sits at top 40 + 2·50 = 140 and left 346 + 2·44 = 434.
    for (int channel = 0; channel < 3; ++channel)
        displays.push_back(NumberDisplay(firstId + channel, label, RowTop + channel * RowStep,
                                         Right + column * ColumnStep, DisplayWidth,
                                         CBF_DispMinMaxRGB));
    return displays;
}

} // namespace

PanelDef RgbPageDef() {
    PanelDef page = NamedPanel(PAGE_RGB, "RGB", DataPageHeight, DataPageWidth);
    AddControls(&page, {Stretching(Chart(RGB_CHART, "", 30, 8, ChartWidth, ChartHeight,
                                         {RedTrace, GreenTrace, BlueTrace}, 4096, CBF_GraphRGB),
                                   Fill)});
    AddControls(&page, Stretching(RgbDisplays(RGB_RED, RowTop, Right, DisplayWidth, RowStep, 0,
                                              CBF_DispRGB),
                                  KeepRight));
    AddControls(&page, Stretching(Extremes(RGB_MINRED, 1, "MIN"), KeepRight));
    AddControls(&page, Stretching(Extremes(RGB_MAXRED, 2, "MAX"), KeepRight));
    return page;
}
