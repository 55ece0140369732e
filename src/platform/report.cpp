/*
 * Prints a report on a named system printer at high resolution, and registers that routine with
 * the report kit as its printer.
 */
#include "platform/report.h"
#include "report/paint.h"

#include <QPrinter>
#include <QPrinterInfo>

namespace {

int PrintOnPrinter(int report, const std::string& printerName) {
    QPrinterInfo info = QPrinterInfo::printerInfo(QString::fromStdString(printerName));
    // An unknown printer name gives null info, so -1 returns before any printer is built.
    if (info.isNull())
        return -1;
    QPrinter printer(info, QPrinter::HighResolution);
    return PaintReport(report, printer, printer.resolution()) ? 0 : -1;
}

} // namespace

void InstallSystemPrinter() {
    SetSystemPrinter(PrintOnPrinter);
}
