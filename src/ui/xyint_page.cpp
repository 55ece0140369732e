/*
 * Lays out the X / Y / INT data page. Three strip charts are stacked on the left, one trace colour
 * each. Red, green and blue displays sit in a column to their right, 50 apart.
 */
#include "live/live.h"
#include "ui/ids.h"
#include "ui/live_ctrls.h"
#include "ui/panels.h"

namespace {

constexpr int ChartWidth = 370;
constexpr int ChartHeight = 80;
constexpr int ChartStep = 86;
constexpr int ChartTop = 28;

} // namespace

PanelDef XyIntPageDef() {
    PanelDef page = NamedPanel(PAGE_XYINT, "X / Y / INT", DataPageHeight, DataPageWidth);
    int row = 0;
    // Tops are 28, 114 and 200, and each chart is 80 high, so 6 separates them. All three scale y
    // to 4096 and share one callback.
    for (auto [id, color] : {std::pair{XYI_XCHART, RedTrace}, std::pair{XYI_YCHART, GreenTrace},
                             std::pair{XYI_INTCHART, 0x008080}})
        AddControls(&page, {Chart(id, "", ChartTop + ChartStep * row++, 8, ChartWidth, ChartHeight,
                                  {color}, 4096, CBF_GraphINT1)});
    AddControls(&page, RgbDisplays(XYI_RED, 48, 396, 70, 50, 0, CBF_DispRGB));
    return page;
}
