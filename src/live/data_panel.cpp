/*
 * Describes the LIVE DATA panel as data: controls with positions, callbacks and stretch rules,
 * followed by the RGB displays and the five output LEDs. A link row at the top holds the sensor
 * line, the port or server display and the frame rate. Two rows of value displays sit on a
 * 62-pixel column grid, and the tab of display pages fills the rest. The value controls start with
 * fixed content or hidden, and other code shows them and sets their values per frame.
 */
#include "live/live.h"
#include "ui/ids.h"
#include "ui/panels.h"
#include "ui/shapes.h"

namespace {

// The sensor, its link and the frame rate of the running loop.
constexpr int LinkTop = 46;
// LinkLeft comes to 254, so the port and server displays start 18 pixels right of the sensor line.
constexpr int SensorWidth = 236;
constexpr int LinkLeft = SensorWidth + 18;
constexpr int RateLeft = 412;

// Two rows of live values above the display pages.
constexpr int RowA = 92;
// The second row holds delta C, C-No and GROUP in columns 0 to 2, with the LEDs to their right.
constexpr int RowB = 136;
constexpr int Step = 62;
constexpr int DisplayWidth = 56;
// The LEDs sit 4 pixels below the top of row B, at 140.
constexpr int LedTop = RowB + 4;
// TrigLeft equals Column(3), so the TRIG LED lines up under the X display.
constexpr int TrigLeft = 194;
constexpr int OutLeft = 246;
constexpr int OutStep = 50;
constexpr int TabTop = 166;

// Column(0) is 8 and Column(3) is 194. Column(7) - 4 is 438, where the colour patch sits.
int Column(int index) {
    return 8 + index * Step;
}

// Every LED is 16 by 16 and sits on the LedTop line. Only its left edge, callback and visibility
// vary.
CtrlDef Led(int id, const char* label, int left, CtrlCallback callback, bool visible) {
    return {.id = id,
            .kind = Ctl::Led,
            .label = label,
            .top = LedTop,
            .left = left,
            .width = 16,
            .height = 16,
            .callback = callback,
            .visible = visible};
}

// The ids run DATA_OUT0 to DATA_OUT0 + 4, which the live code counts on when it addresses bit i as
// DATA_OUT0 + i. Left edges are 246, 296, 346, 396 and 446.
std::vector<CtrlDef> OutputLeds() {
    std::vector<CtrlDef> leds;
    for (int bit = 0; bit < 5; ++bit) {
        static const char* const Labels[] = {"OUT0", "OUT1", "OUT2", "OUT3", "OUT4"};
        // Hidden at first; SetEvalDisplays shows them by the bits of the evaluation mode.
        leds.push_back(Led(DATA_OUT0 + bit, Labels[bit], OutLeft + bit * OutStep, nullptr, false));
    }
    return leds;
}

} // namespace

// The port and server displays share one place; the connection kind decides
// which of them is visible.
PanelDef DataPanelDef() {
    PanelDef panel = NamedPanel(PANEL_DATA, "LIVE DATA", ChildHeight, ChildWidth);
    panel.callback = CBF_DATAP;
    panel.stretch = Fill;
    // The server display starts hidden and is 412 - 254 - 8 = 150 wide. The port display starts at
    // 1.
    std::vector<CtrlDef> controls = {
        {.id = DATA_SENSORLINE,
         .kind = Ctl::TextDisplay,
         .label = "SENSOR",
         .top = LinkTop,
         .left = 8,
         .width = SensorWidth,
         .height = 24,
         .callback = CBF_DispStatus,
         .bold = true,
         .stretch = {.growX = 0.5}},
        {.id = DATA_PORTDISP,
         .kind = Ctl::NumDisplay,
         .label = "COM PORT",
         .top = LinkTop,
         .left = LinkLeft,
         .width = 70,
         .init = 1,
         .stretch = {.moveX = 0.5}},
        {.id = DATA_SERVERDISP,
         .kind = Ctl::TextDisplay,
         .label = "SERVER",
         .top = LinkTop,
         .left = LinkLeft,
         .width = RateLeft - LinkLeft - 8,
         .visible = false,
         .stretch = {.moveX = 0.5}},
        {.id = DATA_FRAMERATE,
         .kind = Ctl::NumDisplay,
         .label = "FRAMES/S",
         .top = LinkTop,
         .left = RateLeft,
         .width = ChildWidth - RateLeft - 8,
         .stretch = KeepRight},
        {.id = DATA_SHOWGRAPH,
         .kind = Ctl::Command,
         .label = "SHOW GRAPH",
         .top = 2,
         .left = ChildWidth - 104,
         .width = 96,
         .height = 26,
         .callback = CBF_ButtonShowGraph,
         .stretch = KeepRight},
        NumberDisplay(DATA_X, "X", RowA, Column(3), DisplayWidth, CBF_DispX),
        NumberDisplay(DATA_Y, "Y", RowA, Column(4), DisplayWidth, CBF_DispY),
        NumberDisplay(DATA_INT, "INT", RowA, Column(5), DisplayWidth, CBF_DispINT),
        NumberDisplay(DATA_DP, "DP", RowA, Column(6), DisplayWidth, nullptr),
        {.id = DATA_PATCH,
         .kind = Ctl::TextMsg,
         .top = RowA,
         .left = Column(7) - 4,
         .width = 46,
         .height = 24,
         .text = " ",
         .backColor = 0x000000,
         .visible = false},
        NumberDisplay(DATA_DELTAC, "delta C", RowB, Column(0), DisplayWidth, CBF_DispDeltaC),
        NumberDisplay(DATA_COLNO, "C-No", RowB, Column(1), DisplayWidth, CBF_DispCOL),
        NumberDisplay(DATA_GROUP, "GROUP", RowB, Column(2), DisplayWidth, CBF_DispGroup),
        Led(DATA_LEDTRIG, "TRIG", TrigLeft, CBF_LedTrig, false),
        {.id = DATA_TAB,
         .kind = Ctl::Tab,
         .top = TabTop,
         .left = 6,
         .width = ChildWidth - 12,
         .height = ChildHeight - TabTop - 6,
         .callback = CBF_TabDataP1,
         .pages =
             {{"RGB", PAGE_RGB}, {"X / Y / INT", PAGE_XYINT}, {"2D", PAGE_2D}, {"3D", PAGE_3D}},
         .stretch = Fill},
    };
    AddControls(&panel, controls);
    // The three RGB displays start at Column(0) of RowA with the same 62-pixel step, to the left
    // of X in column 3.
    AddControls(&panel, RgbDisplays(DATA_RED, RowA, Column(0), DisplayWidth, 0, Step, CBF_DispRGB));
    // Appended last, after the tab control.
    AddControls(&panel, OutputLeds());
    return panel;
}
