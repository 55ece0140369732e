// The table attributes page: row colours and row specifications in a file,
// in the sensor, set by hand or taken from the measured colour.
#pragma once
#include "platform/ui.h"

void SaveTableSettingsToFile();
void GetTableSettingsFromFile();
// 1 or -1; a failure has been reported.
int SaveTableSettingsToEE();
int GetTableSettingsFromEE();
void SetRowColor();
// Follows the row colour mode: hand controls in manual mode, the measured
// colour patch in automatic mode.
void InitSrcPanel();

int CBF_EditSetColor(int panel, int control, Ev event, void* callbackData, int eventData1,
                     int eventData2);
int CBF_EditRow(int panel, int control, Ev event, void* callbackData, int eventData1,
                int eventData2);
int CBF_EditColorNumericRow(int panel, int control, Ev event, void* callbackData, int eventData1,
                            int eventData2);
int CBF_ButtonSetRowColor(int panel, int control, Ev event, void* callbackData, int eventData1,
                          int eventData2);
int CBF_ButtonSaveTableSettingsToFile(int panel, int control, Ev event, void* callbackData,
                                      int eventData1, int eventData2);
int CBF_ButtonGetTableSettingsFromFile(int panel, int control, Ev event, void* callbackData,
                                       int eventData1, int eventData2);
int CBF_ButtonSaveTableSettingsToEE(int panel, int control, Ev event, void* callbackData,
                                    int eventData1, int eventData2);
int CBF_ButtonGetTableSettingsFromEE(int panel, int control, Ev event, void* callbackData,
                                     int eventData1, int eventData2);
int CBF_ButtonTableAttrReset(int panel, int control, Ev event, void* callbackData, int eventData1,
                             int eventData2);
int CBF_DispTemp(int panel, int control, Ev event, void* callbackData, int eventData1,
                 int eventData2);
