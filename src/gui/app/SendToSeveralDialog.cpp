/*
 * Sends one configuration to several serial ports at once. Start turns the ticked rows into a
 * FleetJob and hands it to a FleetRun; the Observer queues the run's reports to the dialog's
 * thread, where ShowProgress and LoggerEnded write them into the table. A report names a logger by
 * its index in the job, and m_rowOfLogger turns that into a table row. The last LoggerEnded calls
 * RunEnded, which takes the run down and gives the link back through the end hook. A set m_run is
 * what counts as running; while it is set or a search goes on, no new send or port list is
 * accepted.
 */
#include "gui/app/SendToSeveralDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/document/FleetWords.h"
#include "core/util/Text.h"
#include "gui/pages/Accessibility.h"
#include "gui/pages/PcComGroup.h"
#include "gui/shared/CoreTexts.h"

namespace brennic::gui {

namespace {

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
        // The result is captured by value: the queued call runs later, when the reference given
        // here need no longer be valid.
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

    m_table = new FleetPortTable(this);
    layout->addWidget(m_table->Widget(), 1);

    auto* options = new QHBoxLayout;
    auto* speedLabel = new QLabel(tr("PC &baud rate:"), this);
    m_speed = new QComboBox(this);
    // Named before its first item: the first change a screen reader could hear fixes
    // which accessible interface the box has.
    NameDropDown(m_speed, speedLabel->text());
    m_speed->setObjectName(QStringLiteral("FleetSpeed"));
    m_speed->addItems(PcSpeedTexts());
    // Set after the items are added, because the box is not editable and only takes a text that is
    // among its items.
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
    // Close only hides the dialog, so a run or a search goes on and its reports still reach the
    // table.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::hide);
    resize(760, 400);
}

SendToSeveralDialog::~SendToSeveralDialog() {
    m_search.Stop();  // each probe ends at its next poll; the search is joined last
    // Noted before the reset: the end hook is owed only for a run that still holds the link. For a
    // finished run RunEnded has already called it.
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
        // A vendor id or a product name marks a USB adapter. Of the rest, a path that starts with
        // /dev/pts/ is a pseudo-terminal and taken for the simulator; what remains counts as built
        // in and is not ticked here.
        if (!usb.vendorId.empty() || !usb.product.empty()) {
            // simplified() removes the gaps that missing parts leave: no vendor, product "X" and
            // serial "7" give " X (7)", shown as "X (7)".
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
    // The list must not change during a run or a search: m_rowOfLogger and m_rowOfProbe hold row
    // numbers of the present list, and reports would land on the wrong port.
    if (Running() || Finding()) return;
    m_table->SetPorts(std::move(ports), PcSpeedTexts());
    m_summary->setText(m_table->Ports().empty() ? tr("No serial port was found on this computer.") : QString());
    UpdateButtons();
}

void SendToSeveralDialog::SetSpeed(const QString& baud) {
    if (!baud.isEmpty()) m_speed->setCurrentText(baud);
}

QString SendToSeveralDialog::SpeedOf(int row) const {
    const QString own = m_table->OwnSpeed(row);
    return own.isEmpty() ? m_speed->currentText() : own;
}

bool SendToSeveralDialog::Start() {
    if (Running() || Finding()) return false;
    std::vector<FleetTarget> loggers;
    // Filled in step with the targets, so a logger's index finds its row. With rows 0 and 2 ticked
    // it becomes {0, 2}, and a report about logger 1 goes to row 2.
    m_rowOfLogger.clear();
    for (int row = 0; row < m_table->Rows(); ++row) {
        if (!m_table->Ticked(row)) continue;
        loggers.push_back({MakeLinkTarget(m_table->Ports()[static_cast<size_t>(row)].device,
                                          SpeedOf(row).toStdWString()),
                           {},
                           {}});
        m_rowOfLogger.push_back(row);
    }
    if (loggers.empty()) {
        m_summary->setText(tr("Tick the ports of the loggers to configure."));
        return false;
    }
    // The link is taken only once there is something to send, so the returns above owe no end
    // call. From here on, whoever leaves without a run must call the end hook.
    if (m_hooks.begin && !m_hooks.begin()) {
        m_summary->setText(
            tr("Another transfer or the live reading is running. Try again when it has ended."));
        return false;
    }
    FleetJob job;
    job.action = FleetAction::Send;
    job.configuration = m_hooks.configuration ? m_hooks.configuration() : nullptr;
    // Without a configuration no run is made, so RunEnded will never come to free the link; it is
    // freed here.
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
    // One slot per logger, ready before the run starts because LoggerEnded writes by index. The
    // count comes from the job, as the local list has been moved into it.
    m_results.assign(job.loggers.size(), FleetResult{});
    m_ended = 0;
    // Every row is cleared, the unticked ones too, so no outcome of an earlier run stands beside
    // the new ones. The bar's format is reset because a failed logger leaves "failed" there.
    for (int row = 0; row < m_table->Rows(); ++row) {
        QProgressBar* bar = m_table->Bar(row);
        bar->setValue(0);
        bar->setFormat(QStringLiteral("%p%"));
        m_table->SetSerialNumber(row, QString());
        m_table->SetOutcome(row, QString());
        m_table->SetDetails(row, QString());
    }
    for (int row : m_rowOfLogger) m_table->SetOutcome(row, tr("sending..."));
    // Singular and plural as texts of their own: English has no plural file to pick from.
    const int sending = static_cast<int>(m_rowOfLogger.size());
    m_summary->setText(sending == 1 ? tr("Sending to 1 logger...") : tr("Sending to %1 loggers...").arg(sending));
    // The observer is made before the run, which gets a bare pointer to it, and must outlast it.
    m_observer = std::make_unique<Observer>(*this);
    m_run = std::make_unique<FleetRun>(std::move(job), m_observer.get());
    // m_run is already set, so this locks the buttons and the table before the first thread
    // starts.
    UpdateButtons();
    m_run->Start();
    return true;
}

void SendToSeveralDialog::ShowProgress(size_t logger, int position) {
    if (logger >= m_rowOfLogger.size()) return;
    QProgressBar* bar = m_table->Bar(m_rowOfLogger[logger]);
    // A transfer ends its bar at 0; the finished row keeps it full.
    if (bar && position > 0) bar->setValue(position);
}

void SendToSeveralDialog::LoggerEnded(size_t logger, FleetResult r) {
    // A report that comes when no run is left is dropped, so m_ended counts only loggers of the
    // present run.
    if (logger >= m_rowOfLogger.size() || !m_run) return;
    const int row = m_rowOfLogger[logger];
    // A failed logger's bar does not pretend to be full.
    QProgressBar* bar = m_table->Bar(row);
    // Success alone is not enough: a result marked notSent shows as failed, with an empty bar.
    const bool sent = r.outcome.kind == TransferOutcome::Kind::Success && !r.notSent;
    if (bar) {
        bar->setValue(sent ? 100 : 0);
        bar->setFormat(sent ? QStringLiteral("%p%") : tr("failed"));
    }
    m_table->SetSerialNumber(row, QString::fromStdWString(r.serialNumber));
    m_table->SetOutcome(row, CoreText(FleetOutcomeText(r, Wording::Plain)));
    QString details = Text(r.messages);
    if (!r.outcome.unacknowledged.empty()) details += Text("\n" + r.outcome.unacknowledged);
    if (!r.backupPath.empty()) details += tr("\nBackup: %1").arg(Text(r.backupPath));
    if (!r.backupError.empty()) details += tr("\nThe backup was not written: %1").arg(Text(r.backupError));
    if (!r.outcome.recordCommit.empty())
        details += tr("\nRecorded in the logger history (%1).").arg(Text(r.outcome.recordCommit.substr(0, 12)));
    if (!r.outcome.recordNote.empty()) details += QLatin1Char('\n') + CoreText(r.outcome.recordNote);
    // The added parts begin with a line break, so with no messages the text would start with an
    // empty line; trimmed() removes it.
    m_table->SetDetails(row, details.trimmed());
    // The result is moved away here, so whatever reads it must come before.
    m_results[logger] = std::move(r);
    // Each logger has to report its end once, since only the full count closes the run. With 3
    // loggers the third report calls RunEnded, which resets m_run, so nothing after it may use the
    // run.
    if (++m_ended == m_rowOfLogger.size()) RunEnded();
}

void SendToSeveralDialog::RunEnded() {
    // The last report was queued from the run's side, where threads may still be finishing; they
    // are waited for before the run is destroyed.
    m_run->Wait();
    // The run goes first, then the observer it points to.
    m_run.reset();
    m_observer.reset();
    int good = 0;
    // Stricter than the full bar in LoggerEnded: a logger with unacknowledged settings was sent
    // to, but does not count as configured. With 3 loggers sent to and one of them such, the
    // summary says 2 of 3.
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
    // Called after m_run is reset, so Running() is already false if the hook asks.
    if (m_hooks.end) m_hooks.end();
    UpdateButtons();
}

QString SendToSeveralDialog::Summary() const {
    return m_summary->text();
}

void SendToSeveralDialog::UpdateButtons() {
    // Derived afresh from the run and the search, so this has to be called after either starts or
    // ends.
    const bool busy = Running() || Finding();
    const bool ports = !m_table->Ports().empty();
    m_sendButton->setEnabled(!busy && ports);
    m_findButton->setEnabled(!busy && ports);
    // Refresh does not depend on the ports, because it is the way to fill an empty list.
    m_refreshButton->setEnabled(!busy);
    m_speed->setEnabled(!busy);
    m_backupFirst->setEnabled(!busy);
    // The ticks and speeds stay as they were sent or searched while the run goes on.
    m_table->SetEditable(!busy);
}

}  // namespace brennic::gui
