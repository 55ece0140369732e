/*
 * Gathers every panel and tab page definition into one list, built on first call and kept for the
 * program's life; WinMain hands it to SetPanelResource before loading any panel.
 */
#include "shell/resource.h"

const std::vector<PanelDef>& ResourceDefs() {
    static const std::vector<PanelDef> defs = {
        ColBigPanelDef(),         DataPanelDef(),        DoubleParaPanelDef(), GraphPanelDef(),
        GroupBigPanelDef(),       MainPanelDef(),        PasswordPanelDef(),   ScopePanelDef(),
        TeachMeanPanelDef(),      TeachRecordPanelDef(), ConnectionPageDef(),  ParameterPageDef(),
        GroupHoldPageDef(),       TeachTablePageDef(),   RecorderPageDef(),    CalibrationPageDef(),
        TableAttributesPageDef(), ScopePageDef(),        OffsetPageDef(),      RgbPageDef(),
        XyIntPageDef(),           Graph2DPageDef(),      Graph3DPageDef(),     ComparePanelDef(),
        ViewerPanelDef(),
    };
    return defs;
}
