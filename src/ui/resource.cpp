/*
 * Defines NamedPanel and the list of panel definitions the tool loads, built on first use.
 */
#include "ui/ids.h"
#include "ui/panels.h"

// The label is inset 8 px on each side, e.g. 270 - 16 = 254 on a page. Because NAME_LABEL is 1,
// panel-specific ids start at 2.
PanelDef NamedPanel(int number, const std::string& name, int height, int width) {
    return {.number = number,
            .title = name,
            .height = height,
            .width = width,
            .controls = {{.id = NAME_LABEL,
                          .kind = Ctl::TextMsg,
                          .top = 6,
                          .left = 8,
                          .width = width - 16,
                          .height = 20,
                          .text = name,
                          .bold = true}}};
}

// This is a function-local static, so the definitions are built once, on the first call, and every
// call returns that same vector.
const std::vector<PanelDef>& ResourceDefs() {
    static const std::vector<PanelDef> defs = {
        ColBigPanelDef(),         DataPanelDef(),        DoubleParaPanelDef(), GraphPanelDef(),
        GroupBigPanelDef(),       MainPanelDef(),        PasswordPanelDef(),   ScopePanelDef(),
        TeachMeanPanelDef(),      TeachRecordPanelDef(), ConnectionPageDef(),  ParameterPageDef(),
        GroupHoldPageDef(),       TeachTablePageDef(),   RecorderPageDef(),    CalibrationPageDef(),
        TableAttributesPageDef(), ScopePageDef(),        OffsetPageDef(),      RgbPageDef(),
        XyIntPageDef(),           Graph2DPageDef(),      Graph3DPageDef(),
    };
    return defs;
}
