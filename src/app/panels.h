// The handles of every panel and tab page, and which child panel the main
// window shows. The shell loads the panels and fills the handles; every
// feature reads them.
#pragma once

struct PanelHandles {
    int MainPanel = 0, DataPanel = 0, GraphPanel = 0, TeachMeanPanel = 0, TeachRecordPanel = 0,
        ScopePanel = 0, DoubleParaPanel = 0, ColBigPanel = 0, GroupBigPanel = 0, PasswordPanel = 0;
    int ViewerPanel = 0;
    int ConnectionPage = 0, ParameterPage = 0, GroupHoldPage = 0, TeachTablePage = 0,
        RecorderPage = 0, CalibrationPage = 0, TableAttributesPage = 0, ScopePage = 0,
        OffsetPage = 0;
    int DataRgbPage = 0, DataXyIntPage = 0, Data2DPage = 0, Data3DPage = 0;
    int ComparePanel = 0;
};

// The child panels that share the main window's right side, one at a time.
inline constexpr int PanelHandles::*ChildPanels[] = {
    &PanelHandles::DataPanel,        &PanelHandles::GraphPanel, &PanelHandles::TeachMeanPanel,
    &PanelHandles::TeachRecordPanel, &PanelHandles::ScopePanel, &PanelHandles::DoubleParaPanel};

// The loaded panels; all zero before loading and after discarding.
const PanelHandles& Panels();
// Write access for the one that loads and discards them: the shell (and a
// test fixture in its place).
PanelHandles& LoadedPanels();

// Shows one of the main window's child panels and hides the others; a
// panel that is no child shows DataPanel.
void ShowChildPanelDisp(int panel);
// The child panel last asked for.
int CurrentChildPanel();
