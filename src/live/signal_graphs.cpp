// GraphPanel: one graph per signal over the recorded frames, of which the
// signal ring shows one.
#include "app/panels.h"
#include "live/live.h"
#include "platform/ui.h"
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

// A day of frames at the shortest recording interval; older frames drop
// off the start of the graphs, so a recording of any length keeps memory
// and drawing time bounded.
constexpr int KeptFrames = 345600;

// One growing line plot per signal; x counts the frames since the last
// InitPanelGraph.
struct Plots {
    int handle[SignalCount];
    uint32_t count;
} SignalPlots;

// Values are plotted as unsigned 16-bit numbers, as the sensor's own graph
// shows them; the axes follow, so such a value stays on the scale.
uint16_t ValueOf(int signal) {
    return uint16_t(LiveData().MeasurementFrame.*Signals[signal].field);
}

} // namespace

void InitPanelGraph() {
    SignalPlots.count = 0;
    for (int signal = 0; signal < SignalCount; ++signal) {
        int graph = GP_GRAPH0 + signal;
        DeleteGraphPlot(Panels().GraphPanel, graph, -1);
        SetAxisScaling(Panels().GraphPanel, graph, Axis::X, Scaling::Auto, 0, 0);
        // Each signal has its own range: temperatures in tens, s up to 10000.
        SetAxisScaling(Panels().GraphPanel, graph, Axis::Y, Scaling::Auto, 0, 0);
        SignalPlots.handle[signal] =
            NewLinePlot(Panels().GraphPanel, graph, Signals[signal].color, KeptFrames);
    }
}

void SetPanelGraphData() {
    if (GetNumGraphPlots(Panels().GraphPanel, GP_GRAPH0) == 0)
        InitPanelGraph();
    for (int signal = 0; signal < SignalCount; ++signal) {
        SetCtrlVal(Panels().GraphPanel, GP_RED + signal,
                   int(LiveData().MeasurementFrame.*Signals[signal].field));
        AppendToLinePlot(Panels().GraphPanel, GP_GRAPH0 + signal, SignalPlots.handle[signal],
                         double(SignalPlots.count), ValueOf(signal));
    }
    ++SignalPlots.count;
}

// Any value beyond the ring shows the red graph.
void SetGraphVisible() {
    int shown = 0;
    GetCtrlVal(Panels().GraphPanel, GP_SIGNAL, &shown);
    if (shown < 0 || shown >= SignalCount)
        shown = 0;
    for (int signal = 0; signal < SignalCount; ++signal)
        SetCtrlVisible(Panels().GraphPanel, GP_GRAPH0 + signal, signal == shown);
}

int CBF_ButtonShowGraph(int, int, Ev event, void*, int, int) {
    if (!Help(event, "Switch to a graphical display for each signal.") && event == Ev::Commit)
        ShowChildPanelDisp(Panels().GraphPanel);
    return 0;
}

int CBF_ButtonGpClose(int, int, Ev event, void*, int, int) {
    if (!Help(event, "Close PANEL and return to MAIN PANEL. ") && event == Ev::Commit)
        ShowChildPanelDisp(Panels().DataPanel);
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
