#include "gui/app/SendToSeveralDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/link/Finder.h"
#include "core/util/Text.h"
#include "gui/pages/Accessibility.h"
#include "gui/pages/PcComGroup.h"
#include "gui/shared/CoreTexts.h"

namespace brennic::gui {

namespace {

enum Column {
    kPortColumn,
    kAdapterColumn,
    kSpeedColumn,
    kProgressColumn,
    kSerialColumn,
    kOutcomeColumn,
    kColumnCount
};

QString Text(const std::string& s) {
    return QString::fromStdString(s);
}

}  // namespace

// Hands each logger's progress and end to the dialog on its own thread. The run (and
// with it every logger thread) ends before the dialog goes, so `this` stays valid.
class SendToSeveralDialog::Observer : public FleetObserver {
public:
    explicit Observer(SendToSeveralDialog& dialog) : m_dialog(&dialog) {}
    void Progress(size_t logger, int position) override {
        QMetaObject::invokeMethod(
            m_dialog, [d = m_dialog, logger, position] { d->ShowProgress(logger, position); },
            Qt::QueuedConnection);
    }
    void Ended(size_t logger, const FleetResult& result) override {
        QMetaObject::invokeMethod(
            m_dialog, [d = m_dialog, logger, result] { d->LoggerEnded(logger, result); },
            Qt::QueuedConnection);
    }

private:
    SendToSeveralDialog* m_dialog;
};

SendToSeveralDialog::SendToSeveralDialog(const PortEnvironment& env, Hooks hooks, QWidget* parent)
    : QDialog(parent), m_env(env), m_hooks(std::move(hooks)) {
    setObjectName(QStringLiteral("SendToSeveralDialog"));
    setWindowTitle(tr("Send to Several Loggers"));
    setModal(false);
    auto* layout = new QVBoxLayout(this);
    auto* note = new QLabel(tr("Sends the configuration being edited to every ticked port at the same time. "
                               "Each logger gets exactly what a single send gives it."),
                            this);
    note->setWordWrap(true);
    layout->addWidget(note);

    m_table = new QTableWidget(0, kColumnCount, this);
    m_table->setObjectName(QStringLiteral("FleetPorts"));
    m_table->setHorizontalHeaderLabels(
        {tr("Port"), tr("Adapter"), tr("Speed"), tr("Progress"), tr("Serial number"), tr("Outcome")});
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setSectionResizeMode(kPortColumn, QHeaderView::ResizeToContents);
    m_table->horizontalHeader()->setSectionResizeMode(kAdapterColumn, QHeaderView::Stretch);
    m_table->horizontalHeader()->setSectionResizeMode(kOutcomeColumn, QHeaderView::Stretch);
    m_table->setColumnWidth(kSpeedColumn, 100);
    m_table->setColumnWidth(kProgressColumn, 110);
    m_table->setColumnWidth(kSerialColumn, 120);
    m_table->setAccessibleName(tr("Serial ports"));
    layout->addWidget(m_table, 1);

    auto* options = new QHBoxLayout;
    auto* speedLabel = new QLabel(tr("PC &baud rate:"), this);
    m_speed = new QComboBox(this);
    // Named before its first item: the first change a screen reader could hear fixes
    // which accessible interface the box has.
    NameDropDown(m_speed, speedLabel->text());
    m_speed->setObjectName(QStringLiteral("FleetSpeed"));
    m_speed->addItems(PcSpeedTexts());
    m_speed->setCurrentText(QStringLiteral("115200"));
    speedLabel->setBuddy(m_speed);
    m_backupFirst = new QCheckBox(tr("Back up each logger &first"), this);
    m_backupFirst->setObjectName(QStringLiteral("FleetBackupFirst"));
    m_backupFirst->setChecked(true);
    options->addWidget(speedLabel);
    options->addWidget(m_speed);
    options->addSpacing(16);
    options->addWidget(m_backupFirst);
    options->addStretch(1);
    layout->addLayout(options);

    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("FleetSummary"));
    m_summary->setWordWrap(true);
    layout->addWidget(m_summary);

    auto* buttons = new QDialogButtonBox(this);
    m_refreshButton = buttons->addButton(tr("&Refresh Ports"), QDialogButtonBox::ActionRole);
    m_refreshButton->setObjectName(QStringLiteral("FleetRefresh"));
    m_findButton = buttons->addButton(tr("&Find Speeds"), QDialogButtonBox::ActionRole);
    m_findButton->setObjectName(QStringLiteral("FleetFindSpeeds"));
    m_sendButton = buttons->addButton(tr("&Send"), QDialogButtonBox::AcceptRole);
    m_sendButton->setObjectName(QStringLiteral("FleetSend"));
    buttons->addButton(QDialogButtonBox::Close);
    layout->addWidget(buttons);
    connect(m_refreshButton, &QPushButton::clicked, this, &SendToSeveralDialog::ListPorts);
    connect(m_findButton, &QPushButton::clicked, this, [this] { FindSpeeds(); });
    connect(m_sendButton, &QPushButton::clicked, this, [this] { Start(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::hide);
    resize(760, 400);
}

SendToSeveralDialog::~SendToSeveralDialog() {
    m_findStop = true;  // each probe ends at its next poll
    if (m_find.joinable()) m_find.join();
    const bool running = m_run != nullptr;
    m_run.reset();  // stops and joins every logger's thread
    if (running && m_hooks.end) m_hooks.end();
}

void SendToSeveralDialog::ListPorts() {
    std::vector<Port> ports;
    for (const std::string& device : FindCandidates({}, true, m_env, AnnouncedSimulatorFolder())) {
        Port p;
        p.device = device;
        UsbInfo usb = UsbInfoOf(device, m_env);
        if (!usb.vendorId.empty() || !usb.product.empty()) {
            p.description =
                Text(usb.vendor + " " + usb.product + (usb.serial.empty() ? "" : " (" + usb.serial + ")"))
                    .simplified();
            p.ticked = true;
        } else if (device.rfind("/dev/pts/", 0) == 0) {
            p.description = tr("logger simulator");
            p.ticked = true;
        } else {
            p.description = tr("built-in serial port");
        }
        ports.push_back(std::move(p));
    }
    SetPorts(std::move(ports));
}

void SendToSeveralDialog::SetPorts(std::vector<Port> ports) {
    if (Running() || m_finding) return;
    m_ports = std::move(ports);
    m_table->setRowCount(0);
    m_table->setRowCount(static_cast<int>(m_ports.size()));
    for (size_t i = 0; i < m_ports.size(); ++i) {
        const int row = static_cast<int>(i);
        auto* port = new QTableWidgetItem(Text(m_ports[i].device));
        port->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        port->setCheckState(m_ports[i].ticked ? Qt::Checked : Qt::Unchecked);
        m_table->setItem(row, kPortColumn, port);
        m_table->setItem(row, kAdapterColumn, new QTableWidgetItem(m_ports[i].description));
        // The row's own speed, or the dialog's (the first item) until one is found or picked.
        auto* speed = new QComboBox(m_table);
        NameDropDown(speed, tr("Speed of %1").arg(Text(m_ports[i].device)));
        speed->setObjectName(QStringLiteral("FleetRowSpeed"));
        speed->addItem(tr("default"));
        speed->addItems(PcSpeedTexts());
        m_table->setCellWidget(row, kSpeedColumn, speed);
        auto* bar = new QProgressBar(m_table);
        bar->setRange(0, 100);
        bar->setValue(0);
        m_table->setCellWidget(row, kProgressColumn, bar);
        m_table->setItem(row, kSerialColumn, new QTableWidgetItem);
        m_table->setItem(row, kOutcomeColumn, new QTableWidgetItem);
    }
    m_summary->setText(m_ports.empty() ? tr("No serial port was found on this computer.") : QString());
    UpdateButtons();
}

void SendToSeveralDialog::SetSpeed(const QString& baud) {
    if (!baud.isEmpty()) m_speed->setCurrentText(baud);
}

QString SendToSeveralDialog::SpeedOf(int row) const {
    const auto* own = qobject_cast<const QComboBox*>(m_table->cellWidget(row, kSpeedColumn));
    return own && own->currentIndex() > 0 ? own->currentText() : m_speed->currentText();
}

bool SendToSeveralDialog::FindSpeeds() {
    if (Running() || m_finding) return false;
    if (m_find.joinable()) m_find.join();
    std::vector<std::string> ports;
    m_rowOfProbe.clear();
    for (int row = 0; row < m_table->rowCount(); ++row) {
        if (m_table->item(row, kPortColumn)->checkState() != Qt::Checked) continue;
        ports.push_back(m_ports[static_cast<size_t>(row)].device);
        m_rowOfProbe.push_back(row);
        m_table->item(row, kSerialColumn)->setText(QString());
        m_table->item(row, kOutcomeColumn)->setText(tr("searching..."));
        m_table->item(row, kOutcomeColumn)->setToolTip(QString());
    }
    if (ports.empty()) {
        m_summary->setText(tr("Tick the ports of the loggers to search."));
        return false;
    }
    const int searching = static_cast<int>(ports.size());
    m_summary->setText(searching == 1 ? tr("Searching 1 port...") : tr("Searching %1 ports...").arg(searching));
    m_finding = true;
    m_findStop = false;
    UpdateButtons();
    FindOptions options;
    options.timeScale = m_timeScale;
    options.env = m_env;
    // The probes report from their own threads; the dialog hears of them on its own.
    m_find = std::thread([this, ports = std::move(ports), options] {
        FindLoggers(ports, options, m_findStop, [this](const ProbeProgress& p) {
            QMetaObject::invokeMethod(this, [this, p] { ShowProbe(p); }, Qt::QueuedConnection);
        });
        QMetaObject::invokeMethod(this, [this] { FindEnded(); }, Qt::QueuedConnection);
    });
    return true;
}

void SendToSeveralDialog::ShowProbe(const ProbeProgress& p) {
    if (!m_finding || p.index >= m_rowOfProbe.size()) return;
    const int row = m_rowOfProbe[p.index];
    QTableWidgetItem* outcome = m_table->item(row, kOutcomeColumn);
    if (!p.done) {
        outcome->setText(tr("trying %1 bps").arg(p.baud));
        return;
    }
    const FoundPort& f = p.result;
    m_table->item(row, kSerialColumn)->setText(QString::fromStdWString(f.serialNumber));
    outcome->setToolTip(Text(f.message));
    if (f.state == FoundPort::State::Found) {
        if (auto* speed = qobject_cast<QComboBox*>(m_table->cellWidget(row, kSpeedColumn)))
            speed->setCurrentText(QString::number(f.baud));
        outcome->setText(tr("found at %1 bps").arg(f.baud));
        return;
    }
    // Nothing to send to there: the row is left out until the user ticks it again.
    m_table->item(row, kPortColumn)->setCheckState(Qt::Unchecked);
    switch (f.state) {
        case FoundPort::State::Silent:
            outcome->setText(m_findStop.load() ? tr("stopped") : tr("no logger answered"));
            break;
        case FoundPort::State::Busy:
            outcome->setText(tr("busy"));
            break;
        case FoundPort::State::Failed:
        case FoundPort::State::Found:
            outcome->setText(tr("cannot be opened"));
            break;
    }
}

void SendToSeveralDialog::FindEnded() {
    if (m_find.joinable()) m_find.join();
    m_finding = false;
    int found = 0;
    for (int row : m_rowOfProbe) found += m_table->item(row, kPortColumn)->checkState() == Qt::Checked;
    const int searched = static_cast<int>(m_rowOfProbe.size());
    m_summary->setText(found == searched
                           ? (found == 1 ? tr("The logger's speed is set.")
                                         : tr("The speeds of all %1 loggers are set.").arg(found))
                           : tr("%1 of %2 loggers found; the others are unticked (the reason is in their "
                                "outcome).")
                                 .arg(found)
                                 .arg(searched));
    UpdateButtons();
}

bool SendToSeveralDialog::Start() {
    if (Running() || m_finding) return false;
    std::vector<FleetTarget> loggers;
    m_rowOfLogger.clear();
    for (int row = 0; row < m_table->rowCount(); ++row) {
        if (m_table->item(row, kPortColumn)->checkState() != Qt::Checked) continue;
        loggers.push_back({MakeLinkTarget(m_ports[static_cast<size_t>(row)].device,
                                          SpeedOf(row).toStdWString()),
                           {},
                           {}});
        m_rowOfLogger.push_back(row);
    }
    if (loggers.empty()) {
        m_summary->setText(tr("Tick the ports of the loggers to configure."));
        return false;
    }
    if (m_hooks.begin && !m_hooks.begin()) {
        m_summary->setText(
            tr("Another transfer or the live reading is running. Try again when it has ended."));
        return false;
    }
    FleetJob job;
    job.action = FleetAction::Send;
    job.configuration = m_hooks.configuration ? m_hooks.configuration() : nullptr;
    if (!job.configuration) {
        if (m_hooks.end) m_hooks.end();
        return false;
    }
    job.loggers = std::move(loggers);
    job.backupFirst = m_backupFirst->isChecked();
    job.backupRoot = m_backupRoot;
    if (m_recordsRoot) job.recordsRoot = m_recordsRoot();
    job.timeScale = m_timeScale;
    job.env = m_env;
    m_results.assign(job.loggers.size(), FleetResult{});
    m_ended = 0;
    for (int row = 0; row < m_table->rowCount(); ++row) {
        auto* bar = qobject_cast<QProgressBar*>(m_table->cellWidget(row, kProgressColumn));
        bar->setValue(0);
        bar->setFormat(QStringLiteral("%p%"));
        m_table->item(row, kSerialColumn)->setText(QString());
        m_table->item(row, kOutcomeColumn)->setText(QString());
        m_table->item(row, kOutcomeColumn)->setToolTip(QString());
    }
    for (int row : m_rowOfLogger) m_table->item(row, kOutcomeColumn)->setText(tr("sending..."));
    // Singular and plural as texts of their own: English has no plural file to pick from.
    const int sending = static_cast<int>(m_rowOfLogger.size());
    m_summary->setText(sending == 1 ? tr("Sending to 1 logger...") : tr("Sending to %1 loggers...").arg(sending));
    m_observer = std::make_unique<Observer>(*this);
    m_run = std::make_unique<FleetRun>(std::move(job), m_observer.get());
    UpdateButtons();
    m_run->Start();
    return true;
}

void SendToSeveralDialog::ShowProgress(size_t logger, int position) {
    if (logger >= m_rowOfLogger.size()) return;
    auto* bar = qobject_cast<QProgressBar*>(m_table->cellWidget(m_rowOfLogger[logger], kProgressColumn));
    // A transfer ends its bar at 0; the finished row keeps it full.
    if (bar && position > 0) bar->setValue(position);
}

void SendToSeveralDialog::LoggerEnded(size_t logger, FleetResult r) {
    if (logger >= m_rowOfLogger.size() || !m_run) return;
    const int row = m_rowOfLogger[logger];
    using Kind = TransferOutcome::Kind;
    QString outcome;
    switch (r.outcome.kind) {
        case Kind::Success:
            outcome = r.UnacknowledgedCount() == 0 ? tr("configured")
                      : r.UnacknowledgedCount() == 1
                          ? tr("1 line not acknowledged")
                          : tr("%1 lines not acknowledged").arg(r.UnacknowledgedCount());
            break;
        case Kind::NoResponse:
            outcome = tr("no response");
            break;
        case Kind::PortInUse:
            outcome = tr("port in use");
            break;
        case Kind::CommunicationError:
            outcome = tr("communication error");
            break;
    }
    if (r.notSent)
        outcome = tr("not sent: %1").arg(r.outcome.kind == Kind::Success ? tr("no backup") : outcome);
    // A failed logger's bar does not pretend to be full.
    auto* bar = qobject_cast<QProgressBar*>(m_table->cellWidget(row, kProgressColumn));
    const bool sent = r.outcome.kind == Kind::Success && !r.notSent;
    if (bar) {
        bar->setValue(sent ? 100 : 0);
        bar->setFormat(sent ? QStringLiteral("%p%") : tr("failed"));
    }
    m_table->item(row, kSerialColumn)->setText(QString::fromStdWString(r.serialNumber));
    m_table->item(row, kOutcomeColumn)->setText(outcome);
    QString details = Text(r.messages);
    if (!r.outcome.unacknowledged.empty()) details += Text("\n" + r.outcome.unacknowledged);
    if (!r.backupPath.empty()) details += tr("\nBackup: %1").arg(Text(r.backupPath));
    if (!r.backupError.empty()) details += tr("\nThe backup was not written: %1").arg(Text(r.backupError));
    if (!r.outcome.recordCommit.empty())
        details += tr("\nRecorded in the logger history (%1).").arg(Text(r.outcome.recordCommit.substr(0, 12)));
    if (!r.outcome.recordNote.empty()) details += QLatin1Char('\n') + CoreText(r.outcome.recordNote);
    m_table->item(row, kOutcomeColumn)->setToolTip(details.trimmed());
    m_results[logger] = std::move(r);
    if (++m_ended == m_rowOfLogger.size()) RunEnded();
}

void SendToSeveralDialog::RunEnded() {
    m_run->Wait();
    m_run.reset();
    m_observer.reset();
    int good = 0;
    for (const FleetResult& r : m_results)
        good += r.outcome.kind == TransferOutcome::Kind::Success && !r.notSent &&
                r.outcome.unacknowledged.empty();
    const int all = static_cast<int>(m_results.size());
    m_summary->setText(
        good == all ? (all == 1 ? tr("The logger is configured.") : tr("All %1 loggers configured.").arg(all))
                    : tr("%1 of %2 loggers configured; see the outcome of the others (details "
                         "in their tool tips).")
                          .arg(good)
                          .arg(all));
    if (m_hooks.end) m_hooks.end();
    UpdateButtons();
}

QString SendToSeveralDialog::Summary() const {
    return m_summary->text();
}

void SendToSeveralDialog::UpdateButtons() {
    const bool busy = Running() || m_finding;
    m_sendButton->setEnabled(!busy && !m_ports.empty());
    m_findButton->setEnabled(!busy && !m_ports.empty());
    m_refreshButton->setEnabled(!busy);
    m_speed->setEnabled(!busy);
    m_backupFirst->setEnabled(!busy);
    // The ticks and speeds stay as they were sent or searched while the run goes on.
    Qt::ItemFlags flags = Qt::ItemIsUserCheckable;
    if (!busy) flags |= Qt::ItemIsEnabled;
    for (int row = 0; row < m_table->rowCount(); ++row) {
        m_table->item(row, kPortColumn)->setFlags(flags);
        if (QWidget* speed = m_table->cellWidget(row, kSpeedColumn)) speed->setEnabled(!busy);
    }
}

}  // namespace brennic::gui
