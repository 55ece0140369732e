// GraphPanel: one graph per signal over the recorded frames, of which the
// signal ring shows one.
#include "live/live.h"
#include "platform/ui.h"
#include "shell/shell.h"
#include "ui/ids.h"

namespace {

constexpr int SignalCount = 7;
constexpr int Teal = 0x008080;

struct Signal {
    int16_t DataFrame::*field;
    int color;
};

// By ring value; graph and display ids follow the same order.
const Signal Signals[SignalCount] = {
    {&DataFrame::Red, 0xFF0000}, {&DataFrame::Green, 0x00FF00}, {&DataFrame::Blue, 0x0000FF},
    {&DataFrame::X, 0xFF0000},   {&DataFrame::Y, 0x00FF00},     {&DataFrame::Int, Teal},
    {&DataFrame::Temp, Teal},
};

// The last two points of every signal; x is the point counter.
struct Segments {
    uint16_t previousX, latestX;
    uint16_t previous[SignalCount], latest[SignalCount];
    uint16_t count;
} SignalSegments;

uint16_t ValueOf(int signal) {
    return uint16_t(MeasurementFrame.*Signals[signal].field);
}

} // namespace

void InitPanelGraph() {
    SignalSegments = {};
    for (int signal = 0; signal < SignalCount; ++signal) {
        DeleteGraphPlot(GraphPanel, GP_GRAPH0 + signal, -1);
        SignalSegments.previous[signal] = SignalSegments.latest[signal] = ValueOf(signal);
    }
}

void SetPanelGraphData() {
    Segments& s = SignalSegments;
    s.previousX = s.latestX;
    s.latestX = s.count;
    for (int signal = 0; signal < SignalCount; ++signal) {
        SetCtrlVal(GraphPanel, GP_RED + signal, int(MeasurementFrame.*Signals[signal].field));
        s.previous[signal] = s.count == 0 ? ValueOf(signal) : s.latest[signal];
        s.latest[signal] = ValueOf(signal);
        PlotLine(GraphPanel, GP_GRAPH0 + signal, s.previousX, s.previous[signal], s.latestX,
                 s.latest[signal], Signals[signal].color);
    }
    ++s.count;
}

// Any value beyond the ring shows the red graph.
void SetGraphVisible() {
    int shown = 0;
    GetCtrlVal(GraphPanel, GP_SIGNAL, &shown);
    if (shown < 0 || shown >= SignalCount)
        shown = 0;
    for (int signal = 0; signal < SignalCount; ++signal)
        SetCtrlVisible(GraphPanel, GP_GRAPH0 + signal, signal == shown);
}

int CBF_ButtonShowGraph(int, int, Ev event, void*, int, int) {
    if (!Help(event, "Switch to a graphical display for each signal.") && event == Ev::Commit)
        ShowChildPanelDisp(GraphPanel);
    return 0;
}

int CBF_ButtonGpClose(int, int, Ev event, void*, int, int) {
    if (!Help(event, "Close PANEL and return to MAIN PANEL. ") && event == Ev::Commit)
        ShowChildPanelDisp(DataPanel);
    return 0;
}

int CBF_EditSignal(int, int, Ev event, void*, int, int) {
    if (!Help(event, "Select Signal to be displayed in the graph. ") && event == Ev::Commit)
        SetGraphVisible();
    return 0;
}

int CBF_PanelGraphGraph(int, int, Ev event, void*, int, int) {
    Help(event, "Displays the signals selected with SIGNAL. ");
    return 0;
}

int CBF_GRAPHP(int, int, Ev, void*, int, int) {
    return 0;
}
