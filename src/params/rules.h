// The dependency rules between parameters and the callbacks of the
// parameter controls on ParameterPage, GroupHoldPage and DoubleParaPanel.
#pragma once
#include "platform/ui.h"

#include <vector>

// All rules in their fixed order.
void InitPanelCtrlAttr();
void InitPowerMode();
void InitEvalMode();
void InitCalcMode();
void InitExteach();
void InitTrigger();
// Dims SET 0 / SET 1 unless TRIGGER is PARA and nothing is locked; unlocked,
// a TRIGGER other than PARA selects set 0.
void ShowParaSetChoice(bool locked);
void InitColorGroups();
void InitMaxVecNo();

// The TRIGGER choices EXT1 to PARA, present only while EXTERN TEACH is OFF.
std::vector<RingItem> ExternalTriggerItems();

int CBF_SlidePower(int panel, int control, Ev event, void* callbackData, int eventData1,
                   int eventData2);
int CBF_EditPmode(int panel, int control, Ev event, void* callbackData, int eventData1,
                  int eventData2);
int CBF_EditLedMode(int panel, int control, Ev event, void* callbackData, int eventData1,
                    int eventData2);
int CBF_EditGain(int panel, int control, Ev event, void* callbackData, int eventData1,
                 int eventData2);
int CBF_EditDynWinLoHi(int panel, int control, Ev event, void* callbackData, int eventData1,
                       int eventData2);
int CBF_EditAverage(int panel, int control, Ev event, void* callbackData, int eventData1,
                    int eventData2);
int CBF_EditIntegral(int panel, int control, Ev event, void* callbackData, int eventData1,
                     int eventData2);
int CBF_EditMaxVecNo(int panel, int control, Ev event, void* callbackData, int eventData1,
                     int eventData2);
int CBF_EditDigOutmode(int panel, int control, Ev event, void* callbackData, int eventData1,
                       int eventData2);
int CBF_EditIntlim(int panel, int control, Ev event, void* callbackData, int eventData1,
                   int eventData2);
int CBF_EditEvalmode(int panel, int control, Ev event, void* callbackData, int eventData1,
                     int eventData2);
int CBF_EditCalcmode(int panel, int control, Ev event, void* callbackData, int eventData1,
                     int eventData2);
int CBF_EditExteach(int panel, int control, Ev event, void* callbackData, int eventData1,
                    int eventData2);
int CBF_EditTrigger(int panel, int control, Ev event, void* callbackData, int eventData1,
                    int eventData2);
int CBF_ButtonSetDP(int panel, int control, Ev event, void* callbackData, int eventData1,
                    int eventData2);
int CBF_EditColorGroups(int panel, int control, Ev event, void* callbackData, int eventData1,
                        int eventData2);
int CBF_EditGridGroups(int panel, int control, Ev event, void* callbackData, int eventData1,
                       int eventData2);
int CBF_GridDblPara(int panel, int control, Ev event, void* callbackData, int eventData1,
                    int eventData2);
int CBF_GridDPCV(int panel, int control, Ev event, void* callbackData, int eventData1,
                 int eventData2);
