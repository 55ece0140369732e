// The printout of the scope: title block, sensor identification, comment and
// the image of ScopePanel as the screen shows it.
#include "app/files.h"
#include "app/panels.h"
#include "platform/report.h"
#include "scope/scope.h"
#include "ui/ids.h"

namespace {

// Comments longer than this are cut to this many characters before they go into the report.
constexpr size_t CommentLimit = 1023;

const char* const PrintHelp = "Print settings,scope graph and comment.";

std::string ScopeComment() {
    std::string comment;
    GetCtrlVal(Panels().ScopePage, SCOPE_COMMENT, &comment);
    if (comment.size() > CommentLimit)
        comment.resize(CommentLimit);
    return comment;
}

// Blocks are appended in order: the large title, then the smaller lines. The PANEL ID line appears
// only when an id is set. The COMMENT heading and text appear only when the comment is not empty.
void AppendTitleBlock(int report) {
    ReportSetTextAttribute(report, "Arial", 20, false, false);
    ReportAppendLine(report, "Scope Screen Shot");
    ReportSetTextAttribute(report, "Arial", 10, false, false);
    ReportAppendLine(report, "KANDELO4 QVX Scope V1.1");
    if (!ToolSettings().PanelId.empty())
        ReportAppendLine(report, "PANEL ID: " + ToolSettings().PanelId);
    ReportNewLine(report);
    std::string comment = ScopeComment();
    if (!comment.empty()) {
        ReportAppendLine(report, "COMMENT:");
        ReportAppendLine(report, comment);
        ReportNewLine(report);
    }
}

// The image file is read into the report at once and removed.
void AppendPanelImage(int report) {
    // An empty path means no temporary name was obtained, so nothing is saved or removed. The
    // image is appended only when saving returned 0.
    std::string path = TemporaryFileName(".png");
    if (!path.empty() && SavePanelDisplayToFile(Panels().ScopePanel, path) == 0)
        ReportAppendImageFile(report, path, "Panel");
    if (!path.empty())
        RemoveFile(path);
}

} // namespace

// The name is cleared first, so it stays empty unless the dialog fills it. An empty name makes
// PrintScopeGraph skip printing.
void SelectPrinter(std::string* printerName) {
    printerName->clear();
    PrintDialogPopup(printerName);
}

// The report is discarded on every path after creation, whether it was printed or not. The page
// texts are expanded again on each page.
void PrintScopeGraph() {
    int report = ReportNew();
    if (report < 0) {
        MessagePopup("ERROR", "Could not initialize NI Reports...");
        return;
    }
    ReportSetPageTexts(report, "<shortdate>", "<time>", "<pagenofm>");
    AppendTitleBlock(report);
    AppendPanelImage(report);
    std::string printer;
    SelectPrinter(&printer);
    if (!printer.empty())
        MessagePopup("Info!",
                     ReportPrint(report, printer) == 0 ? "Print successful!" : "Print error ");
    ReportDiscard(report);
}

// A help event is answered with the help text and never prints.
int CBF_ButtonPrintScopeGraph(int, int, Ev event, void*, int, int) {
    if (!Help(event, PrintHelp) && event == Ev::Commit)
        PrintScopeGraph();
    return 0;
}
