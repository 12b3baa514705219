// The main window's recent files: kept in the settings, newest first, and listed in the
// File menu above Exit.

#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QSettings>

#include "gui/app/MainFrame.h"
#include "gui/app/MenuAction.h"

namespace brennic::gui {

namespace {

// AddRecentFile cuts the list to this length: with four paths stored, a fifth new one pushes out
// the oldest.
constexpr int kMaxRecentFiles = 4;
const char* const kRecentKey = "RecentFiles";

}  // namespace

QStringList CMainFrame::RecentFiles() const {
    return QSettings().value(kRecentKey).toStringList();
}

// Taking the path out before putting it in front keeps it in the list once: adding B to A, B, C
// gives B, A, C. The match is on the exact text, so two spellings of one file count as two
// entries.
void CMainFrame::AddRecentFile(const QString& path) {
    QStringList files = RecentFiles();
    files.removeAll(path);
    files.prepend(path);
    while (files.size() > kMaxRecentFiles) files.removeLast();
    QSettings().setValue(kRecentKey, files);
    RebuildRecentMenu();
}

void CMainFrame::RemoveRecentFile(const QString& path) {
    QStringList files = RecentFiles();
    // Both spellings are removed, the absolute one and the one given. When neither was stored, the
    // settings and the menu are left alone.
    if (files.removeAll(QFileInfo(path).absoluteFilePath()) + files.removeAll(path) == 0) return;
    QSettings().setValue(kRecentKey, files);
    RebuildRecentMenu();
}

void CMainFrame::RebuildRecentMenu() {
    for (QAction* a : m_recentActions) {
        // The action being triggered may be one of these: it goes once its signal is done.
        m_fileMenu->removeAction(a);
        // Deletion is deferred, so the old action is still a child for a while; without its name,
        // a search by command id can't find it instead of its replacement.
        a->setObjectName(QString());
        a->deleteLater();
    }
    m_recentActions.clear();
    const QStringList files = RecentFiles();
    // Looked up after the old items are gone, or it could be one of them. If the separator is the
    // last action, the result is null and insertAction appends.
    QAction* before = m_fileMenu->actions().value(m_fileMenu->actions().indexOf(m_recentSeparator) + 1);
    if (files.isEmpty()) {
        QAction* none = MakeAction(this, tr("Recent File"), "ID_FILE_MRU_FILE1");
        none->setEnabled(false);
        m_fileMenu->insertAction(before, none);
        m_recentActions.append(none);
        return;
    }
    for (int i = 0; i < files.size(); ++i) {
        const QString path = files[i];
        auto* a = new QAction(QStringLiteral("&%1 %2").arg(i + 1).arg(QFileInfo(path).fileName()), this);
        a->setObjectName(QStringLiteral("ID_FILE_MRU_FILE%1").arg(i + 1));
        a->setStatusTip(path);
        a->setData(path);
        // The handler holds its own copy of the path, so it doesn't depend on the list this loop
        // reads.
        connect(a, &QAction::triggered, this, [this, path] { OpenRecentFile(path); });
        m_fileMenu->insertAction(before, a);
        m_recentActions.append(a);
    }
}

}  // namespace brennic::gui
