#include "ui/ids.h"
#include "ui/live_ctrls.h"
#include "ui/panels.h"

PanelDef OffsetPageDef() {
    PanelDef page = NamedPanel(PAGE_OFFSET, "OFFSET", PageHeight, PageWidth);
    const char* const labels[3] = {"OFFSET RED", "OFFSET GREEN", "OFFSET BLUE"};
    std::vector<CtrlDef> boxes;
    for (int channel = 0; channel < 3; ++channel)
        boxes.push_back({.id = OFF_RED + channel,
                         .kind = Ctl::Numeric,
                         .label = labels[channel],
                         .top = 60,
                         .left = 8 + channel * 86,
                         .width = 78,
                         .max = 65535});
    AddControls(&page, boxes);
    return page;
}
