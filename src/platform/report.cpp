#include "platform/report.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLocale>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryFile>
#include <QTime>

#include <cstdio>
#include <map>
#include <vector>

namespace {

const QString PdfPrefix = "PDF:";
constexpr double MarginMm = 15;
constexpr int PageTextPointSize = 8;

struct Item {
    QString text; // a line; empty with a null image: an empty line
    QFont font;
    QImage image;
};

struct Report {
    QString pageTexts[3];
    QFont font{"Arial", 10};
    std::vector<Item> items;
};

std::map<int, Report>& Reports() {
    static std::map<int, Report> reports;
    return reports;
}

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

double TextHeight(QPainter& painter, const Item& item, double width) {
    painter.setFont(item.font);
    QString text = item.text.isEmpty() ? QString(" ") : item.text;
    return painter.boundingRect(QRectF(0, 0, width, 1e6), Qt::TextWordWrap, text).height();
}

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
        QSizeF size = item.image.isNull()
                          ? QSizeF(page.width(), TextHeight(painter, item, page.width()))
                          : ImageSize(item.image, page.width(), bodyHeight);
        if (y + size.height() > page.bottom() && y > layout.bodyTop) {
            ++layout.pages;
            y = layout.bodyTop;
        }
        layout.placed.push_back({&item, layout.pages, QRectF(QPointF(page.left(), y), size)});
        y += size.height();
    }
    return layout;
}

QString Expand(QString text, int page, int pages) {
    text.replace("<shortdate>", QLocale().toString(QDate::currentDate(), QLocale::ShortFormat));
    text.replace("<time>", QLocale().toString(QTime::currentTime(), QLocale::ShortFormat));
    text.replace("<pagenofm>", QString("Page %1 of %2").arg(page).arg(pages));
    return text;
}

void PaintPageTexts(QPainter& painter, const Report& r, const QRectF& page, int number, int pages) {
    painter.setFont(QFont("Arial", PageTextPointSize));
    const Qt::Alignment align[3] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
    for (int i = 0; i < 3; ++i)
        painter.drawText(page, int(align[i] | Qt::AlignTop), Expand(r.pageTexts[i], number, pages));
}

bool Paint(QPrinter& printer, const Report& r) {
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    QRectF page = printer.pageLayout().paintRectPixels(printer.resolution());
    page.moveTo(0, 0);
    Layout layout = LayOut(painter, r, page);
    for (int number = 1; number <= layout.pages; ++number) {
        if (number > 1 && !printer.newPage())
            return false;
        PaintPageTexts(painter, r, page, number, layout.pages);
        for (const Placed& p : layout.placed) {
            if (p.page != number)
                continue;
            if (!p.item->image.isNull()) {
                painter.drawImage(p.rect, p.item->image);
            } else {
                painter.setFont(p.item->font);
                painter.drawText(p.rect, Qt::TextWordWrap, p.item->text);
            }
        }
    }
    return painter.end();
}

void SetUpPage(QPrinter& printer) {
    printer.setPageMargins(QMarginsF(MarginMm, MarginMm, MarginMm, MarginMm),
                           QPageLayout::Millimeter);
}

int PrintToPdf(const Report& r, const QString& path) {
    QString partial = path + ".part";
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(partial);
    SetUpPage(printer);
    bool painted = Paint(printer, r);
    if (!painted ||
        std::rename(partial.toLocal8Bit().constData(), path.toLocal8Bit().constData()) != 0) {
        QFile::remove(partial);
        return -1;
    }
    return 0;
}

int PrintOnPrinter(const Report& r, const QString& name) {
    QPrinterInfo info = QPrinterInfo::printerInfo(name);
    if (info.isNull())
        return -1;
    QPrinter printer(info, QPrinter::HighResolution);
    SetUpPage(printer);
    return Paint(printer, r) ? 0 : -1;
}

} // namespace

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

void ReportAppendLine(int report, const std::string& text) {
    if (Report* r = Find(report))
        r->items.push_back({Q(text), r->font, {}});
}

void ReportNewLine(int report) {
    ReportAppendLine(report, "");
}

int ReportAppendImageFile(int report, const std::string& path, const std::string& /*name*/) {
    Report* r = Find(report);
    QImage image(Q(path));
    if (!r || image.isNull())
        return -1;
    r->items.push_back({{}, r->font, image});
    return 0;
}

int ReportPrint(int report, const std::string& printerName) {
    Report* r = Find(report);
    if (!r)
        return -1;
    QString name = Q(printerName);
    if (name.startsWith(PdfPrefix))
        return PrintToPdf(*r, name.mid(PdfPrefix.size()));
    return PrintOnPrinter(*r, name);
}

void ReportDiscard(int report) {
    Reports().erase(report);
}

std::string PdfPrinterName(const std::string& path) {
    return (PdfPrefix + Q(path)).toStdString();
}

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
