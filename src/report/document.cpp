/*
 * Keeps reports in memory under int handles, as lists of lines, swatch lines, images and page
 * breaks, each line carrying the font that was current when it was added. Printing lays the items
 * out down the pages and paints them, either into a PDF, when the printer name starts with "PDF:",
 * or through the callback set by SetSystemPrinter. Layout is recomputed on each paint from the
 * device's printable area and resolution. ReportNew needs a running QGuiApplication, which
 * InitReportRunTime can create with an offscreen platform.
 */
#include "report/document.h"
#include "report/paint.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLocale>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryFile>
#include <QTime>

#include <cstdio>
#include <map>
#include <vector>

namespace {

const QString PdfPrefix = "PDF:";
constexpr double MarginMm = 15;
constexpr int PageTextPointSize = 8;

// A swatch line is indented even when it has no colour, so coloured and uncoloured table lines
// stay aligned.
struct Item {
    QString text; // a line; empty with a null image: an empty line
    QFont font;
    QImage image;
    QColor swatch{}; // valid: a square of this colour before the text
    bool indented = false;
    bool pageBreak = false;
};

// pageTexts are the left, centre and right running texts; font is the one applied to items
// appended from now on.
struct Report {
    QString pageTexts[3];
    QFont font{"Arial", 10};
    std::vector<Item> items;
};

// Stays null until SetSystemPrinter; non-PDF printing then returns -1.
SystemPrinter TheSystemPrinter = nullptr;

std::map<int, Report>& Reports() {
    static std::map<int, Report> reports;
    return reports;
}

// Gives null for handles never issued or already discarded, and the public calls then do nothing
// or fail.
Report* Find(int report) {
    auto it = Reports().find(report);
    return it == Reports().end() ? nullptr : &it->second;
}

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

// An item placed on a page: its page and its rectangle in device pixels.
struct Placed {
    const Item* item;
    int page;
    QRectF rect;
};

struct Layout {
    std::vector<Placed> placed;
    int pages = 1;
    double bodyTop = 0;
};

// The text of a swatch line starts after the square and a gap as wide.
double SwatchIndent(QPainter& painter, const Item& item) {
    painter.setFont(item.font);
    return item.indented ? 2.0 * painter.fontMetrics().height() : 0.0;
}

// An empty line is measured as a single space, so it takes one line of height instead of zero; 1e6
// leaves the height effectively unlimited.
double TextHeight(QPainter& painter, const Item& item, double width) {
    width -= SwatchIndent(painter, item);
    QString text = item.text.isEmpty() ? QString(" ") : item.text;
    return painter.boundingRect(QRectF(0, 0, width, 1e6), Qt::TextWordWrap, text).height();
}

// Scales up or down to fit the page width and body height while keeping the image's aspect ratio.
QSizeF ImageSize(const QImage& image, double width, double height) {
    QSizeF size = image.size();
    size.scale(QSizeF(width, height), Qt::KeepAspectRatio);
    return size;
}

// Flows the items down the pages below the running texts.
Layout LayOut(QPainter& painter, const Report& r, const QRectF& page) {
    Layout layout;
    painter.setFont(QFont("Arial", PageTextPointSize));
    layout.bodyTop = page.top() + painter.fontMetrics().height() * 2.0;
    double y = layout.bodyTop, bodyHeight = page.bottom() - layout.bodyTop;
    for (const Item& item : r.items) {
        if (item.pageBreak) {
            if (y > layout.bodyTop) {
                ++layout.pages;
                y = layout.bodyTop;
            }
            continue;
        }
        QSizeF size = item.image.isNull()
                          ? QSizeF(page.width(), TextHeight(painter, item, page.width()))
                          : ImageSize(item.image, page.width(), bodyHeight);
        if (y + size.height() > page.bottom() && y > layout.bodyTop) {
            ++layout.pages;
            y = layout.bodyTop;
        }
        // Placed keeps a pointer into r.items, so the layout is only used while those items are
        // unchanged.
        layout.placed.push_back({&item, layout.pages, QRectF(QPointF(page.left(), y), size)});
        y += size.height();
    }
    return layout;
}

// Date and time are those at paint time, in the locale's short form; pages count from 1.
QString Expand(QString text, int page, int pages) {
    text.replace("<shortdate>", QLocale().toString(QDate::currentDate(), QLocale::ShortFormat));
    text.replace("<time>", QLocale().toString(QTime::currentTime(), QLocale::ShortFormat));
    text.replace("<pagenofm>", QString("Page %1 of %2").arg(page).arg(pages));
    return text;
}

void PaintPageTexts(QPainter& painter, const Report& r, const QRectF& page, int number, int pages) {
    painter.setFont(QFont("Arial", PageTextPointSize));
    // All three texts are drawn in the same page rectangle, told apart only by their alignment.
    const Qt::Alignment align[3] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
    for (int i = 0; i < 3; ++i)
        painter.drawText(page, int(align[i] | Qt::AlignTop), Expand(r.pageTexts[i], number, pages));
}

// Draws a square 0.8 of a line high, centred on the first line, and draws the text to the right of
// the indent.
void PaintText(QPainter& painter, const Placed& p) {
    const Item& item = *p.item;
    double indent = SwatchIndent(painter, item);
    if (item.swatch.isValid()) {
        double side = painter.fontMetrics().height() * 0.8;
        QRectF square(p.rect.left(), p.rect.top() + (painter.fontMetrics().height() - side) / 2,
                      side, side);
        painter.fillRect(square, item.swatch);
        painter.setPen(Qt::black);
        painter.drawRect(square);
    }
    painter.drawText(p.rect.adjusted(indent, 0, 0, 0), Qt::TextWordWrap, item.text);
}

// The printable area is taken in device pixels and moved to the origin, where painting starts. The
// whole report is laid out first so that "Page n of m" knows the page count, and a new page is
// requested before each page after the first.
bool Paint(QPagedPaintDevice& device, int resolution, const Report& r) {
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    QRectF page = device.pageLayout().paintRectPixels(resolution);
    page.moveTo(0, 0);
    Layout layout = LayOut(painter, r, page);
    for (int number = 1; number <= layout.pages; ++number) {
        if (number > 1 && !device.newPage())
            return false;
        PaintPageTexts(painter, r, page, number, layout.pages);
        for (const Placed& p : layout.placed) {
            if (p.page != number)
                continue;
            if (!p.item->image.isNull()) {
                painter.drawImage(p.rect, p.item->image);
            } else {
                PaintText(painter, p);
            }
        }
    }
    return painter.end();
}

void SetUpPage(QPagedPaintDevice& device) {
    device.setPageMargins(QMarginsF(MarginMm, MarginMm, MarginMm, MarginMm),
                          QPageLayout::Millimeter);
}

// The writer is closed before the rename, so the file is complete.
bool PaintPdf(const Report& r, const QString& file) {
    // 1200 dots per inch on A4 with the 15 mm margins from SetUpPage.
    QPdfWriter writer(file);
    writer.setResolution(1200);
    writer.setPageSize(QPageSize(QPageSize::A4));
    SetUpPage(writer);
    return Paint(writer, writer.resolution(), r);
}

// Paints into path plus ".part" and renames only after a full paint, so path never holds a partly
// written PDF; the partial file is removed on failure.
int PrintToPdf(const Report& r, const QString& path) {
    QString partial = path + ".part";
    bool painted = PaintPdf(r, partial);
    if (!painted ||
        std::rename(partial.toLocal8Bit().constData(), path.toLocal8Bit().constData()) != 0) {
        QFile::remove(partial);
        return -1;
    }
    return 0;
}

} // namespace

// Handles count up from 1 and are not reused within a run.
int ReportNew() {
    // Pages are painted with the GUI's fonts and images.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return -1;
    static int next = 1;
    int handle = next++;
    Reports()[handle] = Report{};
    return handle;
}

void ReportSetPageTexts(int report, const std::string& left, const std::string& centre,
                        const std::string& right) {
    if (Report* r = Find(report)) {
        r->pageTexts[0] = Q(left);
        r->pageTexts[1] = Q(centre);
        r->pageTexts[2] = Q(right);
    }
}

void ReportSetTextAttribute(int report, const std::string& font, int pointSize, bool bold,
                            bool italic) {
    if (Report* r = Find(report)) {
        r->font = QFont(Q(font), pointSize);
        r->font.setBold(bold);
        r->font.setItalic(italic);
    }
}

// The line takes the report's current font and no image.
void ReportAppendLine(int report, const std::string& text) {
    if (Report* r = Find(report))
        r->items.push_back({Q(text), r->font, {}});
}

void ReportNewLine(int report) {
    ReportAppendLine(report, "");
}

void ReportNewPage(int report) {
    if (Report* r = Find(report))
        r->items.push_back({.pageBreak = true});
}

// Only the low 24 bits are used, read as 0xRRGGBB; ReportNoSwatch gives an invalid colour, so no
// square is drawn but the line is still indented.
void ReportAppendSwatchLine(int report, uint32_t color, const std::string& text) {
    if (Report* r = Find(report))
        r->items.push_back({Q(text),
                            r->font,
                            {},
                            color == ReportNoSwatch ? QColor() : QColor(QRgb(color & 0xFFFFFF)),
                            true});
}

// The name argument is unused; -1 comes back for an unknown handle or for a file that cannot be
// loaded as an image.
int ReportAppendImageFile(int report, const std::string& path, const std::string& /*name*/) {
    Report* r = Find(report);
    QImage image(Q(path));
    if (!r || image.isNull())
        return -1;
    r->items.push_back({{}, r->font, image});
    return 0;
}

// For example, "PDF:/tmp/r.pdf" writes the PDF to /tmp/r.pdf; any other name goes unchanged, with
// the handle, to the system printer callback.
int ReportPrint(int report, const std::string& printerName) {
    Report* r = Find(report);
    if (!r)
        return -1;
    QString name = Q(printerName);
    if (name.startsWith(PdfPrefix))
        return PrintToPdf(*r, name.mid(PdfPrefix.size()));
    return TheSystemPrinter ? TheSystemPrinter(report, printerName) : -1;
}

// Applies the report's margins to a device supplied by the caller before painting into it.
bool PaintReport(int report, QPagedPaintDevice& device, int resolution) {
    Report* r = Find(report);
    if (!r)
        return false;
    SetUpPage(device);
    return Paint(device, resolution, *r);
}

void SetSystemPrinter(SystemPrinter printer) {
    TheSystemPrinter = printer;
}

void ReportDiscard(int report) {
    Reports().erase(report);
}

// Builds the name that ReportPrint sends to the PDF path.
std::string PdfPrinterName(const std::string& path) {
    return (PdfPrefix + Q(path)).toStdString();
}

// The file is created and kept after the QTemporaryFile object is gone, so the unique name stays
// reserved; an empty string is returned when it cannot be created.
std::string TemporaryFileName(const std::string& suffix) {
    QTemporaryFile file(QDir::tempPath() + "/kandelo4-XXXXXX" + Q(suffix));
    file.setAutoRemove(false);
    if (!file.open())
        return {};
    return file.fileName().toStdString();
}

void RemoveFile(const std::string& path) {
    QFile::remove(Q(path));
}

// If any application object already exists, none is made, and ReportNew still refuses unless it is
// a QGuiApplication. The offscreen platform is chosen only when the environment names none, so
// reports can be painted without a display. argc and argv are kept in statics because the
// application refers to them for its whole life, and the object is never deleted.
int InitReportRunTime(int argc, char** argv) {
    if (QCoreApplication::instance())
        return 0;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int savedArgc = argc;
    static char** savedArgv = argv;
    new QGuiApplication(savedArgc, savedArgv);
    return 0;
}
