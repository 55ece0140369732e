// Panels: the registry of loaded panels and controls, loading from the panel
// definitions, and the panel operations.
#include "link/events.h"
#include "platform/ui_internal.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QStyleFactory>

#include <algorithm>
#include <cstdio>

namespace {

// Handles count up from 1 and are never reused, so a panel's handle is its
// place in `panels` (empty once discarded).
struct Registry {
    // Replaced as a whole by SetPanelResource; FindDef searches it linearly by panel number.
    std::vector<PanelDef> defs;
    // Starts with one empty slot, so index 0 is never a handle, and FindPanelQuiet rejects 0 and
    // negatives. LoadPanelInto appends, so each new handle is the size minus one.
    std::vector<std::unique_ptr<Panel>> panels{1};
};

Registry& Reg() {
    static Registry registry;
    return registry;
}

// Each offset is the stretch factor times the spare room, truncated toward zero by int(). Example:
// home (10, 20, 100×50), moveX 0.5, growY 1, dx 40, dy 30 gives left 10+20=30, top 20, width 100
// and height 50+30=80.
QRect Stretched(const QRect& home, const Stretch& s, int dx, int dy) {
    return QRect(home.left() + int(s.moveX * dx), home.top() + int(s.moveY * dy),
                 home.width() + int(s.growX * dx), home.height() + int(s.growY * dy));
}

// A control with all four factors zero stays at its home geometry, so FollowPanelSize skips it.
bool Stretches(const Stretch& s) {
    return s.moveX != 0 || s.growX != 0 || s.moveY != 0 || s.growY != 0;
}

// Controls and child panels take their share of the room the panel has
// beyond its definition; a label keeps its place beside its control.
void FollowPanelSize(Panel& p) {
    // Room is clamped at zero, so a panel smaller than its definition leaves everything at home
    // geometry instead of shrinking it.
    const int dx = std::max(0, p.widget->width() - p.home.width());
    const int dy = std::max(0, p.widget->height() - p.home.height());
    for (const auto& c : p.ctrls) {
        if (!c || !Stretches(c->stretch))
            continue;
        QRect now = Stretched(c->home, c->stretch, dx, dy);
        // The label moves by the same offset as its control's top-left. This reads the control's
        // old position, so it must run before setGeometry below.
        if (c->label)
            c->label->move(c->label->pos() + now.topLeft() - c->widget->pos());
        c->widget->setGeometry(now);
    }
    // Child panels are only resized, never moved. Their own PanelWidget::resizeEvent then runs
    // FollowPanelSize on their controls, so stretching passes down the tree.
    for (int handle : p.children)
        if (Panel* child = FindPanelQuiet(handle); child && Stretches(child->stretch))
            child->widget->resize(
                Stretched(QRect(QPoint(), child->home), child->stretch, dx, dy).size());
}

// Panel windows turn the window system's close and a right click or right
// double-click on the background into panel events; closing itself is the callback's choice.
class PanelWidget : public QWidget {
  public:
    PanelWidget(QWidget* parent, int handle) : QWidget(parent), handle_(handle) {}

  protected:
    void resizeEvent(QResizeEvent*) override {
        // The quiet lookup covers resizes that arrive after DiscardPanel unregistered the panel
        // but before deleteLater removed the widget.
        if (Panel* p = FindPanelQuiet(handle_))
            FollowPanelSize(*p);
    }
    void closeEvent(QCloseEvent* event) override {
        // Ignoring the event keeps the window open; the Close callback may call HidePanel or
        // DiscardPanel itself.
        event->ignore();
        if (Panel* p = FindPanel(handle_))
            FirePanel(p, Ev::Close);
    }
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::RightButton) {
            if (Panel* p = FindPanel(handle_))
                FirePanel(p, Ev::RightClick);
        }
    }
    void mouseDoubleClickEvent(QMouseEvent* event) override {
        if (event->button() == Qt::RightButton) {
            if (Panel* p = FindPanel(handle_))
                FirePanel(p, Ev::RightDoubleClick);
        }
    }

  private:
    int handle_;
};

// The first definition with a matching number wins.
const PanelDef* FindDef(int number) {
    for (const auto& def : Reg().defs)
        if (def.number == number)
            return &def;
    return nullptr;
}

// Recursively empties the registry slots of this panel, its child panels and its tab page panels.
// Slots stay empty, which keeps handles from being reused.
void Unregister(int handle) {
    Panel* p = FindPanelQuiet(handle);
    if (!p)
        return;
    // A copy, because page handles are added to it and the recursion changes the registry.
    std::vector<int> children = p->children;
    for (const auto& c : p->ctrls)
        if (c)
            for (int page : c->pages)
                children.push_back(page);
    for (int child : children)
        Unregister(child);
    // Destroys the Panel and its Controls, after every descendant is already gone.
    Reg().panels[size_t(handle)].reset();
}

// An unknown handle is reported on stderr through FindPanel and yields nullptr, so every caller
// below does nothing for it.
QWidget* TopWidget(int panel) {
    Panel* p = FindPanel(panel);
    return p ? p->widget : nullptr;
}

} // namespace

Control::~Control() = default;

int InitUserInterface(int argc, char** argv) {
    // A second call creates no new application and ignores its arguments.
    if (QApplication::instance())
        return 0;
    // QApplication keeps references to both for its whole life.
    static int savedArgc = argc;
    static char** savedArgv = argv;
    // The application object is never deleted; it lives until the process ends.
    new QApplication(savedArgc, savedArgv);
    QApplication::setStyle(QStyleFactory::create("Fusion"));
    SetWaitHook(RedrawIfDue);
    return 0;
}

// Qt keeps override cursors on a stack, so each call with on set needs a matching call with it
// cleared.
void SetWaitCursor(int on) {
    if (on)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

// Only later LoadPanel calls read these definitions.
void SetPanelResource(const std::vector<PanelDef>& defs) {
    Reg().defs = defs;
}

Panel* FindPanelQuiet(int panel) {
    const auto& panels = Reg().panels;
    return panel > 0 && size_t(panel) < panels.size() ? panels[size_t(panel)].get() : nullptr;
}

Panel* FindPanel(int panel) {
    if (Panel* p = FindPanelQuiet(panel))
        return p;
    std::fprintf(stderr, "ui: no panel %d\n", panel);
    return nullptr;
}

Control* ControlIn(const Panel& p, int ctrl) {
    // Controls are indexed by id, so an id with no control finds an empty slot and yields nullptr,
    // like an id out of range.
    return ctrl >= 0 && size_t(ctrl) < p.ctrls.size() ? p.ctrls[size_t(ctrl)].get() : nullptr;
}

Control* FindCtrl(int panel, int ctrl) {
    Panel* p = FindPanel(panel);
    if (!p)
        return nullptr;
    if (Control* c = ControlIn(*p, ctrl))
        return c;
    std::fprintf(stderr, "ui: no control %d on panel %d\n", ctrl, panel);
    return nullptr;
}

Control* FindCtrlOf(int panel, int ctrl, Ctl kind) {
    Control* c = FindCtrl(panel, ctrl);
    // A wrong kind gets its own message and counts as not found.
    if (c && c->kind != kind) {
        std::fprintf(stderr, "ui: control %d on panel %d is of another kind\n", ctrl, panel);
        return nullptr;
    }
    return c;
}

// Returns -1 when the definition is unknown or no QApplication exists yet. Otherwise returns the
// new handle, which is registered before any control is created.
int LoadPanelInto(QWidget* parentWidget, int parent, int panelNumber, bool isPage) {
    const PanelDef* def = FindDef(panelNumber);
    if (!def || !QApplication::instance())
        return -1;
    auto& panels = Reg().panels;
    // The reference stays valid after later appends, because the vector moves only the unique_ptr,
    // not the Panel.
    Panel& p = *panels.emplace_back(std::make_unique<Panel>());
    p.handle = int(panels.size()) - 1;
    p.number = panelNumber;
    p.parent = parent;
    p.isPage = isPage;
    p.callback = def->callback;
    p.widget = new PanelWidget(parentWidget, p.handle);
    p.home = QSize(def->width, def->height);
    p.stretch = def->stretch;
    p.widget->resize(p.home);
    // A window never shrinks below its definition, which everything fits.
    if (!parentWidget)
        p.widget->setMinimumSize(p.home);
    p.widget->setWindowTitle(Q(def->title));
    if (def->backColor != DefaultColor) {
        QPalette pal = p.widget->palette();
        pal.setColor(QPalette::Window, ToQColor(def->backColor));
        p.widget->setPalette(pal);
        p.widget->setAutoFillBackground(true);
    }
    // Windows start hidden until DisplayPanel or InstallPopup; pages are left visible for their
    // tab control to manage.
    if (!isPage)
        p.widget->hide();
    for (const auto& ctrl : def->controls)
        CreateControl(p, ctrl);
    return p.handle;
}

// A parent of 0 loads a top-level window. A child shares its parent's widget tree and is recorded
// in the parent's children for discarding.
int LoadPanel(int parent, int panelNumber) {
    QWidget* parentWidget = nullptr;
    if (parent != 0) {
        Panel* pp = FindPanel(parent);
        if (!pp)
            return -1;
        parentWidget = pp->widget;
    }
    int handle = LoadPanelInto(parentWidget, parent, panelNumber, false);
    if (handle > 0 && parent != 0)
        FindPanel(parent)->children.push_back(handle);
    return handle;
}

void DisplayPanel(int panel) {
    if (QWidget* w = TopWidget(panel)) {
        w->show();
        w->raise();
    }
}

void HidePanel(int panel) {
    if (QWidget* w = TopWidget(panel))
        w->hide();
}

void DiscardPanel(int panel) {
    Panel* p = FindPanel(panel);
    if (!p)
        return;
    // Saved before Unregister, which destroys the Panel that holds it.
    QWidget* w = p->widget;
    if (Panel* parent = p->parent ? FindPanel(p->parent) : nullptr)
        std::erase(parent->children, panel);
    Unregister(panel);
    w->hide();
    // Deletion waits for the event loop, so a discard from inside one of this panel's own event
    // handlers does not delete the widget under that handler.
    w->deleteLater();
}

void InstallPopup(int panel) {
    if (QWidget* w = TopWidget(panel)) {
        // Blocks input to every other window while shown. RemovePopup only hides the panel and
        // leaves this modality set.
        w->setWindowModality(Qt::ApplicationModal);
        w->show();
        w->raise();
        w->activateWindow();
    }
}

void RemovePopup(int panel) {
    HidePanel(panel);
}

bool IsPanelVisible(int panel) {
    QWidget* w = TopWidget(panel);
    return w && w->isVisible();
}

void SetPanelTitle(int panel, const std::string& title) {
    if (QWidget* w = TopWidget(panel))
        w->setWindowTitle(Q(title));
}

std::string GetPanelTitle(int panel) {
    QWidget* w = TopWidget(panel);
    return w ? w->windowTitle().toStdString() : std::string();
}

void SetPanelPos(int panel, int top, int left) {
    // Arguments come as top, left, but Qt takes left, top; the size is kept.
    if (QWidget* w = TopWidget(panel))
        w->setGeometry(left, top, w->width(), w->height());
}

void GetPanelPos(int panel, int* top, int* left) {
    // Both out pointers must be valid; an unknown panel reports 0, 0.
    QWidget* w = TopWidget(panel);
    *top = w ? w->geometry().top() : 0;
    *left = w ? w->geometry().left() : 0;
}

void SetPanelSize(int panel, int height, int width) {
    if (QWidget* w = TopWidget(panel))
        w->resize(width, height);
}

void GetPanelSize(int panel, int* height, int* width) {
    QWidget* w = TopWidget(panel);
    *height = w ? w->height() : 0;
    *width = w ? w->width() : 0;
}

void CenterPanelOnScreen(int panel) {
    QWidget* w = TopWidget(panel);
    if (!w)
        return;
    QScreen* screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect frame = w->frameGeometry();
    // Centres the frame, title bar included, on the screen area that is free of task bars.
    frame.moveCenter(screen->availableGeometry().center());
    w->move(frame.topLeft());
}

namespace {

// Smallest size a placed panel may have, lowered to the screen's size on smaller screens.
constexpr int MinUsableWidth = 200;
constexpr int MinUsableHeight = 150;

// The screen that shows most of the rectangle; the primary one when none does.
QScreen* ScreenShowing(const QRect& place) {
    QScreen* best = QGuiApplication::primaryScreen();
    int bestArea = 0;
    for (QScreen* screen : QGuiApplication::screens()) {
        // With no overlap on any screen, best stays the primary screen.
        QRect common = screen->availableGeometry().intersected(place);
        int area = common.isEmpty() ? 0 : common.width() * common.height();
        if (area > bestArea) {
            best = screen;
            bestArea = area;
        }
    }
    return best;
}

// Kept when its top-left corner and at least half of it in each direction lie
// on the screen.
bool FitsOn(const QRect& area, const QRect& place) {
    QRect common = area.intersected(place);
    return area.contains(place.topLeft()) && common.width() * 2 >= place.width() &&
           common.height() * 2 >= place.height();
}

} // namespace

// Example: area 0,0 1920×1040, request left 1800, top 100, 400×300. Only 120 of the width lies on
// screen (240 < 400), so the panel moves to left min(1800, 1920-400)=1520, top 100.
void SetPanelPlaceOnScreen(int panel, int top, int left, int height, int width) {
    QWidget* w = TopWidget(panel);
    if (!w)
        return;
    // The size of at least 1 keeps a zero-size request non-empty so it can still overlap a screen.
    QScreen* screen = ScreenShowing(QRect(left, top, std::max(width, 1), std::max(height, 1)));
    // Null only when there is no screen at all; the request is then used unchanged.
    if (!screen) {
        w->setGeometry(left, top, width, height);
        return;
    }
    QRect area = screen->availableGeometry();
    // The lower bound is at most the upper one, which std::clamp requires.
    QRect place(left, top, std::clamp(width, std::min(MinUsableWidth, area.width()), area.width()),
                std::clamp(height, std::min(MinUsableHeight, area.height()), area.height()));
    if (!FitsOn(area, place))
        place.moveTo(std::clamp(left, area.left(), area.right() + 1 - place.width()),
                     std::clamp(top, area.top(), area.bottom() + 1 - place.height()));
    w->setGeometry(place);
}

int GetPanelZoomState(int panel) {
    QWidget* w = TopWidget(panel);
    if (!w)
        return ZoomNormal;
    Qt::WindowStates state = w->windowState();
    if (state & Qt::WindowMinimized)
        return ZoomMinimized;
    // Full screen is reported as maximized.
    return state & (Qt::WindowMaximized | Qt::WindowFullScreen) ? ZoomMaximized : ZoomNormal;
}

void SetPanelZoomState(int panel, int state) {
    QWidget* w = TopWidget(panel);
    if (!w)
        return;
    // Only the active flag survives, so full screen is dropped. Any other state value gives a
    // normal window.
    Qt::WindowStates keep = w->windowState() & Qt::WindowActive;
    Qt::WindowStates zoom = state == ZoomMaximized   ? Qt::WindowMaximized
                            : state == ZoomMinimized ? Qt::WindowMinimized
                                                     : Qt::WindowNoState;
    w->setWindowState(keep | zoom);
}

void InstallPanelCallback(int panel, CtrlCallback callback, void* callbackData) {
    if (Panel* p = FindPanel(panel)) {
        p->callback = callback;
        p->callbackData = callbackData;
    }
}

void InstallCtrlCallback(int panel, int ctrl, CtrlCallback callback, void* callbackData) {
    if (Control* c = FindCtrl(panel, ctrl)) {
        c->callback = callback;
        c->callbackData = callbackData;
    }
}

int SavePanelDisplayToFile(int panel, const std::string& path) {
    QWidget* w = TopWidget(panel);
    if (!w)
        return -1;
    // Graphs waiting for the replot clock are drawn first, so the image shows current data. The
    // file format follows the path's suffix; returns 0 on success and -1 otherwise.
    RefreshGraphsNow();
    return w->grab().save(Q(path)) ? 0 : -1;
}
