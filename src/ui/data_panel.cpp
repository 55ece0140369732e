/*
 * Builds the live-data panel: a bold sensor line, the port or server display, and a tab control
 * that holds the RGB, X / Y / INT, 2D and 3D pages by their panel numbers.
 */
#include "ui/ids.h"
#include "ui/panels.h"

// The port and server displays share one place; the connection kind decides
// which of them is visible.
PanelDef DataPanelDef() {
    PanelDef panel = NamedPanel(PANEL_DATA, "LIVE DATA", ChildHeight, ChildWidth);
    // The server display starts hidden, in the same place as the port display. The tab order puts
    // RGB at index 0 and 3D at index 3, as the DATATAB_ constants number them.
    std::vector<CtrlDef> controls = {
        {.id = DATA_SENSORLINE,
         .kind = Ctl::TextDisplay,
         .label = "SENSOR",
         .top = 46,
         .left = 8,
         .width = 300,
         .height = 24,
         .bold = true},
        {.id = DATA_PORTDISP,
         .kind = Ctl::NumDisplay,
         .label = "COM PORT",
         .top = 46,
         .left = 318,
         .width = 70,
         .init = 1},
        {.id = DATA_SERVERDISP,
         .kind = Ctl::TextDisplay,
         .label = "SERVER",
         .top = 46,
         .left = 318,
         .width = ChildWidth - 326,
         .visible = false},
        {.id = DATA_TAB,
         .kind = Ctl::Tab,
         .top = 82,
         .left = 6,
         .width = ChildWidth - 12,
         .height = ChildHeight - 88,
         .pages =
             {{"RGB", PAGE_RGB}, {"X / Y / INT", PAGE_XYINT}, {"2D", PAGE_2D}, {"3D", PAGE_3D}}},
    };
    panel.controls.insert(panel.controls.end(), controls.begin(), controls.end());
    return panel;
}
