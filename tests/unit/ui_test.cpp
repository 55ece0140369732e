// The toolkit layer's own logic on a test panel, offscreen: values by kind,
// text-box appends, events as a user causes them, tab pages, tables, graphs
// and strip charts, and the popup script.
#include "link/events.h"
#include "platform/ui.h"
#include "platform/ui_internal.h"

#include <QAccessible>
#include <QApplication>
#include <QImage>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Panel numbers in the resource list. PageA and PageB are the two pages of C_TAB, and the doomed
// panel exists only for the right-click discard test.
enum {
    TestPanelNumber = 1,
    PageA = 2,
    PageB = 3,
    OtherPanelNumber = 4,
    DoomedPanelNumber = 5,
};

// Control ids are per panel: page B reuses C_DISPLAY and the doomed panel reuses C_TABLE.
enum {
    C_TEXTBOX = 2,
    C_NUM,
    C_DBL,
    C_RING,
    C_TOGGLE,
    C_STRING,
    C_COMBO,
    C_LED,
    C_BUTTON,
    C_TAB,
    C_TABLE,
    C_GRAPH,
    C_STRIP,
    C_DISPLAY,
};

// One callback call as Record saw it. data1 and data2 carry the event's details, such as the old
// and new tab index or a cell's row and column.
struct Event {
    int control;
    Ev event;
    int data1;
    int data2;
};

// Shared log of callback calls, emptied in each SetUp so a test sees only its own events.
std::vector<Event>& Events() {
    static std::vector<Event> events;
    return events;
}

// Callback for the test controls: appends the control, event and both data values, and returns 0.
int Record(int, int control, Ev event, void*, int data1, int data2) {
    Events().push_back({control, event, data1, data2});
    return 0;
}

// Item ids passed to menu callbacks, also emptied in SetUp.
std::vector<int>& MenuCalls() {
    static std::vector<int> calls;
    return calls;
}

// A right click on the doomed panel's table discards the panel.
int DiscardOnRightClick(int panel, int, Ev event, void*, int, int) {
    if (event == Ev::RightClick)
        DiscardPanel(panel);
    return 0;
}

void MenuRecord(int, int, int item, void*) {
    MenuCalls().push_back(item);
}

// The panel resource. The main panel holds one control of each kind, with the limits the tests
// rely on: numeric 1 to 999 starting at 1, double -5 to 5, ring values 10/20/30 starting at 20,
// and F9 on the button. It also has a 4-row table clamped to 0..65535, one snapping graph cursor,
// and a 2-trace strip chart with 3 points per screen.
std::vector<PanelDef> TestDefs() {
    PanelDef main{.number = TestPanelNumber, .title = "test", .height = 600, .width = 800};
    main.controls = {
        {.id = C_TEXTBOX, .kind = Ctl::TextBox, .top = 20, .left = 10, .width = 200, .height = 80},
        {.id = C_NUM,
         .kind = Ctl::Numeric,
         .top = 120,
         .left = 10,
         .callback = Record,
         .min = 1,
         .max = 999,
         .init = 1},
        {.id = C_DBL,
         .kind = Ctl::Numeric,
         .top = 120,
         .left = 100,
         .callback = Record,
         .numType = NumType::Double,
         .min = -5,
         .max = 5,
         .precision = 2},
        {.id = C_RING,
         .kind = Ctl::Ring,
         .top = 160,
         .left = 10,
         .callback = Record,
         .init = 20,
         .items = {{"ten", 10}, {"twenty", 20}, {"thirty", 30}}},
        {.id = C_TOGGLE,
         .kind = Ctl::Toggle,
         .label = "T",
         .top = 160,
         .left = 120,
         .callback = Record},
        {.id = C_STRING, .kind = Ctl::String, .top = 200, .left = 10, .callback = Record},
        {.id = C_COMBO, .kind = Ctl::ComboString, .top = 200, .left = 120, .callback = Record},
        {.id = C_LED, .kind = Ctl::Led, .top = 240, .left = 10, .width = 16, .height = 16},
        {.id = C_BUTTON,
         .kind = Ctl::Command,
         .label = "B",
         .top = 240,
         .left = 60,
         .callback = Record,
         .shortcut = Key::F9},
        {.id = C_TAB,
         .kind = Ctl::Tab,
         .top = 280,
         .left = 10,
         .width = 300,
         .height = 200,
         .callback = Record,
         .pages = {{"A", PageA}, {"B", PageB}}},
        {.id = C_TABLE,
         .kind = Ctl::Table,
         .top = 20,
         .left = 320,
         .width = 300,
         .height = 200,
         .callback = Record,
         .min = 0,
         .max = 65535,
         .columns = {{"N1"}, {"N2"}, {"S", CellType::String}},
         .rows = 4},
        {.id = C_GRAPH,
         .kind = Ctl::Graph,
         .top = 240,
         .left = 320,
         .width = 200,
         .height = 150,
         .callback = Record,
         .cursors = 1,
         .cursorsSnap = true},
        {.id = C_STRIP,
         .kind = Ctl::StripChart,
         .top = 400,
         .left = 320,
         .width = 200,
         .height = 150,
         .traces = 2,
         .pointsPerScreen = 3},
        {.id = C_DISPLAY,
         .kind = Ctl::NumDisplay,
         .top = 500,
         .left = 10,
         .numType = NumType::Double,
         .precision = 1},
    };
    // Page B carries its own display, which the hidden-display test reads; page A and the other
    // panel stay empty.
    return {main,
            {.number = PageA, .title = "A"},
            {.number = PageB,
             .title = "B",
             .controls = {{.id = C_DISPLAY, .kind = Ctl::NumDisplay, .top = 10, .left = 10}}},
            {.number = OtherPanelNumber, .title = "other"},
            {.number = DoomedPanelNumber,
             .title = "doomed",
             .controls = {{.id = C_TABLE,
                           .kind = Ctl::Table,
                           .width = 200,
                           .height = 100,
                           .callback = DiscardOnRightClick,
                           .columns = {{"N1"}},
                           .rows = 2}}}};
}

class UiTest : public ::testing::Test {
  protected:
    // Runs once per process: panel > 0 means the toolkit is already up, so InitUserInterface is
    // not called a second time. argc and argv are static so they outlive this call.
    static void SetUpTestSuite() {
        if (panel > 0)
            return;
        static int argc = 1;
        static char name[] = "ui_test";
        static char* argv[] = {name, nullptr};
        // Overwrite flag 0 keeps any QT_QPA_PLATFORM the environment already sets; otherwise
        // offscreen lets the tests run without a display.
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        ASSERT_EQ(InitUserInterface(argc, argv), 0);
        SetPanelResource(TestDefs());
        panel = LoadPanel(0, TestPanelNumber);
        ASSERT_GT(panel, 0);
        DisplayPanel(panel);
    }
    // Each test starts with empty logs and a running popup script, so popups return without a
    // user; TearDown stops the script.
    void SetUp() override {
        Events().clear();
        MenuCalls().clear();
        PopupScriptStart();
    }
    void TearDown() override { PopupScriptStop(); }

    // Handle of the main test panel, shared by every test, so any state a test leaves on it
    // carries into the next.
    static int panel;
};

int UiTest::panel = 0;

TEST_F(UiTest, LoadPanelRefusesAnUnknownNumber) {
    EXPECT_LT(LoadPanel(0, 99), 0);
}

// SetCtrlVal on a text box appends, and numbers go in as their text, so the three calls give
// first, newline, second7. Only ResetTextBox replaces.
TEST_F(UiTest, TextBoxAppendsOnSetValueAndResetReplaces) {
    SetCtrlVal(panel, C_TEXTBOX, "first\n");
    SetCtrlVal(panel, C_TEXTBOX, std::string("second"));
    SetCtrlVal(panel, C_TEXTBOX, 7);
    std::string text;
    GetCtrlVal(panel, C_TEXTBOX, &text);
    EXPECT_EQ(text, "first\nsecond7");
    ResetTextBox(panel, C_TEXTBOX, "");
    GetCtrlVal(panel, C_TEXTBOX, &text);
    EXPECT_EQ(text, "");
}

// Values outside min and max clamp: 5000 to 999, -3 to 1, and 9 to 5. A ring value not among its
// items leaves the ring where it was, which is why 99 reads 30 right after 30 was set.
TEST_F(UiTest, ValuesRoundTripByKind) {
    struct Case {
        int control;
        double set;
        double expect;
    };
    const Case cases[] = {
        {C_NUM, 42, 42}, {C_NUM, 5000, 999}, {C_NUM, -3, 1},        {C_DBL, 1.25, 1.25},
        {C_DBL, 9, 5},   {C_RING, 30, 30},   {C_RING, 99, 30},      {C_TOGGLE, 1, 1},
        {C_LED, 1, 1},   {C_LED, 0, 0},      {C_DISPLAY, 2.5, 2.5},
    };
    for (const Case& c : cases) {
        SetCtrlVal(panel, c.control, c.set);
        double got = -1;
        GetCtrlVal(panel, c.control, &got);
        EXPECT_DOUBLE_EQ(got, c.expect) << "control " << c.control << " set " << c.set;
    }
    EXPECT_TRUE(Events().empty()) << "setting a value is no user event";
}

// A display set many times between two ticks reads and, once drawn, shows
// the last value, whether set as a number or as text.
TEST_F(UiTest, ADisplayShowsTheLastValueSetAtTheReplotTick) {
    // Drains redraws left by earlier tests, so GraphRedrawPending reflects only the sets below.
    RefreshGraphsNow();
    auto shown = [] {
        std::string text;
        GetCtrlVal(panel, C_DISPLAY, &text);
        return text;
    };
    SetCtrlVal(panel, C_DISPLAY, 1.0);
    SetCtrlVal(panel, C_DISPLAY, "2.0");
    SetCtrlVal(panel, C_DISPLAY, 7.5);
    EXPECT_TRUE(GraphRedrawPending());
    // Reading gives the last value before any tick, formatted to the display's one decimal.
    EXPECT_EQ(shown(), "7.5");
    RefreshGraphsNow();
    EXPECT_EQ(shown(), "7.5");
    SetCtrlVal(panel, C_DISPLAY, 3.0);
    SetCtrlVal(panel, C_DISPLAY, "4.0");
    // Text set after a number wins: 4.0 over 3.0.
    RefreshGraphsNow();
    EXPECT_EQ(shown(), "4.0");
}

// A display out of view reads its value at once but lays out no text on the
// ticks; being shown puts the value and the colour on it.
TEST_F(UiTest, AHiddenDisplayIsDrawnWhenShown) {
    // Making page index 0 active puts page B, index 1, out of view.
    SetActiveTabPage(panel, C_TAB, 0);
    const int page = GetPanelHandleFromTabPage(panel, C_TAB, 1);
    // The display's widget is reached through the internal lookup to compare what is painted with
    // the stored value.
    auto* edit = static_cast<NumberField*>(LookupCtrl(page, C_DISPLAY)->widget);
    const QString before = edit->text();
    SetCtrlVal(page, C_DISPLAY, 42);
    SetCtrlBackColor(page, C_DISPLAY, 0xFF0000);
    // Pumps events in 0.1 s steps until no redraw is pending, so the ticks pass while the page is
    // hidden.
    while (GraphRedrawPending())
        WaitForEvents(Timer() + 0.1);
    int value = 0;
    GetCtrlVal(page, C_DISPLAY, &value);
    EXPECT_EQ(value, 42);
    EXPECT_EQ(edit->text(), before);
    // Showing the page puts the value on the field, including its accessible value, and applies
    // the red background set while hidden.
    SetActiveTabPage(panel, C_TAB, 1);
    EXPECT_EQ(edit->text(), "42");
    EXPECT_EQ(QAccessible::queryAccessibleInterface(edit)->text(QAccessible::Value), "42");
    EXPECT_EQ(edit->palette().color(QPalette::Base), QColor(0xFF, 0, 0));
    // Back to page 0, so later tests find the tab on its first page.
    SetActiveTabPage(panel, C_TAB, 0);
}

// A ring index is the item position: value 10 is index 0, and index 2 reads value 30 and label
// thirty. An unknown label gives -1.
TEST_F(UiTest, RingsAnswerByValueIndexAndLabel) {
    SetCtrlVal(panel, C_RING, 10);
    EXPECT_EQ(GetCtrlIndex(panel, C_RING), 0);
    SetCtrlIndex(panel, C_RING, 2);
    int value = 0;
    GetCtrlVal(panel, C_RING, &value);
    EXPECT_EQ(value, 30);
    std::string label;
    GetCtrlVal(panel, C_RING, &label);
    EXPECT_EQ(label, "thirty");
    EXPECT_EQ(GetIndexFromLabel(panel, C_RING, "twenty"), 1);
    EXPECT_EQ(GetIndexFromLabel(panel, C_RING, "forty"), -1);
}

TEST_F(UiTest, ComboListKeepsTheTypedTextWhileEntriesChange) {
    // All items are deleted, then b and a go in at the front and c at the end, giving a, b, c.
    // Deleting one item at index 1 leaves a, c, and the typed text stays through all of it.
    DeleteListItem(panel, C_COMBO, 0, -1);
    SetCtrlVal(panel, C_COMBO, "typed");
    InsertListItem(panel, C_COMBO, 0, "b");
    InsertListItem(panel, C_COMBO, 0, "a");
    InsertListItem(panel, C_COMBO, -1, "c");
    DeleteListItem(panel, C_COMBO, 1, 1);
    std::vector<std::string> entries;
    for (int i = 0; i < GetNumListItems(panel, C_COMBO); ++i)
        entries.push_back(GetLabelFromIndex(panel, C_COMBO, i));
    EXPECT_EQ(entries, (std::vector<std::string>{"a", "c"}));
    std::string text;
    GetCtrlVal(panel, C_COMBO, &text);
    EXPECT_EQ(text, "typed");
}

// One user change yields ValueChanged, then Commit, in that order.
TEST_F(UiTest, UserChangeDeliversValueChangedThenCommit) {
    ASSERT_EQ(UserSetVal(panel, C_STRING, std::string("abc")), 0);
    ASSERT_EQ(Events().size(), 2u);
    EXPECT_EQ(Events()[0].event, Ev::ValueChanged);
    EXPECT_EQ(Events()[1].event, Ev::Commit);
    std::string text;
    GetCtrlVal(panel, C_STRING, &text);
    EXPECT_EQ(text, "abc");
}

// A dimmed control refuses both a direct Commit and its F9 shortcut, and a hidden one refuses a
// right click, each with -1 and no callback. Once restored, F9 reaches the button as one Commit.
TEST_F(UiTest, DimmedOrHiddenControlsTakeNoUserEvent) {
    SetCtrlDimmed(panel, C_BUTTON, true);
    EXPECT_TRUE(GetCtrlDimmed(panel, C_BUTTON));
    EXPECT_EQ(UserEvent(panel, C_BUTTON, Ev::Commit), -1);
    EXPECT_EQ(UserPressKey(panel, Key::F9), -1);
    SetCtrlDimmed(panel, C_BUTTON, false);
    SetCtrlVisible(panel, C_BUTTON, false);
    EXPECT_FALSE(GetCtrlVisible(panel, C_BUTTON));
    EXPECT_EQ(UserEvent(panel, C_BUTTON, Ev::RightClick), -1);
    SetCtrlVisible(panel, C_BUTTON, true);
    EXPECT_TRUE(Events().empty());
    EXPECT_EQ(UserPressKey(panel, Key::F9), 0);
    ASSERT_EQ(Events().size(), 1u);
    EXPECT_EQ(Events()[0].control, C_BUTTON);
    EXPECT_EQ(Events()[0].event, Ev::Commit);
}

TEST_F(UiTest, AttributesAreKept) {
    SetCtrlLabel(panel, C_BUTTON, "GO");
    EXPECT_EQ(GetCtrlLabel(panel, C_BUTTON), "GO");
    SetCtrlTooltip(panel, C_BUTTON, "tip");
    SetCtrlTooltipDelay(panel, C_BUTTON, 400);
    EXPECT_EQ(GetCtrlTooltip(panel, C_BUTTON), "tip");
    EXPECT_EQ(GetCtrlTooltipDelay(panel, C_BUTTON), 400);
    SetCtrlBackColor(panel, C_STRING, 0xE0E0E0);
    EXPECT_EQ(GetCtrlBackColor(panel, C_STRING), 0xE0E0E0);
}

// SetActiveTabPage fires no callback. A user switch fires one ActiveTabChange with the old index
// in data1 and the new one in data2. Index 2 is past the two pages and has no handle.
TEST_F(UiTest, UserTabChangeTellsOldAndNewPageButProgramChangeIsSilent) {
    SetActiveTabPage(panel, C_TAB, 0);
    EXPECT_TRUE(Events().empty());
    ASSERT_EQ(UserSetTabPage(panel, C_TAB, 1), 0);
    ASSERT_EQ(Events().size(), 1u);
    EXPECT_EQ(Events()[0].event, Ev::ActiveTabChange);
    EXPECT_EQ(Events()[0].data1, 0);
    EXPECT_EQ(Events()[0].data2, 1);
    EXPECT_GT(GetPanelHandleFromTabPage(panel, C_TAB, 1), 0);
    EXPECT_LT(GetPanelHandleFromTabPage(panel, C_TAB, 2), 0);
}

// Hiding the active page 1 moves the tab to page 0, and a user cannot pick a hidden page (-1). The
// test ends with page 1 active.
TEST_F(UiTest, HiddenTabPageCannotBeChosenAndHidingTheActiveOneMovesAway) {
    SetActiveTabPage(panel, C_TAB, 1);
    SetTabPageVisible(panel, C_TAB, 1, false);
    EXPECT_FALSE(GetTabPageVisible(panel, C_TAB, 1));
    EXPECT_EQ(GetActiveTabPage(panel, C_TAB), 0);
    EXPECT_EQ(UserSetTabPage(panel, C_TAB, 1), -1);
    SetTabPageVisible(panel, C_TAB, 1, true);
    EXPECT_EQ(UserSetTabPage(panel, C_TAB, 1), 0);
}

// A range is top, left, height, width, so {2, 1, 2, 2} covers rows 2-3 and columns 1-2. The cell
// type comes from the column definition.
TEST_F(UiTest, TableCellsByTypeAndRange) {
    SetTableCellVal(panel, C_TABLE, 1, 1, 12);
    SetTableCellVal(panel, C_TABLE, 1, 3, std::string("name"));
    SetTableCellRangeVals(panel, C_TABLE, {2, 1, 2, 2}, {1, 2, 3, 4});
    int v = 0;
    GetTableCellVal(panel, C_TABLE, 1, 1, &v);
    EXPECT_EQ(v, 12);
    std::string s;
    GetTableCellVal(panel, C_TABLE, 1, 3, &s);
    EXPECT_EQ(s, "name");
    std::vector<int> range;
    GetTableCellRangeVals(panel, C_TABLE, {2, 1, 2, 2}, &range);
    EXPECT_EQ(range, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(GetTableCellType(panel, C_TABLE, 1, 2), CellType::Numeric);
    EXPECT_EQ(GetTableCellType(panel, C_TABLE, 1, 3), CellType::String);
    EXPECT_EQ(GetNumTableRows(panel, C_TABLE), 4);
    EXPECT_EQ(GetNumTableColumns(panel, C_TABLE), 3);
    EXPECT_TRUE(Events().empty()) << "program writes are no user edits";
}

// 70000 clamps to the table maximum of 65535. The one Commit names the edited cell: row 3 in data1
// and column 2 in data2.
TEST_F(UiTest, UserCellEditIsClampedAndCommitsWithItsCell) {
    ASSERT_EQ(UserSetTableCellVal(panel, C_TABLE, 3, 2, 70000), 0);
    int v = 0;
    GetTableCellVal(panel, C_TABLE, 3, 2, &v);
    EXPECT_EQ(v, 65535);
    ASSERT_EQ(Events().size(), 1u);
    EXPECT_EQ(Events()[0].event, Ev::Commit);
    EXPECT_EQ(Events()[0].data1, 3);
    EXPECT_EQ(Events()[0].data2, 2);
}

// {2, 1, 3, 2} spans rows 2 to 4 and columns 1 to 2, so exactly those six cells change. The
// single-cell text colour and the row 4 label colour touch nothing else.
TEST_F(UiTest, TableColoursCoverExactlyTheirRange) {
    SetTableCellRangeBackColor(panel, C_TABLE, {2, 1, 3, 2}, 0xC0C0C0);
    SetTableCellRangeTextColor(panel, C_TABLE, {1, 3, 1, 1}, 0xFF0000);
    SetTableRowLabelColor(panel, C_TABLE, 4, 0x008000);
    for (int row = 1; row <= 4; ++row)
        for (int col = 1; col <= 3; ++col)
            EXPECT_EQ(GetTableCellBackColor(panel, C_TABLE, row, col),
                      row >= 2 && col <= 2 ? 0xC0C0C0 : DefaultColor)
                << row << "," << col;
    EXPECT_EQ(GetTableCellTextColor(panel, C_TABLE, 1, 3), 0xFF0000);
    EXPECT_EQ(GetTableRowLabelColor(panel, C_TABLE, 4), 0x008000);
    EXPECT_EQ(GetTableRowLabelColor(panel, C_TABLE, 3), DefaultColor);
}

// The rect fields come back as set; an empty rect clears the selection, which reads as height 0.
TEST_F(UiTest, TableSelectionRoundTrips) {
    SetTableSelection(panel, C_TABLE, {2, 1, 2, 3});
    CellRect r = GetTableSelection(panel, C_TABLE);
    EXPECT_EQ(r.top, 2);
    EXPECT_EQ(r.left, 1);
    EXPECT_EQ(r.height, 2);
    EXPECT_EQ(r.width, 3);
    SetTableSelection(panel, C_TABLE, {});
    EXPECT_EQ(GetTableSelection(panel, C_TABLE).height, 0);
}

// Custom items come first in creation order, then a separator before the built-ins; hiding Paste
// leaves Copy and Select All. A dimmed item refuses a user pick and its callback does not run, so
// MenuCalls holds only help.
TEST_F(UiTest, TableMenuOrderHiddenBuiltInsAndDimmedItems) {
    int help = NewCtrlMenuItem(panel, C_TABLE, "Help", MenuRecord, nullptr);
    NewCtrlMenuSeparator(panel, C_TABLE);
    int on = NewCtrlMenuItem(panel, C_TABLE, "On", MenuRecord, nullptr);
    HideBuiltInCtrlMenuItem(panel, C_TABLE, BuiltInMenu::Paste);
    SetCtrlMenuItemDimmed(panel, C_TABLE, on, true);
    EXPECT_EQ(GetCtrlMenuLabels(panel, C_TABLE),
              (std::vector<std::string>{"Help", "-", "On", "-", "Copy", "Select All"}));
    EXPECT_TRUE(GetCtrlMenuItemDimmed(panel, C_TABLE, on));
    EXPECT_EQ(UserMenuItem(panel, C_TABLE, on), -1);
    EXPECT_EQ(UserMenuItem(panel, C_TABLE, help), 0);
    EXPECT_EQ(MenuCalls(), (std::vector<int>{help}));
}

// Values alternate between the two traces: 1, 2, 3, 4 go to trace 0 and 10..40 to trace 1. With 3
// points per screen each trace keeps its last three. Setting points per screen again, even to the
// same 3, empties the traces.
TEST_F(UiTest, StripChartKeepsTheLastPointsPerTraceAndResetEmpties) {
    SetStripPointsPerScreen(panel, C_STRIP, 3);
    const double values[] = {1, 10, 2, 20, 3, 30, 4, 40};
    PlotStripChart(panel, C_STRIP, values, 8);
    EXPECT_EQ(GetStripTrace(panel, C_STRIP, 0), (std::vector<double>{2, 3, 4}));
    EXPECT_EQ(GetStripTrace(panel, C_STRIP, 1), (std::vector<double>{20, 30, 40}));
    SetStripPointsPerScreen(panel, C_STRIP, 3);
    EXPECT_TRUE(GetStripTrace(panel, C_STRIP, 0).empty());
}

// Each plot returns its own handle; a handle deletes only that plot, and -1 deletes every plot.
TEST_F(UiTest, GraphPlotsHaveHandlesColoursAndGoAway) {
    DeleteGraphPlot(panel, C_GRAPH, -1);
    int arc = PlotArc(panel, C_GRAPH, 10, 10, 30, 30, 0xFF0000);
    int rect = PlotRectangle(panel, C_GRAPH, 0, 0, 5, 5, 0, 0x00FF00);
    int point = PlotPoint(panel, C_GRAPH, 50, 50, 0x0000FF);
    EXPECT_NE(arc, rect);
    EXPECT_NE(rect, point);
    EXPECT_EQ(GetNumGraphPlots(panel, C_GRAPH), 3);
    SetPlotColor(panel, C_GRAPH, arc, 0xC0C0C0);
    EXPECT_EQ(GetPlotColor(panel, C_GRAPH, arc), 0xC0C0C0);
    DeleteGraphPlot(panel, C_GRAPH, rect);
    EXPECT_EQ(GetNumGraphPlots(panel, C_GRAPH), 2);
    DeleteGraphPlot(panel, C_GRAPH, -1);
    EXPECT_EQ(GetNumGraphPlots(panel, C_GRAPH), 0);
}

// Plot and cursor changes only mark a redraw as pending; RefreshGraphsNow draws and clears the
// mark.
TEST_F(UiTest, GraphChangesWaitForTheReplotClock) {
    RefreshGraphsNow();
    EXPECT_FALSE(GraphRedrawPending());
    PlotPoint(panel, C_GRAPH, 1, 1, 0);
    SetGraphCursor(panel, C_GRAPH, 1, 2, 2);
    EXPECT_TRUE(GraphRedrawPending());
    RefreshGraphsNow();
    EXPECT_FALSE(GraphRedrawPending());
}

// A tick that only moved the cursor repaints the cursor alone; what changes
// beneath it afterwards must still be drawn.
TEST_F(UiTest, GraphShowsCursorMovesAndChangesMadeAfterThem) {
    // Manual 0..100 axes fix where the rectangle, 60 to 90 with a red frame, lands on screen.
    SetAxisScaling(panel, C_GRAPH, Axis::X, Scaling::Manual, 0, 100);
    SetAxisScaling(panel, C_GRAPH, Axis::Y, Scaling::Manual, 0, 100);
    DeleteGraphPlot(panel, C_GRAPH, -1);
    int rect = PlotRectangle(panel, C_GRAPH, 60, 60, 90, 90, 0xFF0000, DefaultColor);
    QWidget* graph = FindCtrl(panel, C_GRAPH)->widget;
    // Forces a tick, lets Qt paint, then grabs the widget.
    auto shot = [graph] {
        RefreshGraphsNow();
        ProcessSystemEvents();
        return graph->grab().toImage();
    };
    // Counts strongly green pixels: green over 200 with red and blue under 80.
    auto green = [](const QImage& image) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                QColor c = image.pixelColor(x, y);
                n += c.green() > 200 && c.red() < 80 && c.blue() < 80;
            }
        return n;
    };
    QImage before = shot();
    SetGraphCursor(panel, C_GRAPH, 1, 20, 20);
    QImage moved = shot();
    EXPECT_NE(moved, before) << "the cursor moved";
    SetGraphCursor(panel, C_GRAPH, 1, 30, 30);
    QImage movedAgain = shot();
    EXPECT_NE(movedAgain, moved) << "and moved again on its own buffer";
    // Nothing green is on screen before the rectangle is recoloured.
    EXPECT_EQ(green(movedAgain), 0);
    // The colour change comes after two cursor-only ticks and must still repaint the rectangle.
    SetPlotColor(panel, C_GRAPH, rect, 0x00FF00);
    EXPECT_GT(green(shot()), 50) << "the rectangle takes its new colour";
    DeleteGraphPlot(panel, C_GRAPH, -1);
}

// With snapping on, a user move to (55, 66) lands on the nearer plotted point: (60, 70) is about
// 6.4 away and (20, 30) about 50. Two events arrive, and the second is a Commit. Cursor 2 is
// refused because the definition sets .cursors = 1.
TEST_F(UiTest, SnappingCursorLandsOnTheNearestPlottedPointAndCommits) {
    SetAxisScaling(panel, C_GRAPH, Axis::X, Scaling::Manual, 0, 100);
    SetAxisScaling(panel, C_GRAPH, Axis::Y, Scaling::Manual, 0, 100);
    DeleteGraphPlot(panel, C_GRAPH, -1);
    const double xs[] = {20, 60}, ys[] = {30, 70};
    PlotXY(panel, C_GRAPH, xs, ys, 2, 0, PlotStyle::Dots);
    ASSERT_EQ(UserMoveCursor(panel, C_GRAPH, 1, 55, 66), 0);
    double x = 0, y = 0;
    GetGraphCursor(panel, C_GRAPH, 1, &x, &y);
    EXPECT_EQ(x, 60);
    EXPECT_EQ(y, 70);
    ASSERT_EQ(Events().size(), 2u);
    EXPECT_EQ(Events()[1].event, Ev::Commit);
    EXPECT_EQ(UserMoveCursor(panel, C_GRAPH, 2, 0, 0), -1) << "the graph has one cursor";
}

// Manual mode keeps its limits, and a switch back to Auto reads back as Auto.
TEST_F(UiTest, AxisScalingModeIsKept) {
    SetAxisScaling(panel, C_GRAPH, Axis::Y, Scaling::Manual, 0, 4096);
    Scaling mode = Scaling::Auto;
    double min = -1, max = -1;
    GetAxisScaling(panel, C_GRAPH, Axis::Y, &mode, &min, &max);
    EXPECT_EQ(mode, Scaling::Manual);
    EXPECT_EQ(min, 0);
    EXPECT_EQ(max, 4096);
    SetAxisScaling(panel, C_GRAPH, Axis::Y, Scaling::Auto, 0, 0);
    GetAxisScaling(panel, C_GRAPH, Axis::Y, &mode, &min, &max);
    EXPECT_EQ(mode, Scaling::Auto);
}

// Size is height then width, and position is top then left. A loaded panel stays hidden until
// DisplayPanel, and a discarded one reads as not visible.
TEST_F(UiTest, PanelsLoadDiscardAndKeepGeometry) {
    int other = LoadPanel(0, OtherPanelNumber);
    ASSERT_GT(other, 0);
    SetPanelSize(other, 120, 220);
    SetPanelPos(other, 30, 40);
    int h = 0, w = 0, top = 0, left = 0;
    GetPanelSize(other, &h, &w);
    GetPanelPos(other, &top, &left);
    EXPECT_EQ(h, 120);
    EXPECT_EQ(w, 220);
    EXPECT_EQ(top, 30);
    EXPECT_EQ(left, 40);
    SetPanelTitle(other, "title");
    EXPECT_EQ(GetPanelTitle(other), "title");
    EXPECT_FALSE(IsPanelVisible(other));
    DisplayPanel(other);
    EXPECT_TRUE(IsPanelVisible(other));
    DiscardPanel(other);
    EXPECT_FALSE(IsPanelVisible(other));
}

// The table's menu would follow a right click its callback did not swallow;
// a callback that discarded the panel leaves no control to show it for.
TEST_F(UiTest, RightClickCallbackMayDiscardItsPanel) {
    // The doomed panel's window is found by its title among the visible top-level widgets.
    int doomed = LoadPanel(0, DoomedPanelNumber);
    ASSERT_GT(doomed, 0);
    DisplayPanel(doomed);
    QTableWidget* table = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->windowTitle() == "doomed" && w->isVisible())
            table = w->findChild<QTableWidget*>();
    ASSERT_NE(table, nullptr);
    bool menuShown = false;
    // A 300 ms timer closes any popup menu that has opened and records that one did, so a menu
    // cannot block the test; the 500 ms wait lets the timer fire.
    QTimer closer;
    closer.setSingleShot(true);
    QObject::connect(&closer, &QTimer::timeout, [&menuShown] {
        if (QWidget* menu = QApplication::activePopupWidget()) {
            menuShown = true;
            menu->close();
        }
    });
    closer.start(300);
    QTest::mouseClick(table->viewport(), Qt::RightButton, {},
                      table->visualItemRect(table->item(0, 0)).center());
    QTest::qWait(500);
    EXPECT_FALSE(menuShown);
    // A discarded handle reads an empty title.
    EXPECT_EQ(GetPanelTitle(doomed), "") << "the panel is gone";
}

// Text messages made at run time get distinct control ids; the value is the text, and the tooltip
// is kept.
TEST_F(UiTest, RuntimeTextMessageGetsItsOwnId) {
    int a = NewTextMsg(panel, "logo", 5, 5, 22, 0xFFFFFF, 0, "tip");
    int b = NewTextMsg(panel, "more", 5, 5, 10, 0xFFFFFF, 0, "");
    EXPECT_NE(a, b);
    std::string text;
    GetCtrlVal(panel, a, &text);
    EXPECT_EQ(text, "logo");
    EXPECT_EQ(GetCtrlTooltip(panel, a), "tip");
}

// --- popup script -----------------------------------------------------------------

TEST_F(UiTest, UnansweredPopupsReturnTheirCancelResultAndAreLogged) {
    // With no queued answer, each popup returns its cancel result (a negative one for Prompt), and
    // the output strings keep their prior text. The log holds the kind, title and text, the
    // default file name for a file dialog, and the buttons of a generic popup.
    std::string answer = "kept", path = "kept";
    EXPECT_EQ(MessagePopup("T1", "m"), 0);
    EXPECT_EQ(ConfirmPopup("T2", "c"), 0);
    EXPECT_LT(PromptPopup("T3", "p", &answer, 9), 0);
    EXPECT_EQ(GenericMessagePopup("T4", "g", {"CLOSE", "OFFLINE"}, 1, 1), 1);
    EXPECT_EQ(FileSelectPopup("/tmp", "a.ini", "*.ini", "T5", FileMode::Save, &path), 0);
    EXPECT_EQ(answer, "kept");
    EXPECT_EQ(path, "kept");
    const auto& log = PopupLog();
    ASSERT_EQ(log.size(), 5u);
    const PopupKind kinds[] = {PopupKind::Message, PopupKind::Confirm, PopupKind::Prompt,
                               PopupKind::Generic, PopupKind::FileSelect};
    const char* texts[] = {"m", "c", "p", "g", "a.ini"};
    for (size_t i = 0; i < log.size(); ++i) {
        EXPECT_EQ(log[i].kind, kinds[i]);
        EXPECT_EQ(log[i].title, "T" + std::to_string(i + 1));
        EXPECT_EQ(log[i].text, texts[i]);
    }
    EXPECT_EQ(log[3].buttons, (std::vector<std::string>{"CLOSE", "OFFLINE"}));
}

// Answers are consumed only from the head of the queue. A popup whose kind does not match the head
// takes its cancel result and consumes nothing, so both answers remain until a generic popup and
// then a confirm popup come, in that order.
TEST_F(UiTest, AnswersAreTakenInOrderOnlyByTheirKind) {
    PopupAnswerButton(2);
    PopupAnswerConfirm(1);
    EXPECT_EQ(ConfirmPopup("t", "c"), 0) << "the head answers a generic popup";
    EXPECT_EQ(PopupAnswersLeft(), 2);
    EXPECT_EQ(GenericMessagePopup("t", "g", {"A", "B"}, 1, 1), 2);
    EXPECT_EQ(ConfirmPopup("t", "c"), 1);
    EXPECT_EQ(PopupAnswersLeft(), 0);
}

// The text answer is cut to the prompt's limit of 9 characters; the file answer returns its
// status, FileSelectNew, and fills the path.
TEST_F(UiTest, PromptAndFileAnswersFillTheirResult) {
    PopupAnswerText("123456789012");
    PopupAnswerPath("/tmp/x.ini", FileSelectNew);
    std::string answer, path;
    EXPECT_EQ(PromptPopup("VALUE!", "Insert a cell value!", &answer, 9), 0);
    EXPECT_EQ(answer, "123456789");
    EXPECT_EQ(FileSelectPopup("/tmp", "x.ini", "*.ini", "P", FileMode::Load, &path), FileSelectNew);
    EXPECT_EQ(path, "/tmp/x.ini");
}

} // namespace
