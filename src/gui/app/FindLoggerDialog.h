#pragma once

// Tools > Find Logger: probes the serial adapters (and, when asked, the built-in ports)
// for a logger at every speed of the PC COM group, one line per port with its progress,
// and its result as soon as that port's probe ends. Picking a logger hands its port and
// speed to whoever opened the dialog, even while other ports are still being searched.

#include <QDialog>
#include <functional>
#include <string>
#include <vector>

#include "core/link/Finder.h"
#include "core/link/SystemPorts.h"
#include "gui/app/SpeedSearch.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace brennic::gui {

class FindLoggerDialog : public QDialog {
    Q_OBJECT
public:
    using Picked = std::function<void(const FoundPort&)>;

    // Its end stops a running search and waits for the probes (each ends at its next poll).
    FindLoggerDialog(const PortEnvironment& env, Picked picked, QWidget* parent = nullptr);

    // The ports to search instead of the computer's (tests).
    void SetPorts(std::vector<std::string> ports) { m_fixedPorts = std::move(ports); }
    void SetTimeScale(double scale) { m_timeScale = scale; }

    void StartSearch();
    bool Searching() const { return m_search.Running(); }
    // Hands the chosen row's logger over and closes, stopping a search still running.
    void UseSelected();
    // Closing stops a search: no port gets bytes nobody waits for.
    void reject() override;

private:
    void ShowProgress(const ProbeProgress& p, size_t speeds);
    void ShowResult(size_t index);
    void SearchEnded(std::vector<FoundPort> results);
    void UpdateButtons();

    PortEnvironment m_env;
    Picked m_picked;
    std::vector<std::string> m_fixedPorts;
    double m_timeScale = 1.0;
    std::vector<std::string> m_ports;
    // Each port's result as far as it is known: a port still searched is Silent.
    std::vector<FoundPort> m_results;

    QCheckBox* m_all = nullptr;
    QLineEdit* m_extra = nullptr;  // ports and URLs named besides the ones found
    QTableWidget* m_table = nullptr;
    QLabel* m_summary = nullptr;
    QPushButton* m_searchButton = nullptr;
    QPushButton* m_useButton = nullptr;
    // Last: it goes first, so the search ends while everything it reports to is there.
    SpeedSearch m_search{this};
};

}  // namespace brennic::gui
