// Teach assistants: a TEACH TABLE row from the mean of captured frames
// (TeachMeanPanel), or from a point picked among recorded ones in three side
// views of the colour space (TeachRecordPanel).
#pragma once
#include <cstdint>

#include "platform/ui.h"

constexpr int MeanRows = 100;
constexpr int MaxRecordedPoints = 60000;

// What the teach assistants computed and recorded.
struct TeachAssistState {
    // Mean red, green, blue, X, Y, INT of the captured rows, as last computed.
    uint16_t MeanValues[6]{};
    // Points recorded since the last RESET, in the order of arrival.
    uint16_t PointCounter{};
};
TeachAssistState& TeachAssistants();

struct RecordedPoint {
    double x, y, intensity;
};
// The store of MaxRecordedPoints points, taken once at its first use.
RecordedPoint* RecordedPoints();

// TeachMeanPanel: the latest frame into the next row (the last one stays
// row 100), the last row out, the means and the largest deviations.
void CaptureFrame();
void UndoCapture();
void CalcMeanValues();
void CalcMaxDelta();
void ResetTeachMeanPanelTable();
// The means with the chosen tolerances into the row of No.:.
void TeachToTable();

// Labels, ring texts and what is shown or dimmed on both panels, by mode.
void InitTeachAssistants(uint16_t calculationMode, uint16_t evaluationMode);

// TeachRecordPanel: records frames while TransferActive is 1 and the store
// has room; shows, plots and stores the frame just received; moves all
// three cursors and the displays to the recorded point under the cursor of
// graph 0 (X/Y), 1 (X/INT) or 2 (Y/INT).
void GetDataTP2();
void SetTP2Data();
void SetCursorTP2(int graph);

int CBF_TEACHP1(int panel, int control, Ev event, void* callbackData, int eventData1,
                int eventData2);
int CBF_ButtonTP1Capture(int panel, int control, Ev event, void* callbackData, int eventData1,
                         int eventData2);
int CBF_ButtonTP1Undo(int panel, int control, Ev event, void* callbackData, int eventData1,
                      int eventData2);
int CBF_ButtonTP1ResetTable(int panel, int control, Ev event, void* callbackData, int eventData1,
                            int eventData2);
int CBF_ButtonTP1Teach(int panel, int control, Ev event, void* callbackData, int eventData1,
                       int eventData2);
int CBF_GridTP1Values(int panel, int control, Ev event, void* callbackData, int eventData1,
                      int eventData2);
int CBF_GridTP1Mean(int panel, int control, Ev event, void* callbackData, int eventData1,
                    int eventData2);
int CBF_DispTP1Counter(int panel, int control, Ev event, void* callbackData, int eventData1,
                       int eventData2);
int CBF_DispTP1MaxDeltaXY(int panel, int control, Ev event, void* callbackData, int eventData1,
                          int eventData2);
int CBF_DispTP1MaxDeltaInt(int panel, int control, Ev event, void* callbackData, int eventData1,
                           int eventData2);
int CBF_EditTP1TeachCtoWith(int panel, int control, Ev event, void* callbackData, int eventData1,
                            int eventData2);
int CBF_EditTP1TeachItoWith(int panel, int control, Ev event, void* callbackData, int eventData1,
                            int eventData2);
int CBF_EditTP1ValueCto(int panel, int control, Ev event, void* callbackData, int eventData1,
                        int eventData2);
int CBF_EditTP1ValueIto(int panel, int control, Ev event, void* callbackData, int eventData1,
                        int eventData2);
// Both assistant panels: ends the loop and shows DataPanel.
int CBF_ButtonCloseTeachPanel(int panel, int control, Ev event, void* callbackData, int eventData1,
                              int eventData2);

int CBF_TEACHP2(int panel, int control, Ev event, void* callbackData, int eventData1,
                int eventData2);
int CBF_ButtonTP2Start(int panel, int control, Ev event, void* callbackData, int eventData1,
                       int eventData2);
int CBF_ButtonTP2Reset(int panel, int control, Ev event, void* callbackData, int eventData1,
                       int eventData2);
int CBF_ButtonTP2Teach(int panel, int control, Ev event, void* callbackData, int eventData1,
                       int eventData2);
int CBF_GraphXYTP2(int panel, int control, Ev event, void* callbackData, int eventData1,
                   int eventData2);
int CBF_GraphXIntTP2(int panel, int control, Ev event, void* callbackData, int eventData1,
                     int eventData2);
int CBF_GraphYIntTP2(int panel, int control, Ev event, void* callbackData, int eventData1,
                     int eventData2);
int CBF_DispTP2Counter(int panel, int control, Ev event, void* callbackData, int eventData1,
                       int eventData2);

// The TEACH TABLE page: TEACH DATA TO and the buttons that open the assistants.
// Writes MeasurementFrame into row TeachRowIndex (the thresholds into rows 0
// to 2 in THD RGB) with the default tolerances unless TeachToleranceOff.
void TeachDataTo();
int CBF_EditNo(int panel, int control, Ev event, void* callbackData, int eventData1,
               int eventData2);
int CBF_ButtonTeachDataTo(int panel, int control, Ev event, void* callbackData, int eventData1,
                          int eventData2);
int CBF_ButtonTeachMeanVal(int panel, int control, Ev event, void* callbackData, int eventData1,
                           int eventData2);
int CBF_ButtonTeachRecVal(int panel, int control, Ev event, void* callbackData, int eventData1,
                          int eventData2);
