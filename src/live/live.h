// Live data: the data frame, the GO loop, the live displays and the graphs.
#pragma once
#include <cstdint>

#include "core/data_frame.h"
#include "params/displays.h"
#include "platform/ui.h"

// What the live data keeps between frames: the last frame, the counts, the
// histories and the circle plots; read by every loop that takes frames in.
struct LiveState {
    // The last accepted data frame, whichever loop received it.
    DataFrame MeasurementFrame{};
    int16_t PreviousColor{};
    int MeasuredColor{};
    uint16_t RawDelta{};
    // Data frames taken in since the start, by any loop.
    uint32_t FrameCount{};
    // Strip-chart histories of the last 100 frames.
    History GraphHistory{};
    // Per teach row the circles on the 3D X/Y, X/INT, Y/INT and the 2D X/Y graph.
    int CircleHandles[64][4]{};
    Extent CircleExtent{};
    int16_t CircleGreyMode{};
};
LiveState& LiveData();

// Order 8 and frame intake: 1 with the new frame in MeasurementFrame, -1
// after the failure was reported (frame and PreviousColor unchanged).
int RequestDataFrame();
// Takes the 42 payload bytes of a data frame; PreviousColor keeps the old Color.
void TakeDataFrame(const uint8_t* payload);

// The GO loop: runs while TransferActive is 1, serving SEND and GET between
// two frames.
void GetData();
// Says in the status box that `what` (SEND, GET, ...) asked of a loop was
// not done because the loop had ended first.
void ReportNotDoneByLoop(const char* what);
// A frame's display work in GO: the raw and measured values, the histories
// and the graphs' cursors and views.
void ShowMeasurementFrame();
// Shows MeasurementFrame everywhere and appends it to the histories.
void SetPanelData();
// RawDelta and the raw displays of CalibrationPage.
void SetPanelCalibData();
// LED colours of DataPanel; once after loading.
void InitLiveDisplays();

// Graphs: circles and band, the per-frame update, the pages by mode.
void ShowGraph2D();
void ShowGraph3D();
// Draws the strip charts from the histories now instead of at the next
// tick: all of them, or those of one display page of DataPanel.
void SyncStripCharts();
void SyncStripChartsOfPage(int page);

// GraphPanel: one signal at a time over the recorded frames.
void InitPanelGraph();
void SetPanelGraphData();
void SetGraphVisible();

int CBF_DATAP(int panel, int control, Ev event, void* callbackData, int eventData1, int eventData2);
int CBF_DispCOL(int panel, int control, Ev event, void* callbackData, int eventData1,
                int eventData2);
int CBF_DispGroup(int panel, int control, Ev event, void* callbackData, int eventData1,
                  int eventData2);
int CBF_DispX(int panel, int control, Ev event, void* callbackData, int eventData1, int eventData2);
int CBF_DispY(int panel, int control, Ev event, void* callbackData, int eventData1, int eventData2);
int CBF_DispINT(int panel, int control, Ev event, void* callbackData, int eventData1,
                int eventData2);
int CBF_DispRGB(int panel, int control, Ev event, void* callbackData, int eventData1,
                int eventData2);
int CBF_DispMinMaxRGB(int panel, int control, Ev event, void* callbackData, int eventData1,
                      int eventData2);
int CBF_DispDeltaC(int panel, int control, Ev event, void* callbackData, int eventData1,
                   int eventData2);
int CBF_LedTrig(int panel, int control, Ev event, void* callbackData, int eventData1,
                int eventData2);
int CBF_TabDataP1(int panel, int control, Ev event, void* callbackData, int eventData1,
                  int eventData2);
int CBF_DispStatus(int panel, int control, Ev event, void* callbackData, int eventData1,
                   int eventData2);
int CBF_COLBIGP(int panel, int control, Ev event, void* callbackData, int eventData1,
                int eventData2);
int CBF_GRPBIGP(int panel, int control, Ev event, void* callbackData, int eventData1,
                int eventData2);

int CBF_GraphRGB(int panel, int control, Ev event, void* callbackData, int eventData1,
                 int eventData2);
int CBF_GraphINT1(int panel, int control, Ev event, void* callbackData, int eventData1,
                  int eventData2);
int CBF_Graph2D(int panel, int control, Ev event, void* callbackData, int eventData1,
                int eventData2);
int CBF_Graph3D(int panel, int control, Ev event, void* callbackData, int eventData1,
                int eventData2);
int CBF_ButtonShowGraph(int panel, int control, Ev event, void* callbackData, int eventData1,
                        int eventData2);
int CBF_ButtonGpClose(int panel, int control, Ev event, void* callbackData, int eventData1,
                      int eventData2);
int CBF_EditSignal(int panel, int control, Ev event, void* callbackData, int eventData1,
                   int eventData2);
int CBF_PanelGraphGraph(int panel, int control, Ev event, void* callbackData, int eventData1,
                        int eventData2);
int CBF_GRAPHP(int panel, int control, Ev event, void* callbackData, int eventData1,
               int eventData2);
