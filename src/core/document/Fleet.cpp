#include "core/document/Fleet.h"

#include <mutex>

#include "core/document/ArdvelSetupDoc.h"
#include "core/util/Text.h"

namespace brennic {

namespace {

// A logger's host: no pages; its progress goes to the observer with the logger's
// number, its messages stay with the logger's result.
class FleetHost : public DocumentHost {
public:
    FleetHost(FleetObserver* observer, size_t index) : m_observer(observer), m_index(index) {}
    void ReportProgress(int position) override {
        if (m_observer) m_observer->Progress(m_index, position);
    }
    void ShowMessage(const std::string& caption, const std::string& text, MessageIcon) override {
        // The unacknowledged lines travel in the outcome itself.
        if (caption == kNoResponseListCaption) return;
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_messages.empty()) m_messages += "\n";
        m_messages += text;
    }
    std::string Messages() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_messages;
    }

private:
    FleetObserver* m_observer;
    size_t m_index;
    mutable std::mutex m_mutex;
    std::string m_messages;
};

// A document over `store` as the command-line tool makes one: defaults, no port probe.
void NewDocument(CArdvelSetupDoc& doc, const FleetJob& job) {
    doc.SetProbePortsOnNew(false);
    if (!job.sensorLibraryPaths.empty()) doc.SetSensorLibraryPaths(job.sensorLibraryPaths);
    doc.OnNewDocument();
    doc.SetTimeScale(job.timeScale);
    doc.SetPortEnvironment(job.env);
}

// The configuration names the logger's link, so a retrieved snapshot or backup says
// which port and speed it came over.
void NameLink(CArdvelSetupDoc& doc, const LinkTarget& target, bool setSystemTime) {
    auto lock = doc.LockStore();
    auto& pc = doc.Store().Pc;
    pc.PcComPort = target.comPort;
    if (!target.baudText.empty()) pc.PcBaudRate = target.baudText;
    if (setSystemTime) pc.SetSystemTime = 1;
}

}  // namespace

std::string PortLabel(const LinkTarget& link) {
    return link.comPort.empty() ? link.address.Text() : WideToUtf8(link.comPort);
}

std::vector<std::string> FleetResult::UnacknowledgedLines() const {
    return NonEmptyLines(outcome.unacknowledged);
}

size_t FleetResult::UnacknowledgedCount() const {
    return UnacknowledgedLines().size();
}

struct FleetRun::Unit {
    Unit(FleetObserver* observer, size_t i) : index(i), host(observer, i) {}
    size_t index;
    ConfigurationStore store;
    FleetHost host;
    std::unique_ptr<CArdvelSetupDoc> doc;
    ConfigurationStore beforeStore;           // declared first: the document below uses it
    std::unique_ptr<CArdvelSetupDoc> before;  // send --backup-first: the retrieve's document
    FleetTarget target;
    FleetResult result;
    std::thread thread;
};

FleetRun::FleetRun(FleetJob job, FleetObserver* observer) : m_job(std::move(job)), m_observer(observer) {
    for (size_t i = 0; i < m_job.loggers.size(); ++i) {
        auto unit = std::make_unique<Unit>(observer, i);
        unit->target = m_job.loggers[i];
        const LinkTarget& link = unit->target.link;
        unit->result.port = PortLabel(link);
        unit->result.baud = unit->target.link.baud;
        unit->result.serialNumber = unit->target.serialNumber;
        unit->result.model = unit->target.model;
        unit->doc = std::make_unique<CArdvelSetupDoc>(unit->store, unit->host);
        // Made here, before any thread: stopping the run reads it from another thread.
        if (m_job.action == FleetAction::Send && m_job.backupFirst)
            unit->before = std::make_unique<CArdvelSetupDoc>(unit->beforeStore, unit->host);
        m_units.push_back(std::move(unit));
    }
}

FleetRun::~FleetRun() {
    m_stopping = true;
    for (auto& unit : m_units) {
        unit->doc->RequestStop();
        if (unit->before) unit->before->RequestStop();
    }
    Wait();
}

void FleetRun::Start() {
    m_running = m_units.size();
    for (auto& unit : m_units) unit->thread = std::thread([this, u = unit.get()] { RunUnit(*u); });
}

void FleetRun::Wait() {
    for (auto& unit : m_units)
        if (unit->thread.joinable()) unit->thread.join();
}

const FleetResult& FleetRun::Result(size_t logger) const {
    return m_units.at(logger)->result;
}

const ConfigurationStore& FleetRun::Store(size_t logger) const {
    return m_units.at(logger)->store;
}

CArdvelSetupDoc& FleetRun::Document(size_t logger) {
    return *m_units.at(logger)->doc;
}

TransferOutcome FleetRun::StartAndWait(CArdvelSetupDoc& doc, bool (CArdvelSetupDoc::*start)(const LinkTarget&),
                                       const LinkTarget& target) {
    // A transfer that never ran (the run was stopping, or the document refused it) did
    // not reach the logger: never a success.
    TransferOutcome notRun;
    notRun.kind = TransferOutcome::Kind::CommunicationError;
    if (m_stopping.load() || !(doc.*start)(target)) return notRun;
    // A start clears the document's stop flag: a stop asked just before it is asked again.
    if (m_stopping.load()) doc.RequestStop();
    doc.WaitForTransfer();
    return doc.LastOutcome();
}

void FleetRun::RunUnit(Unit& unit) {
    FleetResult& r = unit.result;
    const LinkTarget& target = unit.target.link;
    CArdvelSetupDoc& doc = *unit.doc;
    auto identify = [&r](CArdvelSetupDoc& from) {
        auto lock = from.LockStore();
        if (!from.Store().System.SerialNumber.empty()) r.serialNumber = from.Store().System.SerialNumber;
        if (!from.Store().Pc.DeviceModel.empty()) r.model = from.Store().Pc.DeviceModel;
    };
    bool go = true;
    if (m_job.action == FleetAction::Send) {
        {
            auto lock = doc.LockStore();
            doc.Store() = *m_job.configuration;
        }
        doc.SetTimeScale(m_job.timeScale);
        doc.SetPortEnvironment(m_job.env);
        if (unit.before) {
            CArdvelSetupDoc& before = *unit.before;
            NewDocument(before, m_job);
            NameLink(before, target, false);
            before.SetBackupRoot(m_job.backupRoot);
            before.SetRecordsRoot(m_job.recordsRoot);
            r.outcome = StartAndWait(before, &CArdvelSetupDoc::StartRetrieve, target);
            r.backupPath = r.outcome.backupPath;
            r.backupError = r.outcome.backupError;
            identify(before);
            // The backup was asked for; without it the logger is not overwritten.
            go = r.outcome.kind == TransferOutcome::Kind::Success && !r.backupPath.empty();
            if (go) {
                r.outcome = {};
                // The send is recorded under the serial number this read found.
                auto lock = before.LockStore();
                doc.SetSendOrigin(std::make_shared<ConfigurationStore>(before.Store()));
            } else {
                r.notSent = true;
                if (r.backupError.empty() && r.outcome.kind == TransferOutcome::Kind::Success)
                    r.backupError = m_job.backupRoot.empty() ? "no folder for backups" : "not written";
            }
        }
        if (go) {
            doc.SetRecordsRoot(m_job.recordsRoot);
            NameLink(doc, target, m_job.setSystemTime);
            r.outcome = StartAndWait(doc, &CArdvelSetupDoc::StartSend, target);
        }
    } else {
        NewDocument(doc, m_job);
        NameLink(doc, target, false);
        doc.SetBackupRoot(m_job.backupRoot);
        doc.SetRecordsRoot(m_job.recordsRoot);
        r.outcome = StartAndWait(doc,
                                 m_job.action == FleetAction::Retrieve ? &CArdvelSetupDoc::StartRetrieve
                                                                       : &CArdvelSetupDoc::StartSetDefault,
                                 target);
        r.backupPath = r.outcome.backupPath;
        r.backupError = r.outcome.backupError;
        if (r.outcome.kind == TransferOutcome::Kind::Success) identify(doc);
    }
    r.messages = unit.host.Messages();
    if (m_observer) m_observer->Ended(unit.index, r);
    --m_running;
}

}  // namespace brennic
