/*
 * Builds the record viewer's panel definition from fixed coordinates: a left column with OPEN and
 * CANCEL, one toggle per ViewerGroups entry, four command buttons and the box of unread lines, and
 * a right side with the file status, the loading bar, the plot, the cursor line and the statistics
 * box. The stretch values share a taller window's extra height: the plot grows by PlotShare, the
 * cursor line moves down by the same amount, and the statistics box moves by PlotShare and grows
 * by the rest, so the three stay stacked without overlapping.
 */
#include "recorder/viewer.h"
#include "ui/ids.h"
#include "ui/panels.h"
#include "ui/shapes.h"

namespace {

constexpr int Left = 8;
constexpr int ColumnWidth = 142;
// The plot column starts 8 + 142 + 8 = 158 from the left edge, just right of the button column.
constexpr int PlotLeft = Left + ColumnWidth + 8;
constexpr int PlotWidth = MainWidth - PlotLeft - 8;
constexpr int GroupTop = 100;
constexpr int GroupStep = 26;
// 100 + 7 × 26 + 8 = 290; the 7 matches the seven ViewerGroups toggles above the commands, so it
// has to follow that table's length.
constexpr int CommandTop = GroupTop + 7 * GroupStep + 8;
constexpr int PlotTop = 76;
constexpr int PlotHeight = 282;
// 76 + 282 + 22 = 380 for the cursor line, and StatsTop = 424 below it.
constexpr int CursorTop = PlotTop + PlotHeight + 22;
constexpr int StatsTop = CursorTop + 44;
// Of a taller window the plot takes this part, the statistics the rest.
constexpr double PlotShare = 0.7;

// Wraps CommandButton so toggles share the column's left edge, width and height; a height of 24 on
// a step of 26 leaves 2 between buttons.
CtrlDef Button(int id, const char* label, int top, CtrlCallback callback, Ctl kind = Ctl::Command) {
    CtrlDef button = CommandButton(id, label, top, Left, ColumnWidth, callback);
    button.kind = kind;
    button.height = 24; // a column of seven groups and four commands
    return button;
}

// Toggles follow ViewerGroups' order, each 26 below the previous one, and all share
// CBF_ViewerGroup, which has to tell them apart by control id.
std::vector<CtrlDef> GroupToggles() {
    std::vector<CtrlDef> toggles;
    int top = GroupTop;
    for (const ViewerGroup& group : ViewerGroups) {
        CtrlDef toggle = Button(group.toggle, group.label, top, CBF_ViewerGroup, Ctl::Toggle);
        toggle.init = group.shownAtStart ? 1 : 0;
        toggles.push_back(toggle);
        top += GroupStep;
    }
    return toggles;
}

} // namespace

PanelDef ViewerPanelDef() {
    PanelDef panel = NamedPanel(PANEL_VIEWER, "RECORD VIEWER", MainHeight, MainWidth);
    panel.callback = CBF_VIEWERP;
    // Narrows the first control that NamedPanel adds to the width of the button column.
    panel.controls[0].width = ColumnWidth;
    // The unread-lines box starts at 290 + 4 × 26 + 20 = 414, below the four command buttons, and
    // fills the column down to 8 above the bottom.
    AddControls(
        &panel,
        {Button(VIEW_OPEN, "OPEN...", 32, CBF_ViewerOpen),
         Button(VIEW_CANCEL, "CANCEL", 60, CBF_ViewerCancel),
         {.id = VIEW_STATUS,
          .kind = Ctl::TextDisplay,
          .label = "FILE",
          .top = 32,
          .left = PlotLeft,
          .width = PlotWidth - 160,
          .stretch = {.growX = 1}},
         {.id = VIEW_PROGRESS,
          .kind = Ctl::Bar,
          .label = "LOADING",
          .top = 32,
          .left = MainWidth - 8 - 152,
          .width = 152,
          .height = 24,
          .max = 1000,
          .stretch = {.moveX = 1}},
         Button(VIEW_FITALL, "FIT ALL", CommandTop, CBF_ViewerFitAll),
         Button(VIEW_BOXZOOM, "BOX ZOOM", CommandTop + GroupStep, CBF_ViewerBoxZoom, Ctl::Toggle),
         Button(VIEW_EXPORTPNG, "EXPORT PNG", CommandTop + 2 * GroupStep, CBF_ViewerExportPng),
         Button(VIEW_EXPORTCSV, "EXPORT CSV", CommandTop + 3 * GroupStep, CBF_ViewerExportCsv),
         {.id = VIEW_PLOT,
          .kind = Ctl::Decoration,
          .label = "RECORD PLOT",
          .top = PlotTop,
          .left = PlotLeft,
          .width = PlotWidth,
          .height = PlotHeight,
          .callback = CBF_ViewerPlot,
          .stretch = {.growX = 1, .growY = PlotShare}},
         {.id = VIEW_CURSORS,
          .kind = Ctl::TextDisplay,
          .label = "CURSORS",
          .top = CursorTop,
          .left = PlotLeft,
          .width = PlotWidth,
          .stretch = {.growX = 1, .moveY = PlotShare}},
         {.id = VIEW_STATS,
          .kind = Ctl::TextBox,
          .label = "AT THE CURSORS AND BETWEEN THEM",
          .top = StatsTop,
          .left = PlotLeft,
          .width = PlotWidth,
          .height = MainHeight - StatsTop - 8,
          .stretch = {.growX = 1, .moveY = PlotShare, .growY = 1 - PlotShare}},
         {.id = VIEW_PROBLEMS,
          .kind = Ctl::TextBox,
          .label = "LINES NOT READ",
          .top = CommandTop + 4 * GroupStep + 20,
          .left = Left,
          .width = ColumnWidth,
          .height = MainHeight - (CommandTop + 4 * GroupStep + 20) - 8,
          .stretch = {.growY = 1}}});
    // The group toggles are added after all other controls.
    AddControls(&panel, GroupToggles());
    return panel;
}
