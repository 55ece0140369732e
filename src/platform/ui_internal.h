// Shared state of the ui implementation files; Qt is allowed here.
#pragma once
#include "platform/ui.h"

#include <QStaticText>
#include <QString>
#include <QWidget>

#include <array>
#include <functional>

#include <map>
#include <memory>

class QCPAbstractItem;
class QCPAxis;
class QCPLayer;
class QCPRange;
class QCPAbstractPlottable;
class QCPItemStraightLine;
class QCustomPlot;
class QLabel;
class QTimer;
class QWidget;

struct MenuItem {
    int id = 0;
    std::string label; // empty for a separator
    MenuCallback callback = nullptr;
    void* callbackData = nullptr;
    bool dimmed = false;
};

struct TableState {
    double min = 0, max = 0;    // numeric cells; no limits unless max > min
    std::vector<int> maxLength; // string cells by column from 0; 0 = no limit
    std::vector<MenuItem> menu;
    int nextItem = 1;
    bool builtInHidden[3] = {false, false, false};
    std::vector<int> rowLabelColors; // by row from 1; index 0 unused
};

struct PlotEntry {
    QCPAbstractPlottable* plottable = nullptr;
    QCPAbstractItem* item = nullptr;
    int color = 0;
    int capacity = 0; // line plots that grow: most points kept
};

struct GraphCursor {
    QCPItemStraightLine* vertical = nullptr;
    QCPItemStraightLine* horizontal = nullptr;
    double x = 0, y = 0;
};

struct GraphState {
    QCustomPlot* plot = nullptr;
    std::map<int, PlotEntry> plots;
    int nextPlot = 1;
    std::vector<GraphCursor> cursors;
    bool snap = false;
    bool zoomable = false;
    int dragging = 0; // cursor being moved by the mouse, from 1
    Scaling xMode = Scaling::Manual, yMode = Scaling::Manual;
    // strip charts: one bounded history per trace
    int pointsPerScreen = 100;
    std::vector<std::vector<double>> traces;
    std::vector<int> traceColors;
    bool dirty = false; // listed on the replot clock, not drawn yet
    // What moves every frame (a strip chart's traces, a graph's cursors) lies
    // on a layer of its own, which gets a paint buffer of its own at the first
    // tick that moved only it; from then on such a tick repaints that layer
    // and not the axes and items around it.
    QCPLayer* live = nullptr;
    bool staticChanged = true;
    std::array<double, 4> drawnRanges{}; // x and y, at the last full drawing
};

struct Control {
    int id = 0;
    int panel = 0;
    Ctl kind = Ctl::TextMsg;
    // Numeric displays and bars: the value set last, drawn on the replot
    // clock. A number is kept as a number and formatted only when drawn.
    // Next to the id and kind, so a GO frame's value touches one cache line.
    double displayValue = 0;
    bool displayIsNumber = false;
    bool displayPending = false;
    bool colorsPending = false; // backColor not yet on the widget
    bool onClock = false;       // in the replot clock's list
    QString displayText;
    QWidget* widget = nullptr;
    QLabel* label = nullptr;
    int labelBackColor = DefaultColor;
    CtrlCallback callback = nullptr;
    void* callbackData = nullptr;
    NumType numType = NumType::Int;
    int precision = 0;
    std::vector<RingItem> items;
    std::vector<int> pages; // tab: page panel handles
    int lastPage = 0;
    int textColor = DefaultColor;
    int backColor = DefaultColor;
    int onColor = 0x00FF00;
    int offColor = 0x004000;
    int ledOn = 0;
    bool indicator = false;
    int tooltipDelay = 0;
    QTimer* tooltipTimer = nullptr;
    Key shortcut = Key::None;
    std::unique_ptr<TableState> table;
    std::unique_ptr<GraphState> graph;
    QRect home; // geometry of the definition
    Stretch stretch;
    ~Control();
};

struct Panel {
    int handle = 0;
    int number = 0;
    int parent = 0;
    bool isPage = false;
    QWidget* widget = nullptr;
    CtrlCallback callback = nullptr;
    void* callbackData = nullptr;
    // Indexed by id (empty where no control has it): a GO frame looks up
    // controls by the dozen.
    std::vector<std::unique_ptr<Control>> ctrls;
    std::vector<int> children;
    QSize home; // size of the definition
    Stretch stretch;
};

// A number to read, drawn as a read-only line edit is. A new text costs a
// repaint and no text layout: a GO tick sets a dozen of them.
class NumberField : public QWidget {
  public:
    NumberField(const QString& text, QWidget* parent);
    QString text() const { return text_.text(); }
    void setText(const QString& text);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QStaticText text_; // laid out once per text, not per paint
};

// Tab control whose tab buttons wrap into as many rows as its width needs.
class QButtonGroup;
class QGridLayout;
class QPushButton;
class QStackedWidget;
class TabControl : public QWidget {
  public:
    TabControl(QWidget* parent, int tabsPerRow);
    void addPage(QWidget* page, const QString& label);
    int count() const { return int(buttons_.size()); }
    int currentIndex() const;
    // Changes the page without an event; a hidden page is refused.
    void setCurrentIndex(int index);
    void setPageVisible(int index, bool visible);
    bool pageVisible(int index) const;
    QWidget* bar() const { return bar_; }
    // Called after the user clicked another tab.
    std::function<void(int)> onUserChange;

  private:
    void relayout();
    int perRow_;
    QWidget* bar_;
    QGridLayout* grid_;
    QStackedWidget* stack_;
    QButtonGroup* group_;
    std::vector<QPushButton*> buttons_;
    std::vector<bool> visible_;
};

inline QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

// Lookups report unknown handles on stderr and return nullptr.
Panel* FindPanel(int panel);
Control* FindCtrl(int panel, int ctrl);
Control* FindCtrlOf(int panel, int ctrl, Ctl kind);
// Silent lookups for handles that may have gone.
Panel* FindPanelQuiet(int panel);
Control* LookupCtrl(int panel, int ctrl);
Control* ControlIn(const Panel& p, int ctrl); // null when the panel has none of that id

// Builds the widgets of one control on a panel (ui_controls.cpp).
void CreateControl(Panel& p, const CtrlDef& def);
// Loads a panel definition into a widget with the given parent widget.
int LoadPanelInto(QWidget* parentWidget, int parent, int panelNumber, bool isPage);

// Event delivery (ui_events.cpp).
int FireCtrl(Control* c, Ev event, int data1 = 0, int data2 = 0);
int FirePanel(Panel* p, Ev event, int data1 = 0, int data2 = 0);
// Delivers value-changed and commit: what a user's change of a value does.
int FireValueChange(Control* c);
int FireTabChange(Control* c, int newIndex);
void WatchEvents(Control* c, QWidget* w);
void InstallShortcut(Control* c);
bool UserCanReach(const Control* c);

// Numeric displays change with every data frame; their text reaches the
// widget on the replot clock, so repaints do not grow with the frame rate.
void DrawOnClock(Control* c);
// Puts what waited for the replot tick into the widget: colours, the value.
void ShowPending(Control* c, bool evenHidden);

// Kind-specific parts (ui_table.cpp, ui_graph.cpp).
void CreateTable(Control* c, const CtrlDef& def);
void CreateGraph(Control* c, const CtrlDef& def);
// Shows the table's context menu at a global position.
void ShowTableMenu(Control* c, const QPoint& globalPos);
// Row and column from 1 under a point of the table's viewport; 0 outside.
void CellAt(Control* c, const QPoint& viewportPos, int* row, int* col);
// The table's cell area, where clicks tell their cell.
QWidget* ViewportOf(Control* c);

// The value axis over the values its plots have at the keys given (all of
// them when keys is QCPRange()), with a little room above and below.
void FitValues(QCPAxis* axis, const QCPRange& keys);

void ApplyColors(Control* c);
QColor ToQColor(int rgb);
int FromQColor(const QColor& color);
