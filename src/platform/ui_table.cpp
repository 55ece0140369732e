// Tables: cells by row and column from 1, colours, selection, context menus.
#include "platform/ui_internal.h"

#include <QApplication>
#include <QClipboard>
#include <QDoubleSpinBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QStyledItemDelegate>
#include <QTableWidget>

#include <algorithm>
#include <cmath>

namespace {

// Custom data role holding each cell's CellType as an int. It is set when the table is made and by
// SetTableCellType, and read by IsNumeric. Starting above Qt::UserRole keeps it apart from Qt's
// own roles.
constexpr int TypeRole = Qt::UserRole + 1;
// Indexed by the same number from 0 to 2 that MenuEntries stores in builtIn and tests in
// builtInHidden, so the order here must match BuiltInMenu.
const char* const BuiltInLabels[] = {"Copy", "Paste", "Select All"};

// There is no check: c->widget must be the QTableWidget that CreateTable made, so this is only for
// table controls.
QTableWidget* TableOf(Control* c) {
    return static_cast<QTableWidget*>(c->widget);
}

// Null when FindCtrlOf finds no table control for panel and ctrl. The public getters below pass
// this null on to Cell or check it themselves.
QTableWidget* Table(int panel, int ctrl) {
    Control* c = FindCtrlOf(panel, ctrl, Ctl::Table);
    return c ? TableOf(c) : nullptr;
}

// The cell's item, made on first use; null outside the table.
QTableWidgetItem* Cell(QTableWidget* t, int row, int col) {
    // Positions are 1-based and Qt's are 0-based, so row 1, column 1 is item(0, 0). Row or column
    // 0, or any position past the counts, gives null.
    if (!t || row < 1 || col < 1 || row > t->rowCount() || col > t->columnCount())
        return nullptr;
    QTableWidgetItem* item = t->item(row - 1, col - 1);
    // A position without an item gets an empty one, owned by the table, so callers always have
    // something to write into.
    if (!item) {
        item = new QTableWidgetItem();
        t->setItem(row - 1, col - 1, item);
    }
    return item;
}

// Cells of a decimal column: "1.0", "1.5625"; edited without rounding.
class DecimalDelegate : public QStyledItemDelegate {
  public:
    DecimalDelegate(QObject* parent, int decimals, double min, double max)
        : QStyledItemDelegate(parent), decimals_(decimals), min_(min), max_(max) {}

    // The locale is ignored, so the point is always '.'. Trailing zeros are cut but one digit
    // after the point stays. With 4 decimals, 1.5 gives "1.5000" and then "1.5", and 1 gives
    // "1.0000" and stops at "1.0". This is only installed for columns with decimals above zero, so
    // the text always has a point.
    QString displayText(const QVariant& value, const QLocale&) const override {
        QString text = QString::number(value.toDouble(), 'f', decimals_);
        while (text.endsWith('0') && !text.endsWith(".0"))
            text.chop(1);
        return text;
    }
    // The spin box uses the same decimals and the table's min and max. A typed value therefore
    // already has at most decimals_ places.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex&) const override {
        auto* editor = new QDoubleSpinBox(parent);
        editor->setDecimals(decimals_);
        editor->setRange(min_, max_);
        editor->setFrame(false);
        return editor;
    }

  private:
    int decimals_;
    double min_, max_;
};

// Cells of a string column with a limit: the editor stops at it.
class LimitedTextDelegate : public QStyledItemDelegate {
  public:
    LimitedTextDelegate(QObject* parent, int maxLength)
        : QStyledItemDelegate(parent), maxLength_(maxLength) {}

    // For text data the default editor is a QLineEdit. Any other editor is returned without a
    // limit.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* line = qobject_cast<QLineEdit*>(editor))
            line->setMaxLength(maxLength_);
        return editor;
    }

  private:
    int maxLength_;
};

// A table wider than its definition shares the extra width among its
// columns in proportion to their widths; a narrow colour cell keeps its own.
class ColumnsFollowWidth : public QObject {
  public:
    // Parented to the table, so it is deleted with it. widths_ keeps the defined widths unchanged,
    // so each resize starts from them instead of growing the last result.
    ColumnsFollowWidth(QTableWidget* t, std::vector<int> widths)
        : QObject(t), table_(t), widths_(std::move(widths)) {}

  protected:
    // Returning false lets the viewport handle the resize itself as well.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Resize)
            spread();
        return false;
    }

  private:
    // Columns at most this wide take no share of the extra width.
    static constexpr int ColourCell = 24;

    // Example: widths {100, 20, 50} and a viewport of 230 give total 170, wide 150 and extra 60.
    // Column 1 gets 60*100/150 = 40, column 2 stays 20, column 3 gets 20, making 140, 20, 70.
    // Integer division can leave a pixel or two over. A viewport narrower than total sets the
    // defined widths back.
    void spread() {
        int total = 0, wide = 0;
        for (int w : widths_) {
            total += w;
            wide += w > ColourCell ? w : 0;
        }
        const int extra = std::max(0, table_->viewport()->width() - total);
        for (size_t i = 0; i < widths_.size(); ++i) {
            // The wide > 0 test avoids a division by zero when every column is narrow.
            const int more = widths_[i] > ColourCell && wide > 0 ? extra * widths_[i] / wide : 0;
            table_->setColumnWidth(int(i), widths_[i] + more);
        }
    }

    QTableWidget* table_;
    std::vector<int> widths_;
};

bool IsNumeric(QTableWidgetItem* item) {
    return item->data(TypeRole).toInt() == int(CellType::Numeric);
}

// Every cell of the range that lies inside the table, row by row.
template <typename F> void ForRange(QTableWidget* t, const CellRect& r, F action) {
    // Walks rows top to top+height-1, and columns likewise, row by row. A zero or negative height
    // or width runs nothing. Positions outside the table, or a null table, are skipped because
    // Cell returns null.
    for (int row = r.top; row < r.top + r.height; ++row)
        for (int col = r.left; col < r.left + r.width; ++col)
            if (QTableWidgetItem* item = Cell(t, row, col))
                action(item);
}

// A numeric value kept inside the table's limits, of the type it came in.
QVariant WithinLimits(const Control* c, const QVariant& value) {
    // max <= min means no limits, so the value passes unchanged. Example with min 0 and max 100:
    // int 150 becomes int 100, and double -3.5 becomes 0.0.
    const TableState& s = *c->table;
    if (s.max <= s.min)
        return value;
    double v = value.toDouble();
    double clamped = std::clamp(v, s.min, s.max);
    // A value inside the limits is returned as the same variant, so an int stays an int.
    if (clamped == v)
        return value;
    return value.typeId() == QMetaType::Int ? QVariant(int(clamped)) : QVariant(clamped);
}

// A text cut to the length its column allows.
QString WithinLength(const Control* c, int col, const QString& text) {
    // col is 1-based. Columns past the vector, numeric columns and unlimited text columns all have
    // limit 0 and pass the text whole. With limit 5, "abcdefg" becomes "abcde".
    const std::vector<int>& limits = c->table->maxLength;
    int limit = col >= 1 && col <= int(limits.size()) ? limits[size_t(col - 1)] : 0;
    return limit > 0 ? text.left(limit) : text;
}

// Program writes are kept inside the limits as typed values are, so what a
// cell shows is what is read from it.
void SetCellValue(Control* c, int row, int col, const QVariant& value) {
    // A null control, from a failed FindCtrlOf, or a position outside the table writes nothing. A
    // string cell stores the value's text form, so an int 7 shows as "7".
    QTableWidget* t = c ? TableOf(c) : nullptr;
    QTableWidgetItem* item = Cell(t, row, col);
    if (!item)
        return;
    // Blocking must come before the write. Otherwise itemChanged would clamp again and fire a
    // Commit as if the user had typed.
    QSignalBlocker block(t);
    if (IsNumeric(item))
        item->setData(Qt::EditRole, WithinLimits(c, value));
    else
        item->setText(WithinLength(c, col, value.toString()));
}

// An invalid QVariant outside the table, which the getters turn into 0 or an empty string.
QVariant CellValue(int panel, int ctrl, int row, int col) {
    QTableWidgetItem* item = Cell(Table(panel, ctrl), row, col);
    return item ? item->data(Qt::EditRole) : QVariant();
}

// A value the user typed, kept inside the limits.
void ClampUserEdit(Control* c, QTableWidgetItem* item) {
    // Runs after the edit is already stored in the item. item->column() is 0-based, hence the +1.
    if (!IsNumeric(item)) {
        QString kept = WithinLength(c, item->column() + 1, item->text());
        if (kept != item->text()) {
            QSignalBlocker block(c->widget);
            item->setText(kept);
        }
        return;
    }
    QVariant typed = item->data(Qt::EditRole);
    QVariant kept = WithinLimits(c, typed);
    // The item is rewritten only when clamping changed the value. The write is blocked so it does
    // not reach itemChanged again and fire a second Commit.
    if (kept != typed) {
        QSignalBlocker block(c->widget);
        item->setData(Qt::EditRole, kept);
    }
}

// Each selected range adds its rows one after another as lines ending in '\n', with cells
// separated by tabs. Missing items give empty fields. Values come from text(), not from
// DecimalDelegate's formatting.
void CopySelection(QTableWidget* t) {
    QString text;
    for (const QTableWidgetSelectionRange& r : t->selectedRanges())
        for (int row = r.topRow(); row <= r.bottomRow(); ++row) {
            QStringList cells;
            for (int col = r.leftColumn(); col <= r.rightColumn(); ++col)
                cells << (t->item(row, col) ? t->item(row, col)->text() : QString());
            text += cells.join('\t') + '\n';
        }
    QApplication::clipboard()->setText(text);
}

QVariant PastedValue(QTableWidgetItem* item, const QString& text) {
    if (!IsNumeric(item))
        return text;
    if (item->data(Qt::EditRole).typeId() == QMetaType::Double)
        return text.toDouble();
    return text.toInt();
}

void PasteAtCurrent(Control* c) {
    QTableWidget* t = TableOf(c);
    // Empty lines are skipped, so the '\n' that CopySelection puts after the last row adds no row.
    const QStringList lines = QApplication::clipboard()->text().split('\n', Qt::SkipEmptyParts);
    // Pasting starts at the current cell. Field j of line i goes to row+i, col+j, and fields past
    // the table's edges are dropped because Cell returns null.
    int row = t->currentRow() + 1, col = t->currentColumn() + 1;
    for (int i = 0; i < lines.size(); ++i) {
        const QStringList cells = lines[i].split('\t');
        for (int j = 0; j < cells.size(); ++j) {
            QTableWidgetItem* item = Cell(t, row + i, col + j);
            if (item)
                SetCellValue(c, row + i, col + j, PastedValue(item, cells[j]));
        }
    }
    // SetCellValue blocks each cell's itemChanged, so the whole paste reports one Commit at its
    // top-left cell.
    FireCtrl(c, Ev::Commit, row, col);
}

// Any number other than Copy or Paste selects all cells.
void RunBuiltIn(Control* c, int which) {
    if (which == int(BuiltInMenu::Copy))
        CopySelection(TableOf(c));
    else if (which == int(BuiltInMenu::Paste))
        PasteAtCurrent(c);
    else
        TableOf(c)->selectAll();
}

// item is the program's menu item id. builtIn is -1 for program entries and 0 to 2 for the
// toolkit's own.
struct MenuEntry {
    std::string label; // "-" for a separator
    int item = 0;
    int builtIn = -1;
    bool dimmed = false;
};

// The menu as shown: the program's entries, then the toolkit's own ones
// that are not hidden.
std::vector<MenuEntry> MenuEntries(Control* c) {
    // Program items keep their order, and one with an empty label becomes a "-" separator. A
    // separator goes before the first visible built-in only when the program added items. Example:
    // one item "Sort" with nothing hidden gives Sort, -, Copy, Paste, Select All.
    std::vector<MenuEntry> entries;
    for (const MenuItem& item : c->table->menu)
        entries.push_back({item.label.empty() ? "-" : item.label, item.id, -1, item.dimmed});
    bool separated = c->table->menu.empty();
    for (int which = 0; which < 3; ++which) {
        if (c->table->builtInHidden[which])
            continue;
        if (!separated)
            entries.push_back({"-"});
        separated = true;
        entries.push_back({BuiltInLabels[which], 0, which, false});
    }
    return entries;
}

// A cell never coloured has NoBrush, so it reads as DefaultColor rather than as the brush's black.
int BrushColor(const QBrush& brush) {
    return brush.style() == Qt::NoBrush ? DefaultColor : FromQColor(brush.color());
}

// A linear search by id. Separators have ids too, since they take theirs from nextItem.
MenuItem* FindMenuItem(Control* c, int menuItem) {
    for (MenuItem& item : c->table->menu)
        if (item.id == menuItem)
            return &item;
    return nullptr;
}

} // namespace

void CreateTable(Control* c, const CtrlDef& def) {
    // Every cell gets its item here, typed by its column. A numeric cell starts as 0.0 in a
    // decimal column and as 0 otherwise, and that type later decides PastedValue's parsing and
    // WithinLimits' result.
    auto* t = new QTableWidget(def.rows, int(def.columns.size()));
    c->widget = t;
    c->table = std::make_unique<TableState>();
    // rows+1 entries, so the 1-based row indexes it directly and slot 0 is unused.
    c->table->rowLabelColors.assign(size_t(def.rows) + 1, DefaultColor);
    t->verticalHeader()->setDefaultSectionSize(20);
    // Coordinates and codes read as plain numbers: 1234, not 1,234.
    QLocale plain = t->locale();
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    t->setLocale(plain);
    for (size_t row = 0; row < def.rowLabels.size(); ++row)
        t->setVerticalHeaderItem(int(row), new QTableWidgetItem(Q(def.rowLabels[row])));
    // Qt's own context menu requests are turned off, and the menu is shown by ShowTableMenu
    // instead.
    t->setContextMenuPolicy(Qt::NoContextMenu);
    // A narrow column (a colour cell) keeps the width its definition gives.
    for (const ColumnDef& column : def.columns)
        t->horizontalHeader()->setMinimumSectionSize(
            std::min(t->horizontalHeader()->minimumSectionSize(), column.width));
    for (size_t i = 0; i < def.columns.size(); ++i) {
        const ColumnDef& column = def.columns[i];
        t->setHorizontalHeaderItem(int(i), new QTableWidgetItem(Q(column.label)));
        t->setColumnWidth(int(i), column.width);
        // A numeric column with 0 decimals keeps the default delegate and int values.
        const bool decimal = column.type == CellType::Numeric && column.decimals > 0;
        if (decimal)
            t->setItemDelegateForColumn(int(i),
                                        new DecimalDelegate(t, column.decimals, def.min, def.max));
        if (column.type == CellType::String && column.maxLength > 0)
            t->setItemDelegateForColumn(int(i), new LimitedTextDelegate(t, column.maxLength));
        // One entry per column in column order, so WithinLength can index by column. Non-string
        // columns get 0.
        c->table->maxLength.push_back(column.type == CellType::String ? column.maxLength : 0);
        for (int row = 0; row < def.rows; ++row) {
            auto* item = new QTableWidgetItem();
            item->setData(TypeRole, int(column.type));
            if (column.type == CellType::Numeric)
                item->setData(Qt::EditRole, decimal ? QVariant(0.0) : QVariant(0));
            t->setItem(row, int(i), item);
        }
    }
    std::vector<int> widths;
    for (const ColumnDef& column : def.columns)
        widths.push_back(column.width);
    // The filter sits on the viewport because the viewport's width is what the columns share.
    t->viewport()->installEventFilter(new ColumnsFollowWidth(t, std::move(widths)));
    c->table->min = def.min;
    c->table->max = def.max;
    // Panel and id are captured instead of the pointer. A signal arriving after the control is
    // gone then finds nothing through LookupCtrl and returns.
    const int panel = c->panel, id = c->id;
    // itemChanged comes from user edits and from any unblocked write, such as UserSetTableCellVal.
    QObject::connect(t, &QTableWidget::itemChanged, t, [panel, id](QTableWidgetItem* item) {
        Control* ctrl = LookupCtrl(panel, id);
        if (!ctrl)
            return;
        ClampUserEdit(ctrl, item);
        FireCtrl(ctrl, Ev::Commit, item->row() + 1, item->column() + 1);
    });
}

QWidget* ViewportOf(Control* c) {
    return TableOf(c)->viewport();
}

// The point is in viewport coordinates. Row and column are both 0 when it is not over a cell.
void CellAt(Control* c, const QPoint& viewportPos, int* row, int* col) {
    QModelIndex index = TableOf(c)->indexAt(viewportPos);
    *row = index.isValid() ? index.row() + 1 : 0;
    *col = index.isValid() ? index.column() + 1 : 0;
}

// The menu is local and exec blocks until it closes. A menu with no program items and all
// built-ins hidden is not shown at all.
void ShowTableMenu(Control* c, const QPoint& globalPos) {
    QMenu menu(c->widget);
    const int panel = c->panel, id = c->id;
    for (const MenuEntry& entry : MenuEntries(c)) {
        if (entry.label == "-") {
            menu.addSeparator();
            continue;
        }
        QAction* action = menu.addAction(Q(entry.label));
        action->setEnabled(!entry.dimmed);
        // Each action copies its entry and looks the control up again. Program items go through
        // UserMenuItem, which checks dimming and reachability again.
        QObject::connect(action, &QAction::triggered, c->widget, [panel, id, entry] {
            Control* ctrl = LookupCtrl(panel, id);
            if (ctrl && entry.builtIn >= 0)
                RunBuiltIn(ctrl, entry.builtIn);
            else if (ctrl)
                UserMenuItem(panel, id, entry.item);
        });
    }
    if (!menu.isEmpty())
        menu.exec(globalPos);
}

// --- cells ------------------------------------------------------------------------

void SetTableCellVal(int panel, int ctrl, int row, int col, int value) {
    SetCellValue(FindCtrlOf(panel, ctrl, Ctl::Table), row, col, value);
}

void SetTableCellVal(int panel, int ctrl, int row, int col, double value) {
    SetCellValue(FindCtrlOf(panel, ctrl, Ctl::Table), row, col, value);
}

void SetTableCellVal(int panel, int ctrl, int row, int col, const std::string& value) {
    SetCellValue(FindCtrlOf(panel, ctrl, Ctl::Table), row, col, Q(value));
}

// Rounds to the nearest whole number, with halves going away from zero: 2.5 gives 3 and -2.5 gives
// -3. A string cell holding "12" reads 12, and other text reads 0.
void GetTableCellVal(int panel, int ctrl, int row, int col, int* value) {
    *value = int(std::lround(CellValue(panel, ctrl, row, col).toDouble()));
}

void GetTableCellVal(int panel, int ctrl, int row, int col, double* value) {
    *value = CellValue(panel, ctrl, row, col).toDouble();
}

void GetTableCellVal(int panel, int ctrl, int row, int col, std::string* value) {
    *value = CellValue(panel, ctrl, row, col).toString().toStdString();
}

// A position outside the table reports String.
CellType GetTableCellType(int panel, int ctrl, int row, int col) {
    QTableWidgetItem* item = Cell(Table(panel, ctrl), row, col);
    return item && IsNumeric(item) ? CellType::Numeric : CellType::String;
}

void SetTableCellType(int panel, int ctrl, const CellRect& range, CellType type) {
    QTableWidget* t = Table(panel, ctrl);
    QSignalBlocker block(t);
    // Changing the type also resets the value. Numeric cells get int 0, even in a decimal column,
    // and string cells are emptied. Signals are blocked, so no Commit is fired.
    ForRange(t, range, [type](QTableWidgetItem* item) {
        item->setData(TypeRole, int(type));
        if (type == CellType::Numeric)
            item->setData(Qt::EditRole, 0);
        else
            item->setText(QString());
    });
}

// Values fill the range row by row and stop when they run out, and any extra values are ignored. A
// position outside the table still uses up a value. Example: a 2x2 range with {1, 2, 3} puts 1 at
// top-left, 2 to its right and 3 below the 1.
void SetTableCellRangeVals(int panel, int ctrl, const CellRect& range,
                           const std::vector<int>& values) {
    Control* c = FindCtrlOf(panel, ctrl, Ctl::Table);
    size_t next = 0;
    for (int row = range.top; row < range.top + range.height; ++row)
        for (int col = range.left; col < range.left + range.width && next < values.size(); ++col)
            SetCellValue(c, row, col, values[next++]);
}

void GetTableCellRangeVals(int panel, int ctrl, const CellRect& range, std::vector<int>* values) {
    // Cleared first. Cells outside the table are skipped, so the result can hold fewer than
    // width*height values.
    values->clear();
    ForRange(Table(panel, ctrl), range, [values](QTableWidgetItem* item) {
        values->push_back(int(std::lround(item->data(Qt::EditRole).toDouble())));
    });
}

// Colouring a cell is no edit: the table's callback hears nothing of it.
void SetTableCellRangeBackColor(int panel, int ctrl, const CellRect& range, int color) {
    QTableWidget* t = Table(panel, ctrl);
    QSignalBlocker block(t);
    ForRange(t, range, [color](QTableWidgetItem* item) { item->setBackground(ToQColor(color)); });
}

// A cell outside the table reads DefaultColor.
int GetTableCellBackColor(int panel, int ctrl, int row, int col) {
    QTableWidgetItem* item = Cell(Table(panel, ctrl), row, col);
    return item ? BrushColor(item->background()) : DefaultColor;
}

void SetTableCellRangeTextColor(int panel, int ctrl, const CellRect& range, int color) {
    QTableWidget* t = Table(panel, ctrl);
    QSignalBlocker block(t);
    ForRange(t, range, [color](QTableWidgetItem* item) { item->setForeground(ToQColor(color)); });
}

int GetTableCellTextColor(int panel, int ctrl, int row, int col) {
    QTableWidgetItem* item = Cell(Table(panel, ctrl), row, col);
    return item ? BrushColor(item->foreground()) : DefaultColor;
}

namespace {

// A missing header item is made with the row number as its text, so a row coloured before it is
// labelled still shows its number.
QTableWidgetItem* RowLabel(QTableWidget* t, int row) {
    if (!t || row < 1 || row > t->rowCount())
        return nullptr;
    QTableWidgetItem* label = t->verticalHeaderItem(row - 1);
    if (!label) {
        label = new QTableWidgetItem(QString::number(row));
        t->setVerticalHeaderItem(row - 1, label);
    }
    return label;
}

} // namespace

void SetTableRowLabelColor(int panel, int ctrl, int row, int color) {
    Control* c = FindCtrlOf(panel, ctrl, Ctl::Table);
    QTableWidgetItem* label = c ? RowLabel(TableOf(c), row) : nullptr;
    if (!label)
        return;
    label->setForeground(ToQColor(color));
    // The colour is also stored, because GetTableRowLabelColor reads it from here and not from the
    // header. The index is the 1-based row.
    c->table->rowLabelColors[size_t(row)] = color;
}

int GetTableRowLabelColor(int panel, int ctrl, int row) {
    Control* c = FindCtrlOf(panel, ctrl, Ctl::Table);
    // Rows past the count the table was created with read DefaultColor.
    if (!c || row < 1 || row >= int(c->table->rowLabelColors.size()))
        return DefaultColor;
    return c->table->rowLabelColors[size_t(row)];
}

void SetTableRowLabel(int panel, int ctrl, int row, const std::string& label) {
    if (QTableWidgetItem* item = RowLabel(Table(panel, ctrl), row))
        item->setText(Q(label));
}

void SetTableColumnLabel(int panel, int ctrl, int col, const std::string& label) {
    QTableWidget* t = Table(panel, ctrl);
    if (t && col >= 1 && col <= t->columnCount())
        t->setHorizontalHeaderItem(col - 1, new QTableWidgetItem(Q(label)));
}

int GetNumTableRows(int panel, int ctrl) {
    QTableWidget* t = Table(panel, ctrl);
    return t ? t->rowCount() : 0;
}

void SetTableRowVisible(int panel, int ctrl, int row, bool visible) {
    QTableWidget* t = Table(panel, ctrl);
    if (t && row >= 1 && row <= t->rowCount())
        t->setRowHidden(row - 1, !visible);
}

bool GetTableRowVisible(int panel, int ctrl, int row) {
    QTableWidget* t = Table(panel, ctrl);
    return t && row >= 1 && row <= t->rowCount() && !t->isRowHidden(row - 1);
}

int GetNumTableColumns(int panel, int ctrl) {
    QTableWidget* t = Table(panel, ctrl);
    return t ? t->columnCount() : 0;
}

void SetTableSelection(int panel, int ctrl, const CellRect& range) {
    QTableWidget* t = Table(panel, ctrl);
    if (!t)
        return;
    // Cleared first, so an empty range leaves nothing selected.
    t->clearSelection();
    if (range.height <= 0 || range.width <= 0)
        return;
    // 1-based to 0-based inclusive corners. Top 2, left 3, height 2, width 1 gives rows 1 to 2 and
    // column 2.
    t->setRangeSelected(QTableWidgetSelectionRange(range.top - 1, range.left - 1,
                                                   range.top + range.height - 2,
                                                   range.left + range.width - 2),
                        true);
}

CellRect GetTableSelection(int panel, int ctrl) {
    QTableWidget* t = Table(panel, ctrl);
    // Nothing selected gives an empty CellRect.
    if (!t || t->selectedRanges().isEmpty())
        return {};
    // When several ranges are selected, only the first is reported.
    const QTableWidgetSelectionRange r = t->selectedRanges().first();
    return {r.topRow() + 1, r.leftColumn() + 1, r.rowCount(), r.columnCount()};
}

void SetActiveTableCell(int panel, int ctrl, int row, int col) {
    QTableWidgetItem* item = Cell(Table(panel, ctrl), row, col);
    if (!item)
        return;
    QTableWidget* t = item->tableWidget();
    QSignalBlocker block(t);
    // NoUpdate moves the current cell without changing the selection. The table's own signals are
    // blocked while it moves.
    t->setCurrentItem(item, QItemSelectionModel::NoUpdate);
    t->scrollToItem(item);
}

// --- context menus -----------------------------------------------------------------

void HideBuiltInCtrlMenuItem(int panel, int ctrl, BuiltInMenu item) {
    // Only hiding is offered here, and the flag is read by MenuEntries.
    if (Control* c = FindCtrlOf(panel, ctrl, Ctl::Table))
        c->table->builtInHidden[int(item)] = true;
}

int NewCtrlMenuItem(int panel, int ctrl, const std::string& label, MenuCallback callback,
                    void* callbackData) {
    Control* c = FindCtrlOf(panel, ctrl, Ctl::Table);
    if (!c)
        return -1;
    // Ids come from a per-table counter and are not reused. Separators use it too, so item ids can
    // skip numbers. Returns -1 when the control is not a table.
    int id = c->table->nextItem++;
    c->table->menu.push_back({id, label, callback, callbackData, false});
    return id;
}

void NewCtrlMenuSeparator(int panel, int ctrl) {
    if (Control* c = FindCtrlOf(panel, ctrl, Ctl::Table))
        c->table->menu.push_back({c->table->nextItem++, "", nullptr, nullptr, false});
}

void SetCtrlMenuItemDimmed(int panel, int ctrl, int menuItem, bool dimmed) {
    Control* c = FindCtrlOf(panel, ctrl, Ctl::Table);
    if (MenuItem* item = c ? FindMenuItem(c, menuItem) : nullptr)
        item->dimmed = dimmed;
}

// An unknown id reads as not dimmed.
bool GetCtrlMenuItemDimmed(int panel, int ctrl, int menuItem) {
    Control* c = FindCtrlOf(panel, ctrl, Ctl::Table);
    MenuItem* item = c ? FindMenuItem(c, menuItem) : nullptr;
    return item && item->dimmed;
}

// Labels as the menu shows them, with separators as "-" and visible built-ins included.
std::vector<std::string> GetCtrlMenuLabels(int panel, int ctrl) {
    std::vector<std::string> labels;
    if (Control* c = FindCtrlOf(panel, ctrl, Ctl::Table))
        for (const MenuEntry& entry : MenuEntries(c))
            labels.push_back(entry.label);
    return labels;
}

int UserMenuItem(int panel, int ctrl, int menuItem) {
    Control* c = FindCtrlOf(panel, ctrl, Ctl::Table);
    MenuItem* item = c ? FindMenuItem(c, menuItem) : nullptr;
    // Behaves as if the user chose the item: it returns -1 for an unknown id, a dimmed item, a
    // separator (which has no callback), or a control UserCanReach rejects. ShowTableMenu also
    // comes here.
    if (!item || item->dimmed || !item->callback || !UserCanReach(c))
        return -1;
    item->callback(panel, ctrl, menuItem, item->callbackData);
    return 0;
}

int UserSetTableCellVal(int panel, int ctrl, int row, int col, int value) {
    Control* c = FindCtrlOf(panel, ctrl, Ctl::Table);
    QTableWidgetItem* item = c ? Cell(TableOf(c), row, col) : nullptr;
    if (!item || !UserCanReach(c))
        return -1;
    // Unlike SetTableCellVal, this write is not blocked, so it is clamped and committed just like
    // a typed value.
    item->setData(Qt::EditRole, value); // itemChanged delivers the commit
    return 0;
}
