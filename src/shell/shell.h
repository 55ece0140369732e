// The application shell: start-up, the main window and its commands, and
// the panel handles and flags every subsystem shares.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "comm/com232.h"
#include "platform/ui.h"

extern int MainPanel, DataPanel, GraphPanel, TeachMeanPanel, TeachRecordPanel, ScopePanel,
    DoubleParaPanel, ColBigPanel, GroupBigPanel, PasswordPanel;
extern int ConnectionPage, ParameterPage, GroupHoldPage, TeachTablePage, RecorderPage,
    CalibrationPage, TableAttributesPage, ScopePage, OffsetPage;
extern int DataRgbPage, DataXyIntPage, Data2DPage, Data3DPage;

extern int16_t SendPending, GetPending;
extern uint16_t ParaMemory;   // 1 RAM, 2 EEPROM, 3 FILE
extern uint16_t ParaSetIndex; // 0 or 1
extern int CurrentChildPanel;
extern std::string ProjectDir, PanelSettingsPath;

// Program entry: 0 after a normal end, -1 when the run-time or a panel fails.
int WinMain(int argc, char** argv);
// Loads all panels and places the child panels; 0 or -1 at the first failure.
int LoadAllPanels();
void InitAll();
// Takes the handles of the main tab pages and of DataPanel's display pages.
void TakePageHandles();
void DiscardAllPanels();

// The visible side of the one-operation guard (comm/operation.h): dims or
// enables what the command table (shell/sensor_commands.h) names.
void SetButtonsDimmed(int forGo, int dimmed);
// Connection kind, port, baud rate, server and port number.
void SetTransportControlsDimmed(bool dimmed);
void ShowChildPanelDisp(int panel);

int CBF_MAINP(int panel, int control, Ev event, void* callbackData, int eventData1, int eventData2);
int CBF_TabMain1(int panel, int control, Ev event, void* callbackData, int eventData1,
                 int eventData2);
int CBF_ButtonSend(int panel, int control, Ev event, void* callbackData, int eventData1,
                   int eventData2);
int CBF_ButtonGet(int panel, int control, Ev event, void* callbackData, int eventData1,
                  int eventData2);
int CBF_ButtonGo(int panel, int control, Ev event, void* callbackData, int eventData1,
                 int eventData2);
int CBF_ButtonStop(int panel, int control, Ev event, void* callbackData, int eventData1,
                   int eventData2);
int CBF_SelectMem(int panel, int control, Ev event, void* callbackData, int eventData1,
                  int eventData2);
int CBF_SelectParaSet(int panel, int control, Ev event, void* callbackData, int eventData1,
                      int eventData2);
