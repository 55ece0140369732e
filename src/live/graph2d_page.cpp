#include "live/live.h"
#include "ui/ids.h"
#include "ui/panels.h"
#include "ui/shapes.h"

namespace {

// The plane takes the height and half the width a larger page gives; the
// intensity and the displays share the other half.
constexpr Stretch PlaneGrowth{.growX = 0.5, .growY = 1};
constexpr Stretch IntensityGrowth{.moveX = 0.5, .growX = 0.5, .growY = 0.3};
constexpr Stretch DisplaysGrowth{.moveX = 0.5, .moveY = 0.3};

} // namespace

// The colour plane with the tolerance circles; beside it the intensity with
// the band of the row selected on the teach page.
PanelDef Graph2DPageDef() {
    PanelDef page = NamedPanel(PAGE_2D, "2D", DataPageHeight, DataPageWidth);
    AddControls(&page,
                {Stretching(ColourView(G2D_XY, 28, 8, 260, 256, CBF_Graph2D), PlaneGrowth),
                 Stretching(CursorGraph(G2D_INT, "", 44, 280, 196, 110, CBF_Graph2D, 4096, 100),
                            IntensityGrowth)});
    AddControls(&page,
                Stretching(RgbDisplays(G2D_RED, 186, 280, 60, 0, 68, CBF_DispRGB), DisplaysGrowth));
    return page;
}
