// The COMPARE panel: up to three parameter sets (sensor RAM, sensor EEPROM,
// a parameter file) side by side, read without touching the working copy,
// and the copies that make one equal to another.
#pragma once
#include <string>

#include "link/para_compare.h"
#include "platform/ui.h"

// What a column shows, as its ring chooses it.
enum CompareSource : int { SourceNone = 0, SourceRam = 1, SourceEeprom = 2, SourceFile = 3 };
inline constexpr int CompareColumns = 3;
// The table's lines: the parameters in record order, then per teach row its
// six values, GROUP and HOLD.
inline constexpr int CompareLines = ParaCount + TeachRows * (TeachCells + 2);
// The colour of the cells of a line whose sources differ.
inline constexpr int CompareDifferenceColor = 0xFFC8C8;

// Shows sets already read; a column not read stays empty. For the screens and
// the tests of the table alone.
void ShowComparison(const ParaSetImage images[CompareColumns], const bool read[CompareColumns]);
// The differing lines of the comparison shown.
int CompareDifferences();

int CBF_COMPAREP(int panel, int control, Ev event, void* callbackData, int eventData1,
                 int eventData2);
int CBF_ButtonCompare(int panel, int control, Ev event, void* callbackData, int eventData1,
                      int eventData2);
int CBF_RingCompareSource(int panel, int control, Ev event, void* callbackData, int eventData1,
                          int eventData2);
int CBF_RingCompareSet(int panel, int control, Ev event, void* callbackData, int eventData1,
                       int eventData2);
int CBF_CheckDifferencesOnly(int panel, int control, Ev event, void* callbackData, int eventData1,
                             int eventData2);
int CBF_ButtonCompareClose(int panel, int control, Ev event, void* callbackData, int eventData1,
                           int eventData2);
// Sensor commands (the command table claims the guard for them).
int CBF_ButtonCompareRead(int panel, int control, Ev event, void* callbackData, int eventData1,
                          int eventData2);
int CBF_ButtonFileToRam(int panel, int control, Ev event, void* callbackData, int eventData1,
                        int eventData2);
int CBF_ButtonRamToEeprom(int panel, int control, Ev event, void* callbackData, int eventData1,
                          int eventData2);
int CBF_ButtonSensorToFile(int panel, int control, Ev event, void* callbackData, int eventData1,
                           int eventData2);
