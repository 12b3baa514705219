#include "print/ReportPaper.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QGuiApplication>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextOption>
#include <QTextTable>
#include <algorithm>
#include <cstdio>
#include <limits>

#include "core/util/Files.h"

namespace brennic::print {

namespace {

// Around the report when the device has no margins of its own (a PDF, a printer set to
// none).
constexpr qreal kMarginMm = 15.0;
// Passes over the layout that each move one cut row to a new sheet; a report has a few.
constexpr int kMaxLayoutPasses = 64;

// The report's tables (every table after the header) in the order they stand.
std::vector<QTextTable*> ReportTables(QTextDocument& document) {
    std::vector<QTextTable*> tables;
    for (QTextFrame* frame : document.rootFrame()->childFrames())
        if (auto* table = qobject_cast<QTextTable*>(frame)) tables.push_back(table);
    if (!tables.empty()) tables.erase(tables.begin());
    return tables;
}

// The first row that a page break cuts, counted as ReportHtml counts rows; nothing when
// no row is cut (or only rows taller than a sheet, which cannot be helped).
std::optional<size_t> FirstCutRow(QTextDocument& document, qreal pageHeight) {
    QAbstractTextDocumentLayout* layout = document.documentLayout();
    size_t row = 0;
    for (QTextTable* table : ReportTables(document)) {
        for (int r = table->format().headerRowCount(); r < table->rows(); ++r, ++row) {
            qreal top = std::numeric_limits<qreal>::max();
            qreal bottom = std::numeric_limits<qreal>::lowest();
            for (int c = 0; c < table->columns(); ++c) {
                const QTextTableCell cell = table->cellAt(r, c);
                top = std::min(top, layout->blockBoundingRect(cell.firstCursorPosition().block()).top());
                bottom =
                    std::max(bottom, layout->blockBoundingRect(cell.lastCursorPosition().block()).bottom());
            }
            const bool cut =
                static_cast<int>(top / pageHeight) != static_cast<int>((bottom - 1) / pageHeight);
            if (cut && bottom - top < pageHeight * 0.9) return row;
        }
    }
    return std::nullopt;
}

void LayOut(QTextDocument& document, const ConfigReport& report, const std::set<size_t>& newSheetBefore) {
    document.setHtml(QString::fromStdString(ReportHtml(report, newSheetBefore)));
}

}  // namespace

std::optional<QPageSize::PageSizeId> PaperByName(const std::string& name) {
    const QString lower = QString::fromStdString(name).toLower();
    if (lower == QLatin1String("a4")) return QPageSize::A4;
    if (lower == QLatin1String("letter")) return QPageSize::Letter;
    return std::nullopt;
}

void PaintReport(const ConfigReport& report, QPagedPaintDevice& device) {
    if (device.pageLayout().margins(QPageLayout::Millimeter).isNull())
        device.setPageMargins(QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm), QPageLayout::Millimeter);
    const QRectF body = device.pageLayout().paintRectPixels(device.logicalDpiX());

    QFont footerFont(QStringLiteral("sans-serif"));
    footerFont.setStyleHint(QFont::SansSerif);
    footerFont.setPointSizeF(7.5);
    const QFontMetricsF footerMetrics(footerFont, &device);
    const qreal footerHeight = footerMetrics.height() * 2;
    const qreal pageHeight = body.height() - footerHeight;

    QTextDocument document;
    // A long word (an address, a driver name) wraps inside its cell instead of pushing the
    // table past the sheet's edge.
    QTextOption option = document.defaultTextOption();
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    document.setDefaultTextOption(option);
    // Without ligatures: a word copied out of the PDF, or searched for in it, reads as
    // typed ("fi", not one glyph for both).
    QFont font = document.defaultFont();
    font.setStyleStrategy(QFont::PreferNoShaping);
    document.setDefaultFont(font);
    // Laid out in the device's own units, so fonts have their sizes on paper.
    document.documentLayout()->setPaintDevice(&device);
    document.setDocumentMargin(0);
    document.setPageSize(QSizeF(body.width(), pageHeight));

    // The layout breaks a table row between its lines of text; a row it cuts so starts
    // the next sheet instead, one at a time from the top, as each moves the rest.
    std::set<size_t> newSheetBefore;
    LayOut(document, report, newSheetBefore);
    for (int pass = 0; pass < kMaxLayoutPasses; ++pass) {
        const std::optional<size_t> cut = FirstCutRow(document, pageHeight);
        if (!cut || !newSheetBefore.insert(*cut).second) break;
        LayOut(document, report, newSheetBefore);
    }

    QPainter painter(&device);
    const QString title = QString::fromStdString(report.title);
    const int pages = document.pageCount();
    for (int page = 0; page < pages; ++page) {
        if (page > 0) device.newPage();
        const QRectF sheet(0, page * pageHeight, body.width(), pageHeight);
        // A line that starts right at the break belongs to the next sheet only: its text
        // must not sit, clipped away but still there to copy, on this one.
        const QRectF clip = sheet.adjusted(0, 0.5, 0, -0.5);
        painter.save();
        painter.translate(0, -sheet.top());
        painter.setClipRect(clip);
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = clip;
        context.palette.setColor(QPalette::Text, Qt::black);
        document.documentLayout()->draw(&painter, context);
        painter.restore();

        painter.setFont(footerFont);
        painter.setPen(QColor(0x50, 0x50, 0x50));
        const QRectF foot(0, pageHeight + footerMetrics.height() * 0.6, body.width(), footerMetrics.height());
        painter.drawText(foot, Qt::AlignLeft | Qt::AlignVCenter, title);
        painter.drawText(foot, Qt::AlignRight | Qt::AlignVCenter,
                         QStringLiteral("Page %1 of %2").arg(page + 1).arg(pages));
    }
}

QByteArray ReportPdf(const ConfigReport& report, QPageSize::PageSizeId paper) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(paper));
        writer.setResolution(300);
        writer.setTitle(QString::fromStdString(report.title));
        writer.setCreator(QStringLiteral("BrennicSetup"));
        PaintReport(report, writer);
    }
    buffer.close();
    return bytes;
}

std::string WriteReportPdf(const std::string& path, const ConfigReport& report, QPageSize::PageSizeId paper) {
    const QByteArray bytes = ReportPdf(report, paper);
    if (bytes.isEmpty()) return "cannot make the report for " + path;
    // The report shows no secret, so the file is as readable as the umask says.
    return WriteFileAtomically(path, bytes.toStdString(), FileSecrets::None);
}

void EnsureGuiApplication() {
    if (QCoreApplication::instance()) return;
    // The text layout needs fonts, which come with a GUI application; it draws nowhere,
    // so no display is needed.
    static int argc = 3;
    static char program[] = "brennicsetup-cli";
    static char platformOption[] = "-platform";
    static char platform[] = "offscreen";
    static char* argv[] = {program, platformOption, platform, nullptr};
    // Standard error is the tool's own: Qt's notes on its setting up (no runtime folder,
    // say) stay out of it.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtCriticalMsg || type == QtFatalMsg) std::fprintf(stderr, "%s\n", qPrintable(text));
    });
    static QGuiApplication* app = new QGuiApplication(argc, argv);
    (void)app;
}

}  // namespace brennic::print
