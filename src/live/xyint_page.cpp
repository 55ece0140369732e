/*
 * Builds the X / Y / INT page. Three single-trace charts are stacked at tops 28, 114 and 200, each
 * 80 high with a 6-pixel gap. The RGB displays are kept at the right edge.
 */
#include "live/live.h"
#include "ui/ids.h"
#include "ui/panels.h"
#include "ui/shapes.h"

namespace {

constexpr int ChartWidth = 370;
constexpr int ChartHeight = 80;
constexpr int ChartStep = 86;
constexpr int ChartTop = 28;

} // namespace

// The three charts share the room a larger page gives.
PanelDef XyIntPageDef() {
    PanelDef page = NamedPanel(PAGE_XYINT, "X / Y / INT", DataPageHeight, DataPageWidth);
    int row = 0;
    for (auto [id, color] : {std::pair{XYI_XCHART, RedTrace}, std::pair{XYI_YCHART, GreenTrace},
                             std::pair{XYI_INTCHART, 0x008080}}) {
        // Each chart takes a third of any extra height and moves down by `row` thirds of it, so
        // the stack keeps its order without overlap; row 2 moves by two thirds. `share` reads
        // `row` before the `row++` below advances it.
        Stretch share{.growX = 1, .moveY = row / 3.0, .growY = 1 / 3.0};
        AddControls(&page, {Stretching(Chart(id, "", ChartTop + ChartStep * row++, 8, ChartWidth,
                                             ChartHeight, {color}, 4096, CBF_GraphINT1),
                                       share)});
    }
    AddControls(&page,
                Stretching(RgbDisplays(XYI_RED, 48, 396, 70, 50, 0, CBF_DispRGB), KeepRight));
    return page;
}
