// Real mouse clicks and keys through Qt's test facilities against the virtual
// sensor, so that the signal hooks, the event filter and the shortcuts are
// under test, not only the callbacks behind them.
#include "app/files.h"
#include "link/com232.h"
#include "link/events.h"
#include "live/live.h"
#include "platform/popup.h"
#include "platform/ui.h"
#include "shell/shell.h"
#include "sim_process.h"
#include "teach/teach.h"
#include "tool_fixture.h"
#include "ui/ids.h"
#include "ui/teach_ids.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QTest>
#include <QToolTip>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace {

namespace fs = std::filesystem;

// The widget the toolkit layer made for a control (it tags each with its panel and id).
QWidget* WidgetOf(int panel, int control) {
    for (QWidget* top : QApplication::topLevelWidgets())
        for (QWidget* w : top->findChildren<QWidget*>())
            if (w->isVisible() && w->property("k4panel").toInt() == panel &&
                w->property("k4ctrl").toInt() == control)
                return w;
    return nullptr;
}

QWidget* MainWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->windowTitle() == "KANDELO4 QVX Scope V1.1")
            return w;
    return nullptr;
}

bool HasOrder(const std::vector<LoggedRequest>& requests, int order) {
    for (const LoggedRequest& r : requests)
        if (r.order == order)
            return true;
    return false;
}

class RealInput : public SimSuite {
  protected:
    void SetUp() override {
        SimSuite::SetUp();
        SetActiveTabPage(Panels().MainPanel, MAIN_TAB, TAB_PARAMETER);
        DisplayPanel(Panels().MainPanel);
        ConnectToSim(*sensor_, Link::Tcp);
        ASSERT_EQ(ToolLink().TcpConnected, 1);
        sensor_->Command("log clear");
    }
};

const std::vector<LoggedRequest> SendRequests = {{1, 0, 52}, {1, 2, 512}, {1, 3, 512}};
const std::vector<LoggedRequest> GetRequests = {{2, 0, 0}, {2, 2, 0}, {2, 3, 0}};

TEST_F(RealInput, ClickOnSendSendsTheParameters) {
    QWidget* send = WidgetOf(Panels().MainPanel, MAIN_SEND);
    ASSERT_NE(send, nullptr);
    QTest::mouseClick(send, Qt::LeftButton);
    EXPECT_EQ(LoggedRequests(*sensor_), SendRequests);
}

// F9 and F10 reach SEND and GET; F11 starts GO and F12, pressed while it
// runs, stops it.
TEST_F(RealInput, FunctionKeysSendGetGoAndStop) {
    QWidget* window = MainWindow();
    ASSERT_NE(window, nullptr);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));

    QTest::keyClick(window, Qt::Key_F9);
    EXPECT_EQ(LoggedRequests(*sensor_), SendRequests);
    sensor_->Command("log clear");
    QTest::keyClick(window, Qt::Key_F10);
    EXPECT_EQ(LoggedRequests(*sensor_), GetRequests);
    sensor_->Command("log clear");

    uint32_t firstFrame = LiveData().FrameCount + 3;
    bool stopPressed = false;
    During([&] {
        if (LiveData().FrameCount < firstFrame)
            return false;
        QTest::keyClick(window, Qt::Key_F12);
        stopPressed = true;
        return true;
    });
    QTest::keyClick(window, Qt::Key_F11); // returns once the GO loop has ended
    EXPECT_TRUE(stopPressed);
    EXPECT_EQ(Loop().TransferActive, 0);
    EXPECT_TRUE(HasOrder(LoggedRequests(*sensor_), 8));
}

struct TypedCase {
    int control;
    const char* typed;
    int shown;
    const char* sign; // the tip beside the field; "" for none about this number
};

// Typed digits are taken whole; beyond the range the nearest limit is kept
// and said, never a number made of fewer digits.
TEST_F(RealInput, ANumberTypedBeyondTheRangeGoesToTheNearestLimit) {
    const TypedCase cases[] = {
        {PARA_INTLIM, "5000", 4095, "5000 IS OUTSIDE 0...4095: SET TO 4095"},
        {PARA_INTLIM, "4096", 4095, "4096 IS OUTSIDE 0...4095: SET TO 4095"},
        {PARA_INTEGRAL, "300", 250, "300 IS OUTSIDE 0...250: SET TO 250"},
        {PARA_INTLIM, "4000", 4000, ""},
    };
    for (const TypedCase& c : cases) {
        SCOPED_TRACE(c.typed);
        auto* box = qobject_cast<QAbstractSpinBox*>(WidgetOf(Panels().ParameterPage, c.control));
        ASSERT_NE(box, nullptr);
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, c.typed);
        QTest::keyClick(box, Qt::Key_Return);
        EXPECT_EQ(Shown(Panels().ParameterPage, c.control), c.shown);
        const std::string tip = QToolTip::text().toStdString();
        if (*c.sign)
            EXPECT_EQ(tip, c.sign);
        else
            EXPECT_EQ(tip.find(c.typed), std::string::npos) << tip;
    }
}

// The user clicks `control` while GO runs, once `ready` holds; `check` then
// looks at what the click did, and STOP is clicked.
void ClickDuringGo(int panel, int control, std::function<bool()> ready,
                   std::function<void()> check) {
    bool clicked = false;
    During([&, panel, control] {
        if (!ready())
            return false;
        QWidget* w = WidgetOf(panel, control);
        EXPECT_NE(w, nullptr);
        if (w != nullptr)
            QTest::mouseClick(w, Qt::LeftButton);
        clicked = true;
        check();
        QTest::mouseClick(WidgetOf(Panels().MainPanel, MAIN_STOP), Qt::LeftButton);
        return true;
    });
    QTest::mouseClick(WidgetOf(Panels().MainPanel, MAIN_GO), Qt::LeftButton);
    EXPECT_TRUE(clicked);
    EXPECT_EQ(Loop().TransferActive, 0);
}

// MEAN VALUES during GO opens its panel and starts no loop of its own; the
// panel shows GO's frames and CAPTURE takes them.
TEST_F(RealInput, MeanValuesDuringGoTeachesFromGoFrames) {
    ResetTeachMeanPanelTable();
    SetActiveTabPage(Panels().MainPanel, MAIN_TAB, TAB_TEACHTABLE);
    ShowChildPanelDisp(Panels().DataPanel);
    const uint32_t start = LiveData().FrameCount;
    uint32_t opened = 0;
    ClickDuringGo(
        Panels().TeachTablePage, TT_MEANASSIST,
        [start] { return LiveData().FrameCount > start + 2; },
        [&opened] {
            EXPECT_EQ(CurrentChildPanel(), Panels().TeachMeanPanel);
            EXPECT_EQ(Loop().TransferActive, 1) << "the click returned while GO runs on";
            opened = LiveData().FrameCount;
        });
    ASSERT_GT(opened, 0u);
    sensor_->Command("log clear");
    ClickDuringGo(
        Panels().TeachMeanPanel, TM_CAPTURE,
        [opened] { return LiveData().FrameCount > opened + 2; },
        [] {
            EXPECT_EQ(Shown(Panels().TeachMeanPanel, TM_COUNTER), 1);
            int captured = 0;
            GetTableCellVal(Panels().TeachMeanPanel, TM_VALUES, 1, 1, &captured);
            EXPECT_EQ(captured, LiveData().MeasurementFrame.Red);
            EXPECT_EQ(Shown(Panels().TeachMeanPanel, TM_RED), LiveData().MeasurementFrame.Red)
                << "GO feeds the panel";
        });
    for (const LoggedRequest& r : LoggedRequests(*sensor_))
        EXPECT_EQ(r.order, 8) << "only GO's frame requests";
    ShowChildPanelDisp(Panels().DataPanel);
}

// The assign buttons stay live during GO and take its last frame.
TEST_F(RealInput, AssignDuringGoTakesTheLastFrame) {
    SetTableCellVal(Panels().DoubleParaPanel, DP_RGBTABLE, 2, 1, -1);
    ShowChildPanelDisp(Panels().DoubleParaPanel);
    const uint32_t start = LiveData().FrameCount;
    ClickDuringGo(
        Panels().DoubleParaPanel, DP_ASSIGN2, [start] { return LiveData().FrameCount > start + 2; },
        [] {
            int assigned = 0;
            GetTableCellVal(Panels().DoubleParaPanel, DP_RGBTABLE, 2, 1, &assigned);
            EXPECT_EQ(assigned, LiveData().MeasurementFrame.Red);
        });
    ShowChildPanelDisp(Panels().DataPanel);
}

TEST_F(RealInput, RightClickOnGoShowsItsHelp) {
    QWidget* go = WidgetOf(Panels().MainPanel, MAIN_GO);
    ASSERT_NE(go, nullptr);
    PopupLogClear();
    QTest::mouseClick(go, Qt::RightButton);
    ASSERT_EQ(PopupLog().size(), 1u);
    EXPECT_EQ(PopupLog()[0].title, "INFO!");
    EXPECT_EQ(PopupLog()[0].text,
              "Starts data transfer from sensor to PC. \n\nShortcut Key: F11. ");
    EXPECT_TRUE(LoggedRequests(*sensor_).empty());
}

TEST_F(RealInput, DoubleClickOnTheRowDisplayOpensItsBigDisplay) {
    HidePanel(Panels().ColBigPanel);
    SetCtrlVisible(Panels().DataPanel, DATA_COLNO, true);
    QWidget* display = WidgetOf(Panels().DataPanel, DATA_COLNO);
    ASSERT_NE(display, nullptr);
    QTest::mouseDClick(display, Qt::LeftButton);
    EXPECT_TRUE(IsPanelVisible(Panels().ColBigPanel));
    HidePanel(Panels().ColBigPanel);
}

// Closing the window stores the settings and ends the program.
TEST_F(RealInput, ClosingTheMainWindowStoresTheSettingsAndQuits) {
    fs::path dir = fs::temp_directory_path() / ("k4close" + std::to_string(getpid()));
    fs::create_directories(dir);
    ToolSettings().ProjectDir = dir.string();
    ToolSettings().PanelSettingsPath = ToolSettings().ProjectDir + "/PanelSettings.cfg";
    ASSERT_FALSE(QuitRequested());
    MainWindow()->close();
    EXPECT_TRUE(QuitRequested());
    EXPECT_TRUE(fs::exists(ToolSettings().PanelSettingsPath));
    fs::remove_all(dir);
    DisplayPanel(Panels().MainPanel);
}

} // namespace
