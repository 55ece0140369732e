/*
 * Recorder page with an editable record file box and a sensor identification display below it.
 */
#include "ui/ids.h"
#include "ui/panels.h"

PanelDef RecorderPageDef() {
    PanelDef page = NamedPanel(PAGE_RECORDER, "RECORDER", PageHeight, PageWidth);
    // The file box ends at 50 + 44 = 94, clear of the display at 120.
    std::vector<CtrlDef> controls = {
        {.id = REC_FILEPATH,
         .kind = Ctl::TextBox,
         .label = "RECORD FILE",
         .top = 50,
         .left = 8,
         .width = PageWidth - 16,
         .height = 44},
        {.id = REC_PANELID,
         .kind = Ctl::TextDisplay,
         .label = "SENSOR IDENTIFICATION",
         .top = 120,
         .left = 8,
         .width = PageWidth - 16},
    };
    page.controls.insert(page.controls.end(), controls.begin(), controls.end());
    return page;
}
