#pragma once

// The window's side of backups and comparisons: File > Restore Backup, Compare with
// File, Compare with Logger, the Automatic Backups switch, View > Review Before Send,
// and the status-bar note of a backup. Kept apart from the main frame, which only adds
// the menu items and passes the end of a transfer on.

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

#include "core/link/LinkContext.h"
#include "core/model/ConfigurationStore.h"

class QAction;
class QDialog;
class QMenu;

namespace brennic {
class CArdvelSetupDoc;
}

namespace brennic::gui {

class CMainFrame;
class MessagePresenter;
class RecordsWindow;

class BackupActions : public QObject {
    Q_OBJECT
public:
    // Shows a finished dialog and returns its result; tests answer it themselves.
    using DialogRunner = std::function<int(QDialog&)>;

    BackupActions(CMainFrame& frame, CArdvelSetupDoc& doc, MessagePresenter& messages);
    ~BackupActions() override;

    void AddFileItems(QMenu* fileMenu, QAction* before);
    void AddViewItems(QMenu* viewMenu);
    void AddToolsItems(QMenu* toolsMenu);
    // Tools > Logger History, made at its first use and kept.
    RecordsWindow* ShowHistory();

    void RestoreBackup();
    void CompareWithFile();
    void CompareWithLogger();
    // The document's question before a send: true sends.
    bool ReviewSend();
    // A retrieve or set-default has ended: say where its backup went, or why it did not;
    // and what became of its record.
    void TransferEnded();
    // A send has ended: a record that failed or could not be made is said in one line.
    void SendEnded();

    bool BackupsOn() const;
    void SetBackupsOn(bool on);
    bool ReviewOn() const;
    void SetReviewOn(bool on);
    // Logger records: on by default, in the default folder unless the settings name another.
    bool RecordsOn() const;
    void SetRecordsOn(bool on);
    static std::string RecordsFolder();

    void SetDialogRunner(DialogRunner run) { m_runDialog = std::move(run); }
    void SetFileChooser(std::function<QString()> choose) { m_chooseFile = std::move(choose); }

private:
    // Reads the logger's configuration into a store of its own; the document and the
    // pages stay as they are. Messages of a failed read have been shown.
    std::unique_ptr<ConfigurationStore> ReadLogger();
    std::unique_ptr<ConfigurationStore> DocumentCopy();
    int Run(QDialog& dialog);
    void ShowBackupNote(const std::string& path, const std::string& error);
    void ShowRecordNote(const TransferOutcome& outcome);

    CMainFrame& m_frame;
    CArdvelSetupDoc& m_doc;
    MessagePresenter& m_messages;
    QAction* m_backupsAction = nullptr;
    QAction* m_reviewAction = nullptr;
    QAction* m_recordsAction = nullptr;
    RecordsWindow* m_history = nullptr;
    DialogRunner m_runDialog;
    std::function<QString()> m_chooseFile;
};

}  // namespace brennic::gui
