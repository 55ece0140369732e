// Events: mouse, keys, tooltips and value changes delivered to the callbacks,
// and the same deliveries made on behalf of a user for tests.
#include "platform/ui_internal.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QComboBox>
#include <QCursor>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMouseEvent>
#include <QShortcut>
#include <QTimer>
#include <QToolTip>

namespace {

// Property names under which Tag stores a control's panel handle and id on each watched object;
// ControlOf reads them back.
const char* const PanelProp = "k4panel";
const char* const CtrlProp = "k4ctrl";

// Finds the control from the two tag properties by looking it up again each time, so a tag never
// holds a pointer. An untagged object, one without the panel property, yields null.
Control* ControlOf(QObject* o) {
    QVariant panel = o->property(PanelProp);
    return panel.isValid() ? LookupCtrl(panel.toInt(), o->property(CtrlProp).toInt()) : nullptr;
}

// One single-shot timer per control, parented to its widget, is made on first use and restarted on
// each Enter. The text is read from the widget when the timer fires, not when it starts.
void ShowDelayedTooltip(Control* c) {
    if (!c->tooltipTimer) {
        c->tooltipTimer = new QTimer(c->widget);
        c->tooltipTimer->setSingleShot(true);
        QWidget* w = c->widget;
        QObject::connect(c->tooltipTimer, &QTimer::timeout, w,
                         [w] { QToolTip::showText(QCursor::pos(), w->toolTip(), w); });
    }
    c->tooltipTimer->start(c->tooltipDelay);
}

// Returns whether the event is consumed. A left press fires LeftClick and passes on, so the widget
// still reacts to it. A right double click is consumed. Every right press is consumed.
bool OnMouse(Control* c, QObject* watched, QEvent* event) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    bool right = mouse->button() == Qt::RightButton;
    // Tables tell the cell (row, column) the click was on.
    int row = 0, col = 0;
    // Only clicks on a table's viewport get a cell; anywhere else, row and col stay 0.
    if (c->kind == Ctl::Table && watched == ViewportOf(c))
        CellAt(c, mouse->position().toPoint(), &row, &col);
    if (event->type() == QEvent::MouseButtonDblClick) {
        FireCtrl(c, right ? Ev::RightDoubleClick : Ev::LeftDoubleClick, row, col);
        return right;
    }
    if (!right) {
        FireCtrl(c, Ev::LeftClick, row, col);
        return false;
    }
    // Copied before any callback runs, because the callback may free c.
    const int panel = c->panel, id = c->id;
    // A control that answers nothing leaves the right click to its panel.
    if (!c->callback && c->kind != Ctl::Table) {
        if (Panel* p = FindPanelQuiet(panel))
            FirePanel(p, Ev::RightClick);
        return true;
    }
    // A table's own menu follows unless the callback swallowed the click.
    int swallowed = FireCtrl(c, Ev::RightClick, row, col);
    // The callback may have discarded the panel, and the control with it.
    Control* still = LookupCtrl(panel, id);
    // Example: a table callback returning 1 suppresses the menu. Returning 0 shows the menu at the
    // click's global position.
    if (still && still->kind == Ctl::Table && !swallowed)
        ShowTableMenu(still, mouse->globalPosition().toPoint());
    return true;
}

// The events a control's widgets are watched for; paints and the rest pass
// without a look at the control.
bool Watched(QEvent::Type type) {
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::ContextMenu:
    case QEvent::KeyPress:
    case QEvent::ToolTip:
    case QEvent::Enter:
    case QEvent::Leave:
    case QEvent::FocusIn:
    case QEvent::FocusOut:
    case QEvent::Show:
        return true;
    default:
        return false;
    }
}

// Turns the raw events of a control's widgets into the tool's events.
class EventWatcher : public QObject {
  public:
    using QObject::QObject;

  protected:
    // Returning true hides the event from the widget. ContextMenu is always swallowed, because
    // right clicks are already handled on press.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!Watched(event->type()))
            return false;
        Control* c = ControlOf(watched);
        if (!c)
            return false;
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            return OnMouse(c, watched, event);
        case QEvent::ContextMenu:
            return true;
        case QEvent::KeyPress:
            // Tagged child parts see key and focus events too. Only the control's own widget fires
            // them.
            if (watched == c->widget)
                FireCtrl(c, Ev::KeyPress, static_cast<QKeyEvent*>(event)->key());
            return false;
        case QEvent::ToolTip:
            // With a delay set, Qt's immediate tooltip is suppressed and the Enter handler shows
            // it later. A delay of 0 lets Qt's tooltip through.
            return c->tooltipDelay > 0;
        case QEvent::Enter:
            if (c->tooltipDelay > 0 && !c->widget->toolTip().isEmpty())
                ShowDelayedTooltip(c);
            return false;
        case QEvent::Leave:
            // Leaving before the delay has run out cancels the pending tooltip.
            if (c->tooltipTimer)
                c->tooltipTimer->stop();
            return false;
        case QEvent::FocusIn:
            if (watched == c->widget)
                FireCtrl(c, Ev::GotFocus);
            return false;
        case QEvent::FocusOut:
            if (watched == c->widget)
                FireCtrl(c, Ev::LostFocus);
            return false;
        case QEvent::Show:
            // What the replot clock kept back while the control was hidden.
            if (watched == c->widget && (c->displayPending || c->colorsPending))
                ShowPending(c, true);
            return false;
        default:
            return false;
        }
    }
};

// One filter is shared by every tagged object; it is created on first use and never deleted.
EventWatcher& Watcher() {
    static EventWatcher* watcher = new EventWatcher();
    return *watcher;
}

void Tag(Control* c, QObject* o) {
    o->setProperty(PanelProp, c->panel);
    o->setProperty(CtrlProp, c->id);
    o->installEventFilter(&Watcher());
}

// Depth first, each panel comes before its child panels and before the tab pages of its controls.
// Unknown handles add nothing.
void CollectPanels(int panel, std::vector<Panel*>* out) {
    Panel* p = FindPanelQuiet(panel);
    if (!p)
        return;
    out->push_back(p);
    for (int child : p->children)
        CollectPanels(child, out);
    for (const auto& c : p->ctrls)
        if (c)
            for (int page : c->pages)
                CollectPanels(page, out);
}

// A disabled control ignores its shortcut and yields -1. Otherwise the result is the Commit
// callback's.
int ActivateShortcut(Control* c) {
    if (!c->widget->isEnabled())
        return -1;
    return FireCtrl(c, Ev::Commit);
}

} // namespace

// A control without a callback reports 0, the same as a callback returning 0.
int FireCtrl(Control* c, Ev event, int data1, int data2) {
    if (!c->callback)
        return 0;
    return c->callback(c->panel, c->id, event, c->callbackData, data1, data2);
}

int FirePanel(Panel* p, Ev event, int data1, int data2) {
    if (!p->callback)
        return 0;
    // Panel events pass 0 as the control id.
    return p->callback(p->handle, 0, event, p->callbackData, data1, data2);
}

// ValueChanged's result is dropped. The caller gets Commit's result, or 0 when the control is
// gone.
int FireValueChange(Control* c) {
    const int panel = c->panel, id = c->id;
    FireCtrl(c, Ev::ValueChanged);
    // The value-changed callback may have discarded the control.
    Control* still = LookupCtrl(panel, id);
    return still ? FireCtrl(still, Ev::Commit) : 0;
}

int FireTabChange(Control* c, int newIndex) {
    // Example: switching from page 0 to page 2 fires with data1 0 and data2 2, and lastPage is
    // already 2 during the callback.
    int old = c->lastPage;
    c->lastPage = newIndex;
    return FireCtrl(c, Ev::ActiveTabChange, old, newIndex);
}

void WatchEvents(Control* c, QWidget* w) {
    Tag(c, w);
    // Composite widgets get the mouse in their parts; tab pages are panels
    // with their own controls and stay out.
    QWidget* parts = c->kind == Ctl::Tab ? static_cast<TabControl*>(w)->bar() : w;
    // Only the children that exist now are tagged; parts added later are not watched.
    for (QWidget* part : parts->findChildren<QWidget*>())
        Tag(c, part);
}

void InstallShortcut(Control* c) {
    // Direct child shortcuts are deleted first, so reinstalling does not stack them. Key::None
    // only removes them.
    for (QShortcut* old : c->widget->findChildren<QShortcut*>(Qt::FindDirectChildrenOnly))
        delete old;
    if (c->shortcut == Key::None)
        return;
    // Counts from F1 in both enums, so the Key values from F1 on must follow Qt's function keys in
    // order. Example: F1 plus 3 gives Qt::Key_F4.
    auto* shortcut =
        new QShortcut(QKeySequence(Qt::Key_F1 + int(c->shortcut) - int(Key::F1)), c->widget);
    // Fires while focus is anywhere in the control's window.
    shortcut->setContext(Qt::WindowShortcut);
    const int panel = c->panel, id = c->id;
    // Captures ids, not the pointer, so a discarded control turns the shortcut into a no-op.
    QObject::connect(shortcut, &QShortcut::activated, c->widget, [panel, id] {
        if (Control* ctrl = LookupCtrl(panel, id))
            ActivateShortcut(ctrl);
    });
}

// Hidden, disabled and indicator controls refuse simulated input.
bool UserCanReach(const Control* c) {
    return c->widget->isVisible() && c->widget->isEnabled() && !c->indicator;
}

// --- acting as the user ---------------------------------------------------------

int UserEvent(int panel, int ctrl, Ev event) {
    // Returns -1 when the control is missing, unreachable or without a callback. Commit fires
    // alone, while ValueChanged is followed by Commit through FireValueChange.
    Control* c = FindCtrl(panel, ctrl);
    if (!c || !UserCanReach(c) || !c->callback)
        return -1;
    if (event == Ev::ValueChanged || event == Ev::Commit)
        return event == Ev::Commit ? FireCtrl(c, event) : FireValueChange(c);
    return FireCtrl(c, event);
}

namespace {

// Stores the value first, then fires as a user change would. Unlike UserEvent, it does not require
// a callback, so a control without one returns 0.
template <typename T> int UserSet(int panel, int ctrl, const T& value) {
    Control* c = FindCtrl(panel, ctrl);
    if (!c || !UserCanReach(c))
        return -1;
    SetCtrlVal(panel, ctrl, value);
    return FireValueChange(c);
}

} // namespace

int UserSetVal(int panel, int ctrl, int value) {
    return UserSet(panel, ctrl, value);
}

int UserSetVal(int panel, int ctrl, const std::string& value) {
    return UserSet(panel, ctrl, value);
}

int UserClosePanel(int panel) {
    return UserPanelEvent(panel, Ev::Close);
}

int UserPanelEvent(int panel, Ev event) {
    Panel* p = FindPanel(panel);
    // A hidden panel or one without a callback refuses the event with -1.
    if (!p || !p->widget->isVisible() || !p->callback)
        return -1;
    return FirePanel(p, event);
}

int UserPressKey(int panel, Key key) {
    std::vector<Panel*> panels;
    CollectPanels(panel, &panels);
    // The first control holding the key in CollectPanels order wins. If it is disabled, the result
    // is -1 without trying the others.
    for (Panel* p : panels)
        for (const auto& c : p->ctrls)
            if (c && c->shortcut == key)
                return ActivateShortcut(c.get());
    // No control in the panel's tree holds this key.
    return -1;
}
