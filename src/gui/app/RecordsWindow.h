#pragma once

// Tools > Logger History: the loggers with records, the chosen logger's timeline, the
// chosen record's differences to the one before, opening a record into the pages, and
// Sync Now, which runs on a thread of its own while the window stays usable.

#include <QDialog>
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/records/Records.h"
#include "core/records/RecordsSync.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableWidget;

namespace brennic::gui {

class RecordsWindow : public QDialog {
    Q_OBJECT
public:
    // `open` takes a record's text into the pages; false when it could not.
    RecordsWindow(std::function<std::string()> root, std::function<bool(const std::string&)> open,
                  QWidget* parent = nullptr);
    // Waits for a sync still running (bounded by its time-out).
    ~RecordsWindow() override;

    // Reads the records again (the loggers, then the chosen logger's timeline).
    void Reload();
    void SyncNow();
    bool Syncing() const { return m_sync.joinable() && !m_syncDone.load(); }

    QListWidget* Loggers() const { return m_loggers; }
    QTableWidget* Timeline() const { return m_timeline; }
    QTableWidget* Differences() const { return m_differences; }
    QLabel* Status() const { return m_status; }
    QLineEdit* RemoteField() const { return m_remote; }

private:
    void ShowLogger();
    void ShowRecord();
    void OpenRecord();
    void SyncEnded(const SyncResult& result);

    std::function<std::string()> m_root;
    std::function<bool(const std::string&)> m_open;
    QListWidget* m_loggers = nullptr;
    QTableWidget* m_timeline = nullptr;
    QTableWidget* m_differences = nullptr;
    QLabel* m_status = nullptr;
    QLineEdit* m_remote = nullptr;
    QPushButton* m_openButton = nullptr;
    QPushButton* m_syncButton = nullptr;
    std::vector<RecordedLogger> m_loggerList;
    std::vector<RecordEntry> m_entries;
    std::thread m_sync;
    std::atomic<bool> m_syncDone{false};
};

}  // namespace brennic::gui
