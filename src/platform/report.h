// Report printing: lines of text and images laid out on pages under three
// running page texts, printed on a printer chosen by name. The page texts
// expand "<shortdate>", "<time>" and "<pagenofm>" on every page.
//
// Printer names are those the print dialog gives: a system printer by its
// own name, the PDF file printer as "PDF:" followed by the file it writes.
#pragma once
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
// Reads the image at once, so the file may go afterwards; 0, negative when unreadable.
int ReportAppendImageFile(int report, const std::string& path, const std::string& name);
// 0 when every page reached the printer; negative otherwise. A PDF file is
// written beside its place and renamed into it only when complete.
int ReportPrint(int report, const std::string& printerName);
void ReportDiscard(int report);

std::string PdfPrinterName(const std::string& path);

// A new unique file name in the system's temporary folder, ending in suffix;
// the caller removes the file.
std::string TemporaryFileName(const std::string& suffix);
void RemoveFile(const std::string& path);
