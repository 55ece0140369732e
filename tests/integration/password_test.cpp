// The password popup in front of the offset page, and the password as a
// setting: kept only as a hash, changed from the command line.
#include "calibration/access.h"
#include "calibration/password.h"
#include "link/events.h"
#include "shell/settings.h"
#include "shell/shell.h"
#include "tool_fixture.h"
#include "ui/ids.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// The main tab control's button with this label (the hidden one included).
QPushButton* MainTab(const QString& label) {
    // Searches every top-level window's push buttons and requires the label and both the k4panel
    // and k4ctrl properties to match, so a button with the same text on another panel or control
    // is not taken; the first match is returned.
    for (QWidget* top : QApplication::topLevelWidgets())
        for (auto* b : top->findChildren<QPushButton*>())
            if (b->text() == label && b->property("k4panel").toInt() == Panels().MainPanel &&
                b->property("k4ctrl").toInt() == MAIN_TAB)
                return b;
    // Callers assert on a nullptr result before they use the button.
    return nullptr;
}

// What an automation client reaches: the tab bar's accessible child so named.
QAccessibleInterface* AccessibleTab(QWidget* bar, const QString& label) {
    // Without an accessible interface for the bar, the `a &&` guard ends the loop at once and
    // nullptr is returned. Children are compared by their accessible Name, which is what an
    // automation client sees, not by the button text.
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(bar);
    for (int i = 0; a && i < a->childCount(); ++i)
        if (a->child(i)->text(QAccessible::Name) == label)
            return a->child(i);
    return nullptr;
}

// Builds a single downward wheel notch (angle delta -120) at the widget's centre. sendEvent
// delivers it straight to the widget, so no focused window or pointer position is needed.
void Wheel(QWidget* w) {
    QPointF at = QRectF(w->rect()).center();
    QWheelEvent wheel(at, w->mapToGlobal(at), {}, {0, -120}, Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &wheel);
}

// Reads the whole file into a string; a file that cannot be opened gives an empty string, because
// the failed stream inserts nothing.
std::string FileText(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Redirects the panel settings to a per-process temporary folder and restores the settings path
// and the password hash afterwards. Tests that change the password or write settings therefore
// leave nothing behind for later tests.
class Password : public ToolFixture {
  protected:
    void SetUp() override {
        ToolFixture::SetUp();
        // The process id in the folder name keeps concurrent test runs from sharing one settings
        // file.
        dir_ = fs::temp_directory_path() / ("k4-password-" + std::to_string(getpid()));
        fs::create_directories(dir_);
        // Both values are saved before they are overwritten, and TearDown writes them back in the
        // same pairing.
        savedPath_ = ToolSettings().PanelSettingsPath;
        savedHash_ = PasswordAccess().AccessPasswordHash;
        ToolSettings().PanelSettingsPath = (dir_ / "PanelSettings.cfg").string();
        InitPasswordField();
        // Each test starts with the offset tab hidden and the calibration page in front, the state
        // from which the password popup is reached.
        SetTabPageVisible(Panels().MainPanel, MAIN_TAB, TAB_OFFSET, false);
        SetActiveTabPage(Panels().MainPanel, MAIN_TAB, TAB_CALIBRATION);
    }
    void TearDown() override {
        // Removes the popup even when a failed test left it open, so the next OpenPopup starts
        // from a closed panel.
        RemovePopup(Panels().PasswordPanel);
        ToolSettings().PanelSettingsPath = savedPath_;
        PasswordAccess().AccessPasswordHash = savedHash_;
        fs::remove_all(dir_);
        ToolFixture::TearDown();
    }
    void OpenPopup() {
        // Pre-filling the field makes the check below show that opening the popup clears old
        // input, rather than the field merely happening to be empty.
        SetCtrlVal(Panels().PasswordPanel, PW_FIELD, "left over");
        // A right double click on CAL_DECO of the calibration page is the only path the tests use
        // to raise the popup.
        ASSERT_EQ(UserEvent(Panels().CalibrationPage, CAL_DECO, Ev::RightDoubleClick), 0);
        ASSERT_TRUE(IsPanelVisible(Panels().PasswordPanel));
        std::string field;
        GetCtrlVal(Panels().PasswordPanel, PW_FIELD, &field);
        ASSERT_EQ(field, "");
    }
    // Opens a fresh popup, clears the popup log so only messages from this entry are counted,
    // types the entry as a user would and reports whether the offset tab became visible.
    bool Accepted(const std::string& typed) {
        OpenPopup();
        PopupLogClear();
        UserSetVal(Panels().PasswordPanel, PW_FIELD, typed);
        return GetTabPageVisible(Panels().MainPanel, MAIN_TAB, TAB_OFFSET);
    }
    // Closing the offset page hides its tab again and puts the parameter page in front. The
    // calibration page is then made active, so a following Accepted starts from the same state as
    // after SetUp.
    void CloseOffsetPage() {
        ASSERT_EQ(UserEvent(Panels().OffsetPage, OFF_CLOSE, Ev::Commit), 0);
        EXPECT_FALSE(GetTabPageVisible(Panels().MainPanel, MAIN_TAB, TAB_OFFSET));
        EXPECT_EQ(GetActiveTabPage(Panels().MainPanel, MAIN_TAB), TAB_PARAMETER);
        SetActiveTabPage(Panels().MainPanel, MAIN_TAB, TAB_CALIBRATION);
    }
    fs::path dir_;
    std::string savedPath_, savedHash_;
};

TEST_F(Password, WrongEntriesKeepThePopupForAnotherTry) {
    // Changed case, an empty entry, a missing last letter and a trailing space are all refused, so
    // the comparison is exact.
    for (const char* typed : {"QUIBRA", "Quibra", "", "quibr", "quibra "}) {
        EXPECT_FALSE(Accepted(typed)) << '"' << typed << '"';
        EXPECT_TRUE(IsPanelVisible(Panels().PasswordPanel)) << typed;
        // Exactly one message per wrong entry is expected, since Accepted cleared the log just
        // before typing.
        ASSERT_EQ(PopupLog().size(), 1u) << typed;
        EXPECT_EQ(PopupLog()[0].title, "ATTENTION!");
        EXPECT_EQ(PopupLog()[0].text, "Wrong password. \nPlease try again.");
        std::string field;
        GetCtrlVal(Panels().PasswordPanel, PW_FIELD, &field);
        EXPECT_EQ(field, "") << typed;
    }
}

TEST_F(Password, TheDeliveredPasswordShowsTheOffsetPageAtOnce) {
    // Acceptance alone brings the page to the front, with no further click.
    ASSERT_TRUE(Accepted("quibra"));
    EXPECT_EQ(GetActiveTabPage(Panels().MainPanel, MAIN_TAB), TAB_OFFSET);
    EXPECT_FALSE(IsPanelVisible(Panels().PasswordPanel));
    // A correct entry raises no message box.
    EXPECT_TRUE(PopupLog().empty());
    CloseOffsetPage();
}

// The hidden offset tab takes no way in but the password: not a click, a
// key, a wheel, an accessible action, nor a program call to its index.
TEST_F(Password, TheHiddenOffsetPageOpensOnlyThroughThePassword) {
    QPushButton* offset = MainTab("OFFSET");
    QPushButton* front = MainTab("SCOPE");
    ASSERT_NE(offset, nullptr);
    ASSERT_NE(front, nullptr);
    // The tab buttons' parent is the bar that the wheel and accessibility cases act on.
    QWidget* bar = offset->parentWidget();
    QAccessibleInterface* accessible = AccessibleTab(bar, "OFFSET");
    ASSERT_NE(accessible, nullptr);
    ASSERT_NE(accessible->actionInterface(), nullptr);
    // An accessible press returns before the button is released. Pumping events until isDown is
    // false lets the resulting click land before the case's checks run.
    auto act = [accessible, offset](const QString& action) {
        accessible->actionInterface()->doAction(action);
        // A press clicks once its short animation is over.
        while (offset->isDown())
            WaitForEvents(Timer() + 1);
    };
    // Each case names a way in, the action that tries it, and the tab expected in front
    // afterwards. The default TAB_SCOPE means the front page must not have moved.
    const struct Case {
        const char* way;
        std::function<void()> in;
        int inFront = TAB_SCOPE;
    } cases[] = {
        {"click on the tab", [&] { QTest::mouseClick(offset, Qt::LeftButton); }},
        {"space on the tab", [&] { QTest::keyClick(offset, Qt::Key_Space); }},
        {"Ctrl+Tab", [&] { QTest::keyClick(front, Qt::Key_Tab, Qt::ControlModifier); }},
        {"Ctrl+PgDown", [&] { QTest::keyClick(front, Qt::Key_PageDown, Qt::ControlModifier); }},
        {"arrow right",
         [&] {
             // Arrows move among the tabs of the window that has the focus.
             front->activateWindow();
             // Arrow keys only act in the active window; without this wait the keystroke could go
             // nowhere and the case would pass for the wrong reason.
             ASSERT_TRUE(QTest::qWaitForWindowActive(front->window()));
             front->setFocus();
             QTest::keyClick(front, Qt::Key_Right);
         },
         TAB_CALIBRATION}, // passes over the hidden tab to the visible one beyond
        {"mnemonic", [&] { QTest::keyClick(front->window(), Qt::Key_O, Qt::AltModifier); }},
        {"wheel on the bar",
         [&] {
             // The wheel is sent to both the bar and a tab button, since either could be the place
             // where scrolling switches tabs.
             Wheel(bar);
             Wheel(front);
         }},
        {"accessible press", [&] { act(QAccessibleActionInterface::pressAction()); }},
        {"accessible toggle", [&] { act(QAccessibleActionInterface::toggleAction()); }},
        {"every accessible action",
         [&] {
             // Every action the interface offers is tried, not only press and toggle.
             for (const QString& action : accessible->actionInterface()->actionNames())
                 act(action);
         }},
        {"checked from outside", [&] { offset->setChecked(true); }},
        {"SetActiveTabPage", [] { SetActiveTabPage(Panels().MainPanel, MAIN_TAB, TAB_OFFSET); }},
        {"SetCtrlVal", [] { SetCtrlVal(Panels().MainPanel, MAIN_TAB, TAB_OFFSET); }},
        {"UserSetTabPage", [] { UserSetTabPage(Panels().MainPanel, MAIN_TAB, TAB_OFFSET); }},
    };
    // Each case starts with the scope page in front, so inFront is compared against a known start.
    for (const Case& c : cases) {
        SetActiveTabPage(Panels().MainPanel, MAIN_TAB, TAB_SCOPE);
        c.in();
        // Lets queued or posted events, such as a click delivered after a press animation, take
        // effect before the checks.
        ProcessSystemEvents();
        EXPECT_EQ(GetActiveTabPage(Panels().MainPanel, MAIN_TAB), c.inFront) << c.way;
        EXPECT_FALSE(IsPanelVisible(Panels().OffsetPage)) << c.way;
        EXPECT_FALSE(GetTabPageVisible(Panels().MainPanel, MAIN_TAB, TAB_OFFSET)) << c.way;
        // The button itself must not stay checked, a state a QPushButton can hold even when the
        // page did not switch.
        EXPECT_FALSE(offset->isChecked()) << c.way;
    }

    // The popup is reached from the calibration page, so that page is put in front before
    // Accepted.
    SetActiveTabPage(Panels().MainPanel, MAIN_TAB, TAB_CALIBRATION);
    ASSERT_TRUE(Accepted("quibra"));
    EXPECT_EQ(GetActiveTabPage(Panels().MainPanel, MAIN_TAB), TAB_OFFSET);
    EXPECT_TRUE(IsPanelVisible(Panels().OffsetPage));
    // Shown, its tab is an ordinary one again.
    ASSERT_EQ(UserSetTabPage(Panels().MainPanel, MAIN_TAB, TAB_CALIBRATION), 0);
    // Once the page has been shown, a plain mouse click on its tab switches to it like any other
    // tab.
    QTest::mouseClick(offset, Qt::LeftButton);
    EXPECT_EQ(GetActiveTabPage(Panels().MainPanel, MAIN_TAB), TAB_OFFSET);
    CloseOffsetPage();
}

TEST_F(Password, TheCloseBoxLeavesTheOffsetPageHidden) {
    // Opens the popup and then dismisses it with the panel's close box instead of an entry.
    OpenPopup();
    // Closing without an entry hides the popup and leaves the offset tab hidden.
    ASSERT_EQ(UserClosePanel(Panels().PasswordPanel), 0);
    EXPECT_FALSE(IsPanelVisible(Panels().PasswordPanel));
    EXPECT_FALSE(GetTabPageVisible(Panels().MainPanel, MAIN_TAB, TAB_OFFSET));
}

// Uses a password with mixed case, a digit and a hyphen, so the new password differs from the old
// one in every respect the exact comparison checks.
TEST_F(Password, AChangedPasswordReplacesTheOldOneAndOnlyItsHashIsStored) {
    const std::string changed = "Kal1brier-Raum";
    std::string why;
    // SetAccessPassword returns 0 on success and otherwise fills why, which is printed on failure.
    ASSERT_EQ(SetAccessPassword(changed, &why), 0) << why;
    // Once replaced, the delivered password no longer opens the page.
    EXPECT_FALSE(Accepted("quibra"));
    ASSERT_TRUE(Accepted(changed));
    CloseOffsetPage();

    // Closing the tool writes the settings anew; the hash stays.
    StorePanelSettings();
    // Clearing the in-memory hash before loading shows that the hash that then works was read back
    // from the file, not left in memory.
    PasswordAccess().AccessPasswordHash.clear();
    LoadPanelSettings();
    EXPECT_TRUE(Accepted(changed));
    CloseOffsetPage();
    // The file must hold a hash in the Argon2id encoded form and neither password in plain text.
    std::string text = FileText(ToolSettings().PanelSettingsPath);
    EXPECT_NE(text.find("$argon2id$"), std::string::npos) << text;
    for (const std::string& secret : {changed, std::string("quibra")})
        EXPECT_EQ(text.find(secret), std::string::npos) << secret;
}

TEST_F(Password, EmptyAndOverlongPasswordsAreNotStored) {
    std::string why;
    // An empty password and a 21-character one are both refused with -1; the final call shows that
    // 20 characters is still accepted.
    for (const std::string& refused : {std::string(), std::string(21, 'x')}) {
        EXPECT_EQ(SetAccessPassword(refused, &why), -1);
        // The fixture's folder starts empty, so the file still not existing shows that a refused
        // password writes nothing.
        EXPECT_FALSE(fs::exists(ToolSettings().PanelSettingsPath));
    }
    EXPECT_EQ(SetAccessPassword(std::string(20, 'x'), &why), 0) << why;
}

// The documented way: the tool's --set-password writes the settings file
// beside the executable.
TEST_F(Password, TheCommandLineSetsThePasswordBesideTheExecutable) {
    // Copying the tool into dir_ makes it write beside itself, into the same folder the fixture's
    // settings path points to, which LoadPanelSettings then reads.
    fs::copy_file(K4_TOOL_PATH, dir_ / "tool");
    // The new password reaches the tool on its standard input, ended by a newline, not as an
    // argument.
    std::string command = "printf 'Neu-7\\n' | " + (dir_ / "tool").string() + " --set-password";
    FILE* run = popen(command.c_str(), "r");
    ASSERT_NE(run, nullptr);
    char line[512] = {};
    // Keeps the tool's first line of output, so it can be shown if the exit status is not zero.
    std::fgets(line, sizeof line, run);
    // pclose gives the wait status, and 0 means the tool exited normally with code 0.
    ASSERT_EQ(pclose(run), 0) << line;
    LoadPanelSettings();
    EXPECT_TRUE(Accepted("Neu-7"));
    CloseOffsetPage();
    // The plain password must not appear in the file the tool wrote.
    EXPECT_EQ(FileText(ToolSettings().PanelSettingsPath).find("Neu-7"), std::string::npos);
}

} // namespace
