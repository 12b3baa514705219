/*
 * Connects the report commands of the File menu to printing, preview and PDF export. Each command
 * first builds a report from a fresh copy of the configuration, so unsaved edits are included, and
 * then passes it to the shared painting or PDF code. The printer comes from a function supplied by
 * the owner, and its page size also decides the paper of the PDF. Export asks for a path first and
 * does nothing without one.
 */
#include "gui/app/ReportActions.h"

#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <ctime>

#include "core/report/ConfigReport.h"
#include "gui/app/MainFrame.h"
#include "gui/shared/CoreTexts.h"
#include "gui/shared/MessagePresenter.h"
#include "print/ReportPaper.h"

namespace brennic::gui {

// The frame is the QObject parent and deletes this object, so the reference to it stays valid for
// as long as the actions can be triggered.
ReportActions::ReportActions(CMainFrame& frame, CArdvelSetupDoc& doc, MessagePresenter& messages,
                             std::function<QPrinter&()> printer)
    : QObject(&frame), m_frame(frame), m_doc(doc), m_messages(messages), m_printer(std::move(printer)) {}

void ReportActions::AddFileItems(QMenu* fileMenu, QAction* print, QAction* preview) {
    print->setStatusTip(tr("Print a report of the configuration"));
    print->setShortcut(QKeySequence::Print);
    connect(print, &QAction::triggered, this, &ReportActions::Print);
    preview->setStatusTip(tr("Show the report as it will be printed"));
    connect(preview, &QAction::triggered, this, &ReportActions::Preview);

    auto* exportAction = new QAction(tr("&Export Report…"), this);
    exportAction->setObjectName(QStringLiteral("ID_FILE_EXPORT_REPORT"));
    exportAction->setStatusTip(tr("Save a report of the configuration as a PDF file"));
    connect(exportAction, &QAction::triggered, this, &ReportActions::ExportReport);
    const QList<QAction*> items = fileMenu->actions();
    const qsizetype at = items.indexOf(preview);
    // insertAction places the item before the given one, so the action after the preview is
    // passed: with the preview at index 5 of 9, that is items[6]. If the preview is last or not in
    // the menu, null makes it append.
    fileMenu->insertAction(at >= 0 && at + 1 < items.size() ? items[at + 1] : nullptr, exportAction);
}

// Path, time and user name are collected at each call, so two reports made one after the other can
// carry different times.
ConfigReport ReportActions::Report() {
    const std::unique_ptr<ConfigurationStore> shown = m_doc.CopyAsShown();
    const QString path = m_frame.CurrentPath();
    ReportFacts facts{path.toStdString(), ReportTimeText(std::time(nullptr)), ReportUserName()};
    return MakeConfigReport(*shown, facts);
}

// The report is built before the dialog opens and painted only if the dialog is accepted.
void ReportActions::Print() {
    const ConfigReport report = Report();
    QPrinter& printer = m_printer();
    QPrintDialog dialog(&printer, &m_frame);
    if (dialog.exec() != QDialog::Accepted) return;
    print::PaintReport(report, printer);
}

void ReportActions::Preview() {
    const ConfigReport report = Report();
    QPrintPreviewDialog dialog(&m_printer(), &m_frame);
    dialog.setWindowTitle(tr("Print Preview"));
    // The preview can ask for painting several times, for instance after a change of page layout.
    // Each time the same report is used; capturing it by reference works because it is declared
    // before the dialog and outlives it.
    connect(&dialog, &QPrintPreviewDialog::paintRequested, this,
            [&report](QPrinter* printer) { print::PaintReport(report, *printer); });
    dialog.exec();
}

bool ReportActions::ExportPdf(const QString& path) {
    const ConfigReport report = Report();
    QPageSize::PageSizeId paper = m_printer().pageLayout().pageSize().id();
    // A paper a PDF reader would not know goes out as A4.
    if (paper == QPageSize::Custom) paper = QPageSize::A4;
    // An empty text means the file was written; any other text is the reason shown in the message
    // box.
    const std::string error = print::WriteReportPdf(path.toStdString(), report, paper);
    if (error.empty()) return true;
    m_messages.ShowModal(CoreText(kErrorCaption), tr("The report was not saved.\n%1").arg(CoreText(error)),
                         BoxIcon::Error);
    return false;
}

// An empty result means the user cancelled. A chooser set through SetPathChooser replaces the
// dialog entirely.
QString ReportActions::AskForPath() {
    if (m_choosePath) return m_choosePath();
    QString dir;
    QString name = QStringLiteral("report.pdf");
    const QString current = m_frame.CurrentPath();
    if (!current.isEmpty()) {
        const QFileInfo info(current);
        dir = info.absolutePath();
        // Only the last suffix is cut off: "site.v2.cfg" suggests "site.v2-report.pdf", in the
        // folder of the current file.
        name = info.completeBaseName() + QStringLiteral("-report.pdf");
    }
    QFileDialog dialog(&m_frame, tr("Export Report"), dir, tr("PDF files (*.pdf)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // Added when the typed name has no suffix: "june" becomes "june.pdf".
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    dialog.selectFile(name);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().constFirst();
}

// The result of ExportPdf needs no check here, as it has already told the user about a failure.
void ReportActions::ExportReport() {
    const QString path = AskForPath();
    if (!path.isEmpty()) ExportPdf(path);
}

}  // namespace brennic::gui
