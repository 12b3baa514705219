// The document's side of the logger link: the port probe at New and the start of the
// transfers on their own thread.

#include <glob.h>

#include <algorithm>

#include "core/document/ArdvelSetupDoc.h"
#include "core/link/Workers.h"
#include "core/live/LiveReader.h"
#include "core/records/Records.h"
#include "core/util/Text.h"

namespace brennic {

namespace {

std::vector<std::string> Glob(const char* pattern) {
    std::vector<std::string> out;
    glob_t g{};
    if (::glob(pattern, 0, nullptr, &g) == 0)
        for (size_t i = 0; i < g.gl_pathc; ++i) out.emplace_back(g.gl_pathv[i]);
    ::globfree(&g);
    return out;
}

}  // namespace

CArdvelSetupDoc::~CArdvelSetupDoc() {
    // An open console still tells the logger to leave service mode (bounded).
    if (IsConsoleOpen()) {
        CloseConsole();
        WaitForConsole(std::chrono::seconds(3));
    }
    m_stopRequested = true;
    if (m_worker.joinable()) m_worker.join();
}

Port::TraceSink CArdvelSetupDoc::PortTrace() const {
    return [&host = m_host](const std::string& line) { host.Trace(line); };
}

int CArdvelSetupDoc::ProbeDevice(const std::string& devicePath) {
    const std::unique_ptr<Port> port = MakePort(PortAddress::Parse(devicePath), PortTrace());
    try {
        port->Open(9600);
        port->Close();
        return 1;
    } catch (const PortFailure& e) {
        m_host.Trace(FormatC("Handle Exception, Message:%s\n", e.GetErrorMessage().c_str()));
        return -1;
    }
}

int CArdvelSetupDoc::ProbeComPort(int portNumber) {
    std::string path = ComPortDevicePath(portNumber);
    if (path.empty()) return -1;
    return ProbeDevice(path);
}

void CArdvelSetupDoc::ProbePorts() {
    std::array<int32_t, kComPortSlots> available{};
    for (int n = 1; n < kComPortSlots; ++n) available[n] = ProbeComPort(n) == 1 ? 1 : 0;

    std::vector<std::string> found;
    for (const char* pattern : {"/dev/ttyUSB*", "/dev/ttyACM*", "/dev/serial/by-id/*"})
        for (const auto& path : Glob(pattern))
            if (ProbeDevice(path) == 1) found.push_back(path);
    std::vector<std::wstring> devices;
    for (const auto& path : PreferStableNames(found, m_portEnv)) {
        // As many as a snapshot carries back.
        if (devices.size() == kMaxSerialDevices) break;
        if (path.size() <= kMaxSerialDevicePath) devices.push_back(Utf8ToWide(path));
    }

    auto lock = LockStore();
    m_store.Pc.ComPortAvailable = available;
    m_store.Pc.SerialDevices = std::move(devices);
}

bool CArdvelSetupDoc::StartWorker(uint32_t bit, const PortAddress& address,
                                  std::function<void(LinkContext&, uint64_t)> body,
                                  std::function<void(TransferOutcome)> finished,
                                  std::function<void(const ConfigurationStore&, TransferOutcome&)> record) {
    uint32_t idle = 0;
    if (!m_operationFlags.compare_exchange_strong(idle, bit)) return false;
    const uint64_t start = ++m_starts;
    m_stopRequested = false;
    std::unique_ptr<Port> port = MakePort(address, PortTrace());
    LinkContext link{*port,     m_stopRequested, m_store,     m_storeMutex,       m_host,
                     m_portEnv, BackupRoot(),    m_timeScale, std::move(finished),
                     std::move(record)};
    // The thread before may still be in its last steps (a live reader stopped by a page
    // refresh flushes and closes its port after its bit is gone). The new thread waits
    // for it before it opens its own port, so the two never share the line and the user
    // interface never waits.
    std::thread previous = std::move(m_worker);
    m_worker = std::thread([body = std::move(body), port = std::move(port), link = std::move(link), start,
                            previous = std::move(previous)]() mutable {
        if (previous.joinable()) previous.join();
        body(link, start);
    });
    return true;
}

void CArdvelSetupDoc::TransferFinished(uint32_t bit, TransferOutcome outcome, uint64_t editsAtStart) {
    // A send that left lines unacknowledged has not put the whole configuration on the
    // logger, so the pages still hold something it lacks.
    if (outcome.kind == TransferOutcome::Kind::Success && outcome.unacknowledged.empty() &&
        !m_stopRequested.load())
        m_settledEdits.store(editsAtStart);
    {
        std::lock_guard<std::mutex> lock(m_outcomeMutex);
        m_lastOutcome = std::move(outcome);
        m_operationFlags.fetch_and(~bit);
    }
    m_ended.notify_all();
}

LinkTarget CArdvelSetupDoc::StoredLinkTarget() const {
    auto lock = LockStore();
    return MakeLinkTarget(m_store.Pc.PcComPort, m_store.Pc.PcBaudRate);
}

bool CArdvelSetupDoc::StartRetrieve(const LinkTarget& target) {
    return StartWorker(
        kRetrieveBit, target.address, [target](LinkContext& link, uint64_t) { RetrieveWorker(link, target); },
        [this, edits = m_edits](TransferOutcome o) { TransferFinished(kRetrieveBit, std::move(o), edits); },
        RecordStep(kRetrieveBit, target));
}
bool CArdvelSetupDoc::StartSend(const LinkTarget& target) {
    // The review talks to the logger itself, so it runs only when the link is free.
    if (m_sendReview && m_operationFlags.load() == 0 && !m_sendReview()) return false;
    return StartWorker(
        kSendBit, target.address, [target](LinkContext& link, uint64_t) { SendWorker(link, target); },
        [this, edits = m_edits](TransferOutcome o) { TransferFinished(kSendBit, std::move(o), edits); },
        RecordStep(kSendBit, target));
}
bool CArdvelSetupDoc::StartSetDefault(const LinkTarget& target) {
    return StartWorker(
        kSetDefaultBit, target.address,
        [target](LinkContext& link, uint64_t) { SetDefaultWorker(link, target); },
        [this, edits = m_edits](TransferOutcome o) {
            TransferFinished(kSetDefaultBit, std::move(o), edits);
        },
        RecordStep(kSetDefaultBit, target));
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
        {
            std::lock_guard<std::mutex> lock(m_outcomeMutex);
            --m_liveReaders;
        }
        m_ended.notify_all();
    };
    auto body = [this, &sink, target](LinkContext& link, uint64_t start) {
        // A Stop and a Start within one pass leave the bit as it was: the start number
        // tells the old reader that it is no longer the current one.
        auto keepReading = [this, start] {
            return m_operationFlags.load() == kLiveBit && m_starts.load() == start && !m_stopRequested.load();
        };
        RunLiveReader(link, target, sink, keepReading);
    };
    bool started = StartWorker(kLiveBit, target.address, std::move(body), std::move(finished));
    if (!started) {
        {
            std::lock_guard<std::mutex> lock(m_outcomeMutex);
            --m_liveReaders;
        }
        m_ended.notify_all();
    }
    return started;
}

bool CArdvelSetupDoc::WaitForLiveReader(std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> lock(m_outcomeMutex);
    return m_ended.wait_for(lock, timeout, [this] { return m_liveReaders.load() == 0; });
}

bool CArdvelSetupDoc::WaitForTransfer(std::chrono::milliseconds timeout) {
    {
        std::unique_lock<std::mutex> lock(m_outcomeMutex);
        auto idle = [this] { return (m_operationFlags.load() & kTransferBits) == 0; };
        if (!m_ended.wait_for(lock, timeout, idle)) return false;
    }
    if (m_worker.joinable()) m_worker.join();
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

std::function<void(const ConfigurationStore&, TransferOutcome&)> CArdvelSetupDoc::RecordStep(
    uint32_t bit, const LinkTarget& target) {
    std::string root;
    std::shared_ptr<const ConfigurationStore> origin;
    {
        std::lock_guard<std::mutex> lock(m_outcomeMutex);
        root = m_recordsRoot;
        // An origin belongs to one send: a later send may go to another logger.
        if (bit == kSendBit) origin = std::move(m_sendOrigin);
        m_sendOrigin.reset();
    }
    if (root.empty()) return {};
    std::string port = WideToUtf8(target.comPort);
    if (port.empty()) port = target.address.Text();
    const RecordAction action = bit == kSendBit         ? RecordAction::Send
                                : bit == kSetDefaultBit ? RecordAction::SetDefault
                                                        : RecordAction::Retrieve;
    return [root, action, port, origin](const ConfigurationStore& held, TransferOutcome& outcome) {
        if (action == RecordAction::Send && !origin) {
            outcome.recordNote = kNotRecordedText;
            return;
        }
        RecordRequest request;
        request.action = action;
        request.held = &held;
        request.before = origin.get();
        request.unacknowledged = UnacknowledgedKeys(outcome.unacknowledged);
        request.port = port;
        const RecordResult result = WriteRecord(root, request);
        outcome.recordCommit = result.commit;
        outcome.recordNote = RecordFailureLine(result);
    };
}

TransferOutcome CArdvelSetupDoc::LastOutcome() const {
    std::lock_guard<std::mutex> lock(m_outcomeMutex);
    return m_lastOutcome;
}

}  // namespace brennic
