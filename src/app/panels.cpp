/*
 * Holds the one set of panel handles behind a read accessor and a write accessor, and switches the
 * main window's child panels.
 */
#include "app/panels.h"

#include "platform/ui.h"

namespace {

PanelHandles Handles;
int CurrentChild = 0;

} // namespace

const PanelHandles& Panels() {
    return Handles;
}

PanelHandles& LoadedPanels() {
    return Handles;
}

void ShowChildPanelDisp(int panel) {
    CurrentChild = panel;
    const PanelHandles& p = Handles;
    bool known = false;
    // Every child is hidden, even the one asked for, while `known` records whether `panel` is one
    // of them.
    for (auto child : ChildPanels) {
        HidePanel(p.*child);
        known = known || p.*child == panel;
    }
    // An unknown panel shows DataPanel, but CurrentChild still keeps the value that was asked for.
    DisplayPanel(known ? panel : p.DataPanel);
}

int CurrentChildPanel() {
    return CurrentChild;
}
