#pragma once

// File > Restore Backup: the loggers that have backups and, for the chosen one, its
// backups newest first. Open hands the chosen file back; nothing is loaded here.

#include <QDialog>
#include <string>
#include <vector>

#include "core/backup/Backups.h"

class QPushButton;
class QTableWidget;

namespace brennic::gui {

class RestoreBackupDialog : public QDialog {
    Q_OBJECT
public:
    explicit RestoreBackupDialog(std::string root, QWidget* parent = nullptr);

    QTableWidget* Loggers() const { return m_loggers; }
    QTableWidget* Backups() const { return m_backups; }
    QPushButton* OpenButton() const { return m_open; }
    // The backup to open, empty when none (or a damaged one) is chosen.
    QString SelectedPath() const;

private:
    void ShowBackupsOfChosenLogger();

    std::string m_root;
    std::vector<BackupLogger> m_loggerList;
    std::vector<BackupEntry> m_entries;
    QTableWidget* m_loggers = nullptr;
    QTableWidget* m_backups = nullptr;
    QPushButton* m_open = nullptr;
};

}  // namespace brennic::gui
