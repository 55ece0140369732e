// The teach table's own operations, offscreen: TEACH DATA TO in each mode
// with tolerance on and off, auto increment, THD RGB, the 2D/3D tolerance
// rearrangement, the context-menu commands, the resets, and the labels that
// follow the modes.
#include "core/row_colors.h"
#include "live/live.h"
#include "params/params.h"
#include "params/teach_edit.h"
#include "params/teach_table.h"
#include "shell/shell.h"
#include "tool_fixture.h"
#include "ui/ids.h"

#include <gtest/gtest.h>

#include <array>

namespace {

// Menu item ids in menu order; separators take ids too.
enum MenuItemId { Help = 1, SetTo = 3, Increment = 4, ResetSel = 5, TolOff = 7, TolOn = 8 };

using Row = std::array<int, 6>;

// Reads the six value columns of one grid row and leaves out column 7, the colour. Grid rows are
// 1-based, so grid row n shows TeachTable[n-1].
Row GridRow(int gridRow) {
    Row row{};
    for (int col = 1; col <= 6; ++col)
        GetTableCellVal(Panels().TeachTablePage, TT_TABLE, gridRow, col, &row[size_t(col - 1)]);
    return row;
}

// Writes only to the grid. GetPanelValues is needed before the values reach
// WorkingSet().TeachTable.
void SetGridRow(int gridRow, const Row& row) {
    for (int col = 1; col <= 6; ++col)
        SetTableCellVal(Panels().TeachTablePage, TT_TABLE, gridRow, col, row[size_t(col - 1)]);
}

class TeachTableOps : public ToolFixture {
  protected:
    // Once per process: every fixture of this file shares the menu.
    static void SetUpTestSuite() { [[maybe_unused]] static bool once = (InitTeachTable(), true); }

    // Every test starts on the teach tab with all 64 by 6 cells at zero, no selection, manual row
    // colours and teach tolerance on. That way a test that turns tolerance off or changes colours
    // does not affect the next test.
    void SetUp() override {
        ToolFixture::SetUp();
        SetActiveTabPage(Panels().MainPanel, MAIN_TAB, TAB_TEACHTABLE);
        // CellRect is given as top, left, height and width, here all 64 rows and the 6 value
        // columns.
        SetTableCellRangeVals(Panels().TeachTablePage, TT_TABLE, {1, 1, 64, 6},
                              std::vector<int>(64 * 6, 0));
        SetTableSelection(Panels().TeachTablePage, TT_TABLE, {});
        RowColoring().RowColorMode = 0;
        UserMenuItem(Panels().TeachTablePage, TT_TABLE, TolOn);
    }

    // The live values as the DataPanel displays show them.
    void ShowLive(int x, int y, int in, int red, int green, int blue, int dp) {
        // TEACH DATA TO takes the live values from these DataPanel controls, so tests set the
        // controls directly instead of feeding data frames.
        for (auto [id, value] : {std::pair{DATA_X, x},
                                 {DATA_Y, y},
                                 {DATA_INT, in},
                                 {DATA_RED, red},
                                 {DATA_GREEN, green},
                                 {DATA_BLUE, blue},
                                 {DATA_DP, dp}})
            SetCtrlVal(Panels().DataPanel, id, value);
    }

    // The modes are set only on the parameter page controls, not in WorkingSet().ParameterRecord.
    void Modes(int eval, int calc, int power) {
        SetCtrlVal(Panels().ParameterPage, PARA_EVALMODE, eval);
        SetCtrlVal(Panels().ParameterPage, PARA_CALCMODE, calc);
        SetCtrlVal(Panels().ParameterPage, PARA_POWERMODE, power);
    }

    // Returns UserEvent's result, which the tests expect to be 0.
    int TeachDataToButton() { return UserEvent(Panels().TeachTablePage, TT_TEACHDATA, Ev::Commit); }
};

struct TeachCase {
    const char* name;
    int eval, calc, power;
    // When true, the case chooses Teach tolerance off from the menu before teaching, so columns 3
    // and 5 keep their old values.
    bool toleranceOff;
    Row expect; // grid row 6, which held 7, 7, 77, 7, 88, 7
};

class TeachDataTo : public TeachTableOps, public ::testing::WithParamInterface<TeachCase> {};

TEST_P(TeachDataTo, WritesTheLiveValuesAndTheDefaultTolerances) {
    // In best_xy2d_dyn, X 1500 and Y 1100 go to columns 1 and 2, INT 2000 to column 4 and DP 1 to
    // column 6, with default tolerances 200 and 100 in columns 3 and 5. In the 3D cases INT moves
    // to column 3, the tolerance to column 4, and column 5 becomes 0.
    const TeachCase& c = GetParam();
    Modes(c.eval, c.calc, c.power);
    // The prefill lets tolerance-off cases show which columns are kept: 77 and 88 in 2D, or 7 and
    // 88 in 3D.
    SetGridRow(6, {7, 7, 77, 7, 88, 7});
    if (c.toleranceOff) {
        ASSERT_EQ(UserMenuItem(Panels().TeachTablePage, TT_TABLE, TolOff), 0);
    }
    ShowLive(1500, 1100, 2000, 9, 9, 9, 1);
    // No 5 addresses teach row 5, shown as grid row 6. Auto increment then moves No to 6.
    SetCtrlVal(Panels().TeachTablePage, TT_NO, 5);
    SetCtrlVal(Panels().TeachTablePage, TT_AUTOINC, 1);
    ASSERT_EQ(TeachDataToButton(), 0);
    EXPECT_EQ(GridRow(6), c.expect);
    EXPECT_EQ(Shown(Panels().TeachTablePage, TT_NO), 6);
    // The checks read WorkingSet() without calling GetPanelValues first, so teaching must update
    // the working set itself.
    EXPECT_EQ(WorkingSet().TeachTable[5].cell[0], 1500) << "the grid reaches TeachTable";
    EXPECT_EQ(GridRow(5), Row{}) << "other rows untouched";
}

// The case name becomes the test-name suffix, so each name must be unique and use only letters,
// digits and underscores.
std::string TeachName(const ::testing::TestParamInfo<TeachCase>& p) {
    return p.param.name;
}

// EVALUATION MODE 0 FIRST HIT, 1 BEST HIT, 2 MIN DIST, 3 COL5; CALCULATION
// MODE 0 X Y INT - 2D, 1 s i M - 2D, 2 and 3 the 3D modes; POWER MODE 1 DYN.
INSTANTIATE_TEST_SUITE_P(
    Modes, TeachDataTo,
    ::testing::Values(TeachCase{"best_xy2d_dyn", 1, 0, 1, false, {1500, 1100, 200, 2000, 100, 1}},
                      TeachCase{
                          "best_xy2d_dyn_tol_off", 1, 0, 1, true, {1500, 1100, 77, 2000, 88, 1}},
                      TeachCase{"best_xy2d_stat", 1, 0, 0, false, {1500, 1100, 200, 2000, 200, 1}},
                      TeachCase{"first_xy2d_dyn", 0, 0, 1, false, {1500, 1100, 100, 2000, 50, 1}},
                      TeachCase{"col5_xy2d_stat", 3, 0, 0, false, {1500, 1100, 100, 2000, 100, 1}},
                      TeachCase{"first_sim2d", 0, 1, 0, false, {1500, 1100, 100, 2000, 50, 1}},
                      TeachCase{"best_sim2d", 1, 1, 1, false, {1500, 1100, 200, 2000, 50, 1}},
                      TeachCase{"mindist_xy2d_dyn", 2, 0, 1, false, {1500, 1100, 40, 2000, 100, 1}},
                      TeachCase{"mindist_sim2d", 2, 1, 0, false, {1500, 1100, 40, 2000, 50, 1}},
                      TeachCase{"best_3d", 1, 2, 0, false, {1500, 1100, 2000, 200, 0, 1}},
                      TeachCase{"mindist_3d", 2, 3, 0, false, {1500, 1100, 2000, 40, 0, 1}},
                      TeachCase{"first_3d_tol_off", 0, 2, 0, true, {1500, 1100, 2000, 7, 88, 1}}),
    TeachName);

TEST_F(TeachTableOps, AutoIncrementStopsAt63AndIsOptional) {
    // In each case X is 1, so reading 1 in column 1 of grid row no+1 shows the row was written.
    Modes(1, 0, 0);
    ShowLive(1, 2, 3, 0, 0, 0, 0);
    struct Case {
        int no, autoIncrement, after;
    } cases[] = {{62, 1, 63}, {63, 1, 63}, {5, 0, 5}, {0, 1, 1}};
    for (const Case& c : cases) {
        SetCtrlVal(Panels().TeachTablePage, TT_NO, c.no);
        SetCtrlVal(Panels().TeachTablePage, TT_AUTOINC, c.autoIncrement);
        ASSERT_EQ(TeachDataToButton(), 0);
        EXPECT_EQ(Shown(Panels().TeachTablePage, TT_NO), c.after) << c.no;
        EXPECT_EQ(GridRow(c.no + 1)[0], 1) << "row written";
    }
}

TEST_F(TeachTableOps, ThdRgbTeachesTheThresholdsAndLeavesNoAlone) {
    // Evaluation mode 4 is THD RGB. It writes live red 3000, green 2000 and blue 1000 into column
    // 1 of grid rows 1, 2 and 3 whatever No says, and zeroes the rest of row 1.
    Modes(4, 0, 0);
    ShowLive(1, 2, 3, 3000, 2000, 1000, 0);
    SetCtrlVal(Panels().TeachTablePage, TT_NO, 9);
    SetCtrlVal(Panels().TeachTablePage, TT_AUTOINC, 1);
    ASSERT_EQ(TeachDataToButton(), 0);
    EXPECT_EQ(GridRow(1), (Row{3000, 0, 0, 0, 0, 0}));
    EXPECT_EQ(GridRow(2)[0], 2000);
    EXPECT_EQ(GridRow(3)[0], 1000);
    // Grid row 10 is where No 9 would have written, so it must stay empty, and No must not advance
    // despite auto increment.
    EXPECT_EQ(GridRow(10), Row{});
    EXPECT_EQ(Shown(Panels().TeachTablePage, TT_NO), 9);
}

TEST_F(TeachTableOps, AutomaticRowColourTakesTheMeasuredColour) {
    Modes(1, 0, 0);
    // RowColorMode 1 makes teaching copy LiveData's measured colour into RowColors[No].
    RowColoring().RowColorMode = 1;
    LiveData().MeasuredColor = 0x123456;
    SetCtrlVal(Panels().TeachTablePage, TT_NO, 12);
    ASSERT_EQ(TeachDataToButton(), 0);
    EXPECT_EQ(RowColoring().RowColors[12], 0x123456u);
    // Every table showing teach row 12 is repainted. The hold table uses grid row 14 instead of 13
    // because its HOLD FAIL row comes first.
    EXPECT_EQ(GetTableCellBackColor(Panels().TeachTablePage, TT_TABLE, 13, 7), 0x123456);
    EXPECT_EQ(GetTableCellBackColor(Panels().GroupHoldPage, GH_GROUPTABLE, 13, 2), 0x123456);
    EXPECT_EQ(GetTableCellBackColor(Panels().GroupHoldPage, GH_HOLDTABLE, 14, 2), 0x123456);
    EXPECT_EQ(GetTableCellBackColor(Panels().TableAttributesPage, TA_SPECTABLE, 13, 2), 0x123456);
    // RowColors is shared between tests, so entry 12 is put back to its default.
    RowColoring().RowColors[12] = DefaultRowColors[12];
}

TEST_F(TeachTableOps, TolerancesMoveBetween2DAnd3DAndBack) {
    struct Step {
        int calc;
        Row expect;
    } steps[] = {{2, {10, 20, 40, 30, 0, 1}},
                 {3, {10, 20, 40, 30, 0, 1}},
                 {0, {10, 20, 30, 40, 30, 1}},
                 {1, {10, 20, 30, 40, 30, 1}}};
    SetCtrlVal(Panels().ParameterPage, PARA_CALCMODE, 0);
    SetGridRow(1, {10, 20, 30, 40, 50, 1});
    // GetPanelValues carries row 1 and calculation mode 0 into the working set before the first
    // switch.
    GetPanelValues();
    for (const Step& s : steps) {
        SetCtrlVal(Panels().ParameterPage, PARA_CALCMODE, s.calc);
        SortTableTolerance();
        EXPECT_EQ(GridRow(1), s.expect) << "to mode " << s.calc;
    }
}

TEST_F(TeachTableOps, MenuHasItsCommandsAndToleranceItemsShowTheOtherState) {
    // Separators are listed as "-" and take menu ids, which is why the command ids skip 2 and 6.
    EXPECT_EQ(GetCtrlMenuLabels(Panels().TeachTablePage, TT_TABLE),
              (std::vector<std::string>{"Help", "-", "Set selection to", "Increment selection with",
                                        "Reset selection", "-", "Teach tolerance off",
                                        "Teach tolerance on"}));
    // Choosing an item dims it and undims the other, so only the item for the opposite state can
    // be chosen. TeachToleranceOff follows as 1 or 0.
    for (int16_t off : {1, 0}) {
        ASSERT_EQ(UserMenuItem(Panels().TeachTablePage, TT_TABLE, off ? TolOff : TolOn), 0);
        EXPECT_EQ(ParaPanels().TeachToleranceOff, off);
        EXPECT_EQ(GetCtrlMenuItemDimmed(Panels().TeachTablePage, TT_TABLE, TolOff), off == 1);
        EXPECT_EQ(GetCtrlMenuItemDimmed(Panels().TeachTablePage, TT_TABLE, TolOn), off == 0);
    }
    // Help raises exactly one popup, titled INFO!.
    ASSERT_EQ(UserMenuItem(Panels().TeachTablePage, TT_TABLE, Help), 0);
    ASSERT_EQ(PopupLog().size(), 1u);
    EXPECT_EQ(PopupLog()[0].title, "INFO!");
}

struct SelectionCase {
    const char* name;
    int item;
    const char* reply;
    // The region as top, left, height and width. It is filled with 3 before the command runs.
    CellRect selection;
    int first;                // value of the top-left cell before
    std::vector<int> written; // the selection afterwards, row by row
};

class SelectionCommands : public TeachTableOps,
                          public ::testing::WithParamInterface<SelectionCase> {};

TEST_P(SelectionCommands, WorkOnTheNumericCellsOfTheSelection) {
    const SelectionCase& c = GetParam();
    // The selection is filled with 3 and then its top-left cell with first. Increment cases
    // therefore count from first, while cells the command leaves alone still read 3.
    SetTableCellRangeVals(Panels().TeachTablePage, TT_TABLE, c.selection,
                          std::vector<int>(size_t(c.selection.height * c.selection.width), 3));
    SetTableCellVal(Panels().TeachTablePage, TT_TABLE, c.selection.top, c.selection.left, c.first);
    SetTableSelection(Panels().TeachTablePage, TT_TABLE, c.selection);
    PopupAnswerText(c.reply);
    ASSERT_EQ(UserMenuItem(Panels().TeachTablePage, TT_TABLE, c.item), 0);
    std::vector<int> values;
    GetTableCellRangeVals(Panels().TeachTablePage, TT_TABLE, c.selection, &values);
    EXPECT_EQ(values, c.written);
    // GetPanelValues moves the grid into the working set, so the top-left cell is checked as the
    // value that will be sent.
    GetPanelValues();
    EXPECT_EQ(int(WorkingSet().TeachTable[c.selection.top - 1].cell[c.selection.left - 1]),
              values[0])
        << "what the grid shows is what is sent";
    // Reset selection asks for no value, so only Set to and Increment log the VALUE! prompt.
    if (c.item != ResetSel) {
        ASSERT_EQ(PopupLog().size(), 1u);
        EXPECT_EQ(PopupLog()[0].title, "VALUE!");
        EXPECT_EQ(PopupLog()[0].text, "Insert a cell value!");
    }
}

std::string SelectionName(const ::testing::TestParamInfo<SelectionCase>& p) {
    return p.param.name;
}

// set_to accepts a leading space, and "x9" is not an integer, so the 3s stay. Set values are
// clamped to the range 0 to 65535. Increments run row by row through a block, so {1,1,2,2} gives
// 10, 15 on the first row and 20, 25 on the second. Increments wrap modulo 65536: 65535 + 5 =
// 65540, which becomes 4. An empty reply leaves everything after the first cell unchanged.
INSTANTIATE_TEST_SUITE_P(
    Menu, SelectionCommands,
    ::testing::Values(
        SelectionCase{"set_to", SetTo, " 42", {2, 1, 2, 2}, 3, {42, 42, 42, 42}},
        SelectionCase{"set_to_no_integer", SetTo, "x9", {2, 1, 1, 2}, 3, {3, 3}},
        SelectionCase{"set_to_below_range", SetTo, "-5", {2, 1, 1, 2}, 3, {0, 0}},
        SelectionCase{"set_to_above_range", SetTo, "70000", {2, 1, 1, 2}, 3, {65535, 65535}},
        SelectionCase{"increment_row", Increment, "5", {1, 1, 1, 4}, 10, {10, 15, 20, 25}},
        SelectionCase{"increment_block", Increment, "5", {1, 1, 2, 2}, 10, {10, 15, 20, 25}},
        SelectionCase{"increment_wraps", Increment, "5", {1, 1, 1, 3}, 65530, {65530, 65535, 4}},
        SelectionCase{"increment_no_integer", Increment, "", {1, 1, 1, 3}, 10, {10, 3, 3}},
        SelectionCase{"reset", ResetSel, "", {3, 2, 2, 3}, 9, {0, 0, 0, 0, 0, 0}}),
    SelectionName);

TEST_F(TeachTableOps, SelectionCommandsSkipTheColourColumnAndNeedASelection) {
    // Selection {1,6,2,2} covers columns 6 and 7 of rows 1 and 2. Column 7 holds the colour and
    // takes no value, so the count goes from 10 in row 1 straight to 11 in row 2.
    SetTableCellVal(Panels().TeachTablePage, TT_TABLE, 1, 6, 10);
    SetTableSelection(Panels().TeachTablePage, TT_TABLE, {1, 6, 2, 2});
    PopupAnswerText("1");
    ASSERT_EQ(UserMenuItem(Panels().TeachTablePage, TT_TABLE, Increment), 0);
    EXPECT_EQ(GridRow(1)[5], 10);
    EXPECT_EQ(GridRow(2)[5], 11) << "the colour cell of row 1 took no value";
    SetTableSelection(Panels().TeachTablePage, TT_TABLE, {});
    PopupLogClear();
    // With an empty selection the command returns 0 without prompting.
    ASSERT_EQ(UserMenuItem(Panels().TeachTablePage, TT_TABLE, SetTo), 0);
    EXPECT_TRUE(PopupLog().empty()) << "no selection, no prompt";
}

TEST_F(TeachTableOps, ResetClearsValuesAndNoButKeepsGroupsHoldsAndColours) {
    SetGridRow(4, {1, 2, 3, 4, 5, 1});
    SetTableCellVal(Panels().GroupHoldPage, GH_GROUPTABLE, 4, 1, 3);
    SetTableCellVal(Panels().GroupHoldPage, GH_HOLDTABLE, 5, 1, 250);
    SetCtrlVal(Panels().TeachTablePage, TT_NO, 8);
    // The colour is read before the resets so it can be compared afterwards.
    int color = GetTableCellBackColor(Panels().TeachTablePage, TT_TABLE, 4, 7);
    // The first pass answers No and row 4 survives. The second answers Yes, and the row and No go
    // to 0.
    for (int yes : {0, 1}) {
        PopupAnswerConfirm(yes);
        ASSERT_EQ(UserEvent(Panels().TeachTablePage, TT_RESET, Ev::Commit), 0);
        EXPECT_EQ(GridRow(4), (yes ? Row{} : Row{1, 2, 3, 4, 5, 1}));
    }
    EXPECT_EQ(Shown(Panels().TeachTablePage, TT_NO), 0);
    EXPECT_EQ(PopupLog().back().title, "ATTENTION!");
    EXPECT_EQ(PopupLog().back().text, "Do you really want to reset the table?");
    // Group and hold values of the cleared rows must survive the reset, as must the colour read
    // before it.
    int group = 0, hold = 0;
    GetTableCellVal(Panels().GroupHoldPage, GH_GROUPTABLE, 4, 1, &group);
    GetTableCellVal(Panels().GroupHoldPage, GH_HOLDTABLE, 5, 1, &hold);
    EXPECT_EQ(group, 3);
    EXPECT_EQ(hold, 250);
    EXPECT_EQ(GetTableCellBackColor(Panels().TeachTablePage, TT_TABLE, 4, 7), color);
}

// The hold table has 65 rows, HOLD FAIL first, and every one of them must take the value from
// GH_HOLDRESETVAL.
TEST_F(TeachTableOps, HoldResetFillsEveryRowHoldFailIncluded) {
    SetActiveTabPage(Panels().MainPanel, MAIN_TAB, TAB_GROUPHOLD);
    SetCtrlVal(Panels().GroupHoldPage, GH_HOLDRESETVAL, 20);
    PopupAnswerConfirm(1);
    ASSERT_EQ(UserEvent(Panels().GroupHoldPage, GH_HOLDRESET, Ev::Commit), 0);
    std::vector<int> holds;
    GetTableCellRangeVals(Panels().GroupHoldPage, GH_HOLDTABLE, {1, 1, 65, 1}, &holds);
    EXPECT_EQ(holds, std::vector<int>(65, 20));
}

TEST_F(TeachTableOps, ThdRgbHidesNoAndDimsTheAssistants) {
    // InitTeachPanel is run for mode 4 and then mode 1. This checks that No and auto increment
    // hide and the two assistants dim under THD RGB, and that all of them come back afterwards.
    for (int eval : {4, 1}) {
        SetCtrlVal(Panels().ParameterPage, PARA_EVALMODE, eval);
        InitTeachPanel();
        bool thd = eval == 4;
        EXPECT_EQ(GetCtrlVisible(Panels().TeachTablePage, TT_NO), !thd);
        EXPECT_EQ(GetCtrlVisible(Panels().TeachTablePage, TT_AUTOINC), !thd);
        EXPECT_EQ(GetCtrlDimmed(Panels().TeachTablePage, TT_MEANASSIST), thd);
        EXPECT_EQ(GetCtrlDimmed(Panels().TeachTablePage, TT_GRAPHASSIST), thd);
    }
}

TEST_F(TeachTableOps, DisplayNamesFollowTheCalculationMode) {
    struct Case {
        int calc;
        // DATA_X + i relies on DATA_X, DATA_Y and DATA_INT having consecutive ids, and likewise
        // GP_X. Signal list items 3 to 5 are renamed in step with the displays.
        const char* names[3];
        int secondBack;
        int firstLabelBack, secondLabelBack;
    } cases[] = {{1, {"s", "i", "M"}, 0xFFFF00, 0x00FF00, 0x80FFFF},
                 {0, {"X", "Y", "INT"}, 0x00FF00, 0xE0E0E0, 0xE0E0E0}};
    for (const Case& c : cases) {
        WorkingSet().ParameterRecord.CalculationMode = uint16_t(c.calc);
        SetDispNames();
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(GetCtrlLabel(Panels().DataPanel, DATA_X + i), c.names[i]);
            EXPECT_EQ(GetCtrlLabel(Panels().GraphPanel, GP_X + i), c.names[i]);
            EXPECT_EQ(GetLabelFromIndex(Panels().GraphPanel, GP_SIGNAL, 3 + i), c.names[i]);
        }
        // Renaming replaces the labels and keeps the list at seven entries.
        EXPECT_EQ(GetNumListItems(Panels().GraphPanel, GP_SIGNAL), 7);
        EXPECT_EQ(GetCtrlBackColor(Panels().DataPanel, DATA_X), 0xFF0000);
        EXPECT_EQ(GetCtrlBackColor(Panels().DataPanel, DATA_Y), c.secondBack);
        EXPECT_EQ(GetCtrlLabelBackColor(Panels().DataPanel, DATA_X), c.firstLabelBack);
        EXPECT_EQ(GetCtrlLabelBackColor(Panels().DataPanel, DATA_Y), c.secondLabelBack);
    }
}

TEST_F(TeachTableOps, RenamingTheSignalsKeepsTheChosenSignal) {
    // Renaming the list items must not move the selection. For each chosen index from 3 to 6, both
    // mode switches leave GP_SIGNAL on that index.
    for (int chosen : {3, 4, 5, 6}) {
        for (int calc : {1, 0}) {
            SetCtrlVal(Panels().GraphPanel, GP_SIGNAL, chosen);
            WorkingSet().ParameterRecord.CalculationMode = uint16_t(calc);
            SetDispNames();
            EXPECT_EQ(Shown(Panels().GraphPanel, GP_SIGNAL), chosen) << "to mode " << calc;
        }
    }
}

TEST_F(TeachTableOps, RowsThatNeedColourGroupsStartGrey) {
    // The first grey cell is at grid row 32, column 1, and the last at grid row 64, column 6, the
    // final value cell. Row 31 above them is not grey.
    EXPECT_EQ(GetTableCellBackColor(Panels().TeachTablePage, TT_TABLE, 32, 1), 0xE0E0E0);
    EXPECT_EQ(GetTableCellBackColor(Panels().TeachTablePage, TT_TABLE, 64, 6), 0xE0E0E0);
    EXPECT_NE(GetTableCellBackColor(Panels().TeachTablePage, TT_TABLE, 31, 1), 0xE0E0E0);
}

TEST_F(TeachTableOps, RightClicksAnswerWithTheHelpTexts) {
    struct Case {
        const int* panel;
        int id;
        std::string text;
    } cases[] = {
        {&Panels().TeachTablePage, TT_NO,
         "Select the current number of a row in the TEACH TABLE for TEACH DATA TO."},
        {&Panels().TeachTablePage, TT_AUTOINC, "Auto increment of Edit Field No.:"},
        {&Panels().TeachTablePage, TT_TEACHDATA,
         "Current measured values (X,Y,INT respectively s,i,M) are assigned \nto the TEACH "
         "TABLE row selected in the No.: function field."},
        {&Panels().TeachTablePage, TT_RESET, "Reset the TEACH TABLE. \nAll cells are set to 0."},
        {&Panels().GroupHoldPage, GH_HOLDRESETVAL,
         "Table Hold will be set to this value \nwhen Button RESET is pressed."},
        {&Panels().GroupHoldPage, GH_HOLDRESET,
         "Reset the HOLD TABLE. \nAll cells are set the value \nin the Edit Box."},
    };
    // Before each right click, the tab holding the control is activated. Each click must then
    // raise exactly one INFO! popup carrying that control's help text.
    for (const Case& c : cases) {
        SetActiveTabPage(Panels().MainPanel, MAIN_TAB,
                         *c.panel == Panels().GroupHoldPage ? TAB_GROUPHOLD : TAB_TEACHTABLE);
        PopupLogClear();
        ASSERT_EQ(UserEvent(*c.panel, c.id, Ev::RightClick), 0) << c.id;
        ASSERT_EQ(PopupLog().size(), 1u);
        EXPECT_EQ(PopupLog()[0].title, "INFO!");
        EXPECT_EQ(PopupLog()[0].text, c.text);
    }
}

} // namespace
