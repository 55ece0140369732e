// The plots of ScopePanel: axes, traces, lanes, cursor deltas and the
// panel's callbacks.
#include "app/panels.h"
#include "params/params.h"
#include "scope/scope.h"
#include "ui/ids.h"

namespace {

// Indexed by trace number: red, green, blue, in the order of ScopeData.
constexpr int TraceColors[3] = {0xFF0000, 0x00FF00, 0x0000FF};
constexpr int LaneGrey = 0x808080;
constexpr int LaneTeal = 0x008080;
constexpr double AnalogTop = 4100;
constexpr double WideAnalogTop = 10000; // s and M of the s i M modes
// Item value 1 of the RECORDED SIGNAL ring, the "X Y INT / s i M" choice.
constexpr int RecordedCoordinates = 1;
// Lane names from the lowest lane up: digital word bits 4, 3, 2, 1, 0, 5.
const char* const LaneNames[ScopeLanes] = {"OUT4", "OUT3", "OUT2", "OUT1", "OUT0", "IN0"};

const char* const GraphHelp =
    "The graph shows the recorded signals: \nred, green and blue line. \n"
    "Move the two cursors to measure: \nDELTA X shows the time between them [ms], \n"
    "DELTA Y the difference of their levels [digit]. \n"
    "Zoom in: <Ctrl>+Left Mouse Button (drag to select).\nZoom out: Press ZOOM 1:1.";
const char* const SignalHelp = "Select a signal which should be displayed in the graph.";
const char* const ZoomHelp = "Zoom in: <Ctrl>+Left Mouse Button (drag to select).\nZoom out: "
                             "Press ZOOM 1:1.";
const char* const DeltaXHelp = "Show delta X in [ms]. \nThe calculation is based on the cycle "
                               "time shown\nin the display [ms] and the value of ScanRate.";
const char* const DeltaYHelp = "Show delta Y in [digit].";
const char* const CloseHelp = "Close PANEL and return to MAIN PANEL. ";

// Samples are converted from uint16_t to double for PlotY.
void PlotTrace(int trace) {
    double y[ScopeSamples];
    for (int i = 0; i < ScopeSamples; ++i)
        y[i] = ScopeRun().ScopeData[trace][i];
    PlotY(Panels().ScopePanel, SP_GRAPH, y, ScopeSamples, TraceColors[trace]);
}

} // namespace

// The Y axis is wide only when RECORDED SIGNAL is 1 and the calculation mode is 1 or 3. For
// example, signal 1 with mode 2 keeps the top at 4100. Both X axes are reset to the full record,
// which undoes any zoom. Lane 0's tick sits at 0.5, and lane 5's at 10.5.
void initScopeGraph() {
    uint16_t calcMode = FetchPara(&ParaBlock::CalculationMode);
    int recorded = 0;
    GetCtrlVal(Panels().ScopePage, SCOPE_RECSIGNAL, &recorded);
    bool wide = recorded == RecordedCoordinates && (calcMode == 1 || calcMode == 3);
    SetAxisScaling(Panels().ScopePanel, SP_GRAPH, Axis::X, Scaling::Manual, 0, ScopeSamples);
    SetAxisScaling(Panels().ScopePanel, SP_GRAPH, Axis::Y, Scaling::Manual, 0,
                   wide ? WideAnalogTop : AnalogTop);
    SetAxisScaling(Panels().ScopePanel, SP_DIGITAL, Axis::X, Scaling::Manual, 0, ScopeSamples);
    // Each lane named on the axis beside it, halfway between its low and high level.
    std::vector<AxisTick> lanes;
    for (int lane = 0; lane < ScopeLanes; ++lane)
        lanes.push_back({2 * lane + 0.5, LaneNames[lane]});
    SetAxisTicks(Panels().ScopePanel, SP_DIGITAL, Axis::Y, lanes);
    calcScopDeltaXY();
}

// Only the analog graph's cursors are read. Their X positions are mirrored onto the digital graph,
// so both graphs mark the same samples. Delta X comes from the cursor X values, the time base and
// the scan rate; delta Y comes from the cursor Y values.
void calcScopDeltaXY() {
    int scanRate = 0;
    GetCtrlVal(Panels().ScopePage, SCOPE_SCANRATE, &scanRate);
    double x1, y1, x2, y2;
    GetGraphCursor(Panels().ScopePanel, SP_GRAPH, 1, &x1, &y1);
    GetGraphCursor(Panels().ScopePanel, SP_GRAPH, 2, &x2, &y2);
    SetGraphCursor(Panels().ScopePanel, SP_DIGITAL, 1, x1, 0);
    SetGraphCursor(Panels().ScopePanel, SP_DIGITAL, 2, x2, 0);
    double deltaX = ScopeDeltaX(x1, x2, ScopeRun().ScopeTimeBase, scanRate);
    SetCtrlPrecision(Panels().ScopePanel, SP_DELTAX, DeltaXDigits(deltaX));
    SetCtrlVal(Panels().ScopePanel, SP_DELTAX, deltaX);
    SetCtrlVal(Panels().ScopePanel, SP_DELTAY, ScopeDeltaY(y1, y2));
}

void PlotScopeAnalog(int selection) {
    // Index -1 removes every plot first, so a new selection replaces the traces instead of adding
    // to them.
    DeleteGraphPlot(Panels().ScopePanel, SP_GRAPH, -1);
    for (int trace = 0; trace < 3; ++trace)
        if (selection == 0 || selection == trace + 1)
            PlotTrace(trace);
}

// The fourth trace is the digital word, split into lanes. The last lane, IN0, is drawn teal, and
// all others grey.
void PlotScopeDigital() {
    double lanes[ScopeLanes][ScopeSamples];
    DigitalLanes(ScopeRun().ScopeData[3], lanes);
    DeleteGraphPlot(Panels().ScopePanel, SP_DIGITAL, -1);
    for (int lane = 0; lane < ScopeLanes; ++lane)
        PlotY(Panels().ScopePanel, SP_DIGITAL, lanes[lane], ScopeSamples,
              lane == ScopeLanes - 1 ? LaneTeal : LaneGrey);
}

// The panel's own events need no handling.
int CBF_SCOPEP(int, int, Ev, void*, int, int) {
    return 0;
}

namespace {

// The digital lanes show the time span of the zoomed analog graph.
void FollowAnalogZoom() {
    Scaling mode;
    double min = 0, max = 0;
    // The scaling mode is read but not used; the digital axis is always set to manual with the
    // analog range.
    GetAxisScaling(Panels().ScopePanel, SP_GRAPH, Axis::X, &mode, &min, &max);
    SetAxisScaling(Panels().ScopePanel, SP_DIGITAL, Axis::X, Scaling::Manual, min, max);
}

} // namespace

// A zoom copies the range first and then recomputes the deltas; cursor moves recompute them too.
int CBF_GraphScope(int, int, Ev event, void*, int, int) {
    if (Help(event, GraphHelp))
        return 0;
    if (event == Ev::Zoom)
        FollowAnalogZoom();
    if (event == Ev::ValueChanged || event == Ev::Zoom)
        calcScopDeltaXY();
    return 0;
}

int CBF_EditScopeSignal(int, int, Ev event, void*, int, int) {
    if (Help(event, SignalHelp) || event != Ev::Commit)
        return 0;
    int selection = 0;
    GetCtrlVal(Panels().ScopePanel, SP_SIGNAL, &selection);
    // The ring's values 0 to 3 pass straight through as the trace selection.
    PlotScopeAnalog(selection);
    return 0;
}

// ZOOM 1:1 works through initScopeGraph, which resets both X axes and the Y axis.
int CBF_ButtonZoom11(int, int, Ev event, void*, int, int) {
    if (!Help(event, ZoomHelp) && event == Ev::Commit)
        initScopeGraph();
    return 0;
}

int CBF_DispDeltaX(int, int, Ev event, void*, int, int) {
    Help(event, DeltaXHelp);
    return 0;
}

int CBF_DispDeltaY(int, int, Ev event, void*, int, int) {
    Help(event, DeltaYHelp);
    return 0;
}

// Closing shows DataPanel in the child display in place of this panel.
int CBF_ButtonCloseSP(int, int, Ev event, void*, int, int) {
    if (!Help(event, CloseHelp) && event == Ev::Commit)
        ShowChildPanelDisp(Panels().DataPanel);
    return 0;
}
