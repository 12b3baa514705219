/*
 * Connects the window's menus and settings to backups, logger records and comparisons. The backup
 * and record switches live in QSettings and reach the document as root folders, an empty one
 * meaning off. A comparison works on stores of its own: a copy of the document's, and one filled
 * by a temporary document that reads a file or the logger, so the open configuration stays as it
 * is. ReviewSend runs the logger comparison as the document's hook before a send, and
 * TransferEnded and SendEnded turn the last outcome into status-bar notes.
 */
#include "gui/app/BackupActions.h"

#include <QAction>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QProgressBar>
#include <QSettings>
#include <QStatusBar>
#include <QVBoxLayout>
#include <mutex>
#include <vector>

#include "core/backup/Backups.h"
#include "core/compare/Compare.h"
#include "core/document/ArdvelSetupDoc.h"
#include "core/records/Records.h"
#include "gui/app/CompareDialog.h"
#include "gui/app/MainFrame.h"
#include "gui/app/RecordsWindow.h"
#include "gui/app/RestoreBackupDialog.h"
#include "gui/shared/CoreTexts.h"
#include "gui/shared/MessagePresenter.h"

namespace brennic::gui {

namespace {

const char* const kBackupsKey = "Backups/Automatic";
const char* const kReviewKey = "Backups/ReviewBeforeSend";
const char* const kRecordsKey = "Records/Automatic";
const char* const kRecordsFolderKey = "Records/Folder";

// The host of the document that reads the logger for a comparison: no pages, progress
// and the end of the read queued to the waiting dialog, boxes kept until the read is
// over. The dialog outlives the reader, so nothing is queued to a dialog that is gone.
class ReadingHost : public DocumentHost {
public:
    ReadingHost(QDialog& wait, QProgressBar& bar) : m_wait(wait), m_bar(bar) {}
    // The bar's address and the position are captured by value, since the call runs later on the
    // bar's thread, when this function has returned.
    void ReportProgress(int position) override {
        QProgressBar* bar = &m_bar;
        QMetaObject::invokeMethod(
            bar, [bar, position] { bar->setValue(position); }, Qt::QueuedConnection);
    }
    // Collected under the mutex, as a message can come from the transfer's thread. ReadLogger goes
    // through the list without the lock, but only once the reader is gone.
    void ShowMessage(const std::string& caption, const std::string& text, MessageIcon icon) override {
        std::lock_guard<std::mutex> lock(mutex);
        messages.push_back({caption, text, icon});
    }
    // Being queued, the accept also works for a read that ends before the dialog's exec() has
    // begun: it waits for the event loop. A direct call at that moment would be lost and the
    // dialog would stay open.
    void OperationEnded(uint32_t) override {
        QDialog* wait = &m_wait;
        QMetaObject::invokeMethod(wait, [wait] { wait->accept(); }, Qt::QueuedConnection);
    }
    struct Message {
        std::string caption, text;
        MessageIcon icon;
    };
    std::mutex mutex;
    std::vector<Message> messages;

private:
    QDialog& m_wait;
    QProgressBar& m_bar;
};

}  // namespace

BackupActions::BackupActions(CMainFrame& frame, CArdvelSetupDoc& doc, MessagePresenter& messages)
    : QObject(&frame), m_frame(frame), m_doc(doc), m_messages(messages) {
    // The stored switches are applied here, before the menu items exist, so the first transfer
    // already follows them.
    m_doc.SetBackupRoot(BackupsOn() ? DefaultBackupRoot() : std::string());
    m_doc.SetRecordsRoot(RecordsOn() ? RecordsFolder() : std::string());
    // The application frees the document before the window, so the hook cannot be taken
    // back at our end; it goes quiet instead.
    m_doc.SetSendReview([self = QPointer<BackupActions>(this)] { return self ? self->ReviewSend() : true; });
}

BackupActions::~BackupActions() = default;

void BackupActions::AddFileItems(QMenu* fileMenu, QAction* before) {
    auto make = [this](const QString& text, const char* name, const QString& tip) {
        auto* a = new QAction(text, this);
        a->setObjectName(QString::fromLatin1(name));
        a->setStatusTip(tip);
        return a;
    };
    QAction* restore = make(tr("Restore Backup…"), "ID_FILE_RESTORE_BACKUP",
                            tr("Open one of the automatic backups of a logger's configuration"));
    connect(restore, &QAction::triggered, this, &BackupActions::RestoreBackup);
    QAction* withFile = make(tr("Compare with File…"), "ID_FILE_COMPARE_FILE",
                             tr("Show how a setup file or snapshot differs from this configuration"));
    connect(withFile, &QAction::triggered, this, &BackupActions::CompareWithFile);
    QAction* withLogger = make(tr("Compare with Logger…"), "ID_FILE_COMPARE_LOGGER",
                               tr("Read the logger's configuration and show how it differs"));
    connect(withLogger, &QAction::triggered, this, &BackupActions::CompareWithLogger);
    m_backupsAction = make(tr("Automatic Backups"), "ID_FILE_AUTO_BACKUP",
                           tr("Keep a backup of every configuration read from a logger"));
    m_backupsAction->setCheckable(true);
    // Set before the connect below, so showing the stored state does not call SetBackupsOn and
    // write the setting again. The other checkable items keep the same order.
    m_backupsAction->setChecked(BackupsOn());
    connect(m_backupsAction, &QAction::toggled, this, &BackupActions::SetBackupsOn);
    m_recordsAction = make(tr("Logger Records"), "ID_FILE_AUTO_RECORD",
                           tr("Record what every logger holds after each transfer in the loggers' history"));
    m_recordsAction->setCheckable(true);
    m_recordsAction->setChecked(RecordsOn());
    connect(m_recordsAction, &QAction::toggled, this, &BackupActions::SetRecordsOn);
    fileMenu->insertActions(before, {restore, withFile, withLogger, m_backupsAction, m_recordsAction});
    fileMenu->insertSeparator(before);
}

void BackupActions::AddViewItems(QMenu* viewMenu) {
    m_reviewAction = new QAction(tr("Review Before Send"), this);
    m_reviewAction->setObjectName(QStringLiteral("ID_VIEW_REVIEW_SEND"));
    m_reviewAction->setStatusTip(tr("Before a send, read the logger and show what the send would change"));
    m_reviewAction->setCheckable(true);
    m_reviewAction->setChecked(ReviewOn());
    connect(m_reviewAction, &QAction::toggled, this, &BackupActions::SetReviewOn);
    viewMenu->addSeparator();
    viewMenu->addAction(m_reviewAction);
}

void BackupActions::AddToolsItems(QMenu* toolsMenu) {
    auto* history = new QAction(tr("Logger &History…"), this);
    history->setObjectName(QStringLiteral("ID_TOOLS_LOGGER_HISTORY"));
    history->setStatusTip(tr("What each logger held, when, and who changed it"));
    connect(history, &QAction::triggered, this, [this] { ShowHistory(); });
    toolsMenu->addAction(history);
}

// The window is made once, with the main frame as its parent, and later calls reload it, so
// records written since then appear. It gets a function for the folder rather than a path, so it
// can ask for the folder in force at that moment.
RecordsWindow* BackupActions::ShowHistory() {
    if (!m_history) {
        m_history = new RecordsWindow([] { return RecordsFolder(); },
                                      [this](const std::string& json) { return m_frame.OpenRecord(json); },
                                      &m_frame);
    } else {
        m_history->Reload();
    }
    m_history->show();
    m_history->raise();
    return m_history;
}

bool BackupActions::BackupsOn() const { return QSettings().value(kBackupsKey, true).toBool(); }

// Serves both the menu item and direct calls. From the menu the item already has the new state and
// the last line does nothing. From code, setChecked emits toggled and enters this method a second
// time with the same value; the comparison with isChecked ends it there.
void BackupActions::SetBackupsOn(bool on) {
    QSettings().setValue(kBackupsKey, on);
    m_doc.SetBackupRoot(on ? DefaultBackupRoot() : std::string());
    if (m_backupsAction && m_backupsAction->isChecked() != on) m_backupsAction->setChecked(on);
}

bool BackupActions::RecordsOn() const { return QSettings().value(kRecordsKey, true).toBool(); }

// Works like SetBackupsOn. Only the switch is written, so a folder named in the settings survives
// while records are off and is used again when they are turned on.
void BackupActions::SetRecordsOn(bool on) {
    QSettings().setValue(kRecordsKey, on);
    m_doc.SetRecordsRoot(on ? RecordsFolder() : std::string());
    if (m_recordsAction && m_recordsAction->isChecked() != on) m_recordsAction->setChecked(on);
}

// Read from the settings at each call, not cached. A missing and an empty entry both give the
// default folder.
std::string BackupActions::RecordsFolder() {
    const QString folder = QSettings().value(kRecordsFolderKey).toString();
    return folder.isEmpty() ? DefaultRecordsRoot() : folder.toStdString();
}

// Off unless the settings say otherwise, unlike the other two switches: when on, a send has to
// wait for a full read of the logger.
bool BackupActions::ReviewOn() const { return QSettings().value(kReviewKey, false).toBool(); }

void BackupActions::SetReviewOn(bool on) {
    QSettings().setValue(kReviewKey, on);
    if (m_reviewAction && m_reviewAction->isChecked() != on) m_reviewAction->setChecked(on);
}

// The dialogs that ask or show a result go through here, so a runner that has been set can answer
// them. The waiting dialog in ReadLogger does not: it calls exec() itself, because the reader has
// to end it.
int BackupActions::Run(QDialog& dialog) {
    if (m_runDialog) return m_runDialog(dialog);
    return dialog.exec();
}

// An error wins over a path, and with both empty the status bar is left alone. The note of a saved
// backup goes after 15000 ms, that is 15 seconds.
void BackupActions::ShowBackupNote(const std::string& path, const std::string& error) {
    if (!error.empty()) {
        // Stays until something else is shown: the configuration is loaded, the backup is not.
        m_frame.statusBar()->showMessage(tr("Backup not written: %1").arg(CoreText(error)));
    } else if (!path.empty()) {
        m_frame.statusBar()->showMessage(tr("Backup saved: %1").arg(QString::fromStdString(path)), 15000);
    }
}

void BackupActions::ShowRecordNote(const TransferOutcome& outcome) {
    // Stays until something else is shown, like a backup that was not written.
    if (!outcome.recordNote.empty()) m_frame.statusBar()->showMessage(CoreText(outcome.recordNote));
}

// Only a successful transfer is noted. The record note comes second because the status bar holds
// one message: when both have something to say, the record's replaces the backup's.
void BackupActions::TransferEnded() {
    TransferOutcome outcome = m_doc.LastOutcome();
    if (outcome.kind != TransferOutcome::Kind::Success) return;
    if (!m_doc.BackupRoot().empty()) ShowBackupNote(outcome.backupPath, outcome.backupError);
    // A record that failed says more than where the backup went.
    ShowRecordNote(outcome);
}

void BackupActions::SendEnded() {
    TransferOutcome outcome = m_doc.LastOutcome();
    if (outcome.kind == TransferOutcome::Kind::Success) ShowRecordNote(outcome);
}

// Unsaved changes are settled first, and the user can still stop there with nothing lost. The list
// comes from the default backup folder whether or not automatic backups are switched on, so older
// backups stay within reach.
void BackupActions::RestoreBackup() {
    if (!m_frame.SaveModified()) return;
    RestoreBackupDialog dialog(DefaultBackupRoot(), &m_frame);
    if (Run(dialog) != QDialog::Accepted) return;
    const QString path = dialog.SelectedPath();
    // The restored configuration is on no logger yet: it counts as unsaved until it is
    // sent or saved.
    if (!path.isEmpty() && m_frame.OpenFile(path)) m_frame.MarkModified();
}

std::unique_ptr<ConfigurationStore> BackupActions::DocumentCopy() {
    return m_doc.CopyAsShown();
}

void BackupActions::CompareWithFile() {
    QString path;
    if (m_chooseFile) {
        path = m_chooseFile();
    } else {
        path = QFileDialog::getOpenFileName(&m_frame, tr("Compare with File"),
                                            QFileInfo(m_frame.CurrentPath()).absolutePath(),
                                            FileFilterText(kConfigurationFileFilter));
    }
    if (path.isEmpty()) return;
    std::unique_ptr<ConfigurationStore> mine = DocumentCopy();

    // The file is read the way Open reads it, over a new configuration of its own.
    auto other = std::make_unique<ConfigurationStore>();
    DocumentHost quiet;
    FileResult result;
    {
        // The block ends the reader before its store is compared; the result is declared outside
        // so that it outlives it. Probing is switched off before OnNewDocument, since a comparison
        // with a file needs no serial port.
        CArdvelSetupDoc reader(*other, quiet);
        reader.SetProbePortsOnNew(false);
        reader.OnNewDocument();
        result = reader.OpenFile(path.toStdString());
    }
    if (!result.Ok()) {
        m_messages.ShowModal(CoreText(kErrorCaption), CoreText(result.message), BoxIcon::Error);
        return;
    }
    // The flag after each store tells whether it came from a setup file, which lacks some fields.
    // A snapshot passes false here, and so does the document's own copy.
    CompareDialog dialog(CompareConfigurations(*mine, false, *other,
                                               FileKindOfPath(path.toStdString()) == FileKind::SetupFile),
                         tr("This configuration"), QFileInfo(path).fileName(),
                         CompareDialog::Purpose::Compare, &m_frame);
    Run(dialog);
}

// Runs a second document over a copy of the store, behind a dialog with progress and Cancel. The
// result is null when the link is in use, the retrieve does not start, the user cancels or the
// transfer does not succeed; callers must test for it. After a cancel the collected messages are
// dropped, otherwise they are shown once the dialog has closed.
std::unique_ptr<ConfigurationStore> BackupActions::ReadLogger() {
    if (!m_doc.IsLinkIdle()) return nullptr;  // the link is taken
    // Starting from the document's store gives the reader its port and speed, and
    // leaves the fields a retrieve does not reset as a Retrieve would find them.
    std::unique_ptr<ConfigurationStore> store = DocumentCopy();
    QDialog wait(&m_frame);
    wait.setObjectName(QStringLiteral("ReadingLogger"));
    wait.setWindowTitle(tr("Reading the Logger"));
    auto* layout = new QVBoxLayout(&wait);
    layout->addWidget(new QLabel(tr("Reading the logger's configuration..."), &wait));
    auto* bar = new QProgressBar(&wait);
    bar->setRange(0, 100);
    layout->addWidget(bar);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, &wait);
    connect(buttons, &QDialogButtonBox::rejected, &wait, &QDialog::reject);
    layout->addWidget(buttons);
    // The dialog, the bar and the host are declared before the reader's block, so they are
    // destroyed after it. The reader's worker may call the host until the reader has ended.
    ReadingHost host(wait, *bar);
    TransferOutcome outcome;
    bool finished = false;
    {
        CArdvelSetupDoc reader(*store, host);
        // With the document's own roots, this read leaves a backup and a record just as a Retrieve
        // would, and none where the switch is off.
        reader.SetBackupRoot(m_doc.BackupRoot());
        reader.SetRecordsRoot(m_doc.RecordsRoot());
        reader.SetTimeScale(m_doc.TimeScale());
        if (!reader.StartRetrieve(reader.StoredLinkTarget())) return nullptr;
        // The reader's end accepts the dialog.
        finished = wait.exec() == QDialog::Accepted;
        // Cancel: the reader's end stops its transfer and waits for it.
        if (finished) {
            // The accept can arrive while the worker is still finishing, so the outcome is read
            // only after the wait.
            reader.WaitForTransfer();
            outcome = reader.LastOutcome();
        }
    }
    if (!finished) return nullptr;
    for (const auto& m : host.messages)
        m_messages.ShowModal(CoreText(m.caption), CoreText(m.text), ToBoxIcon(m.icon));
    if (outcome.kind != TransferOutcome::Kind::Success) return nullptr;
    if (!m_doc.BackupRoot().empty()) ShowBackupNote(outcome.backupPath, outcome.backupError);
    return store;
}

void BackupActions::CompareWithLogger() {
    std::unique_ptr<ConfigurationStore> logger = ReadLogger();
    if (!logger) return;
    // Copied after the read, so the table shows the document as it stands when the dialog opens.
    std::unique_ptr<ConfigurationStore> mine = DocumentCopy();
    CompareDialog dialog(CompareConfigurations(*mine, false, *logger, false), tr("This configuration"),
                         tr("Logger"), CompareDialog::Purpose::Compare, &m_frame);
    Run(dialog);
}

// With the review off the send goes ahead at once. With it on, anything short of a pressed Send
// stops it, including a read that was cancelled or failed: nothing is sent without having been
// compared. The logger's state is on the left and the document on the right, the reverse of
// CompareWithLogger, so the table reads from before to after.
bool BackupActions::ReviewSend() {
    if (!ReviewOn()) return true;
    std::unique_ptr<ConfigurationStore> logger = ReadLogger();
    if (!logger) return false;
    std::unique_ptr<ConfigurationStore> mine = DocumentCopy();
    CompareDialog dialog(CompareConfigurations(*logger, false, *mine, false), tr("Logger now"),
                         tr("After Send"), CompareDialog::Purpose::ReviewSend, &m_frame);
    if (Run(dialog) != QDialog::Accepted) return false;
    // The logger was read in this operation: the send is recorded under its serial number.
    m_doc.SetSendOrigin(std::shared_ptr<const ConfigurationStore>(std::move(logger)));
    return true;
}

}  // namespace brennic::gui
