// The graph assistant offscreen, fed frames without a sensor: picking a
// recorded point in one view shows it in all three, equal X/Y with another
// INT, RESET, a pick before any point, and TEACH of the picked point.
#include "live/live.h"
#include "params/params.h"
#include "params/teach_table.h"
#include "shell/shell.h"
#include "teach/teach.h"
#include "tool_fixture.h"
#include "ui/teach_ids.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

// One recorded point: the X, Y and INT shown by the teach-record panel's displays.
struct Xyi {
    int x, y, in;
};

int Shown(int control) {
    int value = 0;
    GetCtrlVal(Panels().TeachRecordPanel, control, &value);
    return value;
}

Xyi Displays() {
    return {Shown(TR_X), Shown(TR_Y), Shown(TR_INT)};
}

// Equality and PrintTo let EXPECT_EQ compare and print Xyi values as x/y/int.
bool operator==(Xyi a, Xyi b) {
    return a.x == b.x && a.y == b.y && a.in == b.in;
}

void PrintTo(Xyi v, std::ostream* os) {
    *os << v.x << "/" << v.y << "/" << v.in;
}

// Where the cursor of one view stands.
std::pair<double, double> Cursor(int graph) {
    double x = 0, y = 0;
    // This reads cursor 1 of the given graph on the teach-record panel.
    GetGraphCursor(Panels().TeachRecordPanel, graph, 1, &x, &y);
    return {x, y};
}

class TeachGraph : public ToolFixture {
  protected:
    // Each test starts with calc mode 0, eval mode 1, the teach table tab and the record panel
    // shown. The confirmation is answered Yes before RESET, so the recording starts empty.
    void SetUp() override {
        ToolFixture::SetUp();
        SetCtrlVal(Panels().ParameterPage, PARA_CALCMODE, 0);
        SetCtrlVal(Panels().ParameterPage, PARA_EVALMODE, 1);
        SetActiveTabPage(Panels().MainPanel, MAIN_TAB, TAB_TEACHTABLE);
        ShowChildPanelDisp(Panels().TeachRecordPanel);
        PopupAnswerConfirm(1);
        ASSERT_EQ(UserEvent(Panels().TeachRecordPanel, TR_RESET, Ev::Commit), 0);
    }

    // A frame as a loop would take it in, then its display.
    static void Record(Xyi v) {
        // Starting from the current measurement frame keeps every field but X, Y and INT as it
        // was.
        DataFrame f = LiveData().MeasurementFrame;
        f.X = int16_t(v.x);
        f.Y = int16_t(v.y);
        f.Int = int16_t(v.in);
        // The frame is encoded and taken in as received payload bytes, and SetTP2Data then updates
        // the display, as for a frame from the sensor.
        uint8_t payload[DataFrameBytes];
        EncodeDataFrame(f, payload);
        TakeDataFrame(payload);
        SetTP2Data();
    }

    // The user leaves the cursor of a view, as drawn, near (x, y).
    static void Pick(int graph, double x, double y) {
        // The graphs are refreshed first, so the cursor is placed over the points as drawn.
        RefreshGraphsNow();
        ASSERT_EQ(UserMoveCursor(Panels().TeachRecordPanel, graph, 1, x, y), 0);
    }
};

TEST_F(TeachGraph, APickInOneViewShowsThePointInAllThree) {
    for (Xyi v : {Xyi{1000, 1200, 3000}, {1040, 1180, 3100}, {1080, 1230, 2950}})
        Record(v);
    EXPECT_EQ(Shown(TR_COUNTER), 3);
    EXPECT_EQ(Displays(), (Xyi{1080, 1230, 2950})) << "the last recorded point";
    // The pick at (1039, 3098) in the X/INT view lands nearest 1040/3100, so the second point is
    // shown in every view.
    Pick(TR_XINT, 1039, 3098);
    EXPECT_EQ(Displays(), (Xyi{1040, 1180, 3100}));
    EXPECT_EQ(Cursor(TR_XY), std::make_pair(1040.0, 1180.0));
    EXPECT_EQ(Cursor(TR_XINT), std::make_pair(1040.0, 3100.0));
    EXPECT_EQ(Cursor(TR_YINT), std::make_pair(1180.0, 3100.0));
}

// Two points share X/Y 1000/1200 with INT 3000 and 3100. In the X/Y view the earlier one wins; in
// the INT views, the INT closer to the pick decides.
TEST_F(TeachGraph, EqualXyWithAnotherIntPicksTheEarlierInXyAndEitherElsewhere) {
    for (Xyi v : {Xyi{1000, 1200, 3000}, {1050, 1150, 3050}, {1000, 1200, 3100}})
        Record(v);
    Pick(TR_XY, 1001, 1199);
    EXPECT_EQ(Displays(), (Xyi{1000, 1200, 3000}));
    Pick(TR_YINT, 1200, 3099);
    EXPECT_EQ(Displays(), (Xyi{1000, 1200, 3100}));
    Pick(TR_XINT, 1000, 3001);
    EXPECT_EQ(Displays(), (Xyi{1000, 1200, 3000}));
}

TEST_F(TeachGraph, AfterResetFiveNewFramesArePickedFromIndexZero) {
    Record({500, 500, 500});
    // Answering No keeps the recording; the second RESET, answered Yes, clears the counter to 0.
    PopupAnswerConfirm(0);
    ASSERT_EQ(UserEvent(Panels().TeachRecordPanel, TR_RESET, Ev::Commit), 0);
    EXPECT_EQ(Shown(TR_COUNTER), 1) << "answered No";
    PopupAnswerConfirm(1);
    ASSERT_EQ(UserEvent(Panels().TeachRecordPanel, TR_RESET, Ev::Commit), 0);
    EXPECT_EQ(Shown(TR_COUNTER), 0);
    for (int i = 0; i < 5; ++i)
        Record({1000 + 10 * i, 1100 + 10 * i, 2000 + 10 * i});
    EXPECT_EQ(Shown(TR_COUNTER), 5);
    EXPECT_EQ(RecordedPoints()[0].x, 1000) << "index 0 is the first frame after RESET";
    Pick(TR_XY, 1021, 1119);
    EXPECT_EQ(Displays(), (Xyi{1020, 1120, 2020}));
    // The pick at (480, 480) lands on the nearest new point, not the cleared 500/500.
    Pick(TR_XY, 480, 480);
    EXPECT_EQ(Displays(), (Xyi{1000, 1100, 2000})) << "the dot from before RESET is gone";
}

TEST_F(TeachGraph, WithNoPointRecordedAPickSelectsNothing) {
    SetCtrlVal(Panels().TeachRecordPanel, TR_X, 7);
    SetCtrlVal(Panels().TeachRecordPanel, TR_Y, 8);
    SetCtrlVal(Panels().TeachRecordPanel, TR_INT, 9);
    // Point 0 is filled by hand while the counter is 0. The displays keep 7/8/9, so only counted
    // points can be picked.
    RecordedPoints()[0] = {111, 222, 333};
    Pick(TR_XY, 111, 222);
    EXPECT_EQ(Displays(), (Xyi{7, 8, 9}));
}

TEST_F(TeachGraph, TeachIn3DWritesThePickedPointIntoColumnsOneToThree) {
    // Calc mode 2 is chosen, with table row 4, no auto increment and DATA_DP set to 1, before the
    // first point is picked and taught.
    SetCtrlVal(Panels().ParameterPage, PARA_CALCMODE, 2);
    SetCtrlVal(Panels().TeachTablePage, TT_NO, 4);
    SetCtrlVal(Panels().TeachTablePage, TT_AUTOINC, 0);
    SetCtrlVal(Panels().DataPanel, DATA_DP, 1);
    for (Xyi v : {Xyi{1000, 1200, 3000}, {1040, 1180, 3100}})
        Record(v);
    Pick(TR_XY, 1000, 1200);
    // CircleExtent is cleared before TEACH, so the checks below show it was computed again.
    LiveData().CircleExtent = {};
    ASSERT_EQ(UserEvent(Panels().TeachRecordPanel, TR_TEACH, Ev::Commit), 0);
    std::vector<int> row;
    GetTableCellRangeVals(Panels().TeachTablePage, TT_TABLE, {5, 1, 1, 6}, &row);
    EXPECT_EQ(row, (std::vector<int>{1000, 1200, 3000, 200, 0, 1}));
    // The taught INT lands in cell 2 of row 4 of the working set's TeachTable.
    EXPECT_EQ(WorkingSet().TeachTable[4].cell[2], 3000) << "the grid reaches TeachTable";
    const Extent& circles = LiveData().CircleExtent;
    EXPECT_GE(circles.maxX, 1000 + 200) << "the circles were drawn anew with the taught row";
    EXPECT_GE(circles.maxInt, 3000 + 200);
}

TEST_F(TeachGraph, TheDetectedRowIsHighlightedWhileRecording) {
    // The measurement frame's Color is set to 255 first, so the frame with Color 3 is a change.
    // The highlight is checked on cell (4, 1) and reverts to white with the next frame of Color
    // 255.
    LiveData().MeasurementFrame.Color = 255;
    DataFrame f = LiveData().MeasurementFrame;
    f.Color = 3;
    uint8_t payload[DataFrameBytes];
    EncodeDataFrame(f, payload);
    TakeDataFrame(payload);
    SetTP2Data();
    EXPECT_EQ(GetTableCellBackColor(Panels().TeachTablePage, TT_TABLE, 4, 1), 0x90C0FF);
    f.Color = 255;
    EncodeDataFrame(f, payload);
    TakeDataFrame(payload);
    SetTP2Data();
    EXPECT_EQ(GetTableCellBackColor(Panels().TeachTablePage, TT_TABLE, 4, 1), 0xFFFFFF);
}

} // namespace
