// The main window's file commands: New, Open, Save, Save As, a recent file, a logger's
// record, and the question about unsaved changes before any of them.

#include <QFileDialog>
#include <QFileInfo>
#include <QStatusBar>

#include "core/document/FileKind.h"
#include "gui/app/MainFrame.h"
#include "gui/app/MenuAction.h"
#include "gui/shared/CoreTexts.h"
#include "gui/shared/MessagePresenter.h"

namespace brennic::gui {

// The link is checked before the question, so nobody is asked to save for a command that is then
// refused. The path is cleared only after the document has accepted, so a refusal keeps the file's
// name in the title.
bool CMainFrame::FileNew() {
    // Refused without a word while a transfer or the live reading runs.
    if (!m_doc.IsLinkIdle()) return false;
    if (!SaveModified()) return false;
    if (!m_doc.OnNewDocument()) return false;
    m_currentPath.clear();
    InitialUpdateAllPages();
    UpdateTitle();
    return true;
}

// Does not ask about unsaved changes: FileOpen and OpenRecentFile do that first, and any other
// caller has to as well. On failure the current path and the title stay as they were.
bool CMainFrame::OpenFile(const QString& path) {
    const std::string file = path.toStdString();
    FileResult result = m_doc.OpenFile(file);
    if (!result.Ok()) {
        // Only the status Failed drops the file from the recent list; any other refusal shows its
        // message and keeps the entry.
        if (result.status == FileResult::Status::Failed) RemoveRecentFile(path);
        ShowError(CoreText(result.message));
        return false;
    }
    // Made absolute so that a later Save reaches the same file even if the working directory has
    // changed.
    m_currentPath = QFileInfo(path).absoluteFilePath();
    InitialUpdateAllPages();
    AddRecentFile(m_currentPath);
    UpdateTitle();
    return true;
}

// On success the written file becomes the current one, so after Save As further saves go there. On
// failure the former path stays current.
bool CMainFrame::SaveFile(const QString& path) {
    const std::string file = path.toStdString();
    FileResult result = m_doc.SaveFile(file);
    if (!result.Ok()) {
        // The document writes beside the file and renames, so the old file is intact.
        ShowError(tr("%1 was not saved.\n%2").arg(QFileInfo(path).fileName(), CoreText(result.message)));
        return false;
    }
    m_currentPath = QFileInfo(path).absoluteFilePath();
    AddRecentFile(m_currentPath);
    UpdateTitle();
    return true;
}

bool CMainFrame::FileOpen() {
    if (!SaveModified()) return false;
    QString path = AskForFile(FileDialogKind::Open);
    return !path.isEmpty() && OpenFile(path);
}

// An empty path means an untitled document, which has no file to write to yet.
bool CMainFrame::FileSave() {
    if (m_currentPath.isEmpty()) return FileSaveAs();
    return SaveFile(m_currentPath);
}

bool CMainFrame::FileSaveAs() {
    QString path = AskForFile(FileDialogKind::SaveAs);
    return !path.isEmpty() && SaveFile(path);
}

bool CMainFrame::OpenRecentFile(const QString& path) {
    return SaveModified() && OpenFile(path);
}

bool CMainFrame::SaveModified() {
    if (!m_doc.IsModified()) return true;
    switch (
        m_messages.AskToSave(QString::fromLatin1(kAppTitle), tr("Save changes to %1?").arg(DocumentName()))) {
        case SaveAnswer::Save:
            // A cancelled file chooser or a failed save keeps the changes, and the action.
            return FileSave();
        // The modified flag is not cleared here. If the user discards and then cancels the file
        // chooser, the document is still modified and the next command asks again.
        case SaveAnswer::Discard:
            return true;
        case SaveAnswer::Cancel:
            break;
    }
    return false;
}

bool CMainFrame::OpenRecord(const std::string& json) {
    if (!SaveModified()) return false;
    FileResult result = m_doc.OpenRecord(json);
    if (!result.Ok()) {
        ShowError(CoreText(result.message));
        return false;
    }
    // With no path the next Save goes through Save As, so the record cannot overwrite the file
    // that was open before.
    m_currentPath.clear();
    InitialUpdateAllPages();
    UpdateTitle();
    statusBar()->showMessage(
        tr("The records never hold the PIN and passwords: they are empty. Enter them before a send."));
    return true;
}

// The flag is set first because UpdateTitle reads it for the star.
void CMainFrame::MarkModified() {
    m_doc.SetModifiedFlag();
    UpdateTitle();
}

// An empty result means the user cancelled, and the callers then do nothing. A chooser set from
// outside replaces the dialog entirely.
QString CMainFrame::AskForFile(FileDialogKind kind) {
    if (m_chooseFile) return m_chooseFile(kind);
    const QString dir = m_currentPath.isEmpty() ? QString() : QFileInfo(m_currentPath).absolutePath();
    QFileDialog dialog(this, kind == FileDialogKind::Open ? tr("Open") : tr("Save As"), dir,
                       FileFilterText(kConfigurationFileFilter));
    if (kind == FileDialogKind::Open) {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(QString::fromLatin1(kSetupFileSuffix));
        if (!m_currentPath.isEmpty()) dialog.selectFile(m_currentPath);
        // The default suffix is added to a name typed without one, so it has to follow the chosen
        // filter: a filter listing the snapshot pattern switches to the snapshot suffix, any other
        // back to the setup suffix.
        connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString& filter) {
            const QString snapshots = QStringLiteral("*.") + QString::fromLatin1(kSnapshotSuffix);
            dialog.setDefaultSuffix(QString::fromLatin1(filter.contains(snapshots) ? kSnapshotSuffix : kSetupFileSuffix));
        });
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().constFirst();
}

void CMainFrame::ShowError(const QString& text) {
    m_messages.ShowModal(CoreText(kErrorCaption), text, BoxIcon::Error);
}

QString CMainFrame::DocumentName() const {
    return m_currentPath.isEmpty() ? tr("Untitled") : QFileInfo(m_currentPath).fileName();
}

// Has to be called after every change of the path or the modified flag, as nothing else refreshes
// the title. A changed document without a file reads "Untitled*" before the dash.
void CMainFrame::UpdateTitle() {
    // The star is part of the text rather than Qt's "[*]" mark, so the title reads the
    // same wherever it is read.
    const QString name = DocumentName() + (m_doc.IsModified() ? QStringLiteral("*") : QString());
    // Both values go into one arg() call, which fills the places in a single pass; chained calls
    // would also replace a "%2" inside a file name.
    setWindowTitle(QStringLiteral("%1 - %2").arg(name, QString::fromLatin1(kAppTitle)));
}

}  // namespace brennic::gui
