// Send to Several Loggers: Find Speeds, the search of the ticked ports for their
// loggers' speeds.

#include <QLabel>

#include "core/document/FleetWords.h"
#include "gui/app/SendToSeveralDialog.h"
#include "gui/shared/CoreTexts.h"

namespace brennic::gui {

bool SendToSeveralDialog::FindSpeeds() {
    if (Running() || Finding()) return false;
    std::vector<std::string> ports;
    // Filled in step with the ports, as m_rowOfLogger is for a send: the probe's index finds the
    // table row.
    m_rowOfProbe.clear();
    for (int row = 0; row < m_table->Rows(); ++row) {
        if (!m_table->Ticked(row)) continue;
        ports.push_back(m_table->Ports()[static_cast<size_t>(row)].device);
        m_rowOfProbe.push_back(row);
        m_table->SetSerialNumber(row, QString());
        m_table->SetOutcome(row, tr("searching..."));
        m_table->SetDetails(row, QString());
    }
    // With no port ticked the loop has touched no row, so none is left showing "searching...".
    if (ports.empty()) {
        m_summary->setText(tr("Tick the ports of the loggers to search."));
        return false;
    }
    const int searching = static_cast<int>(ports.size());
    m_summary->setText(searching == 1 ? tr("Searching 1 port...")
                                      : tr("Searching %1 ports...").arg(searching));
    FindOptions options;
    options.timeScale = m_timeScale;
    options.env = m_env;
    // The list of results is ignored at the end, because ShowProbe has by then put each reported
    // result into its row.
    m_search.Start(
        std::move(ports), options, [this](const ProbeProgress& p) { ShowProbe(p); },
        [this](std::vector<FoundPort>) { FindEnded(); });
    UpdateButtons();
    return true;
}

void SendToSeveralDialog::ShowProbe(const ProbeProgress& p) {
    if (!Finding() || p.index >= m_rowOfProbe.size()) return;
    const int row = m_rowOfProbe[p.index];
    if (p.done) {
        const FoundPort& f = p.result;
        m_table->SetSerialNumber(row, QString::fromStdWString(f.serialNumber));
        m_table->SetDetails(row, QString::fromStdString(f.message));
        // The speed becomes the row's own, which SpeedOf prefers to the dialog's, so the next send
        // uses it.
        if (f.state == FoundPort::State::Found)
            m_table->SetOwnSpeed(row, QString::number(f.baud));
        else
            // Nothing to send to there: the row is left out until the user ticks it again.
            m_table->SetTicked(row, false);
    }
    m_table->SetOutcome(row, CoreText(ProbeText(p, Wording::Plain, m_search.Stopped())));
}

void SendToSeveralDialog::FindEnded() {
    int found = 0;
    // The ticks serve as the count: only ticked rows were searched, ShowProbe unticks those that
    // end without a logger, and the table is locked meanwhile. With 3 searched and 1 unticked, the
    // summary says 2 of 3.
    for (int row : m_rowOfProbe) found += m_table->Ticked(row);
    const int searched = static_cast<int>(m_rowOfProbe.size());
    m_summary->setText(found == searched
                           ? (found == 1 ? tr("The logger's speed is set.")
                                         : tr("The speeds of all %1 loggers are set.").arg(found))
                           : tr("%1 of %2 loggers found; the others are unticked (the reason is in their "
                                "outcome).")
                                 .arg(found)
                                 .arg(searched));
    // SpeedSearch clears its running flag before it calls this, so the buttons come back on here.
    UpdateButtons();
}

}  // namespace brennic::gui
