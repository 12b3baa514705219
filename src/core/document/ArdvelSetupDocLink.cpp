// The document's side of the logger link: the port probe at New and the start of the
// transfers on their own thread.

#include <glob.h>

#include <algorithm>

#include "document/ArdvelSetupDoc.h"
#include "link/Workers.h"
#include "util/Text.h"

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
    m_stopRequested = true;
    if (m_worker.joinable()) m_worker.join();
    m_loggerPort.Close();
}

int CArdvelSetupDoc::ProbeDevice(const std::string& devicePath) {
    try {
        m_loggerPort.Open(devicePath, 9600);
        m_loggerPort.Close();
        return 1;
    } catch (const CSerialException& e) {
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

    std::vector<std::wstring> devices;
    for (const char* pattern : {"/dev/ttyUSB*", "/dev/ttyACM*", "/dev/serial/by-id/*"})
        for (const auto& path : Glob(pattern))
            if (ProbeDevice(path) == 1) devices.push_back(WidenBytes(path));

    auto lock = LockStore();
    m_store.Pc.ComPortAvailable = available;
    m_store.Pc.SerialDevices = std::move(devices);
}

bool CArdvelSetupDoc::StartWorker(uint32_t bit, void (*body)(CArdvelSetupDoc&)) {
    uint32_t idle = 0;
    if (!m_operationFlags.compare_exchange_strong(idle, bit)) return false;
    // The previous worker has cleared its bit, which is its last step.
    if (m_worker.joinable()) m_worker.join();
    m_stopRequested = false;
    m_worker = std::thread([this, body] { body(*this); });
    return true;
}

bool CArdvelSetupDoc::StartRetrieve() { return StartWorker(kRetrieveBit, RetrieveWorker); }
bool CArdvelSetupDoc::StartSend() {
    // The review talks to the logger itself, so it runs only when the link is free.
    if (m_sendReview && m_operationFlags.load() == 0 && !m_sendReview()) return false;
    return StartWorker(kSendBit, SendWorker);
}
bool CArdvelSetupDoc::StartSetDefault() { return StartWorker(kSetDefaultBit, SetDefaultWorker); }

bool CArdvelSetupDoc::WaitForTransfer(std::chrono::milliseconds timeout) {
    const uint32_t transferBits = kRetrieveBit | kSendBit | kSetDefaultBit;
    auto until = std::chrono::steady_clock::now() + timeout;
    while (m_operationFlags.load() & transferBits) {
        if (std::chrono::steady_clock::now() >= until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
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

TransferOutcome CArdvelSetupDoc::LastOutcome() const {
    std::lock_guard<std::mutex> lock(m_outcomeMutex);
    return m_lastOutcome;
}

}  // namespace brennic
