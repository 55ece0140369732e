// The scope: cycle time, scan with trigger and pre-trigger, the plots with
// their cursor deltas, and the printout.
#pragma once
#include <cstdint>
#include <string>

#include "core/scope_record.h"
#include "platform/ui.h"

// The scope's last record, its settings, the scan in progress and the time base.
struct ScopeState {
    // Samples of the last record: red, green and blue trace, digital word.
    uint16_t ScopeData[ScopeTraces][ScopeSamples]{};
    ScopeSettingsRec ScopeSettings{};
    // 1 from an accepted scan request until BREAK.
    int16_t ScanActive{};
    // Milliseconds per sensor scan: the cycle time T of the last measurement
    // (0 before the first and after a failed one), so that samples times scan
    // rate times ScopeTimeBase is a time in ms.
    double ScopeTimeBase{};
};
ScopeState& ScopeRun();

// Cursors, axes and trigger controls as they start.
void InitScopePage();

int GetCycleTime();
int GetScopeData();
int BreakDataScan();
// True while SCAN waits for its record: the one wait BREAK runs inside.
bool ScanWaitsForRecord();
void initScopeGraph();
void calcScopDeltaXY();
// Draws the three traces (selection 0) or the one a selection of 1 to 3
// names; and the six lanes.
void PlotScopeAnalog(int selection);
void PlotScopeDigital();

void PrintScopeGraph();
void SelectPrinter(std::string* printerName);

int CBF_ButtonGetCycleTime(int panel, int control, Ev event, void* callbackData, int eventData1,
                           int eventData2);
int CBF_ButtonScan(int panel, int control, Ev event, void* callbackData, int eventData1,
                   int eventData2);
int CBF_ButtonBreakScan(int panel, int control, Ev event, void* callbackData, int eventData1,
                        int eventData2);
int CBF_ButtonPrintScopeGraph(int panel, int control, Ev event, void* callbackData, int eventData1,
                              int eventData2);
int CBF_EditTriggerMode(int panel, int control, Ev event, void* callbackData, int eventData1,
                        int eventData2);
int CBF_EditTriggerLevel(int panel, int control, Ev event, void* callbackData, int eventData1,
                         int eventData2);
int CBF_EditPreTrigVal(int panel, int control, Ev event, void* callbackData, int eventData1,
                       int eventData2);
int CBF_EditScanRate(int panel, int control, Ev event, void* callbackData, int eventData1,
                     int eventData2);
int CBF_EditScopeRecSignal(int panel, int control, Ev event, void* callbackData, int eventData1,
                           int eventData2);
int CBF_DispScanFreq(int panel, int control, Ev event, void* callbackData, int eventData1,
                     int eventData2);
int CBF_EditScopeComment(int panel, int control, Ev event, void* callbackData, int eventData1,
                         int eventData2);

int CBF_SCOPEP(int panel, int control, Ev event, void* callbackData, int eventData1,
               int eventData2);
int CBF_GraphScope(int panel, int control, Ev event, void* callbackData, int eventData1,
                   int eventData2);
int CBF_EditScopeSignal(int panel, int control, Ev event, void* callbackData, int eventData1,
                        int eventData2);
int CBF_ButtonZoom11(int panel, int control, Ev event, void* callbackData, int eventData1,
                     int eventData2);
int CBF_DispDeltaX(int panel, int control, Ev event, void* callbackData, int eventData1,
                   int eventData2);
int CBF_DispDeltaY(int panel, int control, Ev event, void* callbackData, int eventData1,
                   int eventData2);
int CBF_ButtonCloseSP(int panel, int control, Ev event, void* callbackData, int eventData1,
                      int eventData2);
