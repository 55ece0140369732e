// Sizes and the named panel shared by the panel definitions.
#pragma once
#include "platform/ui.h"

// Sizes shared by the definitions.
constexpr int MainWidth = 790;
constexpr int MainHeight = 548;
constexpr int ChildTop = 63;
constexpr int ChildLeft = 286;
constexpr int ChildWidth = 498;
constexpr int ChildHeight = 478;
constexpr int MainTabWidth = 274;
constexpr int PageWidth = MainTabWidth - 4;
constexpr int PageHeight = 396;
constexpr int DataPageWidth = 484;
constexpr int DataPageHeight = 284;

// A panel whose only control so far is the label naming it.
PanelDef NamedPanel(int number, const std::string& name, int height, int width);
