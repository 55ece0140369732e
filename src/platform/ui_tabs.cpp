// Tab controls: pages are panels; the tab buttons wrap into rows so that
// nine pages fit a narrow control.
#include "platform/ui_internal.h"

#include <QButtonGroup>
#include <QFrame>
#include <QGridLayout>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

const char* const TabStyle =
    "QPushButton { border: 1px solid #a0a0a0; border-bottom: none; border-top-left-radius: 4px;"
    " border-top-right-radius: 4px; background: #dcdcdc; padding: 3px 2px; }"
    "QPushButton:checked { background: #f4f4f4; font-weight: bold; }"
    "QPushButton:disabled { color: #909090; }";

} // namespace

TabControl::TabControl(QWidget* parent, int tabsPerRow)
    : QWidget(parent), perRow_(std::max(1, tabsPerRow)), bar_(new QWidget(this)),
      grid_(new QGridLayout(bar_)), stack_(new QStackedWidget(this)),
      group_(new QButtonGroup(this)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(bar_);
    column->addWidget(stack_, 1);
    grid_->setContentsMargins(0, 0, 0, 0);
    grid_->setSpacing(1);
    bar_->setStyleSheet(TabStyle);

    stack_->setFrameShape(QFrame::StyledPanel);
    // A tab turned on by a click or by an assistive tool's toggle action;
    // the program's own changes block the group's signals. A hidden tab's
    // page is shown only by the program, so its button falls back at once.
    QObject::connect(group_, &QButtonGroup::idToggled, this, [this](int index, bool checked) {
        if (!checked || index == stack_->currentIndex())
            return;
        if (!pageVisible(index)) {
            setCurrentIndex(stack_->currentIndex());
            return;
        }
        stack_->setCurrentIndex(index);
        if (onUserChange)
            onUserChange(index);
    });
}

void TabControl::addPage(QWidget* page, const QString& label) {
    auto* button = new QPushButton(label, bar_);
    button->setCheckable(true);
    // Focus passed on from a button dimmed for an operation would mark a tab
    // that is not in front; a click still focuses it.
    button->setFocusPolicy(Qt::ClickFocus);
    // The chosen tab turns bold; a point less keeps long names inside their tab.
    QFont font = button->font();
    font.setPointSizeF(font.pointSizeF() - 1);
    button->setFont(font);
    group_->addButton(button, count());
    buttons_.push_back(button);
    visible_.push_back(true);
    stack_->addWidget(page);
    QSignalBlocker block(group_);
    button->setChecked(stack_->currentIndex() == count() - 1);
    relayout();
}

int TabControl::currentIndex() const {
    return stack_->currentIndex();
}

void TabControl::setCurrentIndex(int index) {
    if (!pageVisible(index))
        return;
    stack_->setCurrentIndex(index);
    QSignalBlocker block(group_);
    buttons_[size_t(index)]->setChecked(true);
    // The focus mark goes with the page, so one tab alone looks chosen,
    // also when the window shows it again later.
    for (QPushButton* b : buttons_)
        if (b == window()->focusWidget())
            buttons_[size_t(index)]->setFocus();
}

void TabControl::setPageVisible(int index, bool visible) {
    if (index < 0 || index >= count())
        return;
    visible_[size_t(index)] = visible;
    buttons_[size_t(index)]->setVisible(visible);
    // Disabled, a hidden tab also offers assistive tools no action.
    buttons_[size_t(index)]->setEnabled(visible);
    if (!visible && index == currentIndex())
        for (int i = 0; i < count(); ++i)
            if (visible_[size_t(i)]) {
                setCurrentIndex(i);
                break;
            }
    relayout();
}

bool TabControl::pageVisible(int index) const {
    return index >= 0 && index < count() && visible_[size_t(index)];
}

void TabControl::relayout() {
    for (QPushButton* b : buttons_)
        grid_->removeWidget(b);
    int slot = 0;
    for (size_t i = 0; i < buttons_.size(); ++i)
        if (visible_[i]) {
            grid_->addWidget(buttons_[i], slot / perRow_, slot % perRow_);
            ++slot;
        }
}

// --- the tab operations of the API ---------------------------------------------

namespace {

TabControl* Tabs(int panel, int tabCtrl) {
    Control* c = FindCtrlOf(panel, tabCtrl, Ctl::Tab);
    return c ? static_cast<TabControl*>(c->widget) : nullptr;
}

} // namespace

// A hidden page comes to the front only after it was made visible.
void SetActiveTabPage(int panel, int tabCtrl, int index) {
    TabControl* tabs = Tabs(panel, tabCtrl);
    if (!tabs || !tabs->pageVisible(index))
        return;
    tabs->setCurrentIndex(index);
    FindCtrl(panel, tabCtrl)->lastPage = index;
}

int GetActiveTabPage(int panel, int tabCtrl) {
    TabControl* tabs = Tabs(panel, tabCtrl);
    return tabs ? tabs->currentIndex() : -1;
}

int GetPanelHandleFromTabPage(int panel, int tabCtrl, int index) {
    Control* c = FindCtrlOf(panel, tabCtrl, Ctl::Tab);
    if (!c || index < 0 || index >= int(c->pages.size()))
        return -1;
    return c->pages[size_t(index)];
}

void SetTabPageVisible(int panel, int tabCtrl, int index, bool visible) {
    TabControl* tabs = Tabs(panel, tabCtrl);
    if (!tabs)
        return;
    tabs->setPageVisible(index, visible);
    FindCtrl(panel, tabCtrl)->lastPage = tabs->currentIndex();
}

bool GetTabPageVisible(int panel, int tabCtrl, int index) {
    TabControl* tabs = Tabs(panel, tabCtrl);
    return tabs && tabs->pageVisible(index);
}

int UserSetTabPage(int panel, int tabCtrl, int index) {
    Control* c = FindCtrlOf(panel, tabCtrl, Ctl::Tab);
    if (!c || !UserCanReach(c) || !GetTabPageVisible(panel, tabCtrl, index))
        return -1;
    if (GetActiveTabPage(panel, tabCtrl) == index)
        return 0;
    static_cast<TabControl*>(c->widget)->setCurrentIndex(index);
    return FireTabChange(c, index);
}
