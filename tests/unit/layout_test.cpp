// Every page and panel at the defined window size and at 1400 x 900: each
// control inside its panel, no two visible controls on top of each other,
// every label's and button's text inside its control by the font's metrics,
// and the titles and values of table columns inside their cells. The window
// keeps its defined size as the least; the graph panel's y-axes follow their
// data; the scope's two graphs share their x pixels.
#include "core/data_frame.h"
#include "link/events.h"
#include "live/live.h"
#include "platform/ui_internal.h"
#include "scope/scope.h"
#include "screen_tour.h"
#include "shell/shell.h"
#include "tool_fixture.h"
#include "ui/ids.h"
#include "ui/panels.h"

#include <QAbstractButton>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QWheelEvent>
#include <gtest/gtest.h>
#include <qcustomplot.h>

#include <string>
#include <vector>

namespace {

struct WindowSize {
    int width, height;
};

// The part of a control the operator sees: a label only as far as its text.
struct Seen {
    std::string name;
    QRect rect;
};

int TextWidth(const QWidget* w, const QString& text) {
    int widest = 0;
    for (const QString& line : text.split('\n', Qt::SkipEmptyParts))
        widest = std::max(widest, w->fontMetrics().horizontalAdvance(line));
    return widest;
}

std::string Name(const Panel& p, const Control& c) {
    return p.widget->windowTitle().toStdString() + " #" + std::to_string(c.id) + " " +
           c.widget->accessibleName().toStdString();
}

// The text a control shows, measured for the state that is widest: a
// checkable button turns bold when chosen.
int ButtonTextRoom(QAbstractButton* b) {
    QFont font = b->font();
    font.setBold(font.bold() || b->isCheckable());
    constexpr int Padding = 8;
    return QFontMetrics(font).horizontalAdvance(b->text()) + Padding;
}

// Column titles and the cells of the first rows, as their delegates show them.
void ExpectTablesShowTheirCells(const Panel& p, const Control& c) {
    auto* t = qobject_cast<QTableWidget*>(c.widget);
    if (!t)
        return;
    const int margin = 2 * (t->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, t) + 1);
    constexpr int ColourCell = 24;
    for (int col = 0; col < t->columnCount(); ++col) {
        if (t->columnWidth(col) <= ColourCell && t->horizontalHeaderItem(col)->text().isEmpty())
            continue;
        QString title = t->horizontalHeaderItem(col)->text();
        EXPECT_LE(t->horizontalHeader()->fontMetrics().horizontalAdvance(title) + margin,
                  t->horizontalHeader()->sectionSize(col))
            << Name(p, c) << " title of column " << col + 1 << " " << title.toStdString();
        for (int row = 0; row < std::min(t->rowCount(), 8); ++row) {
            const QModelIndex cell = t->model()->index(row, col);
            auto* delegate = qobject_cast<QStyledItemDelegate*>(t->itemDelegateForIndex(cell));
            const QString text = delegate->displayText(cell.data(), t->locale());
            EXPECT_LE(t->fontMetrics().horizontalAdvance(text) + margin, t->columnWidth(col))
                << Name(p, c) << " row " << row + 1 << " column " << col + 1 << " "
                << text.toStdString();
        }
    }
    EXPECT_EQ(t->horizontalScrollBar()->maximum(), 0) << Name(p, c) << " every column in view";
}

// What of the panel is visible, each label and control as the operator sees it.
std::vector<Seen> CheckPanel(const Panel& p) {
    std::vector<Seen> seen;
    const QRect room = p.widget->rect();
    for (const auto& c : p.ctrls) {
        if (!c || !c->widget || !c->widget->isVisible())
            continue;
        const std::string name = Name(p, *c);
        const QRect rect = c->widget->geometry();
        EXPECT_TRUE(room.contains(rect))
            << name << " outside its panel " << room.width() << "x" << room.height();
        if (auto* b = qobject_cast<QAbstractButton*>(c->widget)) {
            EXPECT_LE(ButtonTextRoom(b), rect.width()) << name << " text cut";
        }
        ExpectTablesShowTheirCells(p, *c);
        if (auto* text = qobject_cast<QLabel*>(c->widget)) {
            const int needed = TextWidth(text, text->text());
            EXPECT_LE(needed, rect.width()) << name << " text cut";
            seen.push_back({name, QRect(rect.topLeft(),
                                        QSize(std::min(needed, rect.width()), rect.height()))});
        } else if (c->kind != Ctl::Decoration) {
            seen.push_back({name, rect});
        }
        if (c->label && c->label->isVisible()) {
            const QRect label = c->label->geometry();
            const int needed = TextWidth(c->label, c->label->text());
            EXPECT_TRUE(room.contains(label)) << name << " label outside its panel";
            EXPECT_LE(needed, label.width()) << name << " label cut";
            seen.push_back(
                {name + " (label)", QRect(label.topLeft(), QSize(needed, label.height()))});
        }
    }
    return seen;
}

void ExpectNoOverlap(const std::vector<Seen>& seen) {
    for (size_t i = 0; i < seen.size(); ++i)
        for (size_t j = i + 1; j < seen.size(); ++j)
            EXPECT_FALSE(seen[i].rect.intersects(seen[j].rect))
                << seen[i].name << " overlaps " << seen[j].name;
}

// Every panel shown inside the window, the window itself included.
void CheckWindow(int window) {
    QWidget* top = FindPanel(window)->widget;
    for (int handle = 1; handle < 1000; ++handle) {
        const Panel* p = FindPanelQuiet(handle);
        if (!p || !p->widget->isVisible() || p->widget->window() != top)
            continue;
        ExpectNoOverlap(CheckPanel(*p));
    }
}

class Layout : public ToolFixture, public ::testing::WithParamInterface<WindowSize> {
  protected:
    void TearDown() override {
        SetPanelSize(Panels().MainPanel, MainHeight, MainWidth);
        ToolFixture::TearDown();
    }
};

TEST_P(Layout, EveryPageAndPanelFitsWithoutOverlap) {
    const WindowSize size = GetParam();
    for (const TourStop& stop : TourStops()) {
        SCOPED_TRACE(stop.name);
        stop.show();
        int height = 0, width = 0;
        if (stop.window == Panels().MainPanel) {
            height = size.height;
            width = size.width;
        } else { // a window of its own grows in the same proportion
            const QSize home = FindPanel(stop.window)->home;
            width = home.width() * size.width / MainWidth;
            height = home.height() * size.height / MainHeight;
        }
        SetPanelSize(stop.window, height, width);
        ProcessSystemEvents();
        CheckWindow(stop.window);
        if (stop.window != Panels().MainPanel)
            HidePanel(stop.window);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, Layout, ::testing::Values(WindowSize{MainWidth, MainHeight}, WindowSize{1400, 900}),
    [](const ::testing::TestParamInfo<WindowSize>& size) {
        return std::to_string(size.param.width) + "x" + std::to_string(size.param.height);
    });

class Screens : public ToolFixture {};

TEST_F(Screens, TheMainWindowKeepsAtLeastItsDefinedSize) {
    SetPanelSize(Panels().MainPanel, 480, 640);
    int height = 0, width = 0;
    GetPanelSize(Panels().MainPanel, &height, &width);
    EXPECT_EQ(height, MainHeight);
    EXPECT_EQ(width, MainWidth);
}

QAbstractButton* TabButton(const QString& text) {
    for (auto* b : FindPanel(Panels().MainPanel)->widget->findChildren<QAbstractButton*>())
        if (b->text() == text)
            return b;
    return nullptr;
}

// A page the program brings to the front (CONNECT after a failure, say)
// takes the focus mark from the tab clicked last: one tab looks chosen.
TEST_F(Screens, TheFocusMarkFollowsTheTabPageTheProgramChooses) {
    SetActiveTabPage(Panels().MainPanel, MAIN_TAB, TAB_CALIBRATION);
    TabButton("CALIBRATE")->setFocus();
    SetActiveTabPage(Panels().MainPanel, MAIN_TAB, TAB_CONNECTION);
    EXPECT_EQ(FindPanel(Panels().MainPanel)->widget->focusWidget(), TabButton("CONNECT"));
    SetActiveTabPage(Panels().MainPanel, MAIN_TAB, TAB_PARAMETER);
}

// GET CF dims the buttons of an operation, its own among them; the focus it
// leaves lands on no tab but the chosen one and on no display.
TEST_F(Screens, FocusLeftByADimmedButtonMarksNoOtherTabAndNoDisplay) {
    SetActiveTabPage(Panels().MainPanel, MAIN_TAB, TAB_CALIBRATION);
    ShowChildPanelDisp(Panels().DataPanel);
    FindCtrl(Panels().CalibrationPage, CAL_GETCF)->widget->setFocus();
    SetButtonsDimmed(0, 1);
    QWidget* focus = FindPanel(Panels().MainPanel)->widget->focusWidget();
    auto* field = qobject_cast<QLineEdit*>(focus);
    EXPECT_FALSE(field && field->isReadOnly()) << field->accessibleName().toStdString();
    for (const char* tab : {"CONNECT", "PARAMETER", "GROUP/HOLD", "TEACH", "RECORDER", "ATTRIBUTES",
                            "SCOPE", "OFFSET"})
        EXPECT_NE(focus, TabButton(tab)) << tab;
    SetButtonsDimmed(0, 0);
    SetActiveTabPage(Panels().MainPanel, MAIN_TAB, TAB_PARAMETER);
}

TEST_F(Screens, GraphPanelYAxesFollowTheirData) {
    ShowChildPanelDisp(Panels().GraphPanel);
    InitPanelGraph();
    for (int i = 0; i < 10; ++i) {
        DataFrame f{};
        f.Red = int16_t(3000 + 300 * i); // s and sums of the s i M modes pass 4096
        f.X = int16_t(1200 + 50 * i);
        f.Temp = int16_t(25 + i % 3);
        uint8_t payload[DataFrameBytes];
        EncodeDataFrame(f, payload);
        TakeDataFrame(payload);
        SetPanelGraphData();
    }
    RefreshGraphsNow();
    struct Case {
        int graph;
        double low, high;
    } cases[] = {{GP_GRAPH0, 3000, 5700}, {GP_GRAPH0 + 3, 1200, 1650}, {GP_GRAPH0 + 6, 25, 27}};
    for (const Case& c : cases) {
        Scaling mode{};
        double min = 0, max = 0;
        GetAxisScaling(Panels().GraphPanel, c.graph, Axis::Y, &mode, &min, &max);
        EXPECT_LE(min, c.low) << c.graph;
        EXPECT_GE(max, c.high) << c.graph;
        EXPECT_LT(max - min, 2 * (c.high - c.low) + 4) << c.graph << ": the data fill the graph";
    }
    ShowChildPanelDisp(Panels().DataPanel);
}

// Left and right end of the x-axis in the panel's pixels.
std::pair<int, int> XPixels(int control) {
    QCustomPlot* plot = FindCtrl(Panels().ScopePanel, control)->graph->plot;
    QCPRange range = plot->xAxis->range();
    return {plot->x() + int(plot->xAxis->coordToPixel(range.lower)),
            plot->x() + int(plot->xAxis->coordToPixel(range.upper))};
}

TEST_P(Layout, ScopeGraphsShareTheirXAxisPixelsAlsoWhenTheWheelZooms) {
    SetPanelSize(Panels().MainPanel, GetParam().height, GetParam().width);
    UserSetTabPage(Panels().MainPanel, MAIN_TAB, TAB_SCOPE);
    InitScopePage();
    ProcessSystemEvents();
    RefreshGraphsNow();
    EXPECT_EQ(XPixels(SP_GRAPH), XPixels(SP_DIGITAL));
    QWidget* analog = FindCtrl(Panels().ScopePanel, SP_GRAPH)->widget;
    const QPointF at(analog->width() / 2, analog->height() / 2);
    QWheelEvent wheel(at, analog->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(analog, &wheel);
    RefreshGraphsNow();
    Scaling mode{};
    double analogMin = 0, analogMax = 0, digitalMin = 0, digitalMax = 0;
    GetAxisScaling(Panels().ScopePanel, SP_GRAPH, Axis::X, &mode, &analogMin, &analogMax);
    GetAxisScaling(Panels().ScopePanel, SP_DIGITAL, Axis::X, &mode, &digitalMin, &digitalMax);
    EXPECT_LT(analogMax - analogMin, ScopeSamples) << "the wheel zooms in";
    EXPECT_EQ(analogMin, digitalMin);
    EXPECT_EQ(analogMax, digitalMax);
    UserEvent(Panels().ScopePanel, SP_ZOOM, Ev::Commit);
    UserSetTabPage(Panels().MainPanel, MAIN_TAB, TAB_PARAMETER);
    ShowChildPanelDisp(Panels().DataPanel);
}

} // namespace
