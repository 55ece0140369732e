/*
 * Offset page with three offset boxes, each ranging 0 to 65535 and starting at 0.
 */
#include "ui/ids.h"
#include "ui/live_ctrls.h"
#include "ui/panels.h"

PanelDef OffsetPageDef() {
    PanelDef page = NamedPanel(PAGE_OFFSET, "OFFSET", PageHeight, PageWidth);
    const char* const labels[3] = {"OFFSET RED", "OFFSET GREEN", "OFFSET BLUE"};
    AddControls(&page, ChannelBoxes(OFF_RED, labels, 60, 65535, 0));
    return page;
}
