// Calibration and adjustment: white calibration factors, offset
// compensation and the double-parameter assistant.
#pragma once
#include <cstdint>

#include "core/calib_rules.h"
#include "link/calib_link.h"
#include "platform/ui.h"

// Order 102: factors into CalibrationPage, offsets into OffsetPage.
int GetCF();
// The values the factor and offset boxes show now.
void TakeCalibrationFromPanels();
// Order 101/0 with the three factor boxes.
int SendCF();
// 100 data frames averaged, then SetCF. 1 when new factors stand in the
// boxes, 0 when not confirmed or refused, -1 when an exchange failed: the
// calculation stopped there and computed nothing.
int CalcCF();
// Factors from the averages against the page's set value and maximum delta;
// 1 when they were stored in the boxes, 0 when refused with a message.
// Passing says nothing yet: the factors are not sent.
int SetCF(const RawAverages& averages);
// Order 103: factors, set value and maximum delta from the sensor.
int StartSelfCalibration();

// Order 101/1 with the three offset boxes.
int SendOffset();
// Order 100/1, then GetCF.
int CalcOffset();

// The double-parameter assistant's timing.
struct DoubleParaState {
    // Pause after each parameter send of the assistant, in seconds.
    double SettleSeconds = 0.5;
};
DoubleParaState& DoublePara();
// Grey cells of the three tables of DoubleParaPanel.
void InitDoubleParaTables();
// One data frame shown everywhere; 1 or -1.
int GetDPData();
// The GAIN and INTEGRAL search, then the POWER search; 0 on success, 1 on
// failure or STOP.
int SetSensorPower(int target);
// The nine-step POWER bisection from 512; 0 on success, 1 when the link failed.
int AdjustPower(int target);
void StartAssistant();
void DPAssign1();
void DPAssign2();
void DPAssign3();

int CBF_ButtonSendCF(int panel, int control, Ev event, void* callbackData, int eventData1,
                     int eventData2);
int CBF_ButtonGetCF(int panel, int control, Ev event, void* callbackData, int eventData1,
                    int eventData2);
int CBF_ButtonCalcCF(int panel, int control, Ev event, void* callbackData, int eventData1,
                     int eventData2);
int CBF_ButtonStartSelfCalibration(int panel, int control, Ev event, void* callbackData,
                                   int eventData1, int eventData2);
int CBF_EditCFR(int panel, int control, Ev event, void* callbackData, int eventData1,
                int eventData2);
int CBF_EditCFG(int panel, int control, Ev event, void* callbackData, int eventData1,
                int eventData2);
int CBF_EditCFB(int panel, int control, Ev event, void* callbackData, int eventData1,
                int eventData2);
int CBF_EditSetValue(int panel, int control, Ev event, void* callbackData, int eventData1,
                     int eventData2);
int CBF_EditMaxDelta(int panel, int control, Ev event, void* callbackData, int eventData1,
                     int eventData2);
int CBF_DispBarsRAW(int panel, int control, Ev event, void* callbackData, int eventData1,
                    int eventData2);
int CBF_DispRawDelta(int panel, int control, Ev event, void* callbackData, int eventData1,
                     int eventData2);
int CBF_DispBars(int panel, int control, Ev event, void* callbackData, int eventData1,
                 int eventData2);
int CBF_ButtonSendOffset(int panel, int control, Ev event, void* callbackData, int eventData1,
                         int eventData2);
int CBF_ButtonGetOffset(int panel, int control, Ev event, void* callbackData, int eventData1,
                        int eventData2);
int CBF_ButtonCalcOffset(int panel, int control, Ev event, void* callbackData, int eventData1,
                         int eventData2);
int CBF_EditOffsetRGB(int panel, int control, Ev event, void* callbackData, int eventData1,
                      int eventData2);
int CBF_ButtonCloseOffsetCompensation(int panel, int control, Ev event, void* callbackData,
                                      int eventData1, int eventData2);
int CBF_DBLPARAP(int panel, int control, Ev event, void* callbackData, int eventData1,
                 int eventData2);
int CBF_ButtonStartAssistant(int panel, int control, Ev event, void* callbackData, int eventData1,
                             int eventData2);
int CBF_ButtonAssign1(int panel, int control, Ev event, void* callbackData, int eventData1,
                      int eventData2);
int CBF_ButtonAssign2(int panel, int control, Ev event, void* callbackData, int eventData1,
                      int eventData2);
int CBF_ButtonAssign3(int panel, int control, Ev event, void* callbackData, int eventData1,
                      int eventData2);
int CBF_DispDblParaSet(int panel, int control, Ev event, void* callbackData, int eventData1,
                       int eventData2);
int CBF_GridDPRGB(int panel, int control, Ev event, void* callbackData, int eventData1,
                  int eventData2);
int CBF_ButtonCloseDblParaPanel(int panel, int control, Ev event, void* callbackData,
                                int eventData1, int eventData2);
