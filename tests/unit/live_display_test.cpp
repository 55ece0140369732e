// The live displays and graphs of one data frame, offscreen: LEDs, colour
// patch, live copies, raw spread, TEACH TABLE highlight, grey-mode circles,
// axes and cursors, display pages by mode, LED TRIG, chart scaling,
// GraphPanel, big displays and help texts.
#include "core/row_colors.h"
#include "live/live.h"
#include "params/params.h"
#include "params/teach_edit.h"
#include "shell/shell.h"
#include "tool_fixture.h"
#include "ui/ids.h"

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// Background and plot colours the tests compare against: Highlight marks the detected teach-table
// row, White and LightGrey are backgrounds that rows go back to, and Grey is the circle colour in
// grey mode.
constexpr int Highlight = 0x90C0FF;
constexpr int White = 0xFFFFFF;
constexpr int LightGrey = 0xE0E0E0;
constexpr int Grey = 0xC0C0C0;

// A frame taken in as a loop would take it.
void Take(const DataFrame& f) {
    // Encodes the frame into the 42-byte wire form and hands that to TakeDataFrame, so it goes
    // through the same decoding as a received frame.
    uint8_t payload[42];
    EncodeDataFrame(f, payload);
    TakeDataFrame(payload);
}

// Takes the frame, then redraws the measurement displays from it. Tests that only need the stored
// frame call Take alone.
void ShowFrame(const DataFrame& f) {
    Take(f);
    ShowMeasurementFrame();
}

class LiveDisplay : public ToolFixture {
  protected:
    void SetUp() override {
        ToolFixture::SetUp();
        // Eval mode 1 and calc mode 0 are written to the parameter page before GetPanelValues, and
        // every teach row is cleared, so each test starts from the same modes and an empty table,
        // whatever the previous test left.
        for (auto [id, value] : {std::pair{PARA_EVALMODE, 1}, {PARA_CALCMODE, 0}})
            SetCtrlVal(Panels().ParameterPage, id, value);
        for (TeachRow& row : WorkingSet().TeachTable)
            row = {};
        GetPanelValues();
        // Grey mode is switched off before InitGraphs, so the circles are built in their row
        // colours. The circle tests show that InitGraphs draws from both the teach table and grey
        // mode.
        LiveData().CircleGreyMode = 0;
        ShowChildPanelDisp(Panels().DataPanel);
        InitGraphs();
    }
};

// One LED case: the eval mode, the Color word of the frame, and the five LEDs expected afterwards.
struct LedCase {
    int evalMode;
    int16_t color;
    unsigned lit; // bit 0 = OUT0
};

class OutputLedsShown : public LiveDisplay, public ::testing::WithParamInterface<LedCase> {};

TEST_P(OutputLedsShown, FollowColorInCol5AndThdRgbOnly) {
    const LedCase& c = GetParam();
    // OUT2 alone is switched on first, so a mode that leaves the LEDs untouched reads back as
    // 0x04.
    for (int bit = 0; bit < 5; ++bit)
        SetCtrlVal(Panels().DataPanel, DATA_OUT0 + bit, bit == 2 ? 1 : 0);
    // The eval mode is written straight into the parameter record, not onto the panel.
    WorkingSet().ParameterRecord.EvaluationMode = uint16_t(c.evalMode);
    DataFrame f{};
    f.Color = c.color;
    ShowFrame(f);
    // Each LED is checked against its bit of lit. Eval mode 3 with Color 3 lights OUT0 and OUT1,
    // Color 255 lights all five, and eval mode 4 with Color 20 (0x14) lights OUT2 and OUT4.
    for (int bit = 0; bit < 5; ++bit)
        EXPECT_EQ(Shown(Panels().DataPanel, DATA_OUT0 + bit), int(c.lit >> bit & 1u))
            << "bit " << bit;
}

// BEST HIT leaves the LEDs as they were (OUT2 on).
INSTANTIATE_TEST_SUITE_P(Modes, OutputLedsShown,
                         ::testing::Values(LedCase{3, 3, 0x03}, LedCase{3, 255, 0x1F},
                                           LedCase{4, 20, 0x14}, LedCase{1, 3, 0x04},
                                           LedCase{1, 255, 0x04}));

// One frame with distinct values is checked on every control and live copy that shows any of them.
TEST_F(LiveDisplay, AFrameReachesEveryDisplayAndItsLiveCopies) {
    DataFrame f{};
    f.Red = 4095;
    f.Blue = 2048;
    f.X = 11;
    f.Group = 7;
    f.Color = 9;
    f.Trigger = 1;
    f.Temp = 41;
    f.RawRed = 100;
    f.RawGreen = 300;
    f.RawBlue = 200;
    f.ExtremesA[1] = 12;
    f.ExtremesB[2] = 3999;
    f.DoubleParaSet = 1;
    ShowFrame(f);
    // Red 4095 and Blue 2048 with green at zero give 0xFF0080, which is both stored and used as
    // the patch background. The raw spread is the largest raw channel minus the smallest: 300 -
    // 100 = 200.
    EXPECT_EQ(LiveData().MeasuredColor, 0xFF0080);
    EXPECT_EQ(GetCtrlBackColor(Panels().DataPanel, DATA_PATCH), 0xFF0080);
    EXPECT_EQ(LiveData().RawDelta, 200);
    // A control to check: a pointer to its panel handle in Panels(), the control id, and the value
    // it should show.
    struct Place {
        const int* panel;
        int id, value;
    };
    // ExtremesA[1] shows as the minimum green and ExtremesB[2] as the maximum blue. Colour and
    // group each also appear as BIG_VALUE on their own big panel.
    for (Place p : {Place{&Panels().DataPanel, DATA_RED, 4095},
                    {&Panels().DataRgbPage, RGB_BLUE, 2048},
                    {&Panels().DataXyIntPage, XYI_RED, 4095},
                    {&Panels().Data2DPage, G2D_BLUE, 2048},
                    {&Panels().DataPanel, DATA_X, 11},
                    {&Panels().DataPanel, DATA_COLNO, 9},
                    {&Panels().DataPanel, DATA_GROUP, 7},
                    {&Panels().DataPanel, DATA_LEDTRIG, 1},
                    {&Panels().DataPanel, DATA_DP, 1},
                    {&Panels().DataRgbPage, RGB_MINGREEN, 12},
                    {&Panels().DataRgbPage, RGB_MAXBLUE, 3999},
                    {&Panels().DoubleParaPanel, DP_RED2, 4095},
                    {&Panels().DoubleParaPanel, DP_DPSET, 1},
                    {&Panels().TableAttributesPage, TA_TEMP, 41},
                    {&Panels().ColBigPanel, BIG_VALUE, 9},
                    {&Panels().GroupBigPanel, BIG_VALUE, 7},
                    {&Panels().TeachMeanPanel, TM_BLUE, 2048},
                    {&Panels().CalibrationPage, CAL_RAWGREEN, 300},
                    {&Panels().CalibrationPage, CAL_BARBLUE, 200},
                    {&Panels().CalibrationPage, CAL_RAWDELTA, 200}})
        EXPECT_EQ(Shown(*p.panel, p.id), p.value) << "control " << p.id;
    // The history stores red, green and blue in turn in rgb, and one X per frame in x. After this
    // frame its blue is at the newest rgb slot, 299, and its X at x[99].
    EXPECT_EQ(LiveData().GraphHistory.rgb[299], 2048);
    EXPECT_EQ(LiveData().GraphHistory.x[99], 11);
}

// One highlight move: the Color of two frames in turn, and what the teach-table grid should show
// after the second.
struct MoveCase {
    int16_t from, to;
    int plainRow;  // grid row that loses the highlight, 0 for none
    int plainBack; // its background afterwards
    int litRow;    // grid row highlighted afterwards, 0 for none
};

class Highlighting : public LiveDisplay, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(Highlighting, MovesWithTheDetectedRowAndRecoloursGreyCircles) {
    const MoveCase& c = GetParam();
    // Grey mode is set and the graphs rebuilt, so all circles start grey. The test then checks
    // that only the detected row's circles take their colour.
    LiveData().CircleGreyMode = 1;
    InitGraphs();
    DataFrame f{};
    f.Color = c.from;
    ShowFrame(f);
    // Grid rows are Color + 1: Color 2 then 5 unhighlights row 3 and highlights row 6. Color 255
    // has no row, so moving to it leaves nothing lit, and moving from it leaves nothing to
    // restore.
    f.Color = c.to;
    ShowFrame(f);
    // PreviousColor holds the Color of the frame before the latest one.
    EXPECT_EQ(LiveData().PreviousColor, c.from);
    // The background a row returns to depends on the row: row 3 goes back to White, row 41 to
    // LightGrey.
    if (c.plainRow) {
        EXPECT_EQ(GetTableCellBackColor(Panels().TeachTablePage, TT_TABLE, c.plainRow, 1),
                  c.plainBack);
    }
    // Columns 1 and 6 of all 64 rows are checked, so exactly one row, or none, carries the
    // Highlight colour.
    for (int row = 1; row <= 64; ++row) {
        for (int col : {1, 6}) {
            int back = GetTableCellBackColor(Panels().TeachTablePage, TT_TABLE, row, col);
            EXPECT_EQ(back == Highlight, row == c.litRow) << row;
        }
    }
    // Each teach row has four circles. For g 0 to 2 they sit on graph G3D_XY + g of the 3D page;
    // for g 3 on the 2D page's X/Y graph. Handles are indexed by row - 1.
    auto circleColor = [](int row, int g) {
        const int* page = g < 3 ? &Panels().Data3DPage : &Panels().Data2DPage;
        int graph = g < 3 ? G3D_XY + g : G2D_XY;
        return GetPlotColor(*page, graph, LiveData().CircleHandles[row][g]);
    };
    // The row that lost the highlight turns back to Grey on all four graphs, and the newly lit row
    // takes its colour from RowColors.
    for (int g = 0; g < 4; ++g) {
        if (c.plainRow) {
            EXPECT_EQ(circleColor(c.plainRow - 1, g), Grey);
        }
        if (c.litRow) {
            EXPECT_EQ(circleColor(c.litRow - 1, g),
                      int(RowColoring().RowColors[size_t(c.litRow - 1)]));
        }
    }
}

// Color 7 twice keeps row 8 lit, the case where the highlight stays put.
INSTANTIATE_TEST_SUITE_P(Rows, Highlighting,
                         ::testing::Values(MoveCase{2, 5, 3, White, 6},
                                           MoveCase{40, 255, 41, LightGrey, 0},
                                           MoveCase{255, 0, 0, 0, 1}, MoveCase{7, 7, 0, 0, 8}));

// InitGraphs builds one circle plot per teach row, 64 on each plane graph, in either grey mode.
// Only the colour changes, and it is checked at the first, a middle and the last row.
TEST_F(LiveDisplay, CirclesTakeTheirRowColoursUnlessGrey) {
    for (int16_t grey : {0, 1}) {
        LiveData().CircleGreyMode = grey;
        InitGraphs();
        EXPECT_EQ(GetNumGraphPlots(Panels().Data3DPage, G3D_XINT), 64);
        EXPECT_EQ(GetNumGraphPlots(Panels().Data2DPage, G2D_XY), 64);
        for (int row : {0, 17, 63})
            EXPECT_EQ(GetPlotColor(Panels().Data2DPage, G2D_XY, LiveData().CircleHandles[row][3]),
                      grey ? Grey : int(RowColoring().RowColors[size_t(row)]));
    }
}

// SetUp leaves grey mode at 0, so the first double click turns it on and the second turns it off
// again. The callback returns 0 both times.
TEST_F(LiveDisplay, DoubleClickOnAPlaneGraphTogglesGreyMode) {
    for (int16_t expected : {1, 0}) {
        EXPECT_EQ(CBF_Graph3D(Panels().Data3DPage, G3D_XY, Ev::LeftDoubleClick, nullptr, 0, 0), 0);
        EXPECT_EQ(LiveData().CircleGreyMode, expected);
    }
}

// One axis case: the calc mode, the cells written to teach row 4, the measured X, Y and INT, the
// graph to read, and its expected manual X and Y ranges.
struct AxisCase {
    const char* name;
    uint16_t calcMode;
    std::array<uint16_t, 6> row;
    int16_t x, y, in;
    int graph; // on the 2D or 3D page by mode
    double xMin, xMax, yMin, yMax;
};

class Axes : public LiveDisplay, public ::testing::WithParamInterface<AxisCase> {};

TEST_P(Axes, CentreOnTheCirclesAndTheMeasurementWithTheCursorOnIt) {
    const AxisCase& c = GetParam();
    SetCtrlVal(Panels().ParameterPage, PARA_CALCMODE, c.calcMode);
    // Only row 4 is filled; the others stay empty from SetUp. InitGraphs runs after the copy so
    // that row's circle is part of the graphs.
    std::copy(c.row.begin(), c.row.end(), WorkingSet().TeachTable[4].cell);
    InitGraphs();
    DataFrame f{};
    f.X = c.x;
    f.Y = c.y;
    f.Int = c.in;
    ShowFrame(f);
    // Is3D picks the page, which must match the graph named in the case.
    int page = Is3D(c.calcMode) ? Panels().Data3DPage : Panels().Data2DPage;
    Scaling mode{};
    double min = 0, max = 0;
    // The circle extent is widened to the measurement, made square on its larger span and padded
    // by 25 on each side. In one_row, X 900..1100 widened to 1500 spans 600 and Y 1100..1300 spans
    // 200, so both axes become 1200 ± 325, giving 875..1525.
    GetAxisScaling(page, c.graph, Axis::X, &mode, &min, &max);
    EXPECT_EQ(mode, Scaling::Manual);
    EXPECT_EQ(min, c.xMin);
    EXPECT_EQ(max, c.xMax);
    GetAxisScaling(page, c.graph, Axis::Y, &mode, &min, &max);
    EXPECT_EQ(min, c.yMin);
    EXPECT_EQ(max, c.yMax);
    double cx = 0, cy = 0;
    // Cursor 1 sits on the measurement in the graph's own coordinates: X and Y on G2D_XY, X and
    // INT on G3D_XINT, Y and INT on G3D_YINT.
    GetGraphCursor(page, c.graph, 1, &cx, &cy);
    EXPECT_EQ(cx, c.graph == G3D_YINT ? c.y : c.x);
    EXPECT_EQ(cy, c.graph == G3D_XINT || c.graph == G3D_YINT ? c.in : c.y);
}

// Names each instance after its case, so a failure reads as empty_2d and so on.
std::string AxisName(const ::testing::TestParamInfo<AxisCase>& p) {
    return p.param.name;
}

// In x_int_3d, X spans 200 and INT 1900..2300 spans 400, so both pad to 450 around 1000 and 2100.
// In y_int_3d, Y 1100..1300 and INT 1900..2100 already hold the measurement and pad to 250:
// 1075..1325 and 1875..2125.
INSTANTIATE_TEST_SUITE_P(
    Tables, Axes,
    ::testing::Values(AxisCase{"empty_2d", 0, {}, 500, 600, 0, G2D_XY, -25, 10025, -25, 10025},
                      AxisCase{"one_row_2d",
                               0,
                               {1000, 1200, 100, 0, 0, 0},
                               1500,
                               1100,
                               0,
                               G2D_XY,
                               875,
                               1525,
                               875,
                               1525},
                      // 3D: X 900..1100 and INT 1900..2100 widened to the measurement.
                      AxisCase{"x_int_3d",
                               2,
                               {1000, 1200, 2000, 100, 0, 0},
                               1000,
                               1200,
                               2300,
                               G3D_XINT,
                               775,
                               1225,
                               1875,
                               2325},
                      AxisCase{"y_int_3d",
                               2,
                               {1000, 1200, 2000, 100, 0, 0},
                               1000,
                               1200,
                               2000,
                               G3D_YINT,
                               1075,
                               1325,
                               1875,
                               2125}),
    AxisName);

// With calc mode 1 an INT of 1500 puts the intensity cursor at 1200; with calc mode 0 it stays at
// 1500. The cursor's Y is 50 in both.
TEST_F(LiveDisplay, IntensityCursorStopsAt1200InSiM2D) {
    for (auto [mode, expected] : {std::pair{1, 1200.0}, {0, 1500.0}}) {
        SetCtrlVal(Panels().ParameterPage, PARA_CALCMODE, mode);
        DataFrame f{};
        f.Int = 1500;
        ShowFrame(f);
        double x = 0, y = 0;
        GetGraphCursor(Panels().Data2DPage, G2D_INT, 1, &x, &y);
        EXPECT_EQ(x, expected);
        EXPECT_EQ(y, 50);
    }
}

// One page case: the eval and calc mode, the tab active before SetTabVis, which of the four tab
// pages should be visible, and the active tab afterwards.
struct TabCase {
    int evalMode, calcMode, activeBefore;
    std::array<bool, 4> visible;
    int activeAfter;
};

class DisplayPages : public LiveDisplay, public ::testing::WithParamInterface<TabCase> {};

TEST_P(DisplayPages, FitTheModes) {
    const TabCase& c = GetParam();
    // All four pages are made visible first, so each case starts from the same tab state.
    for (int page = 0; page < 4; ++page)
        SetTabPageVisible(Panels().DataPanel, DATA_TAB, page, true);
    SetActiveTabPage(Panels().DataPanel, DATA_TAB, c.activeBefore);
    SetCtrlVal(Panels().ParameterPage, PARA_EVALMODE, c.evalMode);
    SetCtrlVal(Panels().ParameterPage, PARA_CALCMODE, c.calcMode);
    // In these cases eval mode 4 leaves only page 0. Otherwise page 2 shows for calc modes 0 and
    // 1, and page 3 for calc modes 2 and 3. An active page that becomes hidden moves to the other
    // one, 2 to 3 or 3 to 2; a visible active page stays.
    SetTabVis();
    for (int page = 0; page < 4; ++page)
        EXPECT_EQ(GetTabPageVisible(Panels().DataPanel, DATA_TAB, page), c.visible[size_t(page)])
            << page;
    EXPECT_EQ(GetActiveTabPage(Panels().DataPanel, DATA_TAB), c.activeAfter);
    // The X, Y, INT and DP readouts show only for eval modes up to 3.
    for (int id : {DATA_X, DATA_Y, DATA_INT, DATA_DP})
        EXPECT_EQ(GetCtrlVisible(Panels().DataPanel, id), c.evalMode <= 3) << id;
}

INSTANTIATE_TEST_SUITE_P(Modes, DisplayPages,
                         ::testing::Values(TabCase{4, 2, 0, {true, false, false, false}, 0},
                                           TabCase{1, 2, 2, {true, true, false, true}, 3},
                                           TabCase{1, 3, 3, {true, true, false, true}, 3},
                                           TabCase{1, 0, 3, {true, true, true, false}, 2},
                                           TabCase{3, 1, 1, {true, true, true, false}, 1},
                                           TabCase{1, 2, 0, {true, true, false, true}, 0}));

TEST_F(LiveDisplay, LedTrigShowsWhileTriggerOrExternTeachIsSet) {
    struct Case {
        int trigger, exTeach;
        bool visible;
    } cases[] = {{0, 0, false}, {1, 0, true}, {0, 1, true}, {1, 2, true}};
    // The LED shows when either trigger or extern teach is nonzero, including extern teach 2.
    for (const Case& c : cases) {
        SetCtrlVal(Panels().ParameterPage, PARA_EXTEACH, c.exTeach);
        SetCtrlVal(Panels().ParameterPage, PARA_TRIGGER, c.trigger);
        SetLedTrigVis();
        EXPECT_EQ(GetCtrlVisible(Panels().DataPanel, DATA_LEDTRIG), c.visible)
            << c.trigger << " " << c.exTeach;
    }
    // SetUp resets only eval and calc mode on the parameter page, so trigger and extern teach are
    // put back to 0 here for later tests.
    SetCtrlVal(Panels().ParameterPage, PARA_TRIGGER, 0);
    SetCtrlVal(Panels().ParameterPage, PARA_EXTEACH, 0);
}

TEST_F(LiveDisplay, ClicksOnTheCoordinateChartsScaleThem) {
    const int charts[3] = {XYI_XCHART, XYI_YCHART, XYI_INTCHART};
    struct Case {
        int calcMode;
        double tops[3];
    } cases[] = {{1, {10000, 5000, 1200}}, {0, {4096, 4096, 4096}}};
    for (const Case& c : cases) {
        SetCtrlVal(Panels().ParameterPage, PARA_CALCMODE, c.calcMode);
        // A double click on the Y chart switches all three coordinate charts to automatic Y
        // scaling.
        CBF_GraphINT1(Panels().DataXyIntPage, XYI_YCHART, Ev::LeftDoubleClick, nullptr, 0, 0);
        for (int chart : charts) {
            Scaling mode{};
            double min = 0, max = 0;
            GetAxisScaling(Panels().DataXyIntPage, chart, Axis::Y, &mode, &min, &max);
            EXPECT_EQ(mode, Scaling::Auto);
        }
        // A single click returns to manual scaling with tops set by calc mode: 10000, 5000 and
        // 1200 for X, Y and INT in mode 1, and 4096 for all three in mode 0.
        CBF_GraphINT1(Panels().DataXyIntPage, XYI_YCHART, Ev::LeftClick, nullptr, 0, 0);
        for (int i = 0; i < 3; ++i) {
            Scaling mode{};
            double min = 0, max = 0;
            GetAxisScaling(Panels().DataXyIntPage, charts[i], Axis::Y, &mode, &min, &max);
            EXPECT_EQ(mode, Scaling::Manual);
            EXPECT_EQ(max, c.tops[i]);
        }
    }
}

TEST_F(LiveDisplay, GraphPanelShowsTheChosenSignalAndAddsAPointPerFrameToOnePlot) {
    struct Case {
        int ring, shown;
    } cases[] = {{6, 6}, {3, 3}, {0, 0}};
    for (const Case& c : cases) {
        // The GP_SIGNAL value picks which one of the seven GP_GRAPHn controls is visible; the rest
        // are hidden.
        SetCtrlVal(Panels().GraphPanel, GP_SIGNAL, c.ring);
        SetGraphVisible();
        for (int signal = 0; signal < 7; ++signal)
            EXPECT_EQ(GetCtrlVisible(Panels().GraphPanel, GP_GRAPH0 + signal), signal == c.shown);
    }
    DataFrame f{};
    f.Temp = 33;
    // The frame is only taken, not shown. The three SetPanelGraphData calls add three points drawn
    // from it, and GP_TEMP reads its 33.
    Take(f);
    InitPanelGraph();
    for (int frame = 0; frame < 3; ++frame)
        SetPanelGraphData();
    EXPECT_EQ(GetNumGraphPlots(Panels().GraphPanel, GP_GRAPH6), 1);
    EXPECT_EQ(GetGraphPointCount(Panels().GraphPanel, GP_GRAPH6), 3);
    EXPECT_EQ(Shown(Panels().GraphPanel, GP_TEMP), 33);
    // A second InitPanelGraph replaces the plot instead of adding one: there is still one plot,
    // now empty.
    InitPanelGraph();
    EXPECT_EQ(GetNumGraphPlots(Panels().GraphPanel, GP_GRAPH6), 1);
    EXPECT_EQ(GetGraphPointCount(Panels().GraphPanel, GP_GRAPH6), 0) << "a fresh plot";
}

// Negative frame values (a cold sensor's temperature, say) are drawn as the
// unsigned numbers they are on the wire.
TEST_F(LiveDisplay, GraphPanelDrawsEverySignalInItsColourAsUnsignedValues) {
    // Each signal's field in DataFrame and the plot colour expected on graph GP_GRAPH0 + index.
    // Red and X share a colour, Green and Y share another, Int and Temp share a third.
    const struct {
        int16_t DataFrame::*field;
        int color;
    } traces[] = {
        {&DataFrame::Red, 0xFF0000},  {&DataFrame::Green, 0x00FF00}, {&DataFrame::Blue, 0x0000FF},
        {&DataFrame::X, 0xFF0000},    {&DataFrame::Y, 0x00FF00},     {&DataFrame::Int, 0x008080},
        {&DataFrame::Temp, 0x008080},
    };
    DataFrame frames[2]{};
    // Odd signals get negative values and even ones positive, differing by frame. Green is -10
    // then -11, read back as 65526 and 65525; Blue is 200 then 201.
    for (int f = 0; f < 2; ++f)
        for (int s = 0; s < 7; ++s)
            frames[f].*traces[s].field = int16_t(s % 2 ? -(s * 10 + f) : 100 * s + f);
    Take(frames[0]);
    InitPanelGraph();
    for (const DataFrame& frame : frames) {
        Take(frame);
        SetPanelGraphData();
    }
    // Each graph must hold exactly one plot, in its colour, with both frames' values in order.
    for (int s = 0; s < 7; ++s) {
        std::vector<double> values;
        for (const DataFrame& frame : frames)
            values.push_back(uint16_t(frame.*traces[s].field));
        EXPECT_EQ(GraphPlots(Panels().GraphPanel, GP_GRAPH0 + s),
                  (std::vector<PlotSeen>{{traces[s].color, values}}))
            << "signal " << s;
    }
}

// Finds the top-level Qt window whose title equals the panel's title, or nullptr if none has it;
// the first match wins.
QWidget* WindowOf(int panel) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->windowTitle().toStdString() == GetPanelTitle(panel))
            return w;
    return nullptr;
}

// A right click by mouse on the background or on the big number hides the
// big display, as does closing its window.
TEST_F(LiveDisplay, BigDisplaysOpenByDoubleClickAndHideByRightClick) {
    for (auto [display, big] :
         {std::pair{DATA_COLNO, &Panels().ColBigPanel}, {DATA_GROUP, &Panels().GroupBigPanel}}) {
        SetCtrlVisible(Panels().DataPanel, display, true);
        // Each round reopens the big display by double click, then hides it a different way: round
        // 0 right-clicks the window background near its corner, round 1 right-clicks the child
        // widget at the centre, and round 2 closes the window.
        for (int round = 0; round < 3; ++round) {
            ASSERT_EQ(UserEvent(Panels().DataPanel, display, Ev::LeftDoubleClick), 0);
            EXPECT_TRUE(IsPanelVisible(*big));
            QWidget* window = WindowOf(*big);
            // The ASSERT ends the test before a null window could be clicked.
            ASSERT_NE(window, nullptr);
            QPoint middle = window->rect().center();
            if (round == 0)
                QTest::mouseClick(window, Qt::RightButton, {}, QPoint(4, 4));
            else if (round == 1)
                QTest::mouseClick(window->childAt(middle), Qt::RightButton);
            else
                window->close();
            EXPECT_FALSE(IsPanelVisible(*big)) << "round " << round;
        }
    }
}

TEST_F(LiveDisplay, RightClicksAnswerWithTheHelpTexts) {
    struct Case {
        const int* panel;
        int id;
        std::string text;
    } cases[] = {
        {&Panels().DataPanel, DATA_RED,
         "Displays the current color intensity of RED,GREEN and BLUE. "},
        {&Panels().DataPanel, DATA_X,
         "Displays the red content of the color currently arriving at the "
         "receiver."},
        {&Panels().DataPanel, DATA_Y,
         "Displays the green content of the color currently arriving at the "
         "receiver. "},
        {&Panels().DataPanel, DATA_INT,
         "Displays the intensity of the color currently arriving at the "
         "receiver. "},
        {&Panels().DataPanel, DATA_TAB, "Select TAB-window."},
        {&Panels().DataPanel, DATA_SHOWGRAPH, "Switch to a graphical display for each signal."},
        {&Panels().DataRgbPage, RGB_CHART,
         "Displays RED, GREEN, BLUE. \nLeft double click starts "
         "zooming. \nLeft click stops zooming."},
        {&Panels().DataXyIntPage, XYI_XCHART,
         "Displays intensity INT. \nLeft double click starts "
         "zooming. \nLeft click stops zooming."},
        {&Panels().GraphPanel, GP_CLOSE, "Close PANEL and return to MAIN PANEL. "},
        {&Panels().GraphPanel, GP_SIGNAL, "Select Signal to be displayed in the graph. "},
        {&Panels().GraphPanel, GP_GRAPH4, "Displays the signals selected with SIGNAL. "},
    };
    // The RGB tab is made active first. The XY/INT chart case switches to its own tab, and the
    // GraphPanel cases show that panel before their click.
    SetActiveTabPage(Panels().DataPanel, DATA_TAB, DATATAB_RGB);
    for (const Case& c : cases) {
        // The popup log is cleared each time, so the check sees only the one popup this click
        // raised. That popup is titled INFO! and must match the text exactly, trailing spaces and
        // line breaks included.
        PopupLogClear();
        if (*c.panel == Panels().GraphPanel)
            ShowChildPanelDisp(Panels().GraphPanel);
        if (*c.panel == Panels().DataXyIntPage)
            SetActiveTabPage(Panels().DataPanel, DATA_TAB, DATATAB_XYINT);
        SetCtrlVisible(*c.panel, c.id, true);
        ASSERT_EQ(UserEvent(*c.panel, c.id, Ev::RightClick), 0) << c.id;
        ASSERT_EQ(PopupLog().size(), 1u) << c.id;
        EXPECT_EQ(PopupLog()[0].title, "INFO!");
        EXPECT_EQ(PopupLog()[0].text, c.text);
    }
    // Back on the data panel, the Color number's help is only checked for containing the
    // failure-condition sentence.
    ShowChildPanelDisp(Panels().DataPanel);
    PopupLogClear();
    UserEvent(Panels().DataPanel, DATA_COLNO, Ev::RightClick);
    ASSERT_EQ(PopupLog().size(), 1u);
    EXPECT_NE(PopupLog()[0].text.find("Failure condition is 255."), std::string::npos);
}

TEST_F(LiveDisplay, RightDoubleClickOnTheSensorLineEmptiesTheStatusBox) {
    // The status box holds text beforehand, so emptying it shows.
    SetCtrlVal(Panels().ConnectionPage, CONN_STATUSBOX, std::string("old news\n"));
    UserEvent(Panels().DataPanel, DATA_SENSORLINE, Ev::RightDoubleClick);
    EXPECT_EQ(StatusBoxText(), "");
}

} // namespace
