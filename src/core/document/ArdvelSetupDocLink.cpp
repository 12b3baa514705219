// The document's side of the logger link: the port probe at New, the start of the
// transfers on the link thread, and what follows a transfer that ended well (the backup,
// then the record) while the document still holds the link.

#include <ctime>

#include "core/backup/Backups.h"
#include "core/document/ArdvelSetupDoc.h"
#include "core/link/Workers.h"
#include "core/live/LiveReader.h"
#include "core/records/Records.h"
#include "core/util/Text.h"

namespace brennic {

CArdvelSetupDoc::~CArdvelSetupDoc() {
    // An open console still tells the logger to leave service mode (bounded).
    if (IsConsoleOpen()) {
        CloseConsole();
        WaitForConsole(std::chrono::seconds(3));
    }
    m_slot.RequestStop();
    m_slot.Join();
}

Port::TraceSink CArdvelSetupDoc::PortTrace() const {
    return [&host = m_host](const std::string& line) { host.Trace(line); };
}

void CArdvelSetupDoc::ProbePorts() {
    ProbedPorts probed = ProbeSerialPorts(m_portEnv, PortTrace());
    std::vector<std::wstring> devices;
    for (const auto& path : probed.devices) devices.push_back(Utf8ToWide(path));
    auto lock = LockStore();
    m_store.Pc.ComPortAvailable = probed.comPorts;
    m_store.Pc.SerialDevices = std::move(devices);
}

bool CArdvelSetupDoc::StartWorker(uint32_t bit, const PortAddress& address,
                                  std::function<LinkEnd(LinkContext&, uint64_t)> body,
                                  std::function<void(LinkEnd&)> aftermath,
                                  std::function<void(TransferOutcome)> finished) {
    const uint64_t start = m_slot.TakeForStart(bit);
    if (start == 0) return false;
    std::unique_ptr<Port> port = MakePort(address, PortTrace());
    LinkContext link{*port, m_slot.StopFlag(), m_store, m_storeMutex, m_host, m_portEnv, m_timeScale};
    m_slot.Run([this, bit, start, body = std::move(body), aftermath = std::move(aftermath),
                finished = std::move(finished), port = std::move(port), link = std::move(link)]() mutable {
        LinkEnd end = body(link, start);
        // Still holding the bit: nothing else reaches the store or the link meanwhile.
        if (aftermath) aftermath(end);
        ShowLinkEnd(link, end);
        const bool refreshPages = end.refreshPages;
        finished(std::move(end.outcome));
        if (refreshPages) m_host.TransferEnded();
        m_host.OperationEnded(bit);
    });
    return true;
}

void CArdvelSetupDoc::TransferFinished(uint32_t bit, TransferOutcome outcome, uint64_t editsAtStart) {
    // A send that left lines unacknowledged has not put the whole configuration on the
    // logger, so the pages still hold something it lacks.
    if (outcome.kind == TransferOutcome::Kind::Success && outcome.unacknowledged.empty() &&
        !m_slot.StopRequested())
        m_settledEdits.store(editsAtStart);
    {
        std::lock_guard<std::mutex> lock(m_outcomeMutex);
        m_lastOutcome = std::move(outcome);
    }
    m_slot.Release(bit);
}

LinkTarget CArdvelSetupDoc::StoredLinkTarget() const {
    auto lock = LockStore();
    return MakeLinkTarget(m_store.Pc.PcComPort, m_store.Pc.PcBaudRate);
}

LinkTarget CArdvelSetupDoc::ShownLinkTarget() {
    m_host.SaveActivePage();
    return StoredLinkTarget();
}

void CArdvelSetupDoc::UseLink(std::wstring port, std::wstring baud, const std::wstring& model) {
    m_host.SaveActivePage();
    auto lock = LockStore();
    m_store.Pc.PcComPort = std::move(port);
    m_store.Pc.PcBaudRate = std::move(baud);
    if (!model.empty()) m_store.Pc.DeviceModel = model;
}

bool CArdvelSetupDoc::StartTransfer(uint32_t bit, const LinkTarget& target,
                                    std::function<LinkEnd(LinkContext&)> worker) {
    Aftermath plan;
    {
        std::lock_guard<std::mutex> lock(m_outcomeMutex);
        plan.recordsRoot = m_recordsRoot;
        if (bit != kSendBit) plan.backupRoot = m_backupRoot;
        // An origin belongs to one send: a later send may go to another logger.
        if (bit == kSendBit) plan.origin = std::move(m_sendOrigin);
        m_sendOrigin.reset();
    }
    plan.action = bit == kSendBit         ? RecordAction::Send
                  : bit == kSetDefaultBit ? RecordAction::SetDefault
                                          : RecordAction::Retrieve;
    plan.port = WideToUtf8(target.comPort);
    if (plan.port.empty()) plan.port = target.address.Text();
    return StartWorker(
        bit, target.address, [worker = std::move(worker)](LinkContext& link, uint64_t) { return worker(link); },
        [this, plan = std::move(plan)](LinkEnd& end) { WriteAftermath(plan, end); },
        [this, bit, edits = m_edits](TransferOutcome o) { TransferFinished(bit, std::move(o), edits); });
}

void CArdvelSetupDoc::WriteAftermath(const Aftermath& plan, LinkEnd& end) {
    TransferOutcome& outcome = end.outcome;
    // A stop on exit leaves nothing behind.
    if (outcome.kind != TransferOutcome::Kind::Success || !end.held || m_slot.StopRequested()) return;
    if (!plan.backupRoot.empty()) {
        BackupResult written = WriteBackup(plan.backupRoot, *end.held, std::time(nullptr));
        outcome.backupPath = written.path;
        outcome.backupError = written.error;
    }
    if (plan.recordsRoot.empty()) return;
    if (plan.action == RecordAction::Send && !plan.origin) {
        outcome.recordNote = kNotRecordedText;
        return;
    }
    RecordRequest request;
    request.action = plan.action;
    request.held = end.held.get();
    request.before = plan.origin.get();
    request.unacknowledged = UnacknowledgedKeys(outcome.unacknowledged);
    request.port = plan.port;
    const RecordResult result = WriteRecord(plan.recordsRoot, request);
    outcome.recordCommit = result.commit;
    outcome.recordNote = RecordFailureLine(result);
}

bool CArdvelSetupDoc::StartRetrieve(const LinkTarget& target) {
    return StartTransfer(kRetrieveBit, target, [target](LinkContext& link) { return RetrieveWorker(link, target); });
}
bool CArdvelSetupDoc::StartSend(const LinkTarget& target) {
    // The review talks to the logger itself, so it runs only when the link is free.
    if (m_sendReview && m_slot.IsIdle() && !m_sendReview()) return false;
    return StartTransfer(kSendBit, target, [target](LinkContext& link) { return SendWorker(link, target); });
}
bool CArdvelSetupDoc::StartSetDefault(const LinkTarget& target) {
    return StartTransfer(kSetDefaultBit, target,
                         [target](LinkContext& link) { return SetDefaultWorker(link, target); });
}

bool CArdvelSetupDoc::StartLive(LiveSink& sink, const LinkTarget& target) {
    // Counted before the thread can run, so a host that asks at once sees it running;
    // readers are chained one after the other, so the count is how many have not ended.
    ++m_liveReaders;
    auto finished = [this, &sink](TransferOutcome outcome) {
        {
            std::lock_guard<std::mutex> lock(m_outcomeMutex);
            m_lastOutcome = std::move(outcome);
        }
        sink.LiveEnded();
        m_slot.Announce([this] { --m_liveReaders; });
    };
    auto body = [this, &sink, target](LinkContext& link, uint64_t start) {
        // A Stop and a Start within one pass leave the bit as it was: the start number
        // tells the old reader that it is no longer the current one.
        auto keepReading = [this, start] {
            return m_slot.Bits() == kLiveBit && m_slot.CurrentStart() == start && !m_slot.StopRequested();
        };
        return RunLiveReader(link, target, sink, keepReading);
    };
    bool started = StartWorker(kLiveBit, target.address, std::move(body), {}, std::move(finished));
    if (!started) m_slot.Announce([this] { --m_liveReaders; });
    return started;
}

bool CArdvelSetupDoc::WaitForLiveReader(std::chrono::milliseconds timeout) {
    return m_slot.WaitUntil(timeout, [this] { return m_liveReaders.load() == 0; });
}

bool CArdvelSetupDoc::WaitForTransfer(std::chrono::milliseconds timeout) {
    if (!m_slot.WaitUntil(timeout, [this] { return !m_slot.Holds(kTransferBits); })) return false;
    m_slot.Join();
    return true;
}

void CArdvelSetupDoc::SetBackupRoot(std::string root) {
    std::lock_guard<std::mutex> lock(m_outcomeMutex);
    m_backupRoot = std::move(root);
}

std::string CArdvelSetupDoc::BackupRoot() const {
    std::lock_guard<std::mutex> lock(m_outcomeMutex);
    return m_backupRoot;
}

void CArdvelSetupDoc::SetRecordsRoot(std::string root) {
    std::lock_guard<std::mutex> lock(m_outcomeMutex);
    m_recordsRoot = std::move(root);
}

std::string CArdvelSetupDoc::RecordsRoot() const {
    std::lock_guard<std::mutex> lock(m_outcomeMutex);
    return m_recordsRoot;
}

void CArdvelSetupDoc::SetSendOrigin(std::shared_ptr<const ConfigurationStore> loggerBefore) {
    std::lock_guard<std::mutex> lock(m_outcomeMutex);
    m_sendOrigin = std::move(loggerBefore);
}

TransferOutcome CArdvelSetupDoc::LastOutcome() const {
    std::lock_guard<std::mutex> lock(m_outcomeMutex);
    return m_lastOutcome;
}

}  // namespace brennic
