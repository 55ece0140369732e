// The screens as the operator sees them, offscreen: round circles at the
// stored default size and in a large window, texts that fit their controls,
// the teach table's seven columns, indicators that cannot be dragged,
// decimal correction values, the HOLD TABLE's HOLD FAIL row and questions
// that destroy data answering no to Enter.
#include "core/row_colors.h"
#include "link/events.h"
#include "live/live.h"
#include "params/params.h"
#include "params/teach_edit.h"
#include "shell/shell.h"
#include "tool_fixture.h"
#include "ui/ids.h"
#include "ui/panels.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTimer>
#include <gtest/gtest.h>

#include <climits>

namespace {

// Row colour given to teach row 0 so its circle can be told apart from the rest of the 3D view.
// MagentaIn matches it by channel thresholds, not by exact value: red and blue above 200 and green
// below 90, so pixels shaded slightly off 0xFF00FF still count.
constexpr int Magenta = 0xFF00FF;

// The panel widget titled by its definition.
QWidget* PanelWidgetTitled(const QString& title) {
    // Only child widgets qualify, so a top-level window with the same title is skipped. The first
    // match in allWidgets order is returned, or null when no child carries the title.
    for (QWidget* w : QApplication::allWidgets())
        if (w->windowTitle() == title && !w->isWindow())
            return w;
    return nullptr;
}

// Tells the tables on one page apart by their exact shape. Returns null if the page or a table of
// that row and column count is missing, and every caller asserts on null before using the result.
QTableWidget* TableOn(const QString& pageTitle, int rows, int columns) {
    QWidget* page = PanelWidgetTitled(pageTitle);
    if (!page)
        return nullptr;
    for (QTableWidget* t : page->findChildren<QTableWidget*>())
        if (t->rowCount() == rows && t->columnCount() == columns)
            return t;
    return nullptr;
}

// Bounding box of the matched pixels, inclusive on every side. It starts inverted, with left and
// top at INT_MAX and right and bottom at -1, so the first matched pixel sets all four edges.
struct Box {
    int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1;
    // Inclusive span, so a single pixel at x 5 gives left 5, right 5 and width 1.
    int width() const { return right - left + 1; }
    int height() const { return bottom - top + 1; }
};

// Pixels clearly of the circle colour within a part of the image.
Box MagentaIn(const QImage& image, const QRect& part) {
    // Both bounds of part are walked inclusively, matching QRect's bottom() and right(), which
    // name the last pixel and not the one past it.
    Box box;
    for (int y = part.top(); y <= part.bottom(); ++y)
        for (int x = part.left(); x <= part.right(); ++x) {
            QColor c = image.pixelColor(x, y);
            if (c.red() > 200 && c.blue() > 200 && c.green() < 90) {
                box.left = std::min(box.left, x);
                box.right = std::max(box.right, x);
                box.top = std::min(box.top, y);
                box.bottom = std::max(box.bottom, y);
            }
        }
    return box;
}

// Each test starts at the stored main panel size with the data panel shown. TearDown restores that
// size because a test enlarges the window, and the next test would otherwise lay out at the large
// size.
class LiveScreens : public ToolFixture {
  protected:
    void SetUp() override {
        ToolFixture::SetUp();
        SetPanelSize(Panels().MainPanel, MainHeight, MainWidth);
        ShowChildPanelDisp(Panels().DataPanel);
    }
    void TearDown() override {
        SetPanelSize(Panels().MainPanel, MainHeight, MainWidth);
        ToolFixture::TearDown();
    }
};

// One taught row, seen by the X/Y view of the 3D page.
Box CircleOnThe3DPage() {
    // Grabs the rendered page and searches only inside the child found a sixth of the way across
    // and a third of the way down. This keeps magenta drawn in other views of the page out of the
    // box.
    QWidget* page = PanelWidgetTitled("3D");
    QImage image = page->grab().toImage();
    return MagentaIn(image, page->childAt(page->width() / 6, page->height() / 3)->geometry());
}

TEST_F(LiveScreens, CirclesAreRoundAndGrowWithTheWindow) {
    // Clears every teach row so only teach row 0 is drawn, then colours that row magenta.
    for (TeachRow& row : WorkingSet().TeachTable)
        row = {};
    RowColoring().RowColors[0] = Magenta;
    SetCtrlVal(Panels().ParameterPage, PARA_CALCMODE, 2); // X Y INT - 3D
    SetPanelValues();
    // Writes grid row 1, which is teach row 0, through the table control. GetPanelValues then
    // carries the grid into the working set before InitGraphs builds the views from it.
    for (auto [column, value] : {std::pair{1, 1000}, {2, 1200}, {3, 900}, {4, 400}})
        SetTableCellVal(Panels().TeachTablePage, TT_TABLE, 1, column, value);
    GetPanelValues();
    InitGraphs();
    ShowGraph();
    SetActiveTabPage(Panels().DataPanel, DATA_TAB, DATATAB_3D);
    RefreshGraphsNow();
    Box small = CircleOnThe3DPage();
    // Height comes before width, in the same order as SetPanelSize(MainPanel, MainHeight,
    // MainWidth).
    SetPanelSize(Panels().MainPanel, 1050, 1920);
    // Events are processed so the enlarged window is laid out again before the views redraw.
    ProcessSystemEvents();
    RefreshGraphsNow();
    Box large = CircleOnThe3DPage();
    for (const Box& b : {small, large}) {
        // ASSERT stops the test if no circle was found, before the round-shape check can compare
        // meaningless boxes. The 2-pixel slack allows for rasterisation.
        ASSERT_GT(b.width(), 10);
        EXPECT_NEAR(b.width(), b.height(), 2) << "a circle, not an ellipse";
    }
    EXPECT_GT(large.width(), 2 * small.width()) << "the views grow with the window";
}

// A toggle or tab turns bold when chosen, so its text must fit bold.
int TextRoom(QWidget* w, const QString& text) {
    // Checkable buttons are measured in bold whatever their current state, since they may become
    // the chosen one. Eight pixels are added for the frame of any button, so text 92 pixels wide
    // on a checkable button needs a control 100 wide.
    QFont font = w->font();
    auto* button = qobject_cast<QAbstractButton*>(w);
    font.setBold(font.bold() || (button && button->isCheckable()));
    constexpr int ButtonPadding = 8;
    return QFontMetrics(font).horizontalAdvance(text) + (button ? ButtonPadding : 0);
}

TEST_F(LiveScreens, EveryButtonAndLabelTextFitsItsControl) {
    ProcessSystemEvents();
    // Widgets that are neither buttons nor labels yield an empty text and so are not checked.
    // Multi-line texts are checked line by line, and empty lines are skipped.
    for (QWidget* w : QApplication::allWidgets()) {
        auto* button = qobject_cast<QAbstractButton*>(w);
        auto* label = qobject_cast<QLabel*>(w);
        QString text = button ? button->text() : label ? label->text() : QString();
        for (const QString& line : text.split('\n', Qt::SkipEmptyParts))
            EXPECT_LE(TextRoom(w, line), w->width()) << line.toStdString();
    }
}

// At the stored default size nothing is cut off at the edge of its panel.
void ExpectEveryControlInsideItsPanel() {
    // Only visible, non-window children of titled panels are checked. The failure message shows
    // bottom against height and right against width, so the overflow can be read straight off.
    ProcessSystemEvents();
    for (QWidget* w : QApplication::allWidgets()) {
        QWidget* panel = w->parentWidget();
        if (!panel || panel->windowTitle().isEmpty() || !w->isVisible() || w->isWindow())
            continue;
        EXPECT_TRUE(panel->rect().contains(w->geometry()))
            << panel->windowTitle().toStdString() << " " << w->metaObject()->className() << " "
            << w->geometry().bottom() << "/" << panel->height() << " " << w->geometry().right()
            << "/" << panel->width();
    }
}

TEST_F(LiveScreens, EveryControlLiesInsideItsPanelAtTheDefaultSize) {
    // Shows the first four tabs of both tab controls together, so each page becomes visible in
    // turn. Hidden controls are skipped by the check.
    for (int page = 0; page < 4; ++page) {
        SetActiveTabPage(Panels().DataPanel, DATA_TAB, page);
        SetActiveTabPage(Panels().MainPanel, MAIN_TAB, page);
        ExpectEveryControlInsideItsPanel();
    }
}

// A horizontal scroll range of 0 means all seven columns, the six values plus the colour column,
// fit the viewport.
TEST_F(LiveScreens, TheTeachTableShowsItsSevenColumnsWithoutScrolling) {
    SetActiveTabPage(Panels().MainPanel, MAIN_TAB, TAB_TEACHTABLE);
    ProcessSystemEvents();
    QTableWidget* table = TableOn("TEACH TABLE", TeachRows, 7);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->horizontalScrollBar()->maximum(), 0);
}

TEST_F(LiveScreens, TheHoldTableNamesItsFirstRowHoldFail) {
    // The HOLD TABLE has one more row than the teach table. Header row 0 is HOLD FAIL, and rows 1
    // to TeachRows are named 1 to 64 after teach rows 0 to 63.
    QTableWidget* table = TableOn("GROUP TABLE / HOLD TABLE", TeachRows + 1, 2);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->verticalHeaderItem(0)->text(), "HOLD FAIL");
    EXPECT_EQ(table->verticalHeaderItem(1)->text(), "1") << "teach row 0 as on the TEACH TABLE";
    EXPECT_EQ(table->verticalHeaderItem(TeachRows)->text(), "64");
    // The tab is shown before the scroll check so the table is measured at its on-screen size.
    SetActiveTabPage(Panels().MainPanel, MAIN_TAB, TAB_GROUPHOLD);
    ProcessSystemEvents();
    EXPECT_EQ(table->horizontalScrollBar()->maximum(), 0) << "both columns in view";
}

TEST_F(LiveScreens, CorrectionValuesShowTheirDecimals) {
    // Stored corrections are 128ths: 128 shows 1.0, 200 shows 200/128 = 1.5625, and 1 shows 1/128
    // = 0.0078125. The test reads the delegate's displayText, so it checks the painted text and
    // not the cell data.
    WorkingSet().ParameterRecord.CorrectionX = 128;
    WorkingSet().ParameterRecord.CorrectionY = 200;
    WorkingSet().ParameterRecord.CorrectionZ = 1;
    SetPanelValues();
    QTableWidget* table = TableOn("DOUBLE PARAMETER ASSISTANT", 1, 3);
    ASSERT_NE(table, nullptr);
    auto shown = [table](int column) {
        QModelIndex cell = table->model()->index(0, column);
        auto* delegate = static_cast<QStyledItemDelegate*>(table->itemDelegateForIndex(cell));
        return delegate->displayText(cell.data(), QLocale());
    };
    EXPECT_EQ(shown(0), "1.0");
    EXPECT_EQ(shown(1), "1.5625");
    EXPECT_EQ(shown(2), "0.0078125");
}

TEST_F(LiveScreens, RawBarsAreIndicatorsThatADragLeavesAlone) {
    // The raw red value 1000 arrives the way the link delivers it, as an encoded data frame taken
    // in by TakeDataFrame. SetPanelCalibData then puts it on the calibration page.
    DataFrame f{};
    f.RawRed = 1000;
    uint8_t payload[DataFrameBytes];
    EncodeDataFrame(f, payload);
    TakeDataFrame(payload);
    SetPanelCalibData();
    SetActiveTabPage(Panels().MainPanel, MAIN_TAB, TAB_CALIBRATION);
    ProcessSystemEvents();
    QWidget* page = PanelWidgetTitled("CALIBRATION");
    ASSERT_NE(page, nullptr);
    int value = 0;
    GetCtrlVal(Panels().CalibrationPage, CAL_BARRED, &value);
    ASSERT_EQ(value, 1000);
    // The point (120, 70) on the calibration page is expected to hit the red bar.
    QWidget* bar = page->childAt(120, 70);
    ASSERT_NE(bar, nullptr);
    // Drags from near the right end to near the left end at mid height. Reading the value again
    // afterwards shows whether the bar moved.
    QPoint from(bar->width() - 4, bar->height() / 2), to(4, bar->height() / 2);
    for (auto [type, at] : {std::pair{QEvent::MouseButtonPress, from},
                            {QEvent::MouseMove, to},
                            {QEvent::MouseButtonRelease, to}}) {
        QMouseEvent event(type, at, bar->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(bar, &event);
    }
    GetCtrlVal(Panels().CalibrationPage, CAL_BARRED, &value);
    EXPECT_EQ(value, 1000);
}

// A real question box, answered with Enter as an operator in a hurry would.
TEST_F(LiveScreens, EnterOnTheResetQuestionKeepsTheTeachTable) {
    SetTableCellVal(Panels().TeachTablePage, TT_TABLE, 1, 1, 1234);
    SetActiveTabPage(Panels().MainPanel, MAIN_TAB, TAB_TEACHTABLE);
    // PopupScriptStop makes the question a real modal box. The single-shot timer then runs inside
    // that box's event loop 50 ms later, records its text and presses Return. UserEvent returns
    // once the box closes, and the kept cell value shows that Return chose No.
    PopupScriptStop();
    QString asked;
    QTimer::singleShot(50, TestScope(), [&asked] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // If no message box is modal by then, nothing is pressed and asked stays empty, so the
        // text check fails.
        if (!box)
            return;
        asked = box->text();
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(box, &enter);
    });
    UserEvent(Panels().TeachTablePage, TT_RESET, Ev::Commit);
    // Scripted popups are turned back on so later tests do not open real boxes.
    PopupScriptStart();
    EXPECT_EQ(asked, "Do you really want to reset the table?");
    int kept = 0;
    GetTableCellVal(Panels().TeachTablePage, TT_TABLE, 1, 1, &kept);
    EXPECT_EQ(kept, 1234);
}

TEST_F(LiveScreens, EveryTableResetAsksWithNoAsTheEnterAnswer) {
    for (auto [panel, button] : {std::pair<int, int>{Panels().TeachTablePage, TT_RESET},
                                 {Panels().GroupHoldPage, GH_GROUPRESET},
                                 {Panels().GroupHoldPage, GH_HOLDRESET}}) {
        // The log is cleared for each button, so each reset must raise exactly one Confirm with 0
        // recorded as its Enter answer.
        PopupLogClear();
        SetActiveTabPage(Panels().MainPanel, MAIN_TAB,
                         panel == Panels().TeachTablePage ? TAB_TEACHTABLE : TAB_GROUPHOLD);
        ASSERT_EQ(UserEvent(panel, button, Ev::Commit), 0);
        ASSERT_EQ(PopupLog().size(), 1u);
        EXPECT_EQ(PopupLog()[0].kind, PopupKind::Confirm);
        EXPECT_EQ(PopupLog()[0].enterAnswer, 0) << button;
    }
}

} // namespace
