/*
 * Describes the teach-by-graph panel. Three snapping cursor views of the recorded points (X/Y,
 * X/INT and Y/INT) fill three cells of a 2×2 grid, and the fourth cell holds the X, Y, INT and
 * COUNTER displays. START, RESET and TEACH sit to the right, with CLOSE in the bottom-right
 * corner. Each control's Stretch sets how it moves and grows when the window gets larger.
 */
#include "teach/teach.h"
#include "ui/panels.h"
#include "ui/shapes.h"
#include "ui/teach_ids.h"

namespace {

constexpr int GraphWidth = 236;
constexpr int GraphHeight = 196;
constexpr int Top = 46;
constexpr int Left = 8;
// Right and Bottom mark where the second column and the second row begin: 8 + 236 + 10 = 254 and
// 46 + 196 + 22 = 264.
constexpr int Right = Left + GraphWidth + 10;
constexpr int Bottom = Top + GraphHeight + 22;
// 372 + 116 = 488, which keeps the buttons 10 px inside ChildWidth 498.
constexpr int ButtonLeft = 372;
constexpr int ButtonWidth = 116;

// A side view whose cursor lands on the recorded point nearest to where the
// user leaves it.
CtrlDef View(int id, const char* label, int top, int left, CtrlCallback callback) {
    CtrlDef graph =
        CursorGraph(id, label, top, left, GraphWidth, GraphHeight, callback, 4096, 4096);
    graph.cursorsSnap = true;
    return graph;
}

// Callers place the buttons 36 apart, so a height of 28 leaves an 8 px gap.
CtrlDef Button(int id, const char* label, int top, CtrlCallback callback) {
    return {.id = id,
            .kind = Ctl::Command,
            .label = label,
            .top = top,
            .left = ButtonLeft,
            .width = ButtonWidth,
            .height = 28,
            .callback = callback};
}

} // namespace

// Recorded frames as dots in three side views of the colour space; the
// picked point is taught.
PanelDef TeachRecordPanelDef() {
    PanelDef panel = NamedPanel(PANEL_TEACHRECORD, "TEACH BY GRAPH", ChildHeight, ChildWidth);
    panel.callback = CBF_TEACHP2;
    // 262 + 90 = 352, so the displays end before the buttons, which start at 372.
    const int displayLeft = Right + 8, displayWidth = 90;
    panel.stretch = Fill;
    // The three views share the room a larger window gives, as quarters.
    constexpr Stretch TopRight{.moveX = 0.5, .growX = 0.5, .growY = 0.5};
    constexpr Stretch BottomLeft{.growX = 0.5, .moveY = 0.5, .growY = 0.5};
    // Quarter only moves, by half the extra room each way, so the displays keep their size inside
    // the lower-right quarter.
    constexpr Stretch Quarter{.moveX = 0.5, .moveY = 0.5};
    constexpr Stretch Buttons{.moveX = 1, .moveY = 0.5};
    // CLOSE moves by all the extra room in both directions, which keeps it in the bottom-right
    // corner.
    AddControls(
        &panel,
        {Stretching(View(TR_XY, "X/Y", Top, Left, CBF_GraphXYTP2), {.growX = 0.5, .growY = 0.5}),
         Stretching(View(TR_XINT, "X/INT", Top, Right, CBF_GraphXIntTP2), TopRight),
         Stretching(View(TR_YINT, "Y/INT", Bottom, Left, CBF_GraphYIntTP2), BottomLeft),
         Stretching(NumberDisplay(TR_X, "X", Bottom + 8, displayLeft, displayWidth, nullptr),
                    Quarter),
         Stretching(NumberDisplay(TR_Y, "Y", Bottom + 52, displayLeft, displayWidth, nullptr),
                    Quarter),
         Stretching(NumberDisplay(TR_INT, "INT", Bottom + 96, displayLeft, displayWidth, nullptr),
                    Quarter),
         Stretching(NumberDisplay(TR_COUNTER, "COUNTER", Bottom + 140, displayLeft, displayWidth,
                                  CBF_DispTP2Counter),
                    Quarter),
         Stretching(Button(TR_START, "START", Bottom, CBF_ButtonTP2Start), Buttons),
         Stretching(Button(TR_RESET, "RESET", Bottom + 36, CBF_ButtonTP2Reset), Buttons),
         Stretching(Button(TR_TEACH, "TEACH", Bottom + 72, CBF_ButtonTP2Teach), Buttons),
         Stretching(Button(TR_CLOSE, "CLOSE", ChildHeight - 40, CBF_ButtonCloseTeachPanel),
                    {.moveX = 1, .moveY = 1})});
    return panel;
}
