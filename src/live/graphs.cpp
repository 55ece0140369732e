// The graphs of DataPanel: strip charts from the histories, the tolerance
// circles with the intensity band, axes and cursors, the TEACH TABLE
// highlight, and which display pages the modes show.
#include "app/panels.h"
#include "core/row_colors.h"
#include "live/highlight.h"
#include "live/live.h"
#include "params/displays.h"
#include "params/params.h"
#include "params/teach_edit.h"
#include "platform/ui.h"
#include "ui/ids.h"

namespace {

// The detected row's cells are compared against this exact value before repainting.
constexpr int HighlightColor = 0x90C0FF;
constexpr int PlainRow = 0xFFFFFF;
constexpr int PlainGroupRow = 0xE0E0E0;
// Table rows from index 31 on use the grey plain background instead of white.
constexpr int FirstGroupRow = 31;
constexpr int ChartPoints = 101;
constexpr double ManualTop = 4096;
// Top values of the X, Y and INT charts in s i M mode, in the order of CoordinateCharts. Otherwise
// each chart tops out at ManualTop.
constexpr double SiMTops[3] = {10000, 5000, 1200};
constexpr double BandHeight = 100;
// Half of BandHeight, so the intensity cursor sits midway up the band.
constexpr double IntensityCursorY = 50;

const char* const RgbChartHelp =
    "Displays RED, GREEN, BLUE. \nLeft double click starts zooming. \nLeft click stops zooming.";
const char* const IntChartHelp =
    "Displays intensity INT. \nLeft double click starts zooming. \nLeft click stops zooming.";
const char* const Graph2DHelp =
    "The two graphs show the color and the intensity \nwith a tolerance circle for every row of "
    "the TEACH TABLE. \n\nLeft double click: the circles turn grey \nand only the HIT keeps its "
    "color. \nAnother left double click restores the circle colors.";
const char* const Graph3DHelp =
    "The graphs show a 3 sides view of the 3 dimensional \ncolor/intensity sphere with a "
    "tolerance circle \nfor every row of the TEACH TABLE, and an extra RGB graph. \n\nLeft double "
    "click: the circles turn grey \nand only the HIT keeps its color. \nAnother left double click "
    "restores the circle colors.";

// The panel is held by address, so the handle in Panels() is read at each use rather than when
// this table is initialised.
struct GraphRef {
    const int* panel;
    int control;
};

// In the order of CircleHandles.
const GraphRef CircleGraphs[4] = {{&Panels().Data3DPage, G3D_XY},
                                  {&Panels().Data3DPage, G3D_XINT},
                                  {&Panels().Data3DPage, G3D_YINT},
                                  {&Panels().Data2DPage, G2D_XY}};

// The strip charts with the history each draws and the page it lies on.
struct ChartRef {
    // values points into the live history. The RGB history holds three values per frame, so its
    // count is 3 * HistoryFrames.
    const int* panel;
    int control;
    const double* values;
    int count;
    int page;
};

// The RGB page and the 3D page draw the same RGB history.
const ChartRef Charts[5] = {
    {&Panels().DataRgbPage, RGB_CHART, LiveData().GraphHistory.rgb, 3 * HistoryFrames, DATATAB_RGB},
    {&Panels().DataXyIntPage, XYI_XCHART, LiveData().GraphHistory.x, HistoryFrames, DATATAB_XYINT},
    {&Panels().DataXyIntPage, XYI_YCHART, LiveData().GraphHistory.y, HistoryFrames, DATATAB_XYINT},
    {&Panels().DataXyIntPage, XYI_INTCHART, LiveData().GraphHistory.intensity, HistoryFrames,
     DATATAB_XYINT},
    {&Panels().Data3DPage, G3D_RGB, LiveData().GraphHistory.rgb, 3 * HistoryFrames, DATATAB_3D},
};
// A sentinel for SyncCharts meaning every page, not a real page number.
constexpr int AllPages = -1;

const GraphRef CoordinateCharts[3] = {{&Panels().DataXyIntPage, XYI_XCHART},
                                      {&Panels().DataXyIntPage, XYI_YCHART},
                                      {&Panels().DataXyIntPage, XYI_INTCHART}};

// Axis titles of the 3D views (x then y) by the s i M bit of CALCULATION MODE.
const char* const ViewAxes[2][3][2] = {{{"X", "Y"}, {"X", "INT"}, {"Y", "INT"}},
                                       {{"s", "i"}, {"s", "M"}, {"i", "M"}}};

// Graphs 0 and 3 get the same x/y square, graph 1 gets x against the intensity centre and graph 2
// gets y against it. For example, x 500 and rc 40 span 460 to 540. Each plot handle is kept per
// row and graph for later recolouring.
void PlotCircles(int row, const Circle& c, int color) {
    const double rects[4][4] = {
        {double(c.x - c.rc), double(c.y - c.rc), double(c.x + c.rc), double(c.y + c.rc)},
        {double(c.x - c.rc), double(c.ic - c.ri), double(c.x + c.rc), double(c.ic + c.ri)},
        {double(c.y - c.rc), double(c.ic - c.ri), double(c.y + c.rc), double(c.ic + c.ri)},
        {double(c.x - c.rc), double(c.y - c.rc), double(c.x + c.rc), double(c.y + c.rc)}};
    for (int g = 0; g < 4; ++g) {
        const double* r = rects[g];
        LiveData().CircleHandles[row][g] =
            PlotArc(*CircleGraphs[g].panel, CircleGraphs[g].control, r[0], r[1], r[2], r[3], color);
    }
}

// Recolours through the stored handles without redrawing, so it relies on the handles from the
// last InitGraphs.
void ColorCircles(int row, int color) {
    for (int g = 0; g < 4; ++g)
        SetPlotColor(*CircleGraphs[g].panel, CircleGraphs[g].control,
                     LiveData().CircleHandles[row][g], color);
}

// Row 30 goes back to white and row 31 to grey.
int PlainRowColor(int row) {
    return row < FirstGroupRow ? PlainRow : PlainGroupRow;
}

void PaintTeachRow(int row, int color) {
    // Table rows are 1-based, hence row + 1.
    SetTableCellRangeBackColor(Panels().TeachTablePage, TT_TABLE, {row + 1, 1, 1, TeachCells},
                               color);
}

// Rows marked last, by the highlight and by the grey mode. A loop that takes
// in frames without drawing them moves PreviousColor on, so a mark is also
// taken back from the row it was really given to.
int HighlightedRow = NoRow;
// The row whose circles last got their own colour in grey mode.
int ColouredRow = NoRow;

// Takes the mark from the previous frame's row and from the row marked last
// when the detected colour left them, then gives it to the detected row.
template <typename U, typename M>
void MoveMark(int* marked, int previous, int color, U unmark, M mark) {
    // The previous row and the last-marked row are unmarked, the latter only when it differs, so
    // no row is unmarked twice. The detected row and rows NamesRow rejects are left alone. For
    // example, previous 3, marked 5 and colour 7 unmark 3 and 5, then mark 7.
    for (int row : {previous, *marked == previous ? NoRow : *marked})
        if (row != color && NamesRow(row))
            unmark(row);
    *marked = color;
    if (NamesRow(color))
        mark(color);
}

// The detected row is painted again only when its cells lost the colour.
void HighlightDetectedRow(int previous, int color) {
    MoveMark(
        &HighlightedRow, previous, color, [](int row) { PaintTeachRow(row, PlainRowColor(row)); },
        [](int row) {
            // Reading the cell back also catches a row whose colour was reset elsewhere, such as
            // by a table edit.
            if (GetTableCellBackColor(Panels().TeachTablePage, TT_TABLE, row + 1, 1) !=
                HighlightColor)
                PaintTeachRow(row, HighlightColor);
        });
}

void RecolorDetectedCircles(int previous, int color) {
    MoveMark(
        &ColouredRow, previous, color, [](int row) { ColorCircles(row, GreyCircle); },
        [](int row) { ColorCircles(row, int(RowColoring().RowColors[size_t(row)])); });
}

void SetView(int panel, int control, const AxisRange& x, const AxisRange& y) {
    SetAxisScaling(panel, control, Axis::X, Scaling::Manual, x.min, x.max);
    SetAxisScaling(panel, control, Axis::Y, Scaling::Manual, y.min, y.max);
}

void ShowSquareView(int panel, int control, AxisSpan a, AxisSpan b) {
    AxisRange x, y;
    SquareView(a, b, &x, &y);
    SetView(panel, control, x, y);
}

// Draws the charts of one display page, or of all, from the histories.
void SyncCharts(int page) {
    // Every chart gets the same points per screen, then is given its whole history in one call.
    for (const ChartRef& c : Charts) {
        if (page != AllPages && c.page != page)
            continue;
        SetStripPointsPerScreen(*c.panel, c.control, ChartPoints);
        PlotStripChart(*c.panel, c.control, c.values, c.count);
    }
}

void SyncChartsInView() {
    // Nothing is drawn while DataPanel is hidden, and otherwise only the active tab page's charts
    // are drawn.
    if (IsPanelVisible(Panels().DataPanel))
        SyncCharts(GetActiveTabPage(Panels().DataPanel, DATA_TAB));
}

void SetChartYScaling(int panel, int control, Scaling mode, double top) {
    SetAxisScaling(panel, control, Axis::Y, mode, 0, top);
}

void ScaleCoordinateChartsTo(uint16_t calculationMode) {
    // Bit 0 of the calculation mode selects s i M. For example, mode 3 sets tops 10000, 5000 and
    // 1200, while mode 2 sets 4096 for all three.
    bool siM = calculationMode % 2 == 1;
    for (int i = 0; i < 3; ++i)
        SetChartYScaling(*CoordinateCharts[i].panel, CoordinateCharts[i].control, Scaling::Manual,
                         siM ? SiMTops[i] : ManualTop);
}

void LabelViews(uint16_t calculationMode) {
    const auto& axes = ViewAxes[calculationMode % 2];
    for (int g = 0; g < 3; ++g) {
        SetAxisLabel(*CircleGraphs[g].panel, CircleGraphs[g].control, Axis::X, axes[g][0]);
        SetAxisLabel(*CircleGraphs[g].panel, CircleGraphs[g].control, Axis::Y, axes[g][1]);
    }
    // The 2D plane takes the first view's titles, and the intensity graph's x axis takes the
    // second view's y title (INT or M).
    SetAxisLabel(Panels().Data2DPage, G2D_XY, Axis::X, axes[0][0]);
    SetAxisLabel(Panels().Data2DPage, G2D_XY, Axis::Y, axes[0][1]);
    SetAxisLabel(Panels().Data2DPage, G2D_INT, Axis::X, axes[1][1]);
}

void SetPageDisplaysVisible(bool visible) {
    for (int id : {DATA_X, DATA_Y, DATA_INT, DATA_DP})
        SetCtrlVisible(Panels().DataPanel, id, visible);
}

int ToggleGreyMode(Ev event, const char* help) {
    if (!Help(event, help) && event == Ev::LeftDoubleClick) {
        // Flips between 0 and 1, and then every circle is redrawn in the new scheme.
        LiveData().CircleGreyMode = int16_t((LiveData().CircleGreyMode + 1) % 2);
        InitGraphs();
    }
    return 0;
}

} // namespace

void InitGraphs() {
    // The intensity band is redrawn first. Then all plots leave the four circle graphs, so the
    // handles stored afterwards are the only live ones.
    InitGraphInt2();
    for (const GraphRef& g : CircleGraphs)
        DeleteGraphPlot(*g.panel, g.control, -1);
    uint16_t mode = FetchPara(&ParaBlock::CalculationMode);
    // The extent starts empty and widens by each row's circle, so the views can later frame all
    // circles.
    LiveData().CircleExtent = EmptyExtent();
    for (int row = 0; row < TeachRows; ++row) {
        Circle circle = CircleOf(WorkingSet().TeachTable[row].cell, mode);
        PlotCircles(row, circle,
                    LiveData().CircleGreyMode == 1 ? GreyCircle
                                                   : int(RowColoring().RowColors[size_t(row)]));
        WidenExtent(&LiveData().CircleExtent, circle);
    }
    // Completes the extent only after every row has widened it.
    FinishExtent(&LiveData().CircleExtent);
}

// Reads the grid, not TeachTable, so an edit shows before the next copy.
void InitGraphInt2() {
    uint16_t mode = FetchPara(&ParaBlock::CalculationMode);
    int row = 0;
    // The selected row number comes from the TT_NO control and is also stored as the teach row
    // index.
    GetCtrlVal(Panels().TeachTablePage, TT_NO, &row);
    ParaPanels().TeachRowIndex = int16_t(row);
    // The intensity centre is in column 3 in 3D modes and column 4 otherwise, with the radius in
    // the next column.
    int icColumn = Is3D(mode) ? 3 : 4, ic = 0, ri = 0;
    GetTableCellVal(Panels().TeachTablePage, TT_TABLE, row + 1, icColumn, &ic);
    GetTableCellVal(Panels().TeachTablePage, TT_TABLE, row + 1, icColumn + 1, &ri);
    DeleteGraphPlot(Panels().Data2DPage, G2D_INT, -1);
    AxisRange band = BandOf(ic, ri);
    int color = int(RowColoring().RowColors[size_t(row)]);
    // The band is filled and framed in the row's colour, spanning BandOf's range and 0 to 100 in
    // height.
    PlotRectangle(Panels().Data2DPage, G2D_INT, band.min, 0, band.max, BandHeight, color, color);
}

// Every frame is in the histories already; the charts of the page in view
// take them once per replot tick. Changing the page draws its charts.
void ShowGraph() {
    // The strip charts are not drawn per frame but at the next replot tick.
    DrawOnNextTick(SyncChartsInView);
    int previous = LiveData().PreviousColor, color = LiveData().MeasurementFrame.Color;
    // Outside grey mode every circle keeps its colour, so nothing is recoloured.
    if (LiveData().CircleGreyMode == 1)
        RecolorDetectedCircles(previous, color);
    HighlightDetectedRow(previous, color);
    // Only the view matching the current calculation mode is rescaled and has its cursors moved.
    if (Is3D(FetchPara(&ParaBlock::CalculationMode)))
        ShowGraph3D();
    else
        ShowGraph2D();
}

void ShowDetectedRow() {
    HighlightDetectedRow(LiveData().PreviousColor, LiveData().MeasurementFrame.Color);
}

void SyncStripCharts() {
    SyncCharts(AllPages);
}

void SyncStripChartsOfPage(int page) {
    SyncCharts(page);
}

void ShowGraph2D() {
    const DataFrame& f = LiveData().MeasurementFrame;
    const Extent& e = LiveData().CircleExtent;
    // Each span covers the circles' extent and the current value, so the view holds both the
    // circles and the cursor.
    ShowSquareView(Panels().Data2DPage, G2D_XY, SpanOf(e.minX, e.maxX, f.X),
                   SpanOf(e.minY, e.maxY, f.Y));
    SetGraphCursor(Panels().Data2DPage, G2D_XY, 1, f.X, f.Y);
    // The intensity cursor's x position depends on the calculation mode, while its y stays at the
    // middle of the band.
    SetGraphCursor(Panels().Data2DPage, G2D_INT, 1,
                   IntensityCursorX(f.Int, WorkingSet().ParameterRecord.CalculationMode),
                   IntensityCursorY);
}

void ShowGraph3D() {
    const DataFrame& f = LiveData().MeasurementFrame;
    const Extent& e = LiveData().CircleExtent;
    AxisSpan x = SpanOf(e.minX, e.maxX, f.X), y = SpanOf(e.minY, e.maxY, f.Y),
             in = SpanOf(e.minInt, e.maxInt, f.Int);
    ShowSquareView(Panels().Data3DPage, G3D_XY, x, y);
    ShowSquareView(Panels().Data3DPage, G3D_XINT, x, in);
    ShowSquareView(Panels().Data3DPage, G3D_YINT, y, in);
    SetGraphCursor(Panels().Data3DPage, G3D_XY, 1, f.X, f.Y);
    SetGraphCursor(Panels().Data3DPage, G3D_XINT, 1, f.X, f.Int);
    SetGraphCursor(Panels().Data3DPage, G3D_YINT, 1, f.Y, f.Int);
}

void SetTabVis() {
    int active = GetActiveTabPage(Panels().DataPanel, DATA_TAB);
    uint16_t calcMode = FetchPara(&ParaBlock::CalculationMode);
    uint16_t evalMode = FetchPara(&ParaBlock::EvaluationMode);
    LabelViews(calcMode);
    // Above EvalCol5 the 2D, 3D and XYINT pages and the X, Y, INT and DP displays are all hidden.
    // The axis titles are still set first.
    if (evalMode > EvalCol5) {
        for (int page : {DATATAB_2D, DATATAB_3D, DATATAB_XYINT})
            SetTabPageVisible(Panels().DataPanel, DATA_TAB, page, false);
        SetPageDisplaysVisible(false);
        return;
    }
    bool view3D = Is3D(calcMode);
    SetTabPageVisible(Panels().DataPanel, DATA_TAB, DATATAB_2D, !view3D);
    SetTabPageVisible(Panels().DataPanel, DATA_TAB, DATATAB_3D, view3D);
    // If the user was on the 2D or 3D page, the view moves to whichever of the two the mode now
    // shows.
    if (active == DATATAB_2D || active == DATATAB_3D)
        SetActiveTabPage(Panels().DataPanel, DATA_TAB, view3D ? DATATAB_3D : DATATAB_2D);
    SetTabPageVisible(Panels().DataPanel, DATA_TAB, DATATAB_XYINT, true);
    SetPageDisplaysVisible(true);
}

void SetLedTrigVis() {
    uint16_t trigger = FetchPara(&ParaBlock::Trigger);
    uint16_t exTeach = FetchPara(&ParaBlock::ExternTeach);
    // The LED shows when either TRIGGER or extern teach is non-zero.
    SetCtrlVisible(Panels().DataPanel, DATA_LEDTRIG, trigger != 0 || exTeach != 0);
}

// Only while the charts are scaled by hand; the third chart tells.
void ScaleCoordinateCharts(uint16_t calculationMode) {
    Scaling mode = Scaling::Auto;
    double min = 0, max = 0;
    // The INT chart's Y scaling stands for all three charts. In auto mode they are left as they
    // are.
    GetAxisScaling(Panels().DataXyIntPage, XYI_INTCHART, Axis::Y, &mode, &min, &max);
    if (mode == Scaling::Manual)
        ScaleCoordinateChartsTo(calculationMode);
}

void ClearTaughtColorGraphs() {
    for (const GraphRef& g : CircleGraphs)
        DeleteGraphPlot(*g.panel, g.control, -1);
    DeleteGraphPlot(Panels().Data2DPage, G2D_INT, -1);
}

int CBF_GraphRGB(int panel, int control, Ev event, void*, int, int) {
    if (Help(event, RgbChartHelp))
        return 0;
    // A double-click switches only this chart to auto scaling. A single click returns it to 0 to
    // 4096.
    if (event == Ev::LeftDoubleClick)
        SetChartYScaling(panel, control, Scaling::Auto, ManualTop);
    else if (event == Ev::LeftClick)
        SetChartYScaling(panel, control, Scaling::Manual, ManualTop);
    return 0;
}

int CBF_GraphINT1(int, int, Ev event, void*, int, int) {
    if (Help(event, IntChartHelp))
        return 0;
    // A double-click puts all three coordinate charts into auto scaling. A single click restores
    // the mode's manual tops.
    if (event == Ev::LeftDoubleClick)
        for (const GraphRef& g : CoordinateCharts)
            SetChartYScaling(*g.panel, g.control, Scaling::Auto, ManualTop);
    else if (event == Ev::LeftClick)
        ScaleCoordinateChartsTo(FetchPara(&ParaBlock::CalculationMode));
    return 0;
}

int CBF_Graph2D(int, int, Ev event, void*, int, int) {
    return ToggleGreyMode(event, Graph2DHelp);
}

int CBF_Graph3D(int, int, Ev event, void*, int, int) {
    return ToggleGreyMode(event, Graph3DHelp);
}
