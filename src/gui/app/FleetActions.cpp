/*
 * Adds two menu items and opens the dialog behind each, making it at first use and keeping it for
 * later calls. The search dialog hands a picked logger to UseLogger, which changes the document
 * and then refreshes the window. The dialog for several loggers works through three hooks: one
 * takes the document's send bit, one copies the configuration and one gives the bit back. UsePorts
 * reaches only dialogs made after it, so it must be called before their first opening.
 */
#include "gui/app/FleetActions.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "core/backup/Backups.h"
#include "core/document/ArdvelSetupDoc.h"
#include "core/util/Text.h"
#include "gui/app/FindLoggerDialog.h"
#include "gui/app/MainFrame.h"
#include "gui/app/SendToSeveralDialog.h"
#include "gui/pages/PageView.h"

namespace brennic::gui {

FleetActions::FleetActions(CMainFrame& frame, CArdvelSetupDoc& doc)
    : QObject(&frame), m_frame(frame), m_doc(doc) {}

// A run still going is stopped (bounded) with its dialog while this object is still
// whole; the application has freed the document and the frame is going.
FleetActions::~FleetActions() {
    // Set before the deletes: if ending a run calls the end hook, EndSeveral must not touch the
    // document any more.
    m_closing = true;
    // Both dialogs are children of the frame. Deleting them here takes them off its list, so the
    // frame does not delete them again; a null pointer is harmless to delete.
    delete m_several.data();
    delete m_find.data();
}

void FleetActions::AddFileItems(QMenu* fileMenu, QAction* before) {
    auto* several = new QAction(tr("Send to Se&veral Loggers…"), this);
    several->setObjectName(QStringLiteral("ID_FILE_SEND_SEVERAL"));
    several->setStatusTip(tr("Send the configuration to several loggers at the same time"));
    connect(several, &QAction::triggered, this, [this] { SendToSeveral(); });
    fileMenu->insertAction(before, several);
    fileMenu->insertSeparator(before);
}

void FleetActions::AddToolsItems(QMenuBar* bar, QMenu* before) {
    // Found by object name, so a Tools menu already on the bar is used and no second one appears.
    QMenu* tools = bar->findChild<QMenu*>(QStringLiteral("ToolsMenu"));
    if (!tools) {
        tools = new QMenu(tr("&Tools"), bar);
        tools->setObjectName(QStringLiteral("ToolsMenu"));
        // A null action makes insertMenu append, so without `before` the menu goes to the end of
        // the bar.
        bar->insertMenu(before ? before->menuAction() : nullptr, tools);
    }
    auto* find = new QAction(tr("&Find Logger…"), this);
    find->setObjectName(QStringLiteral("ID_TOOLS_FIND_LOGGER"));
    find->setStatusTip(tr("Find the port and speed of the connected loggers"));
    connect(find, &QAction::triggered, this, [this] { FindLogger(); });
    tools->addAction(find);
}

FindLoggerDialog* FleetActions::FindLogger() {
    // The QPointer turns null if the dialog is destroyed elsewhere, and a new one is then made.
    if (!m_find) {
        m_find = new FindLoggerDialog(
            m_doc.PortEnv(), [this](const FoundPort& f) { UseLogger(f); }, &m_frame);
        m_find->SetTimeScale(m_timeScale);
        if (m_ports) m_find->SetPorts(*m_ports);
    }
    m_find->show();
    m_find->raise();
    // Opening the dialog again starts a fresh search, unless one is still going; that one is just
    // brought to the front.
    if (!m_find->Searching()) m_find->StartSearch();
    return m_find;
}

void FleetActions::UseLogger(const FoundPort& found) {
    // The document takes the link first, as the page and the views are refreshed after it.
    m_doc.UseLink(Utf8ToWide(found.port), std::to_wstring(found.baud), found.model);
    if (CPageView* page = m_frame.ActivePage()) page->UpdateData(false);
    m_frame.UpdateAllViews();
}

void FleetActions::UsePorts(std::vector<std::string> ports, double timeScale) {
    m_ports = std::move(ports);
    m_timeScale = timeScale;
}

SendToSeveralDialog* FleetActions::SendToSeveral() {
    if (!m_several) {
        SendToSeveralDialog::Hooks hooks;
        hooks.begin = [this] { return BeginSeveral(); };
        hooks.configuration = [this] { return std::shared_ptr<const ConfigurationStore>(m_doc.CopyAsShown()); };
        hooks.end = [this] { EndSeveral(); };
        m_several = new SendToSeveralDialog(m_doc.PortEnv(), std::move(hooks), &m_frame);
        m_several->SetBackupRoot(DefaultBackupRoot());
        m_several->SetRecordsRoot([this] { return m_doc.RecordsRoot(); });
        m_several->SetTimeScale(m_timeScale);
        if (m_ports) {
            std::vector<SendToSeveralDialog::Port> ports;
            // Ports given by UsePorts have no adapter description and start ticked.
            for (const std::string& p : *m_ports) ports.push_back({p, QString(), true});
            m_several->SetPorts(std::move(ports));
        } else {
            m_several->ListPorts();
        }
    }
    // The speed follows the document at each opening, but not during a run. The lock covers only
    // the reading of the store and is gone before the dialog is shown.
    if (!m_several->Running()) {
        auto lock = m_doc.LockStore();
        m_several->SetSpeed(QString::fromStdWString(m_doc.Store().Pc.PcBaudRate));
    }
    m_several->show();
    m_several->raise();
    return m_several;
}

// The window's document takes the send bit for the whole run, as a send of its own
// would: no transfer, live reading or New starts meanwhile, and the status bar says so.
bool FleetActions::BeginSeveral() {
    // When the bit is already taken nothing has changed: m_severalHoldsLink stays false, so an
    // EndSeveral that follows does not release somebody else's bit.
    if (!m_doc.Slot().TryTake(kSendBit)) return false;
    m_severalHoldsLink = true;
    m_frame.NoteTransfer(tr("Sending the configuration to several loggers..."));
    return true;
}

void FleetActions::EndSeveral() {
    // At the window's end the document is gone already; nobody is left to tell.
    if (m_closing || !m_severalHoldsLink) return;
    // Cleared so that a second call does nothing. The bit is released before the frame is told, so
    // the frame finds it free.
    m_severalHoldsLink = false;
    m_doc.Slot().Release(kSendBit);
    m_frame.OnOperationEnded(kSendBit);
}

}  // namespace brennic::gui
