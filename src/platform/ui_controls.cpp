// Controls: building their widgets from a definition, values and attributes.
#include "platform/ui_internal.h"

#include <QAccessibleWidget>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QStyleOptionFrame>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace {

// A number typed beyond the limits is taken whole and goes to the nearest
// limit with a tip that says so, instead of losing the keystroke that left
// the range and becoming another number.
template <class Box> class RangeBox : public Box {
  public:
    using Box::Box;
    // Lets a keystroke stand when it leaves the range. The base validator calls such text Invalid;
    // if the locale still reads it as a number, it is returned as Intermediate, so the text stays
    // and fixup settles it when editing ends. Example: with a range of 0..100, typing "150" is
    // kept rather than refused at the "0".
    QValidator::State validate(QString& input, int& pos) const override {
        QValidator::State state = Box::validate(input, pos);
        bool number = false;
        this->locale().toDouble(input, &number);
        return state == QValidator::Invalid && number ? QValidator::Intermediate : state;
    }
    // Runs on text that did not end up Acceptable. It parses the text and clamps the number into
    // [minimum, maximum]. Text that is not a number, or a number already inside the range, goes to
    // the base fixup. Otherwise the text becomes the clamped limit and a tip names both values.
    // Example: range 0..100, typed "150": kept is 100, the input becomes "100", and the tip reads
    // "150 IS OUTSIDE 0...100: SET TO 100".
    void fixup(QString& input) const override {
        bool number = false;
        const double typed = this->locale().toDouble(input, &number);
        const double kept = std::clamp(typed, double(this->minimum()), double(this->maximum()));
        if (!number || kept == typed) {
            Box::fixup(input);
            return;
        }
        const QString typedText = input;
        // Casting to the box's own value type (int or double) picks the matching textFromValue
        // overload, so an integer box shows no decimals.
        input = this->textFromValue(static_cast<decltype(this->value())>(kept));
        // The tip appears at the control's bottom-left corner in screen coordinates. The
        // const_cast is needed because fixup is const but showText wants a widget.
        QToolTip::showText(this->mapToGlobal(QPoint(0, this->height())),
                           typedText + " IS OUTSIDE " + this->textFromValue(this->minimum()) +
                               "..." + this->textFromValue(this->maximum()) + ": SET TO " + input,
                           const_cast<RangeBox*>(this));
    }
};

// A round lamp drawn from its Control's ledOn, onColor and offColor at every paint. It stores no
// state of its own, so callers that change those fields must call update(), as SetNumber and
// SetLedColors do.
class LedWidget : public QWidget {
  public:
    LedWidget(QWidget* parent, Control* c) : QWidget(parent), c_(c) {}

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The diameter is the shorter side less 2, so the circle drawn at (1,1) with its 1-pixel
        // pen stays inside the widget; a 20x16 widget gives d = 14.
        int d = std::min(width(), height()) - 2;
        painter.setPen(QPen(QColor(80, 80, 80), 1));
        painter.setBrush(ToQColor(c_->ledOn ? c_->onColor : c_->offColor));
        painter.drawEllipse(1, 1, d, d);
    }

  private:
    // Points at the Control that owns this widget; it is not owned here.
    Control* c_;
};

// Binary switch: two exclusive choices, value 0 or 1.
// A slide shows its value beside it: the operator sets POWER and the like to
// an exact number.
QWidget* MakeSlide(QWidget* parent, const CtrlDef& def) {
    // The slider takes all spare width (stretch 1) and the number label sits at its right.
    auto* box = new QWidget(parent);
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    auto* slider = new QSlider(Qt::Horizontal, box);
    slider->setRange(int(def.min), int(def.max));
    slider->setValue(int(def.init));
    auto* value = new QLabel(QString::number(slider->value()), box);
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Fixing the label's width to the width of the text of max, plus 4, keeps the slider from
    // shifting as the number of digits changes.
    value->setFixedWidth(value->fontMetrics().horizontalAdvance(QString::number(def.max)) + 4);
    // Using the label as the context object ends the connection when the label is destroyed.
    QObject::connect(slider, &QSlider::valueChanged, value,
                     [value](int v) { value->setText(QString::number(v)); });
    layout->addWidget(slider, 1);
    layout->addWidget(value);
    return box;
}

// Returns the first QSlider under the box; MakeSlide puts exactly one there.
QSlider* SliderOf(QWidget* box) {
    return box->findChild<QSlider*>();
}

// Builds two radio buttons with group ids 0 and 1. Their labels are the first two item labels,
// with "0" or "1" used for any item that is missing. The group is handed back through the pointer
// so the caller can hook idClicked.
QWidget* MakeBinary(QWidget* parent, const CtrlDef& def, QButtonGroup** group) {
    auto* box = new QWidget(parent);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    *group = new QButtonGroup(box);
    // Exactly two buttons: GetNumber and SetNumber take the second one, at index 1, as the value
    // 1.
    for (int i = 0; i < 2; ++i) {
        QString text =
            i < int(def.items.size()) ? Q(def.items[size_t(i)].label) : QString::number(i);
        auto* button = new QRadioButton(text, box);
        row->addWidget(button);
        (*group)->addButton(button, i);
    }
    (*group)->button(def.init != 0 ? 1 : 0)->setChecked(true);
    return box;
}

// A toggle that is on must read as on at a glance, dimmed or not.
const char* const ToggleStyle =
    "QPushButton:checked { background: #2f6fc0; color: white; font-weight: bold;"
    " border: 1px solid #1d4f8f; border-radius: 3px; padding: 3px; }"
    "QPushButton:checked:disabled { background: #9db5d6; color: #f0f0f0; }";

// Narrowest tab button before tab controls wrap their buttons into rows.
constexpr int TabWidth = 86;

// An Int control rounds to the nearest whole number, with halves away from zero, so 2.5 gives "3".
// A Double control uses fixed notation with precision digits, so 3.14159 at precision 2 gives
// "3.14".
QString FormatNumber(const Control* c, double v) {
    if (c->numType == NumType::Int)
        return QString::number(std::llround(v));
    return QString::number(v, 'f', c->precision);
}

// These kinds show their label inside the widget or have none, so PlaceLabel gives them no
// separate label.
bool HasOwnLabel(Ctl kind) {
    return kind != Ctl::Command && kind != Ctl::Toggle && kind != Ctl::Check &&
           kind != Ctl::TextMsg && kind != Ctl::Tab && kind != Ctl::Decoration;
}

// Connects a widget signal to an action on the control, looked up afresh so a
// discarded panel's late signal does nothing.
template <typename Sender, typename Signal, typename F>
void Hook(Sender* sender, Signal signal, int panel, int id, F action) {
    // The sender is the context object, so the connection ends with the widget. The lambda ignores
    // the signal's arguments and holds only panel and id, never the Control pointer; the action
    // runs only while LookupCtrl still finds the control.
    QObject::connect(sender, signal, sender, [panel, id, action] {
        if (Control* c = LookupCtrl(panel, id))
            action(c);
    });
}

// Valid only for Ring and ComboString controls, whose widget is a QComboBox (see IsList).
QComboBox* Combo(Control* c) {
    return static_cast<QComboBox*>(c->widget);
}

// Finds the first item whose value equals the given one exactly, or returns -1. Example: item
// values {0, 5, 10} and value 5 give 1.
int RingIndexOfValue(const Control* c, double value) {
    for (size_t i = 0; i < c->items.size(); ++i)
        if (c->items[i].value == value)
            return int(i);
    return -1;
}

// Writes the low 24 bits of backColor as six zero-padded hex digits, so 0xFF gives "#0000ff". When
// the control is dimmed, the border is dashed.
void PaintColorPatch(Control* c) {
    c->widget->setStyleSheet(
        QString("QPushButton { background-color: #%1; border: 1px solid #404040; }"
                "QPushButton:disabled { border: 1px dashed #a0a0a0; }")
            .arg(c->backColor & 0xFFFFFF, 6, 16, QChar('0')));
}

// The chooser starts at the colour shown; a pick is a change of value.
void ChooseColor(Control* c) {
    // Only a result of 1 from the popup counts as a pick; any other result leaves the colour and
    // fires nothing.
    int color = 0;
    if (ColorSelectPopup(GetCtrlLabel(c->panel, c->id), c->backColor, &color) != 1)
        return;
    c->backColor = color;
    PaintColorPatch(c);
    FireValueChange(c);
}

// Builds the widget for one kind of control and connects its user signals, through Hook, to events
// on the control. Display kinds get no hook. Table, Graph and StripChart return null here, and
// CreateControl builds them afterwards.
QWidget* MakeWidget(Control* c, QWidget* parent, const CtrlDef& def) {
    const int panel = c->panel, id = c->id;
    // Shared by every kind whose user edit is a plain value change.
    auto valueChange = [](Control* ctrl) { FireValueChange(ctrl); };
    switch (def.kind) {
    case Ctl::Command: {
        auto* b = new QPushButton(Q(def.label), parent);
        Hook(b, &QPushButton::clicked, panel, id,
             [](Control* ctrl) { FireCtrl(ctrl, Ev::Commit); });
        return b;
    }
    case Ctl::Toggle: {
        auto* b = new QPushButton(Q(def.label), parent);
        b->setCheckable(true);
        b->setChecked(def.init != 0);
        b->setStyleSheet(ToggleStyle);
        // clicked is emitted for user presses, not for setChecked, so a value set by the program
        // fires no event.
        Hook(b, &QPushButton::clicked, panel, id, valueChange);
        return b;
    }
    case Ctl::Check: {
        auto* b = new QCheckBox(Q(def.label), parent);
        b->setChecked(def.init != 0);
        Hook(b, &QCheckBox::clicked, panel, id, valueChange);
        return b;
    }
    case Ctl::Binary: {
        QButtonGroup* group = nullptr;
        QWidget* box = MakeBinary(parent, def, &group);
        // idClicked comes only from presses, so programmatic checks stay silent.
        Hook(group, &QButtonGroup::idClicked, panel, id, valueChange);
        return box;
    }
    case Ctl::Numeric:
        if (def.numType == NumType::Double) {
            auto* s = new RangeBox<QDoubleSpinBox>(parent);
            s->setDecimals(def.precision);
            s->setRange(def.min, def.max);
            s->setValue(def.init);
            // With keyboard tracking off, valueChanged comes once, on Enter or loss of focus,
            // after RangeBox has clamped the entry, and not for each digit typed.
            s->setKeyboardTracking(false);
            Hook(s, &QDoubleSpinBox::valueChanged, panel, id, valueChange);
            return s;
        } else {
            auto* s = new RangeBox<QSpinBox>(parent);
            // The double limits are truncated toward zero for the integer box.
            s->setRange(int(def.min), int(def.max));
            s->setValue(int(def.init));
            s->setKeyboardTracking(false);
            Hook(s, &QSpinBox::valueChanged, panel, id, valueChange);
            return s;
        }
    case Ctl::NumDisplay:
        // Shows the initial value formatted by FormatNumber; later values reach it on the clock
        // through ShowPending.
        return new NumberField(FormatNumber(c, def.init), parent);
    case Ctl::TextDisplay: {
        auto* e = new QLineEdit(Q(def.text), parent);
        e->setReadOnly(true);
        // Focus passed on by a dimmed button would select its text as if
        // for typing.
        e->setFocusPolicy(Qt::NoFocus);
        // A text to read, not a field to type into.
        QPalette pal = e->palette();
        // The Base colour is set to the Window colour so the field reads as text on the panel.
        pal.setColor(QPalette::Base, pal.color(QPalette::Window));
        e->setPalette(pal);
        return e;
    }
    case Ctl::Ring:
    case Ctl::ComboString: {
        auto* box = new QComboBox(parent);
        for (const auto& item : def.items)
            box->addItem(Q(item.label));
        if (def.kind == Ctl::Ring) {
            // Selects the item whose value equals init; when no item matches, std::max turns the
            // -1 into the first item.
            box->setCurrentIndex(std::max(0, RingIndexOfValue(c, def.init)));
        } else {
            // The list can be edited, but NoInsert keeps typed text out of the list.
            box->setEditable(true);
            box->setInsertPolicy(QComboBox::NoInsert);
            box->setEditText(Q(def.text));
            QLineEdit* edit = box->lineEdit();
            if (def.maxLength > 0)
                edit->setMaxLength(def.maxLength);
            // editingFinished can come on Enter and again on loss of focus. Checking and then
            // clearing the modified flag gives one value change per real edit.
            Hook(edit, &QLineEdit::editingFinished, panel, id, [edit](Control* ctrl) {
                if (!edit->isModified())
                    return;
                edit->setModified(false);
                FireValueChange(ctrl);
            });
        }
        // activated comes from a user pick in the list. Clearing the edit's modified flag keeps
        // the following editingFinished from firing a second event for the same pick.
        Hook(box, &QComboBox::activated, panel, id, [box](Control* ctrl) {
            if (box->lineEdit())
                box->lineEdit()->setModified(false);
            FireValueChange(ctrl);
        });
        return box;
    }
    case Ctl::String: {
        auto* e = new QLineEdit(Q(def.text), parent);
        if (def.maxLength > 0)
            e->setMaxLength(def.maxLength);
        // Same one-event-per-edit rule as the editable list above.
        Hook(e, &QLineEdit::editingFinished, panel, id, [e](Control* ctrl) {
            if (!e->isModified())
                return;
            e->setModified(false);
            FireValueChange(ctrl);
        });
        return e;
    }
    case Ctl::TextBox: {
        auto* t = new QPlainTextEdit(Q(def.text), parent);
        // A text box has no hook: its value is read when asked for.
        t->setReadOnly(!def.editable);
        return t;
    }
    case Ctl::TextMsg:
        // Shows its text, or its label when the text is empty.
        return new QLabel(Q(def.text.empty() ? def.label : def.text), parent);
    case Ctl::Decoration: {
        auto* frame = new QFrame(parent);
        frame->setFrameStyle(QFrame::Box | QFrame::Sunken);
        return frame;
    }
    case Ctl::Led:
        // ledOn is set before the widget exists, so the first paint already shows the right state.
        c->ledOn = def.init != 0;
        return new LedWidget(parent, c);
    case Ctl::Slide: {
        QWidget* box = MakeSlide(parent, def);
        Hook(SliderOf(box), &QSlider::valueChanged, panel, id, valueChange);
        return box;
    }
    case Ctl::Bar: {
        auto* bar = new QProgressBar(parent);
        bar->setRange(int(def.min), int(def.max));
        bar->setValue(int(def.init));
        bar->setTextVisible(false);
        return bar;
    }
    case Ctl::Tab: {
        // Tab buttons per row come from integer division, so a width of 300 gives 3 per row.
        auto* tabs = new TabControl(parent, def.width / TabWidth);
        // Takes the same afresh lookup as Hook, so a late change on a discarded panel does
        // nothing.
        tabs->onUserChange = [panel, id](int index) {
            if (Control* ctrl = LookupCtrl(panel, id))
                FireTabChange(ctrl, index);
        };
        return tabs;
    }
    case Ctl::ColorNumeric: {
        auto* b = new QPushButton(parent);
        // For this kind the value is the colour itself. The patch is painted after CreateControl
        // has applied the palette.
        c->backColor = int(def.init);
        Hook(b, &QPushButton::clicked, panel, id, ChooseColor);
        return b;
    }
    case Ctl::Table:
    case Ctl::Graph:
    case Ctl::StripChart:
        return nullptr; // built by their own modules
    }
    return nullptr;
}

// Loads each page definition as a child panel of this panel and adds its widget as a page. A page
// that fails to load is skipped, so page indexes count only the loaded pages, in order, and
// c->pages lines up with them.
void AddTabPages(Panel& p, Control* c, const CtrlDef& def) {
    auto* tabs = static_cast<TabControl*>(c->widget);
    for (const auto& page : def.pages) {
        int handle = LoadPanelInto(nullptr, p.handle, page.panel, true);
        if (handle < 0)
            continue;
        c->pages.push_back(handle);
        tabs->addPage(FindPanel(handle)->widget, Q(page.label));
    }
}

void PlaceLabel(Control* c, QWidget* parent, const CtrlDef& def) {
    if (!HasOwnLabel(def.kind) || def.label.empty())
        return;
    // The label is a sibling in the panel, 17 pixels above the control and 16 high. It is as wide
    // as the control, or wider if its text needs it.
    c->label = new QLabel(Q(def.label), parent);
    // Above the control, lamps included: a row of lamps then needs no room
    // between them for their names.
    c->label->setGeometry(def.left, def.top - 17, std::max(def.width, c->label->sizeHint().width()),
                          16);
}

// Screen readers and UI automation find a control by the label the
// operator sees.
void NameForAssistiveTools(Control* c, const std::string& name) {
    // Making the label the widget's buddy ties the label to the control it names.
    c->widget->setAccessibleName(Q(name));
    if (c->label)
        c->label->setBuddy(c->widget);
}

// Leaves the inherited font alone unless a size or bold is given. A positive size replaces the
// point size, and bold is then applied as given.
void SetFont(QWidget* w, const CtrlDef& def) {
    if (def.pointSize <= 0 && !def.bold)
        return;
    QFont font = w->font();
    if (def.pointSize > 0)
        font.setPointSize(def.pointSize);
    font.setBold(def.bold);
    w->setFont(font);
}

// Declared ahead because SetText and SetNumber call each other.
void SetNumber(Control* c, double v);

// The value of the control read as a number.
double GetNumber(const Control* c) {
    QWidget* w = c->widget;
    switch (c->kind) {
    case Ctl::Toggle:
    case Ctl::Check:
        return static_cast<QAbstractButton*>(w)->isChecked() ? 1 : 0;
    case Ctl::Binary:
        // Reads 1 when the second radio button MakeBinary added is checked.
        return w->findChildren<QRadioButton*>().value(1)->isChecked() ? 1 : 0;
    case Ctl::Numeric:
        if (c->numType == NumType::Double)
            return static_cast<QDoubleSpinBox*>(w)->value();
        return static_cast<QSpinBox*>(w)->value();
    case Ctl::Ring: {
        int i = static_cast<QComboBox*>(w)->currentIndex();
        // The value of the current item, or 0 when nothing is selected or the index has no item.
        return i >= 0 && i < int(c->items.size()) ? c->items[size_t(i)].value : 0;
    }
    case Ctl::Led:
        return c->ledOn;
    case Ctl::Slide:
        return SliderOf(w)->value();
    case Ctl::Bar:
        // A Bar value still waiting for the clock is returned as set, rounded, rather than the
        // value still drawn.
        return c->displayPending ? std::lround(c->displayValue)
                                 : static_cast<QProgressBar*>(w)->value();
    case Ctl::Tab:
        return static_cast<TabControl*>(w)->currentIndex();
    case Ctl::ColorNumeric:
        return c->backColor;
    // Other kinds read their text and parse it; text that is not a number gives 0.
    default: {
        std::string text;
        GetCtrlVal(c->panel, c->id, &text);
        return QString::fromStdString(text).trimmed().toDouble();
    }
    }
}

// Moving to the end first puts the text at the end whatever the user's caret, and the scroll keeps
// the newest line in view.
void AppendText(QPlainTextEdit* t, const QString& text) {
    t->moveCursor(QTextCursor::End);
    t->insertPlainText(text);
    t->moveCursor(QTextCursor::End);
    t->verticalScrollBar()->setValue(t->verticalScrollBar()->maximum());
}

// A control that waits for the clock is in its list once.
void ShowOnClock(Control* c) {
    // onClock keeps the control in the draw list only once until ShowPending clears the flag.
    if (c->onClock)
        return;
    c->onClock = true;
    DrawOnClock(c);
}

void ShowValueOnClock(Control* c) {
    // Marks a value as waiting to be drawn; ShowPending clears the mark when it draws.
    c->displayPending = true;
    ShowOnClock(c);
}

void SetText(Control* c, const QString& text) {
    QWidget* w = c->widget;
    switch (c->kind) {
    case Ctl::NumDisplay:
        // Kept as text, not as a number, so PendingDisplayText shows it exactly as given.
        c->displayText = text;
        c->displayIsNumber = false;
        ShowValueOnClock(c);
        break;
    case Ctl::String:
    case Ctl::TextDisplay:
        static_cast<QLineEdit*>(w)->setText(text);
        break;
    case Ctl::ComboString:
        Combo(c)->setEditText(text);
        break;
    case Ctl::TextMsg:
        static_cast<QLabel*>(w)->setText(text);
        break;
    case Ctl::TextBox:
        // Appends; ResetTextBox is the way to replace the contents.
        AppendText(static_cast<QPlainTextEdit*>(w), text);
        break;
    case Ctl::Ring: {
        // Looks the item up by its label. An unknown label changes nothing, and signals are
        // blocked so no event fires.
        int i = Combo(c)->findText(text);
        if (i >= 0) {
            QSignalBlocker block(w);
            Combo(c)->setCurrentIndex(i);
        }
        break;
    }
    default:
        // Other kinds take the text as a number, so "  12.5 " sets 12.5 and text that is not a
        // number sets 0.
        SetNumber(c, text.trimmed().toDouble());
    }
}

void SetNumber(Control* c, double v) {
    // Displays take a value per frame of the GO loop: keep it, draw it at
    // the next tick.
    if (c->kind == Ctl::NumDisplay || c->kind == Ctl::Bar) {
        c->displayValue = v;
        c->displayIsNumber = true;
        ShowValueOnClock(c);
        return;
    }
    QWidget* w = c->widget;
    // Blocking the widget's signals keeps a value set by the program from coming back as a user
    // event through Hook.
    QSignalBlocker block(w);
    switch (c->kind) {
    case Ctl::Toggle:
    case Ctl::Check:
        static_cast<QAbstractButton*>(w)->setChecked(v != 0);
        break;
    case Ctl::Binary:
        w->findChildren<QRadioButton*>().value(v != 0 ? 1 : 0)->setChecked(true);
        break;
    case Ctl::Numeric:
        if (c->numType == NumType::Double)
            static_cast<QDoubleSpinBox*>(w)->setValue(v);
        else
            static_cast<QSpinBox*>(w)->setValue(int(std::lround(v)));
        break;
    case Ctl::Ring: {
        int i = RingIndexOfValue(c, v);
        if (i >= 0)
            Combo(c)->setCurrentIndex(i);
        break;
    }
    case Ctl::Led:
        // Repaints only when the lamp's state actually changes.
        if (c->ledOn != (v != 0))
            w->update();
        c->ledOn = v != 0;
        break;
    case Ctl::Slide:
        SliderOf(w)->setValue(int(std::lround(v)));
        break;
    case Ctl::Tab:
        // The tab index is truncated from the double.
        SetActiveTabPage(c->panel, c->id, int(v));
        break;
    case Ctl::ColorNumeric:
        c->backColor = int(std::lround(v));
        PaintColorPatch(c);
        break;
    default:
        // Remaining kinds show the number as text, formatted by the control's type and precision.
        SetText(c, FormatNumber(c, v));
    }
}

bool IsList(const Control* c) {
    return c->kind == Ctl::Ring || c->kind == Ctl::ComboString;
}

} // namespace

// Uses the quiet panel lookup, so a discarded panel or missing control gives null; Hook and the
// tab callback rely on this.
Control* LookupCtrl(int panel, int ctrl) {
    Panel* p = FindPanelQuiet(panel);
    return p ? ControlIn(*p, ctrl) : nullptr;
}

namespace {

// Tells assistive tools the number as text, as a label or a line edit
// does: the bridges read a text interface, not a widget's value text.
// Read-only: no caret, no selection.
class NumberFieldAccess : public QAccessibleWidget, public QAccessibleTextInterface {
  public:
    // Exposed as static text, the way assistive tools see a label.
    explicit NumberFieldAccess(NumberField* field)
        : QAccessibleWidget(field, QAccessible::StaticText) {}
    // Hands out this object as its text interface; other requests go to the widget's own
    // interface.
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    // The value text is the number shown; the name and the other texts come from the widget's
    // interface.
    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Value)
            return shown();
        return QAccessibleWidget::text(kind);
    }
    // Characters from start up to end of the shown text; mid cuts short ranges that run past the
    // end.
    QString text(int start, int end) const override { return shown().mid(start, end - start); }
    int characterCount() const override { return int(shown().size()); }
    // The field has no selection or caret, so selection, caret and character-position calls report
    // nothing and change nothing.
    void selection(int, int* start, int* end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    // Reports one run spanning the whole text with no attributes.
    QString attributes(int, int* start, int* end) const override {
        *start = 0;
        *end = characterCount();
        return {};
    }

  private:
    QString shown() const { return static_cast<NumberField*>(widget())->text(); }
};

// Gives an interface only for NumberField objects; returning null leaves other objects to other
// factories.
QAccessibleInterface* NumberFieldAccessFor(const QString&, QObject* object) {
    auto* field = dynamic_cast<NumberField*>(object);
    return field ? new NumberFieldAccess(field) : nullptr;
}

} // namespace

// Plain-text format makes characters such as "<" show as they are, not as markup.
NumberField::NumberField(const QString& text, QWidget* parent) : QWidget(parent), text_(text) {
    text_.setTextFormat(Qt::PlainText);
    // The function-local static installs the factory once, when the first field is built.
    [[maybe_unused]] static const bool accessible = [] {
        QAccessible::installFactory(NumberFieldAccessFor);
        return true;
    }();
}

// Text equal to what is shown does nothing: no repaint and no accessibility event.
void NumberField::setText(const QString& text) {
    if (text == text_.text())
        return;
    const QString before = text_.text();
    text_.setText(text);
    update();
    // Set only on the replot tick, so assistive tools hear no more than it draws.
    if (QAccessible::isActive()) {
        // Reports the whole old text, from position 0, replaced by the new one.
        QAccessibleTextUpdateEvent changed(this, 0, before, text);
        QAccessible::updateAccessibility(&changed);
    }
}

// The frame and the margins of a read-only line edit, so both look alike.
void NumberField::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QStyleOptionFrame frame;
    frame.initFrom(this);
    frame.lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, this);
    frame.state |= QStyle::State_Sunken | QStyle::State_ReadOnly;
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &frame, &painter, this);
    // A line edit keeps room for its cursor right of the text, and centres
    // a line of the font's height rounding down.
    constexpr int Across = 2, Cursor = 2;
    // The contents area is inset 2 pixels on the left and 4 on the right, the same room a line
    // edit keeps.
    QRect line = style()
                     ->subElementRect(QStyle::SE_LineEditContents, &frame, this)
                     .adjusted(Across, 0, -(Across + Cursor), 0);
    const int height = fontMetrics().height();
    // Example: a contents height of 20 and a font height of 15 put the text line (20 - 15 + 1) / 2
    // = 3 pixels down.
    line = QRect(line.x(), line.y() + (line.height() - height + 1) / 2, line.width(), height);
    painter.setPen(frame.palette.color(QPalette::Text));
    // Right-aligned: the x is the line's right edge less the text's width, so x 4, width 100 and
    // text width 30 draw at 74.
    painter.drawStaticText(QPointF(line.x() + line.width() - text_.size().width(), line.y()),
                           text_);
}

// Splits 0xRRGGBB into its bytes, so 0x102030 gives red 16, green 32 and blue 48.
QColor ToQColor(int rgb) {
    return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

// The inverse of ToQColor; alpha is dropped.
int FromQColor(const QColor& color) {
    return (color.red() << 16) | (color.green() << 8) | color.blue();
}

// Sets only the colours that are not DefaultColor, across the window, base and button roles so
// that every widget kind picks them up.
void ApplyColors(Control* c) {
    QWidget* w = c->widget;
    QPalette pal = w->palette();
    if (c->backColor != DefaultColor) {
        for (auto role : {QPalette::Window, QPalette::Base, QPalette::Button})
            pal.setColor(role, ToQColor(c->backColor));
        // Without this, plain container widgets would not paint their Window colour.
        w->setAutoFillBackground(true);
    }
    if (c->textColor != DefaultColor)
        for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
            pal.setColor(role, ToQColor(c->textColor));
    w->setPalette(pal);
}

// Builds a Control from its definition, stores it in the panel by id, then builds and places its
// widget. The label, visibility, font and colours follow, in that order, before events and the
// shortcut are hooked.
void CreateControl(Panel& p, const CtrlDef& def) {
    auto owned = std::make_unique<Control>();
    Control* c = owned.get();
    c->id = def.id;
    c->panel = p.handle;
    c->kind = def.kind;
    c->numType = def.numType;
    c->precision = def.precision;
    c->items = def.items;
    c->callback = def.callback;
    c->textColor = def.textColor;
    c->backColor = def.backColor;
    c->shortcut = def.shortcut;
    // The slots are indexed by id and grow as needed. A second definition with the same id
    // replaces the Control already in that slot.
    if (p.ctrls.size() <= size_t(def.id))
        p.ctrls.resize(size_t(def.id) + 1);
    // The control is stored in the panel before its widget is built.
    p.ctrls[size_t(def.id)] = std::move(owned);
    // The lines below use c->widget without checking it, so CreateTable and CreateGraph must leave
    // it set for the kinds MakeWidget leaves null.
    c->widget = MakeWidget(c, p.widget, def);
    if (def.kind == Ctl::Table)
        CreateTable(c, def);
    else if (def.kind == Ctl::Graph || def.kind == Ctl::StripChart)
        CreateGraph(c, def);
    // Gives widgets built outside MakeWidget the panel as their parent.
    c->widget->setParent(p.widget);
    c->home = QRect(def.left, def.top, def.width, def.height);
    c->stretch = def.stretch;
    c->widget->setGeometry(c->home);
    // Pages are added once the tab control has its geometry.
    if (def.kind == Ctl::Tab)
        AddTabPages(p, c, def);
    PlaceLabel(c, p.widget, def);
    // The name tools read is the label, or the text for kinds without one.
    NameForAssistiveTools(c, def.label.empty() ? def.text : def.label);
    // Hidden only after PlaceLabel, so SetCtrlVisible hides the label as well.
    if (!def.visible)
        SetCtrlVisible(p.handle, def.id, false);
    SetFont(c->widget, def);
    ApplyColors(c);
    if (def.kind == Ctl::ColorNumeric)
        PaintColorPatch(c);
    WatchEvents(c, c->widget);
    InstallShortcut(c);
}

// --- values ---------------------------------------------------------------

namespace {
// A number set by the program is formatted now, with the current precision; a text is shown as it
// was set.
QString PendingDisplayText(const Control* c) {
    return c->displayIsNumber ? FormatNumber(c, c->displayValue) : c->displayText;
}
} // namespace

// Draws what the clock is waiting on. onClock is cleared first, so a hidden control leaves the
// list and keeps its pending flags until the next set queues it again or evenHidden forces the
// draw.
void ShowPending(Control* c, bool evenHidden) {
    c->onClock = false;
    // A hidden display keeps what is pending until it is shown: setting a
    // text lays it out, and most displays are on pages out of view.
    if (!evenHidden && !c->widget->isVisible())
        return;
    // Colours are applied before the value is drawn.
    if (c->colorsPending) {
        c->colorsPending = false;
        ApplyColors(c);
    }
    if (!c->displayPending)
        return;
    c->displayPending = false;
    if (c->kind == Ctl::Bar) {
        // Blocked so that setting the bar fires no signal.
        QSignalBlocker block(c->widget);
        static_cast<QProgressBar*>(c->widget)->setValue(int(std::lround(c->displayValue)));
        return;
    }
    // Only NumDisplay and Bar ever get displayPending, through ShowValueOnClock, so this cast
    // reaches only NumberField widgets.
    static_cast<NumberField*>(c->widget)->setText(PendingDisplayText(c));
}

// Text goes through SetText, so a numeric control parses it and a text box appends it.
void SetCtrlVal(int panel, int ctrl, const std::string& value) {
    if (Control* c = FindCtrl(panel, ctrl))
        SetText(c, Q(value));
}

void SetCtrlVal(int panel, int ctrl, const char* value) {
    SetCtrlVal(panel, ctrl, std::string(value));
}

void SetCtrlVal(int panel, int ctrl, int value) {
    if (Control* c = FindCtrl(panel, ctrl))
        SetNumber(c, value);
}

void SetCtrlVal(int panel, int ctrl, double value) {
    if (Control* c = FindCtrl(panel, ctrl))
        SetNumber(c, value);
}

// Rounds to the nearest integer; a missing control gives 0.
void GetCtrlVal(int panel, int ctrl, int* value) {
    Control* c = FindCtrl(panel, ctrl);
    *value = c ? int(std::lround(GetNumber(c))) : 0;
}

void GetCtrlVal(int panel, int ctrl, double* value) {
    Control* c = FindCtrl(panel, ctrl);
    *value = c ? GetNumber(c) : 0;
}

void GetCtrlVal(int panel, int ctrl, std::string* value) {
    Control* c = FindCtrl(panel, ctrl);
    // A missing control leaves the string empty.
    value->clear();
    if (!c)
        return;
    QWidget* w = c->widget;
    switch (c->kind) {
    case Ctl::NumDisplay:
        *value = (c->displayPending ? PendingDisplayText(c) : static_cast<NumberField*>(w)->text())
                     .toStdString();
        break;
    case Ctl::String:
    case Ctl::TextDisplay:
        *value = static_cast<QLineEdit*>(w)->text().toStdString();
        break;
    case Ctl::ComboString:
        *value = Combo(c)->currentText().toStdString();
        break;
    case Ctl::TextMsg:
        *value = static_cast<QLabel*>(w)->text().toStdString();
        break;
    case Ctl::TextBox:
        *value = static_cast<QPlainTextEdit*>(w)->toPlainText().toStdString();
        break;
    case Ctl::Ring:
        *value = Combo(c)->currentText().toStdString();
        break;
    default:
        *value = FormatNumber(c, GetNumber(c)).toStdString();
    }
}

// Replaces the whole contents of a text box; other kinds take the text as SetText would.
void ResetTextBox(int panel, int ctrl, const std::string& text) {
    Control* c = FindCtrl(panel, ctrl);
    if (!c)
        return;
    if (c->kind == Ctl::TextBox)
        static_cast<QPlainTextEdit*>(c->widget)->setPlainText(Q(text));
    else
        SetText(c, Q(text));
}

// --- lists ----------------------------------------------------------------

void SetCtrlIndex(int panel, int ctrl, int index) {
    // An index outside the list is ignored. Signals are blocked so the change fires no event.
    Control* c = FindCtrl(panel, ctrl);
    if (c && IsList(c) && index >= 0 && index < Combo(c)->count()) {
        QSignalBlocker block(c->widget);
        Combo(c)->setCurrentIndex(index);
    }
}

// Gives -1 for a missing control or one that is not a list.
int GetCtrlIndex(int panel, int ctrl) {
    Control* c = FindCtrl(panel, ctrl);
    return c && IsList(c) ? Combo(c)->currentIndex() : -1;
}

int GetNumListItems(int panel, int ctrl) {
    Control* c = FindCtrl(panel, ctrl);
    return c && IsList(c) ? Combo(c)->count() : 0;
}

// Inserts a label, and for a Ring its value, at the index. An index outside 0..count appends, so
// with 3 items an index of 7 becomes 3. Ring items are kept parallel to the combo entries so that
// entry i has value items[i]. The edited text of a ComboString is put back afterwards.
void InsertListItem(int panel, int ctrl, int index, const std::string& label, double value) {
    Control* c = FindCtrl(panel, ctrl);
    if (!c || !IsList(c))
        return;
    int n = Combo(c)->count();
    if (index < 0 || index > n)
        index = n;
    QSignalBlocker block(c->widget);
    QString keep = Combo(c)->currentText();
    Combo(c)->insertItem(index, Q(label));
    if (c->kind == Ctl::ComboString)
        Combo(c)->setEditText(keep);
    if (c->kind == Ctl::Ring)
        c->items.insert(c->items.begin() + index, RingItem{label, value});
}

void DeleteListItem(int panel, int ctrl, int index, int count) {
    Control* c = FindCtrl(panel, ctrl);
    if (!c || !IsList(c) || index < 0)
        return;
    QSignalBlocker block(c->widget);
    QString keep = Combo(c)->currentText();
    int n = Combo(c)->count();
    // A negative count deletes to the end. Otherwise the end is capped at the list's size, so
    // index 1 and count 2 with 5 items remove entries 2 and then 1.
    int end = count < 0 ? n : std::min(n, index + count);
    // Removing from the back keeps the lower indexes valid while the loop runs.
    for (int i = end - 1; i >= index; --i) {
        Combo(c)->removeItem(i);
        if (c->kind == Ctl::Ring)
            c->items.erase(c->items.begin() + i);
    }
    if (c->kind == Ctl::ComboString)
        Combo(c)->setEditText(keep);
}

std::string GetLabelFromIndex(int panel, int ctrl, int index) {
    Control* c = FindCtrl(panel, ctrl);
    // An index with no item gives empty text.
    return c && IsList(c) ? Combo(c)->itemText(index).toStdString() : std::string();
}

int GetIndexFromLabel(int panel, int ctrl, const std::string& label) {
    Control* c = FindCtrl(panel, ctrl);
    return c && IsList(c) ? Combo(c)->findText(Q(label), Qt::MatchExactly) : -1;
}

// --- attributes -------------------------------------------------------------

void SetCtrlDimmed(int panel, int ctrl, bool dimmed) {
    Control* c = FindCtrl(panel, ctrl);
    if (!c)
        return;
    // The separate label is dimmed along with the control.
    c->widget->setEnabled(!dimmed);
    if (c->label)
        c->label->setEnabled(!dimmed);
}

void SetCtrlIndicator(int panel, int ctrl, bool indicator) {
    Control* c = FindCtrl(panel, ctrl);
    if (!c)
        return;
    // An indicator shows its value but takes no mouse input, and spin boxes also become read-only.
    c->indicator = indicator;
    if (auto* box = qobject_cast<QAbstractSpinBox*>(c->widget))
        box->setReadOnly(indicator);
    c->widget->setAttribute(Qt::WA_TransparentForMouseEvents, indicator);
}

bool GetCtrlIndicator(int panel, int ctrl) {
    Control* c = FindCtrl(panel, ctrl);
    return c && c->indicator;
}

bool GetCtrlDimmed(int panel, int ctrl) {
    Control* c = FindCtrl(panel, ctrl);
    // WA_ForceDisabled is set only by an explicit setEnabled(false), so a control disabled only
    // through its parent reads as not dimmed.
    return c && c->widget->testAttribute(Qt::WA_ForceDisabled);
}

void SetCtrlVisible(int panel, int ctrl, bool visible) {
    Control* c = FindCtrl(panel, ctrl);
    if (!c)
        return;
    c->widget->setVisible(visible);
    if (c->label)
        c->label->setVisible(visible);
}

bool GetCtrlVisible(int panel, int ctrl) {
    Control* c = FindCtrl(panel, ctrl);
    // isHidden reads the control's own flag, so a control on a hidden panel still counts as
    // visible.
    return c && !c->widget->isHidden();
}

void SetCtrlLabel(int panel, int ctrl, const std::string& label) {
    Control* c = FindCtrl(panel, ctrl);
    if (!c)
        return;
    // A separate label is widened to fit the new text but never narrowed. Buttons and messages
    // take the text themselves, and other kinds without a label only update their name for tools.
    if (c->label) {
        c->label->setText(Q(label));
        c->label->resize(std::max(c->label->width(), c->label->sizeHint().width()),
                         c->label->height());
    } else if (c->kind == Ctl::Command || c->kind == Ctl::Toggle || c->kind == Ctl::Check)
        static_cast<QAbstractButton*>(c->widget)->setText(Q(label));
    else if (c->kind == Ctl::TextMsg)
        static_cast<QLabel*>(c->widget)->setText(Q(label));
    NameForAssistiveTools(c, label);
}

std::string GetCtrlLabel(int panel, int ctrl) {
    Control* c = FindCtrl(panel, ctrl);
    if (!c)
        return {};
    if (c->label)
        return c->label->text().toStdString();
    // Mirrors SetCtrlLabel: these kinds keep their label in the widget's own text.
    if (c->kind == Ctl::Command || c->kind == Ctl::Toggle || c->kind == Ctl::Check)
        return static_cast<QAbstractButton*>(c->widget)->text().toStdString();
    if (c->kind == Ctl::TextMsg)
        return static_cast<QLabel*>(c->widget)->text().toStdString();
    return {};
}

// A text colour is applied at once, unlike a background colour.
void SetCtrlTextColor(int panel, int ctrl, int color) {
    if (Control* c = FindCtrl(panel, ctrl)) {
        c->textColor = color;
        ApplyColors(c);
    }
}

// A palette change costs more than the rest of a frame's displays: the GO
// loop's colour patch changes per frame, the widget at the replot tick.
void SetCtrlBackColor(int panel, int ctrl, int color) {
    Control* c = FindCtrl(panel, ctrl);
    // An unchanged colour queues nothing.
    if (!c || c->backColor == color)
        return;
    c->backColor = color;
    c->colorsPending = true;
    ShowOnClock(c);
}

int GetCtrlBackColor(int panel, int ctrl) {
    Control* c = FindCtrl(panel, ctrl);
    return c ? c->backColor : DefaultColor;
}

void SetCtrlLabelBackColor(int panel, int ctrl, int color) {
    Control* c = FindCtrl(panel, ctrl);
    if (!c || !c->label)
        return;
    c->labelBackColor = color;
    // The label's colour is set through a style sheet as six hex digits; DefaultColor clears the
    // sheet.
    c->label->setAutoFillBackground(color != DefaultColor);
    c->label->setStyleSheet(color == DefaultColor
                                ? QString()
                                : QString("background-color: #%1;").arg(color, 6, 16, QChar('0')));
}

int GetCtrlLabelBackColor(int panel, int ctrl) {
    Control* c = FindCtrl(panel, ctrl);
    return c ? c->labelBackColor : DefaultColor;
}

void SetLedColors(int panel, int ctrl, int onColor, int offColor) {
    // Only a control of kind Led is changed; others are ignored.
    if (Control* c = FindCtrlOf(panel, ctrl, Ctl::Led)) {
        c->onColor = onColor;
        c->offColor = offColor;
        c->widget->update();
    }
}

void SetCtrlTooltip(int panel, int ctrl, const std::string& text) {
    if (Control* c = FindCtrl(panel, ctrl))
        c->widget->setToolTip(Q(text));
}

std::string GetCtrlTooltip(int panel, int ctrl) {
    Control* c = FindCtrl(panel, ctrl);
    return c ? c->widget->toolTip().toStdString() : std::string();
}

void SetCtrlTooltipDelay(int panel, int ctrl, int milliseconds) {
    if (Control* c = FindCtrl(panel, ctrl))
        c->tooltipDelay = milliseconds;
}

int GetCtrlTooltipDelay(int panel, int ctrl) {
    Control* c = FindCtrl(panel, ctrl);
    return c ? c->tooltipDelay : 0;
}

void SetCtrlShortcutKey(int panel, int ctrl, Key key) {
    if (Control* c = FindCtrl(panel, ctrl)) {
        c->shortcut = key;
        // The shortcut is installed again so the new key takes effect.
        InstallShortcut(c);
    }
}

// Applies the range to whichever of a double spin box, an integer spin box, a slide's slider or a
// bar the control has; other kinds are ignored. The integer widgets truncate the limits.
void SetCtrlRange(int panel, int ctrl, double min, double max) {
    Control* c = FindCtrl(panel, ctrl);
    if (!c)
        return;
    QSignalBlocker block(c->widget);
    if (auto* d = qobject_cast<QDoubleSpinBox*>(c->widget))
        d->setRange(min, max);
    else if (auto* i = qobject_cast<QSpinBox*>(c->widget))
        i->setRange(int(min), int(max));
    else if (QSlider* s = c->kind == Ctl::Slide ? SliderOf(c->widget) : nullptr)
        s->setRange(int(min), int(max));
    else if (auto* bar = qobject_cast<QProgressBar*>(c->widget))
        bar->setRange(int(min), int(max));
}

// Only a String control can become a password field. The mask character goes into the style sheet
// as its code number, so '*' is written as 42.
void MakePasswordCtrl(int panel, int ctrl, int maxLength, char mask) {
    Control* c = FindCtrlOf(panel, ctrl, Ctl::String);
    if (!c)
        return;
    auto* edit = static_cast<QLineEdit*>(c->widget);
    edit->setMaxLength(maxLength);
    edit->setEchoMode(QLineEdit::Password);
    edit->setStyleSheet(QString("QLineEdit { lineedit-password-character: %1; }").arg(int(mask)));
    // An empty or unchanged entry is an answer too.
    QObject::disconnect(edit, &QLineEdit::editingFinished, nullptr, nullptr);
    Hook(edit, &QLineEdit::returnPressed, panel, ctrl,
         [](Control* field) { FireValueChange(field); });
}

// The value is read before the precision changes and written back afterwards, so the control is
// shown at the new number of digits. Example: a display showing "3.14" set to 4 digits shows
// "3.1400".
void SetCtrlPrecision(int panel, int ctrl, int digits) {
    Control* c = FindCtrl(panel, ctrl);
    if (!c || c->numType != NumType::Double)
        return;
    double value = GetNumber(c);
    c->precision = digits;
    if (auto* d = qobject_cast<QDoubleSpinBox*>(c->widget)) {
        QSignalBlocker block(d);
        d->setDecimals(digits);
    }
    SetNumber(c, value);
}

// Adds a text message at a free id, the first one from 1000 up, so with 1000 and 1001 taken it
// gets 1002. It returns -1 when the panel is missing.
int NewTextMsg(int panel, const std::string& text, int top, int left, int pointSize, int backColor,
               int textColor, const std::string& tooltip) {
    Panel* p = FindPanel(panel);
    if (!p)
        return -1;
    int id = 1000;
    while (ControlIn(*p, id))
        ++id;
    // Designated initializers must follow the order of the fields in CtrlDef; fields not named
    // keep their defaults.
    CtrlDef def{.id = id,
                .kind = Ctl::TextMsg,
                .top = top,
                .left = left,
                .text = text,
                .textColor = textColor,
                .backColor = backColor,
                .pointSize = pointSize};
    CreateControl(*p, def);
    QWidget* w = ControlIn(*p, id)->widget;
    w->setToolTip(Q(tooltip));
    // Sized to its text, since the definition gives no width or height.
    w->adjustSize();
    // A widget given a new parent is hidden until shown, and CreateControl sets the parent after
    // the widget is built.
    w->show();
    return id;
}
