#pragma once

// File > Send to Several Loggers: the configuration being edited goes to every ticked
// serial port at the same time, each logger backed up first unless unticked. A row per
// port shows what the adapter reports, its speed, the progress and the outcome; a summary
// follows. Find Speeds searches the ticked ports and puts each logger's speed in its row
// (SendToSeveralSearch.cpp); a row without a speed of its own takes the dialog's. The
// dialog is not modal: the window stays usable while the loggers are searched and
// configured.

#include <QDialog>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/document/Fleet.h"
#include "core/link/Finder.h"
#include "core/link/SystemPorts.h"
#include "gui/app/FleetPortTable.h"
#include "gui/app/SpeedSearch.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace brennic::gui {

class SendToSeveralDialog : public QDialog {
    Q_OBJECT
public:
    using Port = FleetPortTable::Port;
    struct Hooks {
        // Takes the link for the whole run (false: another transfer runs, nothing starts).
        std::function<bool()> begin;
        // The configuration to send, read after the shown page was stored.
        std::function<std::shared_ptr<const ConfigurationStore>()> configuration;
        // Frees the link again.
        std::function<void()> end;
    };

    SendToSeveralDialog(const PortEnvironment& env, Hooks hooks, QWidget* parent = nullptr);
    // Stops the transfers and the search still running (bounded) before the dialog goes.
    ~SendToSeveralDialog() override;

    // The computer's serial ports (USB adapters and announced simulators ticked).
    void ListPorts();
    void SetPorts(std::vector<Port> ports);
    void SetSpeed(const QString& baud);
    // The speed a row's logger gets: its own, else the dialog's.
    QString SpeedOf(int row) const;
    void SetTimeScale(double scale) { m_timeScale = scale; }
    void SetBackupRoot(std::string root) { m_backupRoot = std::move(root); }
    // Where the loggers' records go, asked at each start (File > Logger Records may change).
    void SetRecordsRoot(std::function<std::string()> root) { m_recordsRoot = std::move(root); }

    // Sends to the ticked ports; false when nothing started.
    bool Start();
    bool Running() const { return m_run != nullptr; }
    // Searches the ticked ports for their loggers' speeds; false when nothing started.
    bool FindSpeeds();
    bool Finding() const { return m_search.Running(); }
    QString Summary() const;

private:
    class Observer;
    void ShowProgress(size_t logger, int position);
    void LoggerEnded(size_t logger, FleetResult result);
    void RunEnded();
    void ShowProbe(const ProbeProgress& p);
    void FindEnded();
    void UpdateButtons();

    PortEnvironment m_env;
    Hooks m_hooks;
    double m_timeScale = 1.0;
    std::string m_backupRoot;
    std::function<std::string()> m_recordsRoot;
    std::vector<int> m_rowOfLogger;
    std::vector<FleetResult> m_results;
    size_t m_ended = 0;
    std::unique_ptr<Observer> m_observer;
    std::unique_ptr<FleetRun> m_run;
    std::vector<int> m_rowOfProbe;

    FleetPortTable* m_table = nullptr;
    QComboBox* m_speed = nullptr;
    QCheckBox* m_backupFirst = nullptr;
    QLabel* m_summary = nullptr;
    QPushButton* m_sendButton = nullptr;
    QPushButton* m_refreshButton = nullptr;
    QPushButton* m_findButton = nullptr;
    // Last: it goes first, so the search ends while everything it reports to is there.
    SpeedSearch m_search{this};
};

}  // namespace brennic::gui
