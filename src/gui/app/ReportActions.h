#pragma once

// The window's side of the configuration report: File > Print, Print Preview and
// Export Report (PDF). The report itself is the core's (report/ConfigReport), laid out
// by print/ReportPaper as the command-line tool lays it out; the main frame only hands
// over its menu items and its printer.

#include <QObject>
#include <QString>
#include <functional>
#include <string>

#include "core/report/ConfigReport.h"

class QAction;
class QMenu;
class QPrinter;

namespace brennic {
class CArdvelSetupDoc;
}

namespace brennic::gui {

class CMainFrame;
class MessagePresenter;

class ReportActions : public QObject {
    Q_OBJECT
public:
    ReportActions(CMainFrame& frame, CArdvelSetupDoc& doc, MessagePresenter& messages,
                  std::function<QPrinter&()> printer);

    // Gives Print and Print Preview their work and puts Export Report after the preview.
    void AddFileItems(QMenu* fileMenu, QAction* print, QAction* preview);

    // The report of the configuration being edited, the shown page's edits included.
    ConfigReport Report();
    // Writes the PDF on the printer's paper; false (with a message box) when it fails.
    bool ExportPdf(const QString& path);
    // Tests answer the save dialog themselves.
    void SetPathChooser(std::function<QString()> chooser) { m_choosePath = std::move(chooser); }

    void Print();
    void Preview();
    void ExportReport();

private:
    QString AskForPath();

    CMainFrame& m_frame;
    CArdvelSetupDoc& m_doc;
    MessagePresenter& m_messages;
    std::function<QPrinter&()> m_printer;
    std::function<QString()> m_choosePath;
};

}  // namespace brennic::gui
