// The main window as the operator drives it, offscreen: the dimming rule,
// the tab-change rules, the child panel area, SEND/GET during GO, the
// selectors, help popups and the window's own events.
#include "app/files.h"
#include "link/operation.h"
#include "params/params.h"
#include "params/rules.h"
#include "platform/ui.h"
#include "shell/shell.h"
#include "tool_fixture.h"
#include "ui/ids.h"

#include <QGuiApplication>
#include <QScreen>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Names one control by the address of its panel handle, its id and a label for failure output; the
// handle is read through the pointer when a test runs, not copied when these lists are built at
// static initialisation.
struct Ref {
    const int* panel;
    int id;
    const char* name;
};

// SEND, GET, MEAN VALUES, the memory and the set toggles stay usable while GO runs.
const std::vector<Ref> NotForGo = {{&Panels().MainPanel, MAIN_SEND, "SEND"},
                                   {&Panels().MainPanel, MAIN_GET, "GET"},
                                   {&Panels().TeachTablePage, TT_MEANASSIST, "MEAN VALUES"},
                                   {&Panels().MainPanel, MAIN_RAM, "RAM"},
                                   {&Panels().MainPanel, MAIN_EEPROM, "EEPROM"},
                                   {&Panels().MainPanel, MAIN_FILE, "FILE"},
                                   {&Panels().MainPanel, MAIN_SET0, "SET 0"},
                                   {&Panels().MainPanel, MAIN_SET1, "SET 1"}};
// SetButtonsDimmed with a second argument of 1 dims all of these whatever its first argument is,
// and SetButtonsDimmed(0, 0) undims them again.
const std::vector<Ref> Always = {{&Panels().MainPanel, MAIN_GO, "GO"},
                                 {&Panels().ConnectionPage, CONN_CONNECT, "TRY TO CONNECT"},
                                 {&Panels().ConnectionPage, CONN_DISCONNECT, "DISCONNECT"},
                                 {&Panels().ConnectionPage, CONN_KIND, "INTERFACE"},
                                 {&Panels().ConnectionPage, CONN_COMPORT, "COM PORT"},
                                 {&Panels().ConnectionPage, CONN_BAUD, "BAUDRATE"},
                                 {&Panels().ConnectionPage, CONN_SERVER, "SERVER"},
                                 {&Panels().ConnectionPage, CONN_PORTNUMBER, "PORT"}};
// Only a successful identification enables these again.
const std::vector<Ref> DimOnly = {{&Panels().ConnectionPage, CONN_CHANGEBAUD, "CHANGE BAUD"},
                                  {&Panels().ConnectionPage, CONN_HWINFO, "HW INFO"},
                                  {&Panels().ConnectionPage, CONN_REPORT, "REPORT"}};
// ACCEPT plus the three DimOnly buttons; SetUp undims them all, so any dimming the tab-change
// cases see comes from the page switch itself.
const std::vector<Ref> LinkButtons = {{&Panels().ConnectionPage, CONN_ACCEPT, "ACCEPT"},
                                      {&Panels().ConnectionPage, CONN_CHANGEBAUD, "CHANGE BAUD"},
                                      {&Panels().ConnectionPage, CONN_HWINFO, "HW INFO"},
                                      {&Panels().ConnectionPage, CONN_REPORT, "REPORT"}};

// Clears the dimmed flag of each listed control; SetUp relies on this to undim even the DimOnly
// buttons that the program itself only re-enables after identification.
void Enable(const std::vector<Ref>& refs) {
    for (const Ref& r : refs)
        SetCtrlDimmed(*r.panel, r.id, false);
}

// Streams the control's label into the failure so a mismatch names the control rather than an
// index.
void ExpectDimmed(const std::vector<Ref>& refs, bool dimmed) {
    for (const Ref& r : refs)
        EXPECT_EQ(GetCtrlDimmed(*r.panel, r.id), dimmed) << r.name;
}

// Gives the handle of the one visible child panel, or else the negated count of visible ones: none
// gives 0 and two give -2, so neither result can match a handle that a test expects.
int VisibleChild() {
    int shown = 0, count = 0;
    for (int child : {Panels().DataPanel, Panels().GraphPanel, Panels().TeachMeanPanel,
                      Panels().TeachRecordPanel, Panels().ScopePanel, Panels().DoubleParaPanel})
        if (IsPanelVisible(child)) {
            shown = child;
            ++count;
        }
    return count == 1 ? shown : -count;
}

// Each test starts on tab page 1 with DataPanel in the child area, no SEND or GET pending, RAM
// selected and every control in the lists undimmed.
class ShellTest : public ToolFixture {
  protected:
    void SetUp() override {
        ToolFixture::SetUp();
        for (const auto* refs : {&NotForGo, &Always, &LinkButtons})
            Enable(*refs);
        // Both pending flags start at zero so the DuringGo cases see only what their own button
        // press sets.
        Loop().SendPending = 0;
        Loop().GetPending = 0;
        // 1 is the value the selector test shows for RAM, which the help test checks is still
        // there after its right-clicks.
        ParaPanels().ParaMemory = 1;
        SetCtrlVal(Panels().ParameterPage, PARA_TRIGGER, TrigPara); // both sets on offer
        // Called after the trigger control is given TrigPara, which the existing note ties to both
        // parameter sets being offered.
        InitTrigger();
        // Points the panel settings path at the test temp directory, so a settings file written
        // during a test lands there.
        ToolSettings().PanelSettingsPath = ::testing::TempDir() + "shell_test_PanelSettings.cfg";
        // Page 1 is the baseline that the hidden-page and help tests later expect to still be
        // active.
        SetActiveTabPage(Panels().MainPanel, MAIN_TAB, 1);
        ShowChildPanelDisp(Panels().DataPanel);
    }
};

// The parameter is SetButtonsDimmed's first argument: 0 for a plain operation, 1 for GO.
class DimmingRule : public ShellTest, public ::testing::WithParamInterface<int> {};

// With forGo 0 the NotForGo controls are dimmed, with 1 they stay usable; STOP and ACCEPT stay
// usable in both cases, and after SetButtonsDimmed(0, 0) the DimOnly buttons are still dimmed
// although SetUp had enabled them.
TEST_P(DimmingRule, DimsTheOperationControlsAndNeverStop) {
    const int forGo = GetParam();
    SetButtonsDimmed(forGo, 1);
    ExpectDimmed(NotForGo, forGo == 0);
    ExpectDimmed(Always, true);
    ExpectDimmed(DimOnly, true);
    EXPECT_FALSE(GetCtrlDimmed(Panels().MainPanel, MAIN_STOP));
    EXPECT_FALSE(GetCtrlDimmed(Panels().ConnectionPage, CONN_ACCEPT));

    SetButtonsDimmed(0, 0);
    ExpectDimmed(NotForGo, false);
    ExpectDimmed(Always, false);
    ExpectDimmed(DimOnly, true);
}

INSTANTIATE_TEST_SUITE_P(ForGo, DimmingRule, ::testing::Values(0, 1));

// With SEND and GO dimmed, their F9 and F11 shortcuts return -1 and leave the transfer alone,
// while F12 still works and clears TransferActive.
TEST_F(ShellTest, StopShortcutWorksWhileEverythingElseIsDimmed) {
    SetButtonsDimmed(0, 1);
    Loop().TransferActive = 1;
    EXPECT_EQ(UserPressKey(Panels().MainPanel, Key::F9), -1) << "SEND is dimmed";
    EXPECT_EQ(UserPressKey(Panels().MainPanel, Key::F11), -1) << "GO is dimmed";
    EXPECT_EQ(UserPressKey(Panels().MainPanel, Key::F12), 0);
    EXPECT_EQ(Loop().TransferActive, 0);
}

// One tab page and what switching to it should do, from GraphPanel shown and a transfer running.
struct TabCase {
    int index;
    bool stopsTransfer;
    bool dimsLinkButtons;
    bool showsScope;
};

class TabChange : public ShellTest, public ::testing::WithParamInterface<TabCase> {};

// GraphPanel and a running transfer make each effect visible: a cleared flag, dimmed link buttons,
// or ScopePanel replacing GraphPanel in both the visible area and CurrentChildPanel.
TEST_P(TabChange, FollowsThePageThatBecameActive) {
    const TabCase& c = GetParam();
    ShowChildPanelDisp(Panels().GraphPanel);
    Loop().TransferActive = 1;
    ASSERT_EQ(UserSetTabPage(Panels().MainPanel, MAIN_TAB, c.index), 0);
    EXPECT_EQ(GetActiveTabPage(Panels().MainPanel, MAIN_TAB), c.index);
    EXPECT_EQ(Loop().TransferActive, c.stopsTransfer ? 0 : 1);
    ExpectDimmed(LinkButtons, c.dimsLinkButtons);
    EXPECT_EQ(VisibleChild(), c.showsScope ? Panels().ScopePanel : Panels().GraphPanel);
    EXPECT_EQ(CurrentChildPanel(), c.showsScope ? Panels().ScopePanel : Panels().GraphPanel);
}

// Page 0 stops the transfer and dims the link buttons, page 7 stops it and brings ScopePanel, and
// pages 2, 3, 5 and 6 change nothing.
INSTANTIATE_TEST_SUITE_P(
    Pages, TabChange,
    ::testing::Values(TabCase{0, true, true, false}, TabCase{7, true, false, true},
                      TabCase{2, false, false, false}, TabCase{3, false, false, false},
                      TabCase{5, false, false, false}, TabCase{6, false, false, false}));

// Going back to page 1 does not restore DataPanel; ScopePanel stays until something else replaces
// it.
TEST_F(ShellTest, LeavingScopePageKeepsTheScopePanel) {
    ASSERT_EQ(UserSetTabPage(Panels().MainPanel, MAIN_TAB, 7), 0);
    ASSERT_EQ(UserSetTabPage(Panels().MainPanel, MAIN_TAB, 1), 0);
    EXPECT_EQ(VisibleChild(), Panels().ScopePanel);
}

// A hidden page refuses the user's selection with -1 and page 1 stays active.
TEST_F(ShellTest, HiddenOffsetPageIsNotReachableByTheTabs) {
    SetTabPageVisible(Panels().MainPanel, MAIN_TAB, 8, false);
    EXPECT_EQ(UserSetTabPage(Panels().MainPanel, MAIN_TAB, 8), -1);
    EXPECT_EQ(GetActiveTabPage(Panels().MainPanel, MAIN_TAB), 1);
    // Makes the page visible again before the test ends.
    SetTabPageVisible(Panels().MainPanel, MAIN_TAB, 8, true);
}

// Each of the six child panels, once requested, is the only one visible and is reported as
// current.
TEST_F(ShellTest, ShowChildPanelDispShowsExactlyOnePanel) {
    for (int child : {Panels().DataPanel, Panels().GraphPanel, Panels().TeachMeanPanel,
                      Panels().TeachRecordPanel, Panels().ScopePanel, Panels().DoubleParaPanel}) {
        ShowChildPanelDisp(child);
        EXPECT_EQ(VisibleChild(), child);
        EXPECT_EQ(CurrentChildPanel(), child);
    }
    // Any other panel brings DataPanel, but is remembered as requested.
    ShowChildPanelDisp(Panels().ColBigPanel);
    EXPECT_EQ(VisibleChild(), Panels().DataPanel);
    EXPECT_EQ(CurrentChildPanel(), Panels().ColBigPanel);
    // The requested panel itself is not shown.
    EXPECT_FALSE(IsPanelVisible(Panels().ColBigPanel));
}

// Every child panel has the same top and left, so showing one in place of another swaps the area's
// content without moving it.
TEST_F(ShellTest, ChildPanelsShareOnePlaceInTheMainWindow) {
    for (int child : {Panels().DataPanel, Panels().GraphPanel, Panels().TeachMeanPanel,
                      Panels().TeachRecordPanel, Panels().ScopePanel, Panels().DoubleParaPanel}) {
        int top = 0, left = 0;
        GetPanelPos(child, &top, &left);
        EXPECT_EQ(top, 63);
        EXPECT_EQ(left, 286);
    }
}

// Pointers to panel handles, read when the case runs, for the same reason as Ref.
struct GoCase {
    const int* before;
    const int* after;
};

class GoPanel : public ShellTest, public ::testing::WithParamInterface<GoCase> {};

// Pressing GO keeps TeachMeanPanel and DoubleParaPanel but replaces Graph or Scope with DataPanel,
// and by the time the event returns the operation controls are usable again.
TEST_P(GoPanel, KeepsTheAssistantsAndOtherwiseShowsDataPanel) {
    ShowChildPanelDisp(*GetParam().before);
    ASSERT_EQ(UserEvent(Panels().MainPanel, MAIN_GO, Ev::Commit), 0);
    EXPECT_EQ(VisibleChild(), *GetParam().after);
    ExpectDimmed(NotForGo, false);
    ExpectDimmed(Always, false);
}

INSTANTIATE_TEST_SUITE_P(
    Shown, GoPanel,
    ::testing::Values(GoCase{&Panels().GraphPanel, &Panels().DataPanel},
                      GoCase{&Panels().ScopePanel, &Panels().DataPanel},
                      GoCase{&Panels().TeachMeanPanel, &Panels().TeachMeanPanel},
                      GoCase{&Panels().DoubleParaPanel, &Panels().DoubleParaPanel}));

// memory uses the selector values: 1 RAM, 2 EEPROM, 3 FILE; the pending fields are what the press
// should leave in the loop.
struct PendingCase {
    int button;
    int memory;
    int16_t sendPending;
    int16_t getPending;
};

class DuringGo : public ShellTest, public ::testing::WithParamInterface<PendingCase> {};

// During GO, SEND or GET with RAM or EEPROM only raises its pending flag for the loop, with FILE
// neither flag is raised, and in every case the transfer keeps running.
TEST_P(DuringGo, SensorTransfersWaitForTheLoopAndFileTransfersDoNot) {
    const PendingCase& c = GetParam();
    // Holds a GO operation while the buttons are pressed, as a running loop would.
    SensorOperation go("GO", SensorOperation::FreeSettings);
    // The GO form of dimming, which leaves SEND and GET usable.
    SetButtonsDimmed(1, 1);
    Loop().TransferActive = 1;
    ParaPanels().ParaMemory = uint16_t(c.memory);
    ASSERT_EQ(UserEvent(Panels().MainPanel, c.button, Ev::Commit), 0);
    EXPECT_EQ(Loop().SendPending, c.sendPending);
    EXPECT_EQ(Loop().GetPending, c.getPending);
    EXPECT_EQ(Loop().TransferActive, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, DuringGo,
    ::testing::Values(PendingCase{MAIN_SEND, 1, 1, 0}, PendingCase{MAIN_SEND, 2, 1, 0},
                      PendingCase{MAIN_GET, 1, 0, 1}, PendingCase{MAIN_GET, 2, 0, 1},
                      PendingCase{MAIN_SEND, 3, 0, 0}, PendingCase{MAIN_GET, 3, 0, 0}));

// group lists the mutually exclusive toggles, and state points at the variable the chosen toggle
// should set.
struct SelectCase {
    int toggle;
    std::vector<int> group;
    uint16_t* state;
    uint16_t expect;
};

// Cases start with EEPROM so the first press changes RAM's 1 from SetUp; each later press then
// moves the selection away from the previous case's choice.
TEST_F(ShellTest, SelectorsSwitchOneOnAndTheOthersOff) {
    const std::vector<int> memory = {MAIN_RAM, MAIN_EEPROM, MAIN_FILE};
    const std::vector<int> sets = {MAIN_SET0, MAIN_SET1};
    const SelectCase cases[] = {
        {MAIN_EEPROM, memory, &ParaPanels().ParaMemory, 2},
        {MAIN_FILE, memory, &ParaPanels().ParaMemory, 3},
        {MAIN_RAM, memory, &ParaPanels().ParaMemory, 1},
        {MAIN_SET1, sets, &ParaPanels().ParaSetIndex, 1},
        {MAIN_SET0, sets, &ParaPanels().ParaSetIndex, 0},
    };
    for (const SelectCase& c : cases) {
        ASSERT_EQ(UserSetVal(Panels().MainPanel, c.toggle, 1), 0);
        EXPECT_EQ(*c.state, c.expect) << c.toggle;
        // Pressing the active one again leaves it on.
        ASSERT_EQ(UserSetVal(Panels().MainPanel, c.toggle, 0), 0);
        EXPECT_EQ(*c.state, c.expect) << c.toggle;
        // Exactly the pressed toggle reads 1 and every other in its group reads 0.
        for (int other : c.group) {
            int on = -1;
            GetCtrlVal(Panels().MainPanel, other, &on);
            EXPECT_EQ(on, other == c.toggle ? 1 : 0) << c.toggle << " / " << other;
        }
    }
}

struct HelpCase {
    int control;
    const char* text;
};

// Each right-click brings one INFO! message with that control's text and nothing else.
TEST_F(ShellTest, RightClickShowsTheHelpTextAndDoesNothingElse) {
    const HelpCase cases[] = {
        {MAIN_TAB, "Select TAB-window."},
        {MAIN_GO, "Starts data transfer from sensor to PC. \n\nShortcut Key: F11. "},
        {MAIN_STOP, "Stops data transfer from sensor to PC. \n\nShortcut Key: F12. "},
        {MAIN_RAM, "Select source respectively the target for the parameter transfer."},
        {MAIN_EEPROM, "Select source respectively the target for the parameter transfer."},
        {MAIN_FILE, "Select source respectively the target for the parameter transfer."},
        {MAIN_SET0, "Select parameter set which should be transfered."},
        {MAIN_SET1, "Select parameter set which should be transfered."},
    };
    // A transfer is marked running so that a right-click on STOP which acted would show up in the
    // check after the loop.
    Loop().TransferActive = 1;
    for (const HelpCase& c : cases) {
        PopupLogClear();
        ASSERT_EQ(UserEvent(Panels().MainPanel, c.control, Ev::RightClick), 0);
        ASSERT_EQ(PopupLog().size(), 1u) << c.control;
        EXPECT_EQ(PopupLog()[0].kind, PopupKind::Message);
        EXPECT_EQ(PopupLog()[0].title, "INFO!");
        EXPECT_EQ(PopupLog()[0].text, c.text);
    }
    // Neither GO, STOP, the memory toggles nor the tab acted on their right-clicks.
    EXPECT_EQ(Loop().TransferActive, 1);
    EXPECT_EQ(ParaPanels().ParaMemory, 1);
    EXPECT_EQ(GetActiveTabPage(Panels().MainPanel, MAIN_TAB), 1);
}

// Only parts of these texts are compared: the memory names and the key, for example "Shortcut Key:
// F9. " for SEND.
TEST_F(ShellTest, SendAndGetHelpNameTheirShortcutKeys) {
    const std::pair<int, std::string> cases[] = {{MAIN_SEND, "F9"}, {MAIN_GET, "F10"}};
    for (const auto& [control, key] : cases) {
        PopupLogClear();
        ASSERT_EQ(UserEvent(Panels().MainPanel, control, Ev::RightClick), 0);
        ASSERT_EQ(PopupLog().size(), 1u);
        EXPECT_EQ(PopupLog()[0].title, "INFO!");
        EXPECT_NE(PopupLog()[0].text.find("RAM, EEPROM or FILE"), std::string::npos);
        EXPECT_NE(PopupLog()[0].text.find("Shortcut Key: " + key + ". "), std::string::npos);
    }
    // The right-clicks raised neither pending flag.
    EXPECT_EQ(Loop().SendPending + Loop().GetPending, 0);
}

// From a shrunken and displaced window, a right double-click sets 548 by 790 and centres it on the
// screen's available area, within one pixel because width / 2 and height / 2 are integer halves.
TEST_F(ShellTest, RightDoubleClickRestoresSizeAndCentres) {
    SetPanelSize(Panels().MainPanel, 300, 400);
    SetPanelPos(Panels().MainPanel, 5, 7);
    ASSERT_EQ(UserPanelEvent(Panels().MainPanel, Ev::RightDoubleClick), 0);
    int height = 0, width = 0, top = 0, left = 0;
    GetPanelSize(Panels().MainPanel, &height, &width);
    EXPECT_EQ(height, 548);
    EXPECT_EQ(width, 790);
    GetPanelPos(Panels().MainPanel, &top, &left);
    QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_NEAR(left + width / 2, screen.center().x(), 1);
    EXPECT_NEAR(top + height / 2, screen.center().y(), 1);
}

// Closing clears TransferActive but leaves the main panel visible.
TEST_F(ShellTest, ClosingTheMainWindowStopsTheLoop) {
    Loop().TransferActive = 1;
    ASSERT_EQ(UserClosePanel(Panels().MainPanel), 0);
    EXPECT_EQ(Loop().TransferActive, 0);
    EXPECT_TRUE(IsPanelVisible(Panels().MainPanel)) << "the program ends, not the window";
}

} // namespace
