// The tool's controls as assistive tools and UI automation see them: found
// by the label the operator reads, tabs chosen through their accessible
// action, and text fields that keep their lengths while typing.
#include "platform/ui.h"
#include "shell/shell.h"
#include "tool_fixture.h"
#include "ui/ids.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include <string>

namespace {

QWidget* MainWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->windowTitle() == "KANDELO4 QVX Scope V1.1")
            return w;
    return nullptr;
}

// What an assistive tool announces for a widget: its name, or the label it
// is labelled by (combo boxes on Linux are named by their current text).
bool Announced(QWidget* w, const QString& name) {
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
    if (!a)
        return false;
    if (a->text(QAccessible::Name) == name)
        return true;
    for (const auto& [label, relation] : a->relations(QAccessible::Label))
        if (label->text(QAccessible::Name) == name)
            return true;
    return false;
}

// The widgets of a panel announced under that name (the toolkit layer tags
// each control's widgets with their panel).
std::vector<QWidget*> Named(int panel, const QString& name) {
    std::vector<QWidget*> found;
    for (QWidget* w : MainWindow()->findChildren<QWidget*>())
        if (w->property("k4panel").toInt() == panel && Announced(w, name))
            found.push_back(w);
    return found;
}

class Access : public ToolFixture {};

TEST_F(Access, ControlsAreNamedByTheirLabels) {
    ASSERT_NE(MainWindow(), nullptr);
    using R = QAccessible::Role;
    struct Case {
        const int* panel;
        const char* name;
        R role;
    } cases[] = {{&Panels().ConnectionPage, "COM PORT", R::SpinBox},
                 {&Panels().ConnectionPage, "STATUS", R::EditableText},
                 {&Panels().ConnectionPage, "BAUDRATE", R::ComboBox},
                 {&Panels().ConnectionPage, "SERVER", R::ComboBox},
                 {&Panels().ConnectionPage, "PORT", R::EditableText},
                 {&Panels().ConnectionPage, "SENSOR IDENTIFICATION", R::EditableText},
                 {&Panels().ConnectionPage, "TRY TO CONNECT", R::Button},
                 {&Panels().DataPanel, "COM PORT", R::StaticText},
                 {&Panels().MainPanel, "SEND", R::Button}};
    for (const Case& c : cases) {
        std::vector<QWidget*> found = Named(*c.panel, c.name);
        ASSERT_EQ(found.size(), 1u) << c.name;
        EXPECT_EQ(QAccessible::queryAccessibleInterface(found[0])->role(), c.role) << c.name;
    }
}

TEST_F(Access, TabChosenThroughItsAccessibleActionSwitchesThePage) {
    SetActiveTabPage(Panels().MainPanel, MAIN_TAB, TAB_PARAMETER);
    DisplayPanel(Panels().MainPanel);
    std::vector<QWidget*> tab = Named(Panels().MainPanel, "CONNECT");
    ASSERT_EQ(tab.size(), 1u);
    QAccessibleActionInterface* actions =
        QAccessible::queryAccessibleInterface(tab[0])->actionInterface();
    ASSERT_NE(actions, nullptr);
    ASSERT_FALSE(actions->actionNames().isEmpty());
    actions->doAction(actions->actionNames().first());
    QTest::qWait(300); // a press action clicks after a short animation
    EXPECT_EQ(GetActiveTabPage(Panels().MainPanel, MAIN_TAB), TAB_CONNECTION);
    EXPECT_TRUE(IsPanelVisible(Panels().ConnectionPage));
}

TEST_F(Access, TextFieldsKeepTheirLengthsWhileTyping) {
    SetActiveTabPage(Panels().MainPanel, MAIN_TAB, TAB_CONNECTION);
    SetCtrlVisible(Panels().ConnectionPage, CONN_PORTNUMBER, true);
    struct Case {
        const char* name;
        int control;
        size_t length;
    } cases[] = {{"SENSOR IDENTIFICATION", CONN_PANELID, 99}, {"PORT", CONN_PORTNUMBER, 32}};
    for (const Case& c : cases) {
        std::vector<QWidget*> field = Named(Panels().ConnectionPage, c.name);
        ASSERT_EQ(field.size(), 1u) << c.name;
        auto* edit = qobject_cast<QLineEdit*>(field[0]);
        ASSERT_NE(edit, nullptr) << c.name;
        edit->clear();
        QTest::keyClicks(edit, QString(int(c.length) + 20, QChar('7')));
        std::string text;
        GetCtrlVal(Panels().ConnectionPage, c.control, &text);
        EXPECT_EQ(text, std::string(c.length, '7')) << c.name;
    }
    SetCtrlVisible(Panels().ConnectionPage, CONN_PORTNUMBER, false);
}

} // namespace
