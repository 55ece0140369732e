// The parameter rules on the real panels, offscreen: forced values, dimming,
// the TRIGGER choices, the active rows and groups with their messages, the
// external-teach dialog, and the copy between panels and working record.
#include "params/params.h"
#include "params/rules.h"
#include "shell/shell.h"
#include "tool_fixture.h"
#include "ui/ids.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

// Codes restated from the parameter table.
enum { Stat = 0, Dyn = 1, Double = 2 };
enum { DC = 0, LedOffCode = 2 };
enum { FirstHit = 0, BestHit = 1, MinDist = 2, Col5 = 3, ThdRgb = 4 };
enum { XyInt2D = 0, XyInt3D = 2 };
enum { Off = 0, On = 1, Stat1 = 2, Dyn1 = 3 };
enum { Cont = 0, Self = 1, Ext2 = 3, TrigPara = 6 };
enum { DirectLo = 0, DirectHi = 1, BinaryHi = 2, BinaryLo = 3 };

// Colors are written as 0xRRGGBB and compared with the back colors and row label colors the panels
// report.
constexpr int Green = 0x008000;
constexpr int Red = 0xFF0000;
constexpr int White = 0xFFFFFF;

// The expected popup texts are compared character for character, spacing and line breaks included,
// so any change to the wording in the rules must be made here too.
const std::string MaxVecNoMessage =
    "ATTENTION! \n\nMAXCOL-No. is too high. \n\nIf color group is disabled and OUMODE=DIRECT LO "
    "or \nDIRECT HI, the maximum number is 5. \nIf OUTMODE=BINARY HI or LO, the maximum number "
    "is 31. \n\nIf color group is enabled, the maximum number is 64. \n\nMAXCOL-No. will be set "
    "to maximum value.";
const std::string GroupMessage =
    "ATTENTION! \nIf OUTMODE=DIRECT HI or DIRECT LO: \n5 groups are possible! GROUP 0,1,2,3,4. "
    "\nIf OUTMODE=BINARY HI or LO: \n31 groups are possible. GROUP 0,1,2,...30. \n\n Cell will "
    "be set to 0.";
const std::string ThdDoubleMessage =
    "POWER MODE = DOUBLE is not possible. \nwhen EVALUATION MODE = THD.";

// Starts from 0, so a read that writes nothing yields 0 and not an uninitialized value.
int Val(int panel, int ctrl) {
    int v = 0;
    GetCtrlVal(panel, ctrl, &v);
    return v;
}

int Para(int ctrl) {
    return Val(Panels().ParameterPage, ctrl);
}

// Rows and columns are counted from 1, as in every table call in this file.
int Cell(int panel, int ctrl, int row, int col) {
    int v = 0;
    GetTableCellVal(panel, ctrl, row, col, &v);
    return v;
}

// Reads the TRIGGER list item by item in its current order, so tests can compare the whole list
// after the rules rebuild it.
std::vector<std::string> TriggerLabels() {
    std::vector<std::string> labels;
    for (int i = 0; i < GetNumListItems(Panels().ParameterPage, PARA_TRIGGER); ++i)
        labels.push_back(GetLabelFromIndex(Panels().ParameterPage, PARA_TRIGGER, i));
    return labels;
}

// Brings the page or panel of a control to the front, where the user can reach it.
void Reach(int panel) {
    // The parameter and group/hold pages are tabs of the main panel and need their tab made
    // active; any other panel is shown as the child panel.
    if (panel == Panels().ParameterPage)
        SetActiveTabPage(Panels().MainPanel, MAIN_TAB, TAB_PARAMETER);
    else if (panel == Panels().GroupHoldPage)
        SetActiveTabPage(Panels().MainPanel, MAIN_TAB, TAB_GROUPHOLD);
    else
        ShowChildPanelDisp(panel);
}

// The index of each label equals its TRIGGER code: CONT is 0, EXT2 is 3 and PARA is 6. The loop
// over codes 2 to 6 relies on this.
const std::vector<std::string> AllTriggers = {"CONT", "SELF",  "EXT1", "EXT2",
                                              "EXT3", "TRANS", "PARA"};

// Every test starts from the quiet set built here, and the tests that loop over cases call SetUp
// again to return to it.
class Rules : public ToolFixture {
  protected:
    // A quiet set: nothing forced, nothing to report.
    void SetUp() override {
        ToolFixture::SetUp();
        // EXTERN TEACH is switched off and its dependents rebuilt before TRIGGER is set. With it
        // on, the TRIGGER list holds only CONT and SELF.
        SetCtrlVal(Panels().ParameterPage, PARA_EXTEACH, Off);
        InitExteach();
        // Each value keeps the rules silent. STAT power mode is not DOUBLE, BEST HIT is neither
        // THD RGB nor COL5, and MAX VEC NO 1 is below the limit of 5 for DIRECT LO.
        for (auto [ctrl, value] : std::vector<std::pair<int, int>>{{PARA_POWER, 500},
                                                                   {PARA_POWERMODE, Stat},
                                                                   {PARA_LEDMODE, DC},
                                                                   {PARA_EVALMODE, BestHit},
                                                                   {PARA_CALCMODE, XyInt2D},
                                                                   {PARA_TRIGGER, Cont},
                                                                   {PARA_MAXVECNO, 1},
                                                                   {PARA_DIGOUTMODE, DirectLo},
                                                                   {PARA_INTLIM, 100}})
            SetCtrlVal(Panels().ParameterPage, ctrl, value);
        SetCtrlVal(Panels().GroupHoldPage, GH_COLORGROUP, 0);
        // Clears column 1 of all 64 group rows, so no group exceeds the output-mode limit and no
        // cell is marked red.
        SetTableCellRangeVals(Panels().GroupHoldPage, GH_GROUPTABLE, {1, 1, 64, 1},
                              std::vector<int>(64, 0));
        // The teach table has 64 rows of 6 cells, so 384 zeros clear it completely.
        SetTableCellRangeVals(Panels().TeachTablePage, TT_TABLE, {1, 1, 64, 6},
                              std::vector<int>(384, 0));
        // The data panel is made the current child panel so tests can see when a rule replaces
        // another child panel with it.
        ShowChildPanelDisp(Panels().DataPanel);
        // Applies the rules once to the quiet values, so dimming and row colors match them before
        // any test begins.
        InitPanelCtrlAttr();
        Reach(Panels().ParameterPage);
        // Cleared last, so popups raised during setup are not counted by the tests.
        PopupLogClear();
    }
};

// The first four ints are the inputs, and the three fields after them are the values expected once
// InitPowerMode has run.
struct PowerCase {
    const char* name;
    int led, exTeach, powerMode, evalMode;
    int exTeachAfter, powerModeAfter, powerAfter;
    std::set<int> dimmed; // of POWER MODE, POWER, GAIN, INTEGRAL, DYN WIN LO/HI
    bool message;
};

TEST_F(Rules, PowerModeByLedModeExternTeachAndPowerMode) {
    // LED OFF forces POWER MODE to STAT and POWER to 0. It turns an EXTERN TEACH of DYN1 off but
    // leaves ON as it is. THD RGB with DOUBLE falls back to STAT with a message, yet expects the
    // same dimmed set as the DOUBLE case.
    const PowerCase cases[] = {
        {"LED OFF with DYN1",
         LedOffCode,
         Dyn1,
         Dyn,
         BestHit,
         Off,
         Stat,
         0,
         {PARA_POWERMODE, PARA_POWER, PARA_DYNWINLO, PARA_DYNWINHI},
         false},
        {"LED OFF with ON",
         LedOffCode,
         On,
         Double,
         BestHit,
         On,
         Stat,
         0,
         {PARA_POWERMODE, PARA_POWER, PARA_DYNWINLO, PARA_DYNWINHI},
         false},
        {"DYN1", DC, Dyn1, Double, BestHit, Dyn1, Stat, 700, {PARA_POWERMODE, PARA_POWER}, false},
        {"STAT1",
         DC,
         Stat1,
         Dyn,
         BestHit,
         Stat1,
         Stat,
         700,
         {PARA_POWERMODE, PARA_DYNWINLO, PARA_DYNWINHI},
         false},
        {"DOUBLE",
         DC,
         Off,
         Double,
         BestHit,
         Off,
         Double,
         700,
         {PARA_POWER, PARA_GAIN, PARA_INTEGRAL, PARA_DYNWINLO, PARA_DYNWINHI},
         false},
        {"DYN", DC, On, Dyn, BestHit, On, Dyn, 700, {PARA_POWER}, false},
        {"STAT", DC, Off, Stat, BestHit, Off, Stat, 700, {PARA_DYNWINLO, PARA_DYNWINHI}, false},
        {"THD RGB with DOUBLE",
         DC,
         Off,
         Double,
         ThdRgb,
         Off,
         Stat,
         700,
         {PARA_POWER, PARA_GAIN, PARA_INTEGRAL, PARA_DYNWINLO, PARA_DYNWINHI},
         true},
    };
    for (const PowerCase& c : cases) {
        SCOPED_TRACE(c.name);
        PopupLogClear();
        // The inputs are set directly, with no callbacks, so only InitPowerMode applies the rules.
        SetCtrlVal(Panels().ParameterPage, PARA_LEDMODE, c.led);
        SetCtrlVal(Panels().ParameterPage, PARA_EXTEACH, c.exTeach);
        SetCtrlVal(Panels().ParameterPage, PARA_POWERMODE, c.powerMode);
        SetCtrlVal(Panels().ParameterPage, PARA_EVALMODE, c.evalMode);
        // POWER starts at 700 in every case, so an expected 0 can only come from the rule forcing
        // it.
        SetCtrlVal(Panels().ParameterPage, PARA_POWER, 700);
        InitPowerMode();
        EXPECT_EQ(Para(PARA_EXTEACH), c.exTeachAfter);
        EXPECT_EQ(Para(PARA_POWERMODE), c.powerModeAfter);
        EXPECT_EQ(Para(PARA_POWER), c.powerAfter);
        // All six controls are checked, so any control left out of the case's dimmed set must be
        // found enabled.
        for (int ctrl :
             {PARA_POWERMODE, PARA_POWER, PARA_GAIN, PARA_INTEGRAL, PARA_DYNWINLO, PARA_DYNWINHI})
            EXPECT_EQ(GetCtrlDimmed(Panels().ParameterPage, ctrl), c.dimmed.count(ctrl) == 1)
                << ctrl;
        // ASSERT rather than EXPECT, so PopupLog()[0] is read only when the log has exactly that
        // entry.
        ASSERT_EQ(PopupLog().size(), c.message ? 1u : 0u);
        if (c.message) {
            EXPECT_EQ(PopupLog()[0].title, "Attention!");
            EXPECT_EQ(PopupLog()[0].text, ThdDoubleMessage);
        }
    }
}

TEST_F(Rules, ThdRgbForcesAndDimsItsParameters) {
    // Each setting made here is one that THD RGB must override: DOUBLE power mode, color groups
    // on, trigger EXT2 and the double-parameter panel on show.
    SetCtrlVal(Panels().ParameterPage, PARA_POWERMODE, Double);
    SetCtrlVal(Panels().GroupHoldPage, GH_COLORGROUP, 1);
    SetCtrlVal(Panels().ParameterPage, PARA_TRIGGER, Ext2);
    ShowChildPanelDisp(Panels().DoubleParaPanel);
    // UserSetVal runs the control's callback as a user change would, and 0 is the result the
    // callback returns.
    EXPECT_EQ(UserSetVal(Panels().ParameterPage, PARA_EVALMODE, ThdRgb), 0);
    ASSERT_EQ(PopupLog().size(), 1u);
    EXPECT_EQ(PopupLog()[0].text, ThdDoubleMessage);
    struct Forced {
        int panel, ctrl, value;
    };
    // Expected forced values: STAT power, MAX VEC NO 3, INTLIM 0, trigger CONT, BINARY HI and
    // color groups off.
    for (const Forced& f : {Forced{Panels().ParameterPage, PARA_POWERMODE, Stat},
                            Forced{Panels().ParameterPage, PARA_MAXVECNO, 3},
                            Forced{Panels().ParameterPage, PARA_INTLIM, 0},
                            Forced{Panels().ParameterPage, PARA_TRIGGER, Cont},
                            Forced{Panels().ParameterPage, PARA_DIGOUTMODE, BinaryHi},
                            Forced{Panels().GroupHoldPage, GH_COLORGROUP, 0}})
        EXPECT_EQ(Val(f.panel, f.ctrl), f.value) << f.ctrl;
    for (int ctrl :
         {PARA_MAXVECNO, PARA_INTLIM, PARA_TRIGGER, PARA_DIGOUTMODE, PARA_CALCMODE, PARA_SETDP})
        EXPECT_TRUE(GetCtrlDimmed(Panels().ParameterPage, ctrl)) << ctrl;
    for (int ctrl : {GH_COLORGROUP, GH_GROUPTABLE, GH_GROUPRESET})
        EXPECT_TRUE(GetCtrlDimmed(Panels().GroupHoldPage, ctrl)) << ctrl;
    // The double-parameter panel that was shown is replaced by the data panel once DOUBLE becomes
    // impossible.
    EXPECT_EQ(CurrentChildPanel(), Panels().DataPanel);
    EXPECT_TRUE(IsPanelVisible(Panels().DataPanel));

    // Leaving THD RGB enables every control again. The forced values are not checked for a
    // restore.
    EXPECT_EQ(UserSetVal(Panels().ParameterPage, PARA_EVALMODE, FirstHit), 0);
    for (int ctrl :
         {PARA_MAXVECNO, PARA_INTLIM, PARA_TRIGGER, PARA_DIGOUTMODE, PARA_CALCMODE, PARA_SETDP})
        EXPECT_FALSE(GetCtrlDimmed(Panels().ParameterPage, ctrl)) << ctrl;
    for (int ctrl : {GH_COLORGROUP, GH_GROUPTABLE, GH_GROUPRESET})
        EXPECT_FALSE(GetCtrlDimmed(Panels().GroupHoldPage, ctrl)) << ctrl;
}

TEST_F(Rules, Col5SetsFiveRowsAndABinaryMode) {
    // Color groups are turned on so the test can show that COL5 turns them off.
    SetCtrlVal(Panels().GroupHoldPage, GH_COLORGROUP, 1);
    EXPECT_EQ(UserSetVal(Panels().ParameterPage, PARA_EVALMODE, Col5), 0);
    EXPECT_EQ(Para(PARA_MAXVECNO), 5);
    EXPECT_EQ(Para(PARA_DIGOUTMODE), BinaryHi);
    EXPECT_EQ(Val(Panels().GroupHoldPage, GH_COLORGROUP), 0);
    EXPECT_TRUE(GetCtrlDimmed(Panels().ParameterPage, PARA_MAXVECNO));
    EXPECT_TRUE(GetCtrlDimmed(Panels().ParameterPage, PARA_DIGOUTMODE));
    // Unlike THD RGB, COL5 leaves TRIGGER and INTLIM enabled. Only the row count, the output mode
    // and the group table are locked.
    EXPECT_FALSE(GetCtrlDimmed(Panels().ParameterPage, PARA_TRIGGER));
    EXPECT_FALSE(GetCtrlDimmed(Panels().ParameterPage, PARA_INTLIM));
    EXPECT_TRUE(GetCtrlDimmed(Panels().GroupHoldPage, GH_GROUPTABLE));
    // COL5 forces its values silently, with no popup.
    EXPECT_TRUE(PopupLog().empty());
}

struct MaxVecNoCase {
    int colorGroup, outmode, maxVecNo, after;
};

TEST_F(Rules, MaxVecNoLimitedWithoutColorGroups) {
    // Without groups the limit is 5 for the DIRECT modes and 31 for the BINARY modes. For example,
    // 6 under DIRECT HI becomes 5 and 32 under BINARY LO becomes 31. The values 5 and 31 sit at
    // the limits and stay, and with groups 64 is allowed.
    const MaxVecNoCase cases[] = {
        {0, DirectLo, 12, 5}, {0, DirectHi, 6, 5},   {0, BinaryHi, 40, 31}, {0, BinaryLo, 32, 31},
        {0, DirectLo, 5, 5},  {0, BinaryHi, 31, 31}, {1, DirectLo, 64, 64},
    };
    for (const MaxVecNoCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.colorGroup) + "/" + std::to_string(c.outmode) + "/" +
                     std::to_string(c.maxVecNo));
        PopupLogClear();
        // The teach table tab is made active first, so a switch to the parameter tab can only come
        // from the limit rule.
        SetActiveTabPage(Panels().MainPanel, MAIN_TAB, TAB_TEACHTABLE);
        SetCtrlVal(Panels().GroupHoldPage, GH_COLORGROUP, c.colorGroup);
        SetCtrlVal(Panels().ParameterPage, PARA_DIGOUTMODE, c.outmode);
        SetCtrlVal(Panels().ParameterPage, PARA_MAXVECNO, c.maxVecNo);
        InitMaxVecNo();
        EXPECT_EQ(Para(PARA_MAXVECNO), c.after);
        // A case counts as limited when the value changed, and only then is one INFO popup
        // expected along with the jump to the parameter tab.
        bool limited = c.after != c.maxVecNo;
        ASSERT_EQ(PopupLog().size(), limited ? 1u : 0u);
        if (limited) {
            EXPECT_EQ(PopupLog()[0].title, "INFO!");
            EXPECT_EQ(PopupLog()[0].text, MaxVecNoMessage);
        }
        EXPECT_EQ(GetActiveTabPage(Panels().MainPanel, MAIN_TAB),
                  limited ? TAB_PARAMETER : TAB_TEACHTABLE);
    }
}

struct GroupCase {
    int outmode, group, after;
};

TEST_F(Rules, GroupsAboveTheOutputModeBecomeZeroAndRed) {
    // DIRECT modes allow groups 0 to 4 and BINARY modes allow 0 to 30. So 7 under DIRECT LO, 5
    // under DIRECT HI and 31 under BINARY HI become 0, while 4, 30 and 5 stay.
    const GroupCase cases[] = {
        {DirectLo, 7, 0},  {DirectHi, 5, 0},   {DirectLo, 4, 4},
        {BinaryHi, 31, 0}, {BinaryLo, 30, 30}, {BinaryHi, 5, 5},
    };
    // Group numbers are checked only while color groups are on.
    SetCtrlVal(Panels().GroupHoldPage, GH_COLORGROUP, 1);
    for (const GroupCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.outmode) + "/" + std::to_string(c.group));
        PopupLogClear();
        SetActiveTabPage(Panels().MainPanel, MAIN_TAB, TAB_PARAMETER);
        SetCtrlVal(Panels().ParameterPage, PARA_DIGOUTMODE, c.outmode);
        SetTableCellVal(Panels().GroupHoldPage, GH_GROUPTABLE, 11, 1, c.group); // teach row 10
        // A neighbouring row holds the valid group 1, to show that only the offending cell is
        // zeroed and colored red.
        SetTableCellVal(Panels().GroupHoldPage, GH_GROUPTABLE, 12, 1, 1);
        InitMaxVecNo();
        EXPECT_EQ(Cell(Panels().GroupHoldPage, GH_GROUPTABLE, 11, 1), c.after);
        EXPECT_EQ(Cell(Panels().GroupHoldPage, GH_GROUPTABLE, 12, 1), 1);
        bool reset = c.after != c.group;
        EXPECT_EQ(GetTableCellBackColor(Panels().GroupHoldPage, GH_GROUPTABLE, 11, 1),
                  reset ? Red : White);
        EXPECT_EQ(GetTableCellBackColor(Panels().GroupHoldPage, GH_GROUPTABLE, 12, 1), White);
        ASSERT_EQ(PopupLog().size(), reset ? 1u : 0u);
        if (reset) {
            EXPECT_EQ(PopupLog()[0].title, "INFO!");
            EXPECT_EQ(PopupLog()[0].text, GroupMessage);
        }
        // A reset group leaves the group/hold tab in front, so the user sees the red cell.
        EXPECT_EQ(GetActiveTabPage(Panels().MainPanel, MAIN_TAB),
                  reset ? TAB_GROUPHOLD : TAB_PARAMETER);
    }
}

TEST_F(Rules, GroupResetClearsValuesAndRedMarks) {
    SetCtrlVal(Panels().GroupHoldPage, GH_COLORGROUP, 1);
    // Row 5 holds group 9, which is above the limit of 4 for the fixture's DIRECT LO. Row 6 holds
    // the valid 3 so the reset has something to clear.
    SetTableCellVal(Panels().GroupHoldPage, GH_GROUPTABLE, 5, 1, 9);
    SetTableCellVal(Panels().GroupHoldPage, GH_GROUPTABLE, 6, 1, 3);
    InitMaxVecNo();
    ASSERT_EQ(GetTableCellBackColor(Panels().GroupHoldPage, GH_GROUPTABLE, 5, 1), Red);
    PopupLogClear();
    Reach(Panels().GroupHoldPage);
    // Queues a No for the next confirm popup. Answers are used in the order they were queued.
    PopupAnswerConfirm(0);
    UserEvent(Panels().GroupHoldPage, GH_GROUPRESET, Ev::Commit);
    EXPECT_EQ(Cell(Panels().GroupHoldPage, GH_GROUPTABLE, 6, 1), 3) << "No keeps the table";
    PopupAnswerConfirm(1);
    UserEvent(Panels().GroupHoldPage, GH_GROUPRESET, Ev::Commit);
    // Both confirm dialogs are logged, the declined one and the accepted one, so the second entry
    // is at index 1.
    ASSERT_EQ(PopupLog().size(), 2u);
    EXPECT_EQ(PopupLog()[1].title, "ATTENTION!");
    EXPECT_EQ(PopupLog()[1].text, "Do you really want to reset the table?");
    EXPECT_EQ(Cell(Panels().GroupHoldPage, GH_GROUPTABLE, 6, 1), 0);
    // The reset also removes the red mark left by the earlier group check.
    EXPECT_EQ(GetTableCellBackColor(Panels().GroupHoldPage, GH_GROUPTABLE, 5, 1), White);
}

TEST_F(Rules, GroupEditRunsTheRulesAndComesBackToItsPage) {
    // Color groups are off in the fixture, so 12 rows exceed the limit of 5 for DIRECT LO.
    SetCtrlVal(Panels().ParameterPage, PARA_MAXVECNO, 12); // too many without groups
    Reach(Panels().GroupHoldPage);
    SetTableCellVal(Panels().GroupHoldPage, GH_GROUPTABLE, 3, 1, 2);
    // Committing a group cell runs the MAX VEC NO rule as well. Unlike InitMaxVecNo called
    // directly, the tab stays on the group/hold page.
    EXPECT_EQ(UserEvent(Panels().GroupHoldPage, GH_GROUPTABLE, Ev::Commit), 0);
    ASSERT_EQ(PopupLog().size(), 1u);
    EXPECT_EQ(PopupLog()[0].text, MaxVecNoMessage);
    EXPECT_EQ(Para(PARA_MAXVECNO), 5);
    EXPECT_EQ(GetActiveTabPage(Panels().MainPanel, MAIN_TAB), TAB_GROUPHOLD);
}

TEST_F(Rules, ActiveRowsHaveGreenLabels) {
    // With 0 every row is red, with 3 only rows 1 to 3 are green, and with 64 every row is green.
    for (int n : {0, 3, 64}) {
        SCOPED_TRACE(n);
        SetCtrlVal(Panels().GroupHoldPage, GH_COLORGROUP, 1);
        SetCtrlVal(Panels().ParameterPage, PARA_MAXVECNO, n);
        InitMaxVecNo();
        for (int row = 1; row <= 64; ++row) {
            int expected = row <= n ? Green : Red;
            EXPECT_EQ(GetTableRowLabelColor(Panels().TeachTablePage, TT_TABLE, row), expected)
                << row;
            EXPECT_EQ(GetTableRowLabelColor(Panels().GroupHoldPage, GH_GROUPTABLE, row), expected)
                << row;
            // The hold table is one row lower than the others. Its row 1 holds HOLD FAIL, so teach
            // row n appears in table row n + 1.
            EXPECT_EQ(GetTableRowLabelColor(Panels().GroupHoldPage, GH_HOLDTABLE, row + 1),
                      expected)
                << row + 1;
            EXPECT_EQ(GetTableRowLabelColor(Panels().TableAttributesPage, TA_SPECTABLE, row),
                      expected)
                << row;
        }
        // The HOLD FAIL row keeps the default label color whatever MAX VEC NO is.
        EXPECT_EQ(GetTableRowLabelColor(Panels().GroupHoldPage, GH_HOLDTABLE, 1), DefaultColor);
    }
}

TEST_F(Rules, TriggerAndExternTeachShareTheInput) {
    // EXT2 uses the same input as EXTERN TEACH, so choosing it forces EXTERN TEACH off and dims
    // it. Going back to CONT enables it again.
    EXPECT_EQ(UserSetVal(Panels().ParameterPage, PARA_TRIGGER, Ext2), 0);
    EXPECT_EQ(Para(PARA_EXTEACH), Off);
    EXPECT_TRUE(GetCtrlDimmed(Panels().ParameterPage, PARA_EXTEACH));
    EXPECT_EQ(UserSetVal(Panels().ParameterPage, PARA_TRIGGER, Cont), 0);
    EXPECT_FALSE(GetCtrlDimmed(Panels().ParameterPage, PARA_EXTEACH));

    // Turning EXTERN TEACH on asks whether to reset the teach table, and 0 declines.
    PopupAnswerConfirm(0); // no table reset
    EXPECT_EQ(UserSetVal(Panels().ParameterPage, PARA_EXTEACH, On), 0);
    // With EXTERN TEACH on, only CONT and SELF remain selectable. Turning it off restores all
    // seven choices.
    EXPECT_EQ(TriggerLabels(), (std::vector<std::string>{"CONT", "SELF"}));
    EXPECT_EQ(UserSetVal(Panels().ParameterPage, PARA_EXTEACH, Off), 0);
    EXPECT_EQ(TriggerLabels(), AllTriggers);
    // Setting each code from EXT1 to PARA must select the same index, which shows the rebuilt list
    // kept the code order.
    for (int code = 2; code < 7; ++code) {
        SetCtrlVal(Panels().ParameterPage, PARA_TRIGGER, code);
        EXPECT_EQ(GetCtrlIndex(Panels().ParameterPage, PARA_TRIGGER), code);
    }
}

TEST_F(Rules, TriggerParaAloneEnablesTheParameterSets) {
    // The parameter-set buttons start dimmed, because the fixture's trigger is CONT.
    EXPECT_TRUE(GetCtrlDimmed(Panels().MainPanel, MAIN_SET1));
    EXPECT_EQ(UserSetVal(Panels().ParameterPage, PARA_TRIGGER, TrigPara), 0);
    EXPECT_FALSE(GetCtrlDimmed(Panels().MainPanel, MAIN_SET0));
    EXPECT_FALSE(GetCtrlDimmed(Panels().MainPanel, MAIN_SET1));
    // SET1 and SET0 act as a pair: choosing SET1 makes set 1 the working index and clears SET0.
    EXPECT_EQ(UserSetVal(Panels().MainPanel, MAIN_SET1, 1), 0);
    EXPECT_EQ(ParaPanels().ParaSetIndex, 1);
    EXPECT_EQ(Val(Panels().MainPanel, MAIN_SET0), 0);
    // Leaving PARA dims both buttons and brings the selection back to set 0.
    EXPECT_EQ(UserSetVal(Panels().ParameterPage, PARA_TRIGGER, Self), 0);
    EXPECT_TRUE(GetCtrlDimmed(Panels().MainPanel, MAIN_SET0));
    EXPECT_TRUE(GetCtrlDimmed(Panels().MainPanel, MAIN_SET1));
    EXPECT_EQ(Val(Panels().MainPanel, MAIN_SET0), 1);
    EXPECT_EQ(Val(Panels().MainPanel, MAIN_SET1), 0);
    EXPECT_EQ(ParaPanels().ParaSetIndex, 0);
}

struct DialogCase {
    const char* name;
    int calcMode, evalMode;
    // confirms answers the RESET TABLE question and then the TOLERANCE question, and replies
    // answers the value prompts in order.
    std::vector<int> confirms;
    std::vector<std::string> replies;
    bool reset;
    // The expected tolerance cells in teach columns 3, 4 and 5 for every active row.
    int column3, column4, column5; // rows 1 to MAX VEC NO afterwards
    std::vector<std::string> prompts;
};

TEST_F(Rules, ExternalTeachDialog) {
    // A reply that is not a number gives 0, as with abc. Leading blanks and trailing text are
    // accepted, so " 80" gives 80 and "40x" gives 40. In 2D the two values go to columns 3 and 5.
    // In 3D the single TOL value goes to column 4. THD RGB skips the tolerance question, and
    // declining the reset ends the dialog with the table unchanged.
    const DialogCase cases[] = {
        {"2D with CTO 150 and no ITO",
         XyInt2D,
         BestHit,
         {1, 1},
         {"150", "abc"},
         true,
         150,
         0,
         0,
         {"Insert a CTO respectively siTO value!", "Insert a ITO respectively MTO value!"}},
        {"2D with both",
         XyInt2D,
         FirstHit,
         {1, 1},
         {" 80", "40x"},
         true,
         80,
         0,
         40,
         {"Insert a CTO respectively siTO value!", "Insert a ITO respectively MTO value!"}},
        {"3D", XyInt3D, BestHit, {1, 1}, {"25"}, true, 0, 25, 0, {"Insert a TOL value!"}},
        {"no tolerance", XyInt2D, BestHit, {1, 0}, {}, true, 0, 0, 0, {}},
        {"THD RGB asks no tolerance", XyInt2D, ThdRgb, {1}, {}, true, 0, 0, 0, {}},
        {"no reset", XyInt2D, BestHit, {0}, {}, false, 7, 7, 7, {}},
    };
    for (const DialogCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one fixture, so each one restarts from the quiet set.
        SetUp();
        SetCtrlVal(Panels().ParameterPage, PARA_CALCMODE, c.calcMode);
        SetCtrlVal(Panels().ParameterPage, PARA_EVALMODE, c.evalMode);
        SetCtrlVal(Panels().GroupHoldPage, GH_COLORGROUP, 1);
        SetCtrlVal(Panels().ParameterPage, PARA_MAXVECNO, 4);
        InitPanelCtrlAttr();
        // Every cell is filled with 7, so a cell that the reset or a tolerance writes stands out
        // from one left alone.
        SetTableCellRangeVals(Panels().TeachTablePage, TT_TABLE, {1, 1, 64, 6},
                              std::vector<int>(384, 7));
        PopupLogClear();
        for (int yes : c.confirms)
            PopupAnswerConfirm(yes);
        for (const std::string& reply : c.replies)
            PopupAnswerText(reply);
        EXPECT_EQ(UserSetVal(Panels().ParameterPage, PARA_EXTEACH, On), 0);
        // All queued answers must be used, which catches a dialog that asked fewer questions than
        // the case expects.
        EXPECT_EQ(PopupAnswersLeft(), 0);
        std::vector<PopupRecord> log = PopupLog();
        ASSERT_GE(log.size(), 1u);
        EXPECT_EQ(log[0].title, "RESET TABLE");
        EXPECT_EQ(log[0].text, "Do you want to reset teach table?");
        if (c.confirms.size() > 1) {
            EXPECT_EQ(log[1].title, "TOLERANCE");
            EXPECT_EQ(log[1].text, "Do you want to set a tolerance value?");
        }
        // The log holds exactly one entry per confirm answer plus one per value prompt, with the
        // prompts after the confirms.
        ASSERT_EQ(log.size(), c.confirms.size() + c.prompts.size());
        for (size_t i = 0; i < c.prompts.size(); ++i) {
            EXPECT_EQ(log[c.confirms.size() + i].title, "VALUE!");
            EXPECT_EQ(log[c.confirms.size() + i].text, c.prompts[i]);
        }
        int untouched = c.reset ? 0 : 7;
        // With MAX VEC NO set to 4, rows 1 and 4 are the first and last active rows.
        for (int row : {1, 4}) {
            EXPECT_EQ(Cell(Panels().TeachTablePage, TT_TABLE, row, 1), untouched);
            EXPECT_EQ(Cell(Panels().TeachTablePage, TT_TABLE, row, 3), c.column3);
            EXPECT_EQ(Cell(Panels().TeachTablePage, TT_TABLE, row, 4), c.column4);
            EXPECT_EQ(Cell(Panels().TeachTablePage, TT_TABLE, row, 5), c.column5);
        }
        // Row 5 is inactive and gets no tolerance, yet the reset clears it and the rest of the
        // table down to row 64.
        for (int col = 1; col <= 6; ++col)
            EXPECT_EQ(Cell(Panels().TeachTablePage, TT_TABLE, 5, col), untouched) << col;
        EXPECT_EQ(Cell(Panels().TeachTablePage, TT_TABLE, 64, 6), untouched);
    }
}

TEST_F(Rules, CalculationModeMovesTheToleranceColumns) {
    // Row 7 is given distinct values so the movement of each column can be followed.
    const int before[] = {10, 20, 30, 40, 50, 1};
    for (int col = 1; col <= 6; ++col)
        SetTableCellVal(Panels().TeachTablePage, TT_TABLE, 7, col, before[col - 1]);
    struct Step {
        int mode;
        std::vector<int> row;
    };
    // Mode 1 changes nothing. Mode 2 swaps columns 3 and 4 and clears column 5, giving 40, 30 and
    // 0. Mode 3 keeps that layout. Mode 0 swaps them back, giving 30 and 40, and copies the new
    // column 3 value of 30 into column 5.
    for (const Step& s : {Step{1, {10, 20, 30, 40, 50, 1}}, Step{2, {10, 20, 40, 30, 0, 1}},
                          Step{3, {10, 20, 40, 30, 0, 1}}, Step{0, {10, 20, 30, 40, 30, 1}}}) {
        SCOPED_TRACE(s.mode);
        EXPECT_EQ(UserSetVal(Panels().ParameterPage, PARA_CALCMODE, s.mode), 0);
        for (int col = 1; col <= 6; ++col)
            EXPECT_EQ(Cell(Panels().TeachTablePage, TT_TABLE, 7, col), s.row[size_t(col - 1)])
                << col;
        // The working record follows each change. TeachTable[6].cell[2] is table row 7, column 3,
        // counted from 0.
        EXPECT_EQ(WorkingSet().ParameterRecord.CalculationMode, s.mode);
        EXPECT_EQ(WorkingSet().TeachTable[6].cell[2], s.row[2]);
    }
}

// A set that every control can show, each value other than the panel's start,
// in record order (POWER ... CORRECTION VALUE Z).
ParaBlock ShowableSet() {
    // The 26 values are given in ParaBlockOrder order and each is assigned through its member
    // pointer. BinaryLo allows groups up to 30, which the group values of the round-trip test
    // need.
    const uint16_t values[26] = {321, Dyn, 17,   MinDist, 65535, 222, 33, BinaryLo, TrigPara,
                                 Off, 3,   1000, 2000,    1,     3,   7,  250,      900,
                                 8,   3,   100,  2,       4,     200, 64, 40000};
    ParaBlock p{};
    for (int i = 0; i < 26; ++i)
        p.*ParaBlockOrder[i] = values[i];
    return p;
}

// Every cell of the teach table gets a distinct value, 0x8000 + 97·r + 1013·c. The largest, in row
// 63 and cell 5, is 43944, which still fits in 16 bits.
TEST_F(Rules, SetAndGetPanelValuesKeepEveryValue) {
    const ParaBlock sent = ShowableSet();
    TeachRow rows[64];
    for (int r = 0; r < 64; ++r) {
        for (int c = 0; c < 6; ++c)
            rows[r].cell[c] = uint16_t(0x8000 + r * 97 + c * 1013);
        // Groups stay within 0 to 30, the BINARY LO limit, so no group rule zeroes them during the
        // round trip.
        rows[r].group = uint16_t(r % 31);
        rows[r].hold = uint16_t(0xFFFF - r);
    }
    WorkingSet().ParameterRecord = sent;
    std::memcpy(WorkingSet().TeachTable, rows, sizeof rows);
    // Pushes both the parameter record and the teach table onto every panel.
    SetPanelValues();
    EXPECT_EQ(Para(PARA_TRIGGER), TrigPara) << "TRIGGER set after EXTERN TEACH opened its choices";
    double shown = 0;
    GetTableCellVal(Panels().DoubleParaPanel, DP_CORRTABLE, 1, 1, &shown);
    // Correction cells are shown as the stored value divided by 128, and 1.5625 × 128 = 200.
    EXPECT_DOUBLE_EQ(shown, 1.5625);
    EXPECT_EQ(Cell(Panels().GroupHoldPage, GH_HOLDTABLE, 1, 1), 65535) << "HOLD FAIL in row 1";
    // Row 2 of the hold table shows teach row 0, whose hold is 0xFFFF − 0.
    EXPECT_EQ(Cell(Panels().GroupHoldPage, GH_HOLDTABLE, 2, 1), 65535) << "teach row 0 in row 2";
    EXPECT_EQ(Cell(Panels().TeachTablePage, TT_TABLE, 64, 6), 0x8000 + 63 * 97 + 5 * 1013);
    // The working set is cleared before reading back, so GetPanelValues has to supply every field
    // itself.
    WorkingSet().ParameterRecord = ParaBlock{};
    std::memset(WorkingSet().TeachTable, 0, sizeof WorkingSet().TeachTable);
    GetPanelValues();
    for (int i = 0; i < 26; ++i)
        EXPECT_EQ(WorkingSet().ParameterRecord.*ParaBlockOrder[i], sent.*ParaBlockOrder[i]) << i;
    // A byte comparison, so the group and hold of every row are checked as well as the cells.
    EXPECT_EQ(std::memcmp(WorkingSet().TeachTable, rows, sizeof rows), 0);
}

TEST_F(Rules, CorrectionCellsTravelTimes128Truncated) {
    struct Case {
        double shown;
        uint16_t stored;
    };
    // The value shown is multiplied by 128 and the fraction dropped. For example, 0.999 × 128 =
    // 127.872 gives 127, and 1.5 × 128 gives 192.
    for (const Case& c : {Case{1.0, 128}, Case{0.5, 64}, Case{1.5, 192}, Case{0.999, 127}}) {
        SetTableCellVal(Panels().DoubleParaPanel, DP_CORRTABLE, 1, 3, c.shown);
        GetPanelValues();
        EXPECT_EQ(WorkingSet().ParameterRecord.CorrectionZ, c.stored) << c.shown;
    }
}

TEST_F(Rules, ALoadedExternTeachLeavesOnlyContAndSelf) {
    ParaBlock set = ShowableSet();
    // The loaded EXT2 conflicts with EXTERN TEACH on, and it is no longer among the two remaining
    // choices.
    set.ExternTeach = On;
    set.Trigger = Ext2;
    set.ColorGroup = 0;
    set.MaxVecNo = 3;
    WorkingSet().ParameterRecord = set;
    SetPanelValues();
    InitPanelCtrlAttr();
    EXPECT_EQ(TriggerLabels(), (std::vector<std::string>{"CONT", "SELF"}));
    EXPECT_EQ(Para(PARA_EXTEACH), On);
    int trigger = Para(PARA_TRIGGER);
    // Either remaining choice is accepted, since the test only requires that the loaded EXT2
    // cannot stay.
    EXPECT_TRUE(trigger == Cont || trigger == Self) << trigger;
}

// The TRIGGER list rebuild that EXTERN TEACH runs first must not replace the
// loaded TRIGGER with the one the panel showed before.
TEST_F(Rules, ALoadedSetKeepsItsTrigger) {
    struct Case {
        int exTeach, trigger;
    };
    for (const Case& c : {Case{On, Self}, Case{Stat1, Self}, Case{Dyn1, Cont}, Case{Off, Ext2}}) {
        SCOPED_TRACE(std::to_string(c.exTeach) + "/" + std::to_string(c.trigger));
        SetUp();
        // The panel starts on a different trigger from the one loaded, so a stale panel value
        // would be caught.
        SetCtrlVal(Panels().ParameterPage, PARA_TRIGGER, c.trigger == Cont ? Self : Cont);
        ParaBlock set = ShowableSet();
        set.ExternTeach = uint16_t(c.exTeach);
        set.Trigger = uint16_t(c.trigger);
        WorkingSet().ParameterRecord = set;
        SetPanelValues();
        EXPECT_EQ(Para(PARA_TRIGGER), c.trigger);
        EXPECT_EQ(Para(PARA_EXTEACH), c.exTeach);
        // Loading must not write the panel's earlier trigger back into the working record.
        EXPECT_EQ(WorkingSet().ParameterRecord.Trigger, c.trigger);
    }
}

TEST_F(Rules, HelpTextsOnRightClick) {
    struct Help {
        int panel, ctrl;
        std::string text;
    };
    // Each text is compared exactly as it stands, wording and spacing included.
    const Help helps[] = {
        {Panels().ParameterPage, PARA_POWER,
         "Select the intensity of the transmitter LED. \n0 = no intensity,  1000 = full "
         "intensity."},
        {Panels().ParameterPage, PARA_LEDMODE,
         "Select the LED operation mode. \nDC: Light source is permanant on. \nAC: Light source "
         "is modulated. \nPULSE: Light source is pulsed. \nOFF: Light source is off."},
        {Panels().ParameterPage, PARA_GAIN,
         "Select a amplification stage of the receicer. \nAMP1 is the lowest amplification. "
         "\nAMP8 is the highest amplification. "},
        {Panels().ParameterPage, PARA_DYNWINLO,
         "Select a window for dynamic \nregaluation when PMOD = DYNAMIC."},
        {Panels().ParameterPage, PARA_DYNWINHI,
         "Select a window for dynamic \nregaluation when PMOD = DYNAMIC."},
        {Panels().ParameterPage, PARA_AVERAGE,
         "Select the number of scanning values (measured values) \nover which the raw signal is "
         "averaged (meanvalue!)."},
        {Panels().ParameterPage, PARA_INTEGRAL,
         "Select the number (0...250) of values \nover which the raw signal is integrated."},
        {Panels().ParameterPage, PARA_MAXVECNO,
         "Select the number of color vectors which should be \nchecked in the TEACH TABLE "
         "beginning with row 0. \n\nAktive rows in the TEACH TABLE are \nlabelled green, "
         "inactive are labelled red."},
        {Panels().ParameterPage, PARA_CALCMODE,
         "Select a calculation mode: \nX Y INT - 2D = X/Y pairs and intensity. \ns i   M - 2D = "
         "s/i pairs and M. \nX Y INT - 3D = X/Y/INT pairs. \ns i   M - 3D = s/i/M pairs."},
        {Panels().ParameterPage, PARA_SETDP,
         "Adjust the two parameter sets for POWER MODE = DOUBLE. \nAdjustment must be done with "
         "POWER MODE  = SINGLE. "},
        {Panels().GroupHoldPage, GH_COLORGROUP,
         "Activate color groups. \nNot possible when EVALMODE=COL5."},
        {Panels().GroupHoldPage, GH_GROUPRESET, "Reset the GROUP TABLE. \nAll cells are set to 0."},
        {Panels().GroupHoldPage, GH_HOLDTABLE,
         "Select the minimum pulse length when a digital output changes."},
        {Panels().DoubleParaPanel, DP_PARATABLE,
         "Table for Double Parameter. \n1: bright target \n2: dark target"},
        {Panels().DoubleParaPanel, DP_CORRTABLE,
         "Correction value for RED, GREEN, BLUE when \nthen sensor works with Double Parameter "
         "2."},
    };
    for (const Help& h : helps) {
        PopupLogClear();
        Reach(h.panel);
        SetCtrlDimmed(h.panel, h.ctrl, false); // a dimmed control takes no click
        EXPECT_EQ(UserEvent(h.panel, h.ctrl, Ev::RightClick), 0) << h.ctrl;
        ASSERT_EQ(PopupLog().size(), 1u) << h.ctrl;
        EXPECT_EQ(PopupLog()[0].title, "INFO!");
        EXPECT_EQ(PopupLog()[0].text, h.text);
    }
    // For these controls only the popup and its title are checked, not the text.
    for (int ctrl : {PARA_POWERMODE, PARA_DIGOUTMODE, PARA_INTLIM, PARA_EVALMODE, PARA_EXTEACH,
                     PARA_TRIGGER}) {
        PopupLogClear();
        Reach(Panels().ParameterPage);
        UserEvent(Panels().ParameterPage, ctrl, Ev::RightClick);
        ASSERT_EQ(PopupLog().size(), 1u) << ctrl;
        EXPECT_EQ(PopupLog()[0].title, "INFO!");
    }
}

TEST_F(Rules, SetDpShowsTheDoubleParameterPanel) {
    // Committing SET DP shows the double-parameter panel as the current child panel.
    EXPECT_EQ(UserEvent(Panels().ParameterPage, PARA_SETDP, Ev::Commit), 0);
    EXPECT_EQ(CurrentChildPanel(), Panels().DoubleParaPanel);
    EXPECT_TRUE(IsPanelVisible(Panels().DoubleParaPanel));
}

} // namespace
