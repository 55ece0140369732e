// The tool's panel definitions, one function per panel or tab page, each
// beside the callbacks of its feature.
#pragma once
#include <vector>

#include "platform/ui.h"

// All panels and pages, as LoadPanel takes them.
const std::vector<PanelDef>& ResourceDefs();

PanelDef MainPanelDef();
PanelDef DataPanelDef();
PanelDef GraphPanelDef();
PanelDef TeachMeanPanelDef();
PanelDef TeachRecordPanelDef();
PanelDef ScopePanelDef();
PanelDef DoubleParaPanelDef();
PanelDef ColBigPanelDef();
PanelDef GroupBigPanelDef();
PanelDef PasswordPanelDef();
PanelDef ComparePanelDef();
PanelDef ViewerPanelDef();

PanelDef ConnectionPageDef();
PanelDef ParameterPageDef();
PanelDef GroupHoldPageDef();
PanelDef TeachTablePageDef();
PanelDef RecorderPageDef();
PanelDef CalibrationPageDef();
PanelDef TableAttributesPageDef();
PanelDef ScopePageDef();
PanelDef OffsetPageDef();

PanelDef RgbPageDef();
PanelDef XyIntPageDef();
PanelDef Graph2DPageDef();
PanelDef Graph3DPageDef();
