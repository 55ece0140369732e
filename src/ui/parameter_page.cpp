/*
 * Parameter page in page size, holding only its name label.
 */
#include "ui/ids.h"
#include "ui/panels.h"

PanelDef ParameterPageDef() {
    return NamedPanel(PAGE_PARAMETER, "PARAMETER", PageHeight, PageWidth);
}
