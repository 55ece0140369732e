// The hardware information file.
#pragma once
#include "platform/ui.h"

int CBF_ButtonGenHwInfoFile(int panel, int control, Ev event, void* callbackData, int eventData1,
                            int eventData2);
