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
    for (int child : {p.DataPanel, p.GraphPanel, p.TeachMeanPanel, p.TeachRecordPanel, p.ScopePanel,
                      p.DoubleParaPanel}) {
        HidePanel(child);
        known = known || child == panel;
    }
    DisplayPanel(known ? panel : p.DataPanel);
}

int CurrentChildPanel() {
    return CurrentChild;
}
