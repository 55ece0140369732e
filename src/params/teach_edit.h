// The teach row of No.:, the reset buttons of the three grids, the
// teach-table context menu and the labels that follow the modes.
#pragma once
#include <cstdint>

#include "platform/ui.h"

// One cell of the TEACH TABLE grid.
void SetTeachCell(int row, int col, int value);
// No.: into TeachRowIndex.
void ReadTeachRowIndex();
// With auto increment on, No.: moves to the row after TeachRowIndex (63 at most).
void AdvanceTeachRow();
// CALCULATION MODE, EVALUATION MODE and POWER MODE from ParameterPage.
void FetchTeachModes();
// Label and value colours of the first two coordinate displays of a panel.
void ColorCoordinateDisplays(int panel, int first, int second, bool siM);

// The TEACH TABLE's own context menu, hidden built-in entries on the three
// grids, and the grey cells of the rows that need colour groups; once.
void InitTeachTable();

int CBF_RadioInc(int panel, int control, Ev event, void* callbackData, int eventData1,
                 int eventData2);
int CBF_ButtonResetTable(int panel, int control, Ev event, void* callbackData, int eventData1,
                         int eventData2);
int CBF_EditResetHold(int panel, int control, Ev event, void* callbackData, int eventData1,
                      int eventData2);
int CBF_ButtonResetHoldTable(int panel, int control, Ev event, void* callbackData, int eventData1,
                             int eventData2);
int CBF_EditHold(int panel, int control, Ev event, void* callbackData, int eventData1,
                 int eventData2);
