/*
 * Describes the GRAPH panel as data: a SIGNAL ring, seven graphs stacked in one place and a column
 * of seven value displays on the right. The ring's value, the graph id offset and the display id
 * offset all follow SignalNames. Signal n therefore names graph GP_GRAPH0 + n and display GP_RED +
 * n. Only the first graph starts visible, and the CLOSE button stays at the bottom right as the
 * panel grows.
 */
#include "live/live.h"
#include "ui/ids.h"
#include "ui/panels.h"
#include "ui/shapes.h"

namespace {

constexpr int GraphTop = 80;
constexpr int GraphWidth = 380;
constexpr int GraphHeight = 340;
constexpr int Right = 400;
constexpr int DisplayWidth = 86;

// The order fixes the ring values and the id offsets of graphs and displays. Reordering it would
// change which graph and display a choice addresses.
const char* const SignalNames[] = {"RED", "GREEN", "BLUE", "X", "Y", "INT", "TEMP"};

std::vector<RingItem> SignalItems() {
    std::vector<RingItem> items;
    // Each item's value is its index, so "X" carries 3 and "TEMP" carries 6.
    for (int value = 0; value < 7; ++value)
        items.push_back({SignalNames[value], double(value)});
    return items;
}

// The seven graphs lie on top of each other; only the red one starts visible.
std::vector<CtrlDef> SignalGraphs() {
    std::vector<CtrlDef> graphs;
    for (int signal = 0; signal < 7; ++signal) {
        CtrlDef graph = CursorGraph(GP_GRAPH0 + signal, "", GraphTop, 8, GraphWidth, GraphHeight,
                                    CBF_PanelGraphGraph, 100, 4096);
        // The stacked graphs show no cursor, whatever CursorGraph set.
        graph.cursors = 0;
        // Only signal 0, RED, starts visible.
        graph.visible = signal == 0;
        graph.stretch = Fill;
        graphs.push_back(graph);
    }
    return graphs;
}

std::vector<CtrlDef> SignalDisplays() {
    std::vector<CtrlDef> displays;
    for (int signal = 0; signal < 7; ++signal)
        displays.push_back(NumberDisplay(GP_RED + signal, SignalNames[signal],
                                         GraphTop + 12 + signal * 44, Right, DisplayWidth,
                                         nullptr));
    return Stretching(displays, KeepRight);
}

} // namespace

PanelDef GraphPanelDef() {
    PanelDef panel = NamedPanel(PANEL_GRAPH, "GRAPH", ChildHeight, ChildWidth);
    panel.callback = CBF_GRAPHP;
    panel.stretch = Fill;
    // CLOSE moves fully right and fully down as the panel stretches, keeping its corner.
    AddControls(&panel, {{.id = GP_SIGNAL,
                          .kind = Ctl::Ring,
                          .label = "SIGNAL",
                          .top = 50,
                          .left = 8,
                          .width = 140,
                          .callback = CBF_EditSignal,
                          .items = SignalItems()},
                         {.id = GP_CLOSE,
                          .kind = Ctl::Command,
                          .label = "CLOSE",
                          .top = ChildHeight - 40,
                          .left = Right,
                          .width = DisplayWidth,
                          .height = 28,
                          .callback = CBF_ButtonGpClose,
                          .stretch = {.moveX = 1, .moveY = 1}}});
    AddControls(&panel, SignalGraphs());
    AddControls(&panel, SignalDisplays());
    return panel;
}
