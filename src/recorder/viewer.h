// The record viewer: a record file over its clock, its signal groups, zoom,
// two cursors with readings and statistics, and exports. It talks to no
// sensor, so it stays usable while GO or a recording runs.
#pragma once
#include <string>

#include "platform/ui.h"
#include "ui/ids.h"

// The signal groups the viewer offers, each on an axis of its own: signals
// [first, first + count) in the record file's column order.
struct ViewerGroup {
    int toggle;
    const char* label;
    const char* axisLabel; // short: an axis may be a few lines high
    int first, count;
    bool shownAtStart;
};
inline constexpr ViewerGroup ViewerGroups[] = {
    {VIEW_GROUP_RGB, "RED GREEN BLUE", "RGB", 0, 3, true},
    {VIEW_GROUP_XYINT, "X Y INT", "X Y INT", 3, 3, true},
    {VIEW_GROUP_DELTAC, "delta C", "delta C", 6, 1, true},
    {VIEW_GROUP_CNO, "C-No", "C-No", 7, 1, true},
    {VIEW_GROUP_GROUP, "GROUP", "GROUP", 8, 1, false},
    {VIEW_GROUP_TRIGGER, "TRIGGER", "TRIG", 9, 1, false},
    {VIEW_GROUP_TEMP, "TEMP", "TEMP", 10, 1, false},
};

// Shows the viewer and starts reading the file; refused (false) while
// another file is loading.
bool OpenRecordInViewer(const std::string& path);
// The CSV of the lines between the cursors: a header of DATE, TIME and the
// shown signals' column titles, then one line each, ';'-separated, CR LF.
std::string ViewerSpanCsv();
// The readings at both cursors and the statistics between them, as shown.
std::string ViewerStatsText();
// Puts the record view into the viewer; once, after loading the panels.
void InitViewer();

int CBF_ButtonOpenRecord(int panel, int control, Ev event, void* callbackData, int eventData1,
                         int eventData2);
int CBF_VIEWERP(int panel, int control, Ev event, void* callbackData, int eventData1,
                int eventData2);
int CBF_ViewerOpen(int panel, int control, Ev event, void* callbackData, int eventData1,
                   int eventData2);
int CBF_ViewerCancel(int panel, int control, Ev event, void* callbackData, int eventData1,
                     int eventData2);
int CBF_ViewerGroup(int panel, int control, Ev event, void* callbackData, int eventData1,
                    int eventData2);
int CBF_ViewerFitAll(int panel, int control, Ev event, void* callbackData, int eventData1,
                     int eventData2);
int CBF_ViewerBoxZoom(int panel, int control, Ev event, void* callbackData, int eventData1,
                      int eventData2);
int CBF_ViewerExportPng(int panel, int control, Ev event, void* callbackData, int eventData1,
                        int eventData2);
int CBF_ViewerExportCsv(int panel, int control, Ev event, void* callbackData, int eventData1,
                        int eventData2);
int CBF_ViewerPlot(int panel, int control, Ev event, void* callbackData, int eventData1,
                   int eventData2);
