#include "live/live.h"
#include "ui/ids.h"
#include "ui/panels.h"
#include "ui/shapes.h"

namespace {

constexpr int Width = 232;
constexpr int Height = 123;
constexpr int Top = 28;
constexpr int Left = 8;
constexpr int Right = Left + Width + 8;
constexpr int Bottom = Top + Height + 6;

// Each of the four quarters takes a quarter of the room a larger page gives.
constexpr Stretch TopLeft{.growX = 0.5, .growY = 0.5};
constexpr Stretch TopRight{.moveX = 0.5, .growX = 0.5, .growY = 0.5};
constexpr Stretch BottomLeft{.growX = 0.5, .moveY = 0.5, .growY = 0.5};
constexpr Stretch BottomRight{.moveX = 0.5, .growX = 0.5, .moveY = 0.5, .growY = 0.5};

} // namespace

// Three side views of the colour/intensity space and an RGB chart.
PanelDef Graph3DPageDef() {
    PanelDef page = NamedPanel(PAGE_3D, "3D", DataPageHeight, DataPageWidth);
    AddControls(
        &page,
        {Stretching(ColourView(G3D_XY, Top, Left, Width, Height, CBF_Graph3D), TopLeft),
         Stretching(ColourView(G3D_XINT, Top, Right, Width, Height, CBF_Graph3D), TopRight),
         Stretching(ColourView(G3D_YINT, Bottom, Left, Width, Height, CBF_Graph3D), BottomLeft),
         Stretching(Chart(G3D_RGB, "", Bottom, Right, Width, Height,
                          {RedTrace, GreenTrace, BlueTrace}, 4096, CBF_Graph3D),
                    BottomRight)});
    return page;
}
