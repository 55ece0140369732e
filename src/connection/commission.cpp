/*
 * Builds the commissioning report behind the REPORT... button. A commit hands control to
 * WriteCommissioningReport, which asks for a comment and a printer, then reads the sensor data
 * over the tool's link while progress lines go to the status box, and finally prints the report.
 * The outcome goes to the status box. So does the RamHoldsEepromText notice when a failed read
 * sets ramHoldsEeprom.
 */
#include "connection/commission.h"
#include "app/files.h"
#include "app/panels.h"
#include "app/status.h"
#include "link/com232.h"
#include "platform/popup.h"
#include "platform/report.h"
#include "report/commissioning.h"
#include "ui/ids.h"

namespace {

constexpr int CommentLimit = 1023;
const char* const PdfPrefix = "PDF:";

void Report(const std::string& text) {
    ReportStatus(text);
}

std::string Destination(const std::string& printerName) {
    // rfind at position 0 tests for the prefix only: "PDF:report.pdf" yields "report.pdf", while
    // "Lab" yields "PRINTER Lab".
    if (printerName.rfind(PdfPrefix, 0) == 0)
        return printerName.substr(std::string(PdfPrefix).size());
    return "PRINTER " + printerName;
}

} // namespace

// Nothing is read before both questions are answered, so a cancel leaves the
// sensor alone and writes nothing.
void WriteCommissioningReport() {
    CommissioningData data;
    if (PromptPopup("REPORT", "Comment for the commissioning report:", &data.comment,
                    CommentLimit) < 0)
        return;
    std::string printer;
    // A dialog result other than 1, or an empty printer name, counts as cancelled.
    if (PrintDialogPopup(&printer) != 1 || printer.empty())
        return;
    data.panelId = ToolSettings().PanelId;
    bool ramHoldsEeprom = false;
    // Each read waits in the event loop, which draws the box meanwhile.
    auto progress = [](const std::string& step) { Report("REPORT: " + step + "\n"); };
    if (ReadCommissioningData(ToolLink(), progress, &data, &ramHoldsEeprom) != 1) {
        if (ramHoldsEeprom)
            Report(std::string(RamHoldsEepromText) + "\n\n");
        return;
    }
    if (PrintCommissioningReport(data, printer) == 0)
        Report("REPORT HAS BEEN WRITTEN TO:\n" + Destination(printer) + "\n\n");
    else
        Report("ATTENTION!   REPORT COULD NOT BE WRITTEN TO:\n" + Destination(printer) + "\n\n");
}

int CBF_ButtonReport(int, int, Ev event, void*, int, int) {
    if (Help(event, "Commissioning report of the connected sensor: identity, connection, both "
                    "parameter sets, teach table, calibration and table attributes, as a PDF "
                    "file or on a printer.") ||
        event != Ev::Commit)
        return 0;
    WriteCommissioningReport();
    return 0;
}
