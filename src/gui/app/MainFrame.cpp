/*
 * Builds the window around the page stack, keeps the status text in step with transfers, and
 * remembers the window's layout between runs. A transfer sets a note and a flag; when an operation
 * ends and the document has no transfer running, the flag lets "Ready" come back. The printer and
 * the service console are made at first use and then kept.
 */
#include "gui/app/MainFrame.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QSettings>
#include <QStackedWidget>
#include <QStatusBar>

#include "gui/app/AboutDialog.h"
#include "gui/app/BackupActions.h"
#include "gui/console/ServiceConsole.h"
#include "gui/pages/FormLabel.h"
#include "gui/pages/Logo.h"
#include "gui/pages/PageNumbers.h"
#include "gui/shared/MessagePresenter.h"

namespace brennic::gui {

// The order matters. CreateToolBar reads the Advanced Pages action that CreateMenus makes, and
// RestoreWindowState can only place a tool bar that already exists. The fixed size is what a first
// run gets, as restoring an empty geometry changes nothing.
CMainFrame::CMainFrame(CArdvelSetupDoc& doc, MessagePresenter& messages, QWidget* parent)
    : QMainWindow(parent), m_doc(doc), m_messages(messages), m_pageContext{doc, *this, messages} {
    setWindowIcon(AppIcon());
    m_stack = new QStackedWidget(this);
    setCentralWidget(m_stack);
    CreateMenus();
    CreateToolBar();
    CreateStatusBar();
    resize(1024, 600);
    RestoreWindowState();
    UpdateTitle();
}

// Defined here because the unique_ptr needs the whole QPrinter type to delete it, and the header
// only declares it.
CMainFrame::~CMainFrame() = default;

void CMainFrame::CreateStatusBar() {
    m_statusText = new FormLabel(tr("Ready"), this);
    m_statusText->setObjectName(QStringLiteral("StatusText"));
    statusBar()->addWidget(m_statusText, 1);
    // The lock-key states are not something a portable toolkit can read on every Linux
    // desktop; the panes keep their place and captions, shown dimmed.
    for (const char* key : {"CAP", "NUM", "SCRL"}) {
        auto* pane = new FormLabel(QString::fromLatin1(key), this);
        pane->setObjectName(QStringLiteral("Indicator%1").arg(QString::fromLatin1(key)));
        pane->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        pane->setAlignment(Qt::AlignCenter);
        // All panes are measured against "SCRL", so the shorter captions get the same minimum
        // width.
        pane->setMinimumWidth(pane->fontMetrics().horizontalAdvance(QStringLiteral("SCRL")) + 12);
        pane->setEnabled(false);
        statusBar()->addPermanentWidget(pane);
    }
}

QString CMainFrame::StatusText() const {
    return m_statusText->text();
}

// Each case matches one single bit; any other value leaves the text and the flag as they were.
void CMainFrame::TransferStarted(uint32_t bit) {
    QString note;
    switch (bit) {
        case kRetrieveBit:
            note = tr("Retrieving the configuration from the logger...");
            break;
        case kSendBit:
            note = tr("Sending the configuration to the logger...");
            break;
        case kSetDefaultBit:
            note = tr("Resetting the logger to its default configuration...");
            break;
        default:
            return;
    }
    NoteTransfer(note);
}

void CMainFrame::NoteTransfer(const QString& note) {
    m_statusText->setText(note);
    m_transferNoted = true;
}

void CMainFrame::OnSendEnded() { m_backupActions->SendEnded(); }

void CMainFrame::OnOperationEnded(uint32_t /*bit*/) {
    // A transfer that ended well may have left the configuration clean.
    UpdateTitle();
    // An end without a note leaves the text alone. If another transfer is still running, the flag
    // stays set and that one's end brings back "Ready".
    if (!m_transferNoted || m_doc.IsTransferRunning()) return;
    m_transferNoted = false;
    m_statusText->setText(tr("Ready"));
}

void CMainFrame::ShowAbout() {
    AboutDialog about(this);
    about.exec();
}

QPrinter& CMainFrame::Printer() {
    if (!m_printer) m_printer = std::make_unique<QPrinter>();
    return *m_printer;
}

void CMainFrame::PrintSetup() {
    QPageSetupDialog dialog(&Printer(), this);
    dialog.exec();
}

void CMainFrame::RestoreWindowState() {
    QSettings settings;
    restoreGeometry(settings.value("MainFrame/Geometry").toByteArray());
    restoreState(settings.value("MainFrame/State").toByteArray());
    // Kept under its own key because saveState() covers tool bars and dock widgets, not the status
    // bar.
    statusBar()->setVisible(settings.value("MainFrame/StatusBar", true).toBool());
}

// Has to run while the window is still shown: isVisible() is false for a child of a hidden window,
// and the status bar would then be stored as hidden.
void CMainFrame::SaveWindowState() {
    QSettings settings;
    settings.setValue("MainFrame/Geometry", saveGeometry());
    settings.setValue("MainFrame/State", saveState());
    settings.setValue("MainFrame/StatusBar", statusBar()->isVisible());
}

CServiceConsole& CMainFrame::ServiceConsole() {
    if (!m_serviceConsole)
        m_serviceConsole = new CServiceConsole(m_doc, this);
    return *m_serviceConsole;
}

void CMainFrame::ShowServiceConsole() {
    CServiceConsole& console = ServiceConsole();
    console.show();
    console.raise();
    console.activateWindow();
}

// Nothing is closed or stored until the question about unsaved changes has let the close go on, so
// Cancel leaves the console open too. The signal comes last, after the layout is stored.
void CMainFrame::closeEvent(QCloseEvent* event) {
    if (!SaveModified()) {
        event->ignore();
        return;
    }
    if (m_serviceConsole) m_serviceConsole->close();
    SaveWindowState();
    event->accept();
    emit closed();
}

}  // namespace brennic::gui
