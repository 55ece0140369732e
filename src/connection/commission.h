// REPORT...: the commissioning report of the connected sensor, as a PDF file
// or on a printer.
#pragma once
#include "platform/ui.h"

// Asks for a comment and the printer, reads the sensor and writes the
// report; progress and the outcome go to the status box.
void WriteCommissioningReport();

int CBF_ButtonReport(int panel, int control, Ev event, void* callbackData, int eventData1,
                     int eventData2);
