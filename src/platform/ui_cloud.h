// Clouds of single-pixel dots on a graph, for tens of thousands of points
// that arrive one at a time. Room for all of them is taken when the cloud is
// made; each redraw paints only the dots added since the last one, unless
// the axes or the size changed.
//
// A snapping cursor (CtrlDef::cursorsSnap) lands on the nearest plotted
// point, cloud dots included, when the user moves it; SetGraphCursor places
// a cursor exactly where the program says.
#pragma once

int PlotDotCloud(int panel, int ctrl, int capacity, int color);
// False when the cloud is full or gone.
bool AddCloudDot(int panel, int ctrl, int plot, double x, double y);
