/*
 * Builds the teach-by-mean child panel with its red, green and blue displays side by side, 70
 * apart.
 */
#include "live/live.h"
#include "ui/ids.h"
#include "ui/live_ctrls.h"
#include "ui/panels.h"

PanelDef TeachMeanPanelDef() {
    PanelDef panel = NamedPanel(PANEL_TEACHMEAN, "TEACH BY MEAN VALUES", ChildHeight, ChildWidth);
    AddControls(&panel, RgbDisplays(TM_RED, 50, 8, 64, 0, 70, nullptr));
    return panel;
}
