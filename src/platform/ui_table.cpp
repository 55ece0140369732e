// Tables: cells by row and column from 1, colours, selection, context menus.
#include "platform/ui_internal.h"

#include <QHeaderView>
#include <QMenu>
#include <QTableWidget>

void CreateTable(Control* c, const CtrlDef& def) {
    auto* t = new QTableWidget(def.rows, int(def.columns.size()), nullptr);
    c->widget = t;
    c->table = std::make_unique<TableState>();
    c->table->rowLabelColors.assign(size_t(def.rows) + 1, DefaultColor);
    for (size_t i = 0; i < def.columns.size(); ++i) {
        t->setHorizontalHeaderItem(int(i), new QTableWidgetItem(Q(def.columns[i].label)));
        t->setColumnWidth(int(i), def.columns[i].width);
    }
}

void ShowTableMenu(Control*, const QPoint&) {}
