#include "ui/ids.h"
#include "ui/panels.h"

PanelDef CalibrationPageDef() {
    return NamedPanel(PAGE_CALIBRATION, "CALIBRATION", PageHeight, PageWidth);
}
