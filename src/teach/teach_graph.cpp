// Teaching from a point picked among recorded frames: the recording loop,
// the three side views with their cursors, and TEACH through TeachDataTo.
#include "app/panels.h"
#include "link/com232.h"
#include "link/operation.h"
#include "live/highlight.h"
#include "live/live.h"
#include "params/params.h"
#include "params/teach_edit.h"
#include "platform/ui.h"
#include "platform/ui_cloud.h"
#include "teach/teach.h"
#include "ui/teach_ids.h"

#include <algorithm>
#include <vector>

namespace {

constexpr int DotColor = 0xFF0000;
constexpr int ViewCount = 3;

// A side view: its graph and which coordinates of a point it shows.
struct View {
    int graph;
    double RecordedPoint::*x;
    double RecordedPoint::*y;
};

const View Views[ViewCount] = {
    {TR_XY, &RecordedPoint::x, &RecordedPoint::y},
    {TR_XINT, &RecordedPoint::x, &RecordedPoint::intensity},
    {TR_YINT, &RecordedPoint::y, &RecordedPoint::intensity},
};

// The dot plots of the three views; 0 after RESET until the next frame.
int Clouds[ViewCount];

// What the views have to hold: the extent of the plotted points.
bool Plotted = false;
Extent Cloud;

void EnsureClouds() {
    for (int v = 0; v < ViewCount; ++v)
        if (Clouds[v] == 0)
            Clouds[v] = PlotDotCloud(Panels().TeachRecordPanel, Views[v].graph, MaxRecordedPoints,
                                     DotColor);
}

// A tenth of the span more on each side, so no dot sits on an axis.
AxisSpan Padded(AxisSpan a) {
    return {a.span + a.span / 5, a.centre};
}

// Square views around the plotted points, changed only when a point falls
// outside what they held before.
void KeepInView(const RecordedPoint& p) {
    int32_t x = int32_t(p.x), y = int32_t(p.y), in = int32_t(p.intensity);
    if (Plotted && x >= Cloud.minX && x <= Cloud.maxX && y >= Cloud.minY && y <= Cloud.maxY &&
        in >= Cloud.minInt && in <= Cloud.maxInt)
        return;
    Cloud = Plotted ? Extent{std::min(Cloud.minX, x),    std::max(Cloud.maxX, x),
                             std::min(Cloud.minY, y),    std::max(Cloud.maxY, y),
                             std::min(Cloud.minInt, in), std::max(Cloud.maxInt, in)}
                    : Extent{x, x, y, y, in, in};
    Plotted = true;
    AxisSpan spans[3] = {Padded(SpanOf(Cloud.minX, Cloud.maxX, x)),
                         Padded(SpanOf(Cloud.minY, Cloud.maxY, y)),
                         Padded(SpanOf(Cloud.minInt, Cloud.maxInt, in))};
    const int axes[ViewCount][2] = {{0, 1}, {0, 2}, {1, 2}};
    for (int v = 0; v < ViewCount; ++v) {
        AxisRange across, up;
        SquareView(spans[axes[v][0]], spans[axes[v][1]], &across, &up);
        SetAxisScaling(Panels().TeachRecordPanel, Views[v].graph, Axis::X, Scaling::Manual,
                       across.min, across.max);
        SetAxisScaling(Panels().TeachRecordPanel, Views[v].graph, Axis::Y, Scaling::Manual, up.min,
                       up.max);
    }
}

void ShowPointValues(const RecordedPoint& p) {
    SetCtrlVal(Panels().TeachRecordPanel, TR_X, int(p.x));
    SetCtrlVal(Panels().TeachRecordPanel, TR_Y, int(p.y));
    SetCtrlVal(Panels().TeachRecordPanel, TR_INT, int(p.intensity));
}

void MoveCursorsTo(const RecordedPoint& p) {
    for (const View& view : Views)
        SetGraphCursor(Panels().TeachRecordPanel, view.graph, 1, p.*view.x, p.*view.y);
}

void ShowCounter() {
    SetCtrlVal(Panels().TeachRecordPanel, TR_COUNTER, int(TeachAssistants().PointCounter));
}

// The first recorded point that lies exactly under the view's cursor;
// index 0 when none does.
int PointUnderCursor(const View& view) {
    double cx = 0, cy = 0;
    GetGraphCursor(Panels().TeachRecordPanel, view.graph, 1, &cx, &cy);
    const RecordedPoint* points = RecordedPoints();
    const int count = TeachAssistants().PointCounter;
    for (int i = 0; i < count; ++i)
        if (points[i].*view.x == cx && points[i].*view.y == cy)
            return i;
    return 0;
}

int Shown(int panel, int control) {
    int value = 0;
    GetCtrlVal(panel, control, &value);
    return value;
}

void ResetRecording() {
    for (int v = 0; v < ViewCount; ++v) {
        DeleteGraphPlot(Panels().TeachRecordPanel, Views[v].graph, -1);
        Clouds[v] = 0;
    }
    Plotted = false;
    TeachAssistants().PointCounter = 0;
    ShowCounter();
}

// The picked point (or the last recorded one) as the live frame, taught as
// TEACH DATA TO would teach it.
void TeachPickedPoint() {
    DataFrame& f = LiveData().MeasurementFrame;
    f.DoubleParaSet = int16_t(Shown(Panels().DataPanel, DATA_DP));
    f.X = int16_t(Shown(Panels().TeachRecordPanel, TR_X));
    f.Y = int16_t(Shown(Panels().TeachRecordPanel, TR_Y));
    f.Int = int16_t(Shown(Panels().TeachRecordPanel, TR_INT));
    ReadTeachRowIndex();
    FetchTeachModes();
    TeachDataTo();
    GetPanelValues();
    InitGraphs();
}

int PickIn(int graph, Ev event) {
    if (!Help(event, "Display for recorded values. \nMove cursor to select a position \nwhich "
                     "should be taught to the table.") &&
        event == Ev::Commit)
        SetCursorTP2(graph);
    return 0;
}

} // namespace

RecordedPoint* RecordedPoints() {
    static std::vector<RecordedPoint> store(MaxRecordedPoints);
    return store.data();
}

// A lost link may come back (Recover); any other failure has ended the loop.
void GetDataTP2() {
    SensorLink& link = ToolLink();
    LossResumable resumable(link);
    Loop().TransferActive = 1;
    while (Loop().TransferActive == 1)
        if (RequestDataFrame() == 1)
            SetTP2Data();
        else
            link.Recover();
}

void SetTP2Data() {
    const DataFrame& f = LiveData().MeasurementFrame;
    const RecordedPoint p{double(f.X), double(f.Y), double(f.Int)};
    ShowPointValues(p);
    EnsureClouds();
    KeepInView(p);
    for (int v = 0; v < ViewCount; ++v)
        AddCloudDot(Panels().TeachRecordPanel, Views[v].graph, Clouds[v], p.*Views[v].x,
                    p.*Views[v].y);
    MoveCursorsTo(p);
    if (TeachAssistants().PointCounter < MaxRecordedPoints)
        RecordedPoints()[TeachAssistants().PointCounter++] = p;
    if (TeachAssistants().PointCounter == MaxRecordedPoints)
        Loop().TransferActive = 0;
    ShowCounter();
    ShowDetectedRow();
}

// Without a recorded point there is nothing to pick.
void SetCursorTP2(int graph) {
    if (TeachAssistants().PointCounter == 0 || graph < 0 || graph >= ViewCount)
        return;
    const RecordedPoint& p = RecordedPoints()[PointUnderCursor(Views[graph])];
    ShowPointValues(p);
    MoveCursorsTo(p);
}

int CBF_TEACHP2(int, int, Ev, void*, int, int) {
    return 0;
}

int CBF_ButtonTP2Start(int, int, Ev event, void*, int, int) {
    if (Help(event, "Start recording of values \nand displaying in the graphs.") ||
        event != Ev::Commit)
        return 0;
    GetPanelValues();
    InitGraphs();
    GetDataTP2();
    return 0;
}

int CBF_ButtonTP2Reset(int, int, Ev event, void*, int, int) {
    if (!Help(event, "Reset graphs and counter.") && event == Ev::Commit &&
        ConfirmPopup("ATTENTION!", "Do you really want to reset the table?", ConfirmDefault::No))
        ResetRecording();
    return 0;
}

int CBF_ButtonTP2Teach(int, int, Ev event, void*, int, int) {
    if (!Help(event, "Teach cursor position to the \nTEACH TABLE row selected \nin the ROW No.: "
                     "function field.") &&
        event == Ev::Commit)
        TeachPickedPoint();
    return 0;
}

int CBF_GraphXYTP2(int, int, Ev event, void*, int, int) {
    return PickIn(0, event);
}

int CBF_GraphXIntTP2(int, int, Ev event, void*, int, int) {
    return PickIn(1, event);
}

int CBF_GraphYIntTP2(int, int, Ev event, void*, int, int) {
    return PickIn(2, event);
}

int CBF_DispTP2Counter(int, int, Ev event, void*, int, int) {
    Help(event, "Displays the amount of recorded values. ");
    return 0;
}
