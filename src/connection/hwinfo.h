// The hardware information file: a snapshot of the connected sensor for
// support cases.
#pragma once
#include <cstdint>
#include <string>

#include "link/hwinfo_doc.h"
#include "platform/ui.h"

// Reads the sensor's RAM set, calibration and hardware information and
// writes them to a file the user chooses; the outcome goes to the status box.
void GenerateHWInfoFile();

int CBF_ButtonGenHwInfoFile(int panel, int control, Ev event, void* callbackData, int eventData1,
                            int eventData2);
