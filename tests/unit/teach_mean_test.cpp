// The mean-value assistant offscreen, driven through its buttons: means and
// largest deviations in 2D and 3D, the tolerance choices, MIN DIST, the 100
// row limit, UNDO at 0, auto increment at the last rows, the reset question,
// hand edits, and the labels by mode.
#include "live/live.h"
#include "params/params.h"
#include "params/teach_table.h"
#include "shell/shell.h"
#include "teach/teach.h"
#include "tool_fixture.h"
#include "ui/teach_ids.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

namespace {

using Row = std::array<int, 6>;

// One captured point: x, y and intensity. Capture puts these into X, Y and INT, and puts each into
// its colour channel plus 1000.
struct Xyi {
    int x, y, in;
};

// Reads columns 1 to 6 of one grid row. The rect is top, left, height, width, so {row, 1, 1, 6}
// covers that row alone. Any cells the call does not return stay 0 because r is value-initialised.
Row TableRow(int panel, int control, int row) {
    std::vector<int> cells;
    GetTableCellRangeVals(panel, control, {row, 1, 1, 6}, &cells);
    Row r{};
    std::copy(cells.begin(), cells.end(), r.begin());
    return r;
}

// Writes a whole teach grid row. Grid row n holds teach number n - 1, as the checks of TT_NO 9
// against grid row 10 and TeachTable[9] show.
void SetTeachRow(int gridRow, const Row& row) {
    SetTableCellRangeVals(Panels().TeachTablePage, TT_TABLE, {gridRow, 1, 1, 6},
                          std::vector<int>(row.begin(), row.end()));
}

class TeachMean : public ToolFixture {
  protected:
    // Each test starts on the teach table tab with the mean panel shown. All 64 teach rows are
    // zeroed, auto increment is off, the modes are BEST HIT and 2D, and the capture table has been
    // reset.
    void SetUp() override {
        ToolFixture::SetUp();
        SetActiveTabPage(Panels().MainPanel, MAIN_TAB, TAB_TEACHTABLE);
        ShowChildPanelDisp(Panels().TeachMeanPanel);
        // 384 zero ints, one per cell of the 64 by 6 grid.
        SetTableCellRangeVals(Panels().TeachTablePage, TT_TABLE, {1, 1, 64, 6},
                              std::vector<int>(64 * 6));
        SetCtrlVal(Panels().TeachTablePage, TT_AUTOINC, 0);
        Modes(1, 0);
        // RESET TABLE asks first. This queued yes lets the reset go through, and the assert
        // requires the button to take the event.
        PopupAnswerConfirm(1);
        ASSERT_EQ(Press(TM_RESETTABLE), 0);
    }

    // InitTeachPanel runs after both controls are set, so the mean panel picks up the labels,
    // visibility and dimming for that pair of modes. The label test depends on this.
    void Modes(int eval, int calc) {
        SetCtrlVal(Panels().ParameterPage, PARA_EVALMODE, eval);
        SetCtrlVal(Panels().ParameterPage, PARA_CALCMODE, calc);
        InitTeachPanel();
    }

    // Returns the UserEvent result: 0 when the button took the Commit, -1 when it refused, as a
    // dimmed or hidden control does.
    static int Press(int button) { return UserEvent(Panels().TeachMeanPanel, button, Ev::Commit); }

    // The GO loop's latest frame, then CAPTURE.
    static void Capture(Xyi v, int dp = 0) {
        // Red, green and blue are offset by 1000 from X, Y and INT, so the red column of the mean
        // row can be checked apart from X. All test values fit in int16_t.
        DataFrame& f = LiveData().MeasurementFrame;
        f.Red = int16_t(v.x + 1000);
        f.Green = int16_t(v.y + 1000);
        f.Blue = int16_t(v.in + 1000);
        f.X = int16_t(v.x);
        f.Y = int16_t(v.y);
        f.Int = int16_t(v.in);
        f.DoubleParaSet = int16_t(dp);
        ASSERT_EQ(Press(TM_CAPTURE), 0);
    }

    // CTO is the colour (X/Y) tolerance and ITO the intensity tolerance; each has a choice ring
    // and a value.
    static void Choose(int ctoChoice, int ctoValue, int itoChoice, int itoValue) {
        SetCtrlVal(Panels().TeachMeanPanel, TM_CTOWITH, ctoChoice);
        SetCtrlVal(Panels().TeachMeanPanel, TM_VALUECTO, ctoValue);
        SetCtrlVal(Panels().TeachMeanPanel, TM_ITOWITH, itoChoice);
        SetCtrlVal(Panels().TeachMeanPanel, TM_VALUEITO, itoValue);
    }
};

struct MeanCase {
    const char* name;
    int eval, calc; // EVALUATION MODE 1 BEST HIT, 2 MIN DIST; CALCULATION MODE 0 2D, 2 3D
    std::vector<Xyi> frames;
    int ctoChoice, ctoValue, itoChoice, itoValue;
    Xyi means;
    int maxXy, maxInt;
    Row taught; // teach row 9 held 1, 2, 77, 4, 88, 6; the frames carry DP 1
};

class TeachMeanCases : public TeachMean, public ::testing::WithParamInterface<MeanCase> {};

// Sets the case's modes and choices, captures each frame with DP 1, then checks the counter, the
// mean row and the largest deviations. It then teaches into number 9 over a row preset to 1, 2,
// 77, 4, 88, 6 and checks that row, its TeachTable copy and the row after.
TEST_P(TeachMeanCases, MeansSpreadAndTolerancesReachTheTeachRow) {
    const MeanCase& c = GetParam();
    Modes(c.eval, c.calc);
    Choose(c.ctoChoice, c.ctoValue, c.itoChoice, c.itoValue);
    for (Xyi frame : c.frames)
        Capture(frame, 1);
    EXPECT_EQ(Shown(Panels().TeachMeanPanel, TM_COUNTER), int(c.frames.size()));
    // Mean row columns 4 to 6 hold X, Y and INT; column 1 holds red.
    Row mean = TableRow(Panels().TeachMeanPanel, TM_MEAN, 1);
    EXPECT_EQ(mean[3], c.means.x);
    EXPECT_EQ(mean[4], c.means.y);
    EXPECT_EQ(mean[5], c.means.in);
    EXPECT_EQ(mean[0], c.means.x + 1000) << "red";
    EXPECT_EQ(Shown(Panels().TeachMeanPanel, TM_MAXDXY), c.maxXy);
    EXPECT_EQ(Shown(Panels().TeachMeanPanel, TM_MAXDINT), c.maxInt);
    // The presets 77 and 88 sit in the tolerance cells, so a choice that keeps a cell shows up as
    // an unchanged number.
    SetTeachRow(10, {1, 2, 77, 4, 88, 6});
    SetCtrlVal(Panels().TeachTablePage, TT_NO, 9);
    ASSERT_EQ(Press(TM_TEACH), 0);
    EXPECT_EQ(TableRow(Panels().TeachTablePage, TT_TABLE, 10), c.taught);
    EXPECT_EQ(WorkingSet().TeachTable[9].cell[0], c.means.x) << "the grid reaches TeachTable";
    EXPECT_EQ(TableRow(Panels().TeachTablePage, TT_TABLE, 11), Row{}) << "other rows untouched";
}

// Means truncate: x is (100+104)/2 = 102, y is (100+103)/2 = 101.5, which gives 101, and INT is
// 505. Each INT is 5 from the mean.
const std::vector<Xyi> TwoFrames = {{100, 100, 500}, {104, 103, 510}};

// The taught row in 2D is X, Y, colour tolerance, INT, intensity tolerance, DP. In 3D it is X, Y,
// INT, tolerance, column 5 as it was, DP. Choice 1 writes the largest deviation, choice 2 adds the
// value to it (7 + 20 = 27, 5 + 10 = 15), and choice 3 keeps the cell. Under MIN DIST the colour
// tolerance cell is expected as 40 both for choice 0 with 99 and for choice 2 with 20, while
// intensity choice 0 writes VALUE ITO 33 unchanged.
INSTANTIATE_TEST_SUITE_P(Cases, TeachMeanCases,
                         ::testing::Values(
                             // distances 2.23 and 2.82 truncate to 2
                             MeanCase{"two_frames_2d",
                                      1,
                                      0,
                                      TwoFrames,
                                      1,
                                      0,
                                      2,
                                      10,
                                      {102, 101, 505},
                                      2,
                                      5,
                                      {102, 101, 2, 505, 15, 1}},
                             // distances sqrt(30) and sqrt(33) truncate to 5; column 5 stays
                             MeanCase{"two_frames_3d",
                                      1,
                                      2,
                                      TwoFrames,
                                      1,
                                      0,
                                      1,
                                      0,
                                      {102, 101, 505},
                                      5,
                                      5,
                                      {102, 101, 505, 5, 88, 1}},
                             MeanCase{"delta_7_plus_value_20_and_kept_ito",
                                      1,
                                      0,
                                      {{100, 100, 500}, {114, 100, 500}},
                                      2,
                                      20,
                                      3,
                                      0,
                                      {107, 100, 500},
                                      7,
                                      0,
                                      {107, 100, 27, 500, 88, 1}},
                             // choice 3 keeps the cell that holds the tolerance
                             MeanCase{"kept_cto_2d",
                                      1,
                                      0,
                                      TwoFrames,
                                      3,
                                      20,
                                      1,
                                      0,
                                      {102, 101, 505},
                                      2,
                                      5,
                                      {102, 101, 77, 505, 5, 1}},
                             MeanCase{"kept_tol_3d",
                                      1,
                                      2,
                                      TwoFrames,
                                      3,
                                      20,
                                      3,
                                      0,
                                      {102, 101, 505},
                                      5,
                                      5,
                                      {102, 101, 505, 4, 88, 1}},
                             MeanCase{"min_dist_2d",
                                      2,
                                      0,
                                      TwoFrames,
                                      0,
                                      99,
                                      0,
                                      33,
                                      {102, 101, 505},
                                      2,
                                      5,
                                      {102, 101, 40, 505, 33, 1}},
                             MeanCase{"min_dist_3d",
                                      2,
                                      2,
                                      TwoFrames,
                                      2,
                                      20,
                                      0,
                                      33,
                                      {102, 101, 505},
                                      5,
                                      5,
                                      {102, 101, 505, 40, 88, 1}}),
                         [](const ::testing::TestParamInfo<MeanCase>& p) {
                             // The case name becomes the test name suffix, so names must be unique
                             // and made only of letters, digits and underscores.
                             return std::string(p.param.name);
                         });

// Captures x = 1..101. The counter stops at 100 and the 101st frame replaces row 100, so the rows
// hold 1..99 and 101. The mean is (4950 + 101) / 100 = 50 in integer division.
TEST_F(TeachMean, The101stCaptureOverwritesRow100) {
    for (int i = 1; i <= 101; ++i)
        Capture({i, 0, 0});
    EXPECT_EQ(Shown(Panels().TeachMeanPanel, TM_COUNTER), 100);
    EXPECT_EQ(TableRow(Panels().TeachMeanPanel, TM_VALUES, 100)[3], 101);
    EXPECT_EQ(TableRow(Panels().TeachMeanPanel, TM_VALUES, 99)[3], 99);
    EXPECT_EQ(TableRow(Panels().TeachMeanPanel, TM_MEAN, 1)[3], (99 * 100 / 2 + 101) / 100);
}

// After two captures, one UNDO clears row 2 and the mean falls back to 10. A second UNDO brings
// the counter to 0, and a third at 0 still clears row 1 and the mean.
TEST_F(TeachMean, UndoRemovesTheLastRowAndAtZeroClearsRowOne) {
    Capture({10, 10, 10});
    Capture({30, 30, 30});
    ASSERT_EQ(Press(TM_UNDO), 0);
    EXPECT_EQ(Shown(Panels().TeachMeanPanel, TM_COUNTER), 1);
    EXPECT_EQ(TableRow(Panels().TeachMeanPanel, TM_VALUES, 2), Row{});
    EXPECT_EQ(TableRow(Panels().TeachMeanPanel, TM_MEAN, 1)[3], 10);
    ASSERT_EQ(Press(TM_UNDO), 0);
    // A program write of 55 into row 1, column 2 while the counter is 0, so the third UNDO has
    // something to clear.
    SetTableCellVal(Panels().TeachMeanPanel, TM_VALUES, 1, 2, 55);
    ASSERT_EQ(Press(TM_UNDO), 0);
    EXPECT_EQ(Shown(Panels().TeachMeanPanel, TM_COUNTER), 0);
    EXPECT_EQ(TableRow(Panels().TeachMeanPanel, TM_VALUES, 1), Row{});
    EXPECT_EQ(TableRow(Panels().TeachMeanPanel, TM_MEAN, 1), Row{});
}

// With auto increment on, teaching number 62 moves TT_NO to 63, and teaching 63 leaves it at 63,
// the last of the 64 grid rows. Each teach writes mean X 100 into column 1 of grid row no + 1.
TEST_F(TeachMean, AutoIncrementMovesNoUpTo63) {
    Capture({100, 200, 300});
    SetCtrlVal(Panels().TeachTablePage, TT_AUTOINC, 1);
    for (auto [no, after] : {std::pair{62, 63}, {63, 63}}) {
        SetCtrlVal(Panels().TeachTablePage, TT_NO, no);
        ASSERT_EQ(Press(TM_TEACH), 0);
        EXPECT_EQ(Shown(Panels().TeachTablePage, TT_NO), after) << no;
        EXPECT_EQ(TableRow(Panels().TeachTablePage, TT_TABLE, no + 1)[0], 100) << no;
    }
}

// The first press is answered No: the question is logged, the counter and captured row stay, and
// the button's back colour is expected as 0xE0E0E0. The second press, answered yes, empties the
// values and the mean.
TEST_F(TeachMean, ResetAsksFirstAndTheButtonTurnsGreyAgain) {
    Capture({10, 20, 30});
    PopupAnswerConfirm(0);
    ASSERT_EQ(Press(TM_RESETTABLE), 0);
    EXPECT_EQ(PopupLog().back().title, "ATTENTION!");
    EXPECT_EQ(PopupLog().back().text, "Do you really want to reset the table?");
    EXPECT_EQ(Shown(Panels().TeachMeanPanel, TM_COUNTER), 1);
    EXPECT_EQ(TableRow(Panels().TeachMeanPanel, TM_VALUES, 1)[3], 10);
    EXPECT_EQ(GetCtrlBackColor(Panels().TeachMeanPanel, TM_RESETTABLE), 0xE0E0E0);
    PopupAnswerConfirm(1);
    ASSERT_EQ(Press(TM_RESETTABLE), 0);
    EXPECT_EQ(Shown(Panels().TeachMeanPanel, TM_COUNTER), 0);
    EXPECT_EQ(TableRow(Panels().TeachMeanPanel, TM_VALUES, 1), Row{});
    EXPECT_EQ(TableRow(Panels().TeachMeanPanel, TM_MEAN, 1), Row{});
}

// A user edit of row 2 X to 200 recomputes at once. Mean X becomes (100 + 200) / 2 = 150 and mean
// Y stays 101. The deviations sqrt(50² + 1²) and sqrt(50² + 2²) both truncate to 50.
TEST_F(TeachMean, AHandEditedCellCountsAtOnce) {
    Capture({100, 100, 500});
    Capture({104, 103, 510});
    ASSERT_EQ(UserSetTableCellVal(Panels().TeachMeanPanel, TM_VALUES, 2, 4, 200), 0);
    EXPECT_EQ(TableRow(Panels().TeachMeanPanel, TM_MEAN, 1)[3], 150);
    EXPECT_EQ(Shown(Panels().TeachMeanPanel, TM_MAXDXY), 50);
}

TEST_F(TeachMean, CloseEndsTheLoopAndShowsDataPanel) {
    // Sets TransferActive as a running loop would, so CLOSE has to clear it; the data panel then
    // replaces the mean panel.
    Loop().TransferActive = 1;
    ASSERT_EQ(Press(TM_CLOSE), 0);
    EXPECT_EQ(Loop().TransferActive, 0);
    EXPECT_TRUE(IsPanelVisible(Panels().DataPanel));
    EXPECT_FALSE(IsPanelVisible(Panels().TeachMeanPanel));
}

// One expected look of the panels per CALCULATION MODE, with an EVALUATION MODE set alongside.
// intensityItem2 is null where the intensity controls are hidden, and the ring item is then not
// checked.
struct LabelCase {
    int calc, eval;
    const char *colorDelta, *colorRing, *colorItem2, *intensityItem2, *views[3], *displays[3];
    bool intensityShown, colorDimmed;
};

// Calc 1 and 3 name the axes s, i and M instead of X, Y and INT. Calc 2 and 3 hide the intensity
// controls, and eval 2 dims the colour tolerance controls. The cases run in order on one fixture,
// so each Modes call must overwrite everything the previous one set.
TEST_F(TeachMean, LabelsVisibilityAndDimmingFollowTheModes) {
    const LabelCase cases[] = {
        {0,
         1,
         "d (X/Y)",
         "TEACH CTO WITH",
         "d (X/Y)+VALUE CTO",
         "d INT+VALUE ITO",
         {"X/Y", "X/INT", "Y/INT"},
         {"X", "Y", "INT"},
         true,
         false},
        {1,
         2,
         "d (s/i)",
         "TEACH siTO WITH",
         "d (s/i)+VALUE siTO",
         "d M+VALUE MTO",
         {"s/i", "s/M", "i/M"},
         {"s", "i", "M"},
         true,
         true},
        {2,
         0,
         "d (X/Y/INT)",
         "TEACH TOL WITH",
         "d (X/Y/INT)+VALUE TOL",
         nullptr,
         {"X/Y", "X/INT", "Y/INT"},
         {"X", "Y", "INT"},
         false,
         false},
        {3,
         2,
         "d (s/i/INT)",
         "TEACH TOL WITH",
         "d (s/i/INT)+VALUE TOL",
         nullptr,
         {"s/i", "s/M", "i/M"},
         {"s", "i", "M"},
         false,
         true},
    };
    for (const LabelCase& c : cases) {
        Modes(c.eval, c.calc);
        EXPECT_EQ(GetCtrlLabel(Panels().TeachMeanPanel, TM_MAXDXY), c.colorDelta) << c.calc;
        EXPECT_EQ(GetCtrlLabel(Panels().TeachMeanPanel, TM_CTOWITH), c.colorRing) << c.calc;
        EXPECT_EQ(GetLabelFromIndex(Panels().TeachMeanPanel, TM_CTOWITH, 2), c.colorItem2)
            << c.calc;
        if (c.intensityItem2) {
            EXPECT_EQ(GetLabelFromIndex(Panels().TeachMeanPanel, TM_ITOWITH, 2), c.intensityItem2);
        }
        for (int id : {TM_MAXDINT, TM_VALUEITO, TM_ITOWITH})
            EXPECT_EQ(GetCtrlVisible(Panels().TeachMeanPanel, id), c.intensityShown)
                << c.calc << " " << id;
        for (int id : {TM_CTOWITH, TM_VALUECTO})
            EXPECT_EQ(GetCtrlDimmed(Panels().TeachMeanPanel, id), c.colorDimmed) << c.calc;
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(GetCtrlLabel(Panels().TeachRecordPanel, TR_XY + i), c.views[i]) << c.calc;
            EXPECT_EQ(GetCtrlLabel(Panels().TeachRecordPanel, TR_X + i), c.displays[i]) << c.calc;
        }
    }
    // After the loop the modes are calc 3 and eval 2; the intensity delta label is expected as d M
    // even while hidden.
    EXPECT_EQ(GetCtrlLabel(Panels().TeachMeanPanel, TM_MAXDINT), "d M") << "set although hidden";
    // The record panel colours do not depend on the modes, so they are checked once.
    EXPECT_EQ(GetCtrlLabelBackColor(Panels().TeachRecordPanel, TR_X), 0x00FF00);
    EXPECT_EQ(GetCtrlBackColor(Panels().TeachRecordPanel, TR_Y), 0xFFFF00);
}

// A right click on each listed control shows its help in an INFO! popup. The embedded newlines and
// trailing blanks are part of the expected text.
TEST_F(TeachMean, RightClicksAnswerWithTheHelpTexts) {
    struct Case {
        int id;
        const char* text;
    } cases[] = {
        {TM_CAPTURE,
         "Get frame of R,G,B,X,Y,INT \nrespectively R,G,B,s,i,M \nand assign to table. "},
        {TM_RESETTABLE, "Set all table cells to 0."},
        {TM_MAXDINT, "Displays the maximum intensity distance to mean value."},
        {TM_CTOWITH, "Choose to which value the tolerance \nshould be set in the TEACH TABLE."},
        {TM_CLOSE, "Close PANEL and return to MAIN PANEL. "},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(UserEvent(Panels().TeachMeanPanel, c.id, Ev::RightClick), 0);
        EXPECT_EQ(PopupLog().back().title, "INFO!");
        EXPECT_EQ(PopupLog().back().text, c.text);
    }
    EXPECT_EQ(Shown(Panels().TeachMeanPanel, TM_COUNTER), 0) << "help does nothing else";
}

} // namespace
