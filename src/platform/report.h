// The report kit with the system's printers: what the print dialog offers.
#pragma once
#include "report/document.h"

// Lets ReportPrint reach the printers the print dialog names.
void InstallSystemPrinter();
