// Report printing: lines of text, colour swatches and images laid out on pages
// under three running page texts, written as a PDF file or printed on a
// printer chosen by name. The page texts expand "<shortdate>", "<time>" and
// "<pagenofm>" on every page. Needs a QGuiApplication (InitReportRunTime).
//
// Printer names are those the print dialog gives: a system printer by its
// own name, the PDF file printer as "PDF:" followed by the file it writes.
#pragma once
#include <cstdint>
#include <string>

// A new empty report; its handle is positive, negative on failure.
int ReportNew();
// The running texts of every page, placed left, centre and right at the top.
void ReportSetPageTexts(int report, const std::string& left, const std::string& centre,
                        const std::string& right);
// Applies to the text appended afterwards.
void ReportSetTextAttribute(int report, const std::string& font, int pointSize, bool bold,
                            bool italic);
// Appends the text as one line; line breaks inside it start new lines.
void ReportAppendLine(int report, const std::string& text);
void ReportNewLine(int report);
// What follows starts on a new page (nothing when the page is still empty).
void ReportNewPage(int report);
// A line that starts with a square of the colour 0xRRGGBB; ReportNoSwatch
// keeps the room of the square empty, for a heading above such lines.
constexpr uint32_t ReportNoSwatch = 0xFF000000;
void ReportAppendSwatchLine(int report, uint32_t color, const std::string& text);
// Reads the image at once, so the file may go afterwards; 0, negative when unreadable.
int ReportAppendImageFile(int report, const std::string& path, const std::string& name);
// 0 when every page reached the printer; negative otherwise. A PDF file is
// written beside its place and renamed into it only when complete. A system
// printer needs the printer support of the widget layer (SetSystemPrinter).
int ReportPrint(int report, const std::string& printerName);
void ReportDiscard(int report);

using SystemPrinter = int (*)(int report, const std::string& printerName);
void SetSystemPrinter(SystemPrinter printer);

std::string PdfPrinterName(const std::string& path);

// A new unique file name in the system's temporary folder, ending in suffix;
// the caller removes the file.
std::string TemporaryFileName(const std::string& suffix);
void RemoveFile(const std::string& path);

// A program without windows that prints reports: a QGuiApplication on the
// offscreen platform unless QT_QPA_PLATFORM names another. 0, also when an
// application exists already.
int InitReportRunTime(int argc, char** argv);
