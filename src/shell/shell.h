// The application shell: start-up, the main window and its commands.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "app/panels.h"
#include "app/shell_services.h"
#include "link/com232.h"
#include "platform/ui.h"

// Program entry: 0 after a normal end, -1 when the run-time or a panel fails.
int WinMain(int argc, char** argv);
// Loads all panels and places the child panels; 0 or -1 at the first failure.
int LoadAllPanels();
void InitAll();
// Takes the handles of the main tab pages and of DataPanel's display pages.
void TakePageHandles();
void DiscardAllPanels();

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
