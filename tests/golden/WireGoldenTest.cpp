// What crosses the serial line in a retrieve, a send and a set-default, pinned both
// ways: every line the logger received (as its transcript records it, secrets hidden)
// and every byte it answered. The simulated logger runs in this process on a real
// pseudo-terminal, with its clock fixed, and is fed one line at a time so each answer
// stands right after the line it answers, however the PC's writes were split.

#include <gtest/gtest.h>
#include <poll.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "../sim/SimTestSupport.h"
#include "../support/Golden.h"
#include "../support/SimProcess.h"
#include "../support/TempDir.h"
#include "core/document/ArdvelSetupDoc.h"
#include "core/model/Snapshot.h"
#include "sim/Logger.h"
#include "sim/PtyLink.h"
#include "sim/Transcript.h"
#include "StoreGenerator.h"

using namespace brennic;
using namespace brennic::sim;

namespace {

// 14.03.2026 09:26:53, as seconds of a zone-less local time.
constexpr int64_t kFixedClock = 1773480413;

// The simulated logger on its own thread, recording the dialogue as lines:
//   > {"rx":...}      a line it received (the transcript's record)
//   > {"speed":...}   it moved to another line speed
//   < "..."           what it sent back
class RecordedLogger {
public:
    explicit RecordedLogger(ConfigurationStore store)
        : m_logger(std::move(store), SimOptions{}, &m_transcript, [] { return kFixedClock; }) {
        m_error = m_link.Open(SimOptions{}.baud);
        if (m_error.empty()) m_thread = std::thread([this] { Serve(); });
    }
    ~RecordedLogger() {
        m_stop = true;
        if (m_thread.joinable()) m_thread.join();
    }

    const std::string& Error() const { return m_error; }
    std::wstring Device() const { return WidenBytes(m_link.SlavePath()); }
    // Call after the transfer ended.
    std::string Dialogue() {
        m_stop = true;
        if (m_thread.joinable()) m_thread.join();
        return m_dialogue;
    }

private:
    void Serve() {
        while (!m_stop) {
            PtyLink::ReadResult read = m_link.Read(20);
            if (read.bytes.empty()) {
                if (!read.peerPresent) ::poll(nullptr, 0, 5);
                continue;
            }
            size_t start = 0;
            while (start < read.bytes.size()) {
                size_t end = read.bytes.find('\r', start);
                end = end == std::string::npos ? read.bytes.size() : end + 1;
                Feed(read.bytes.substr(start, end - start));
                start = end;
            }
        }
    }
    void Feed(const std::string& piece) {
        auto outputs = m_logger.Receive(piece, m_link.PeerBaud());
        std::string records = m_transcript.str();
        m_transcript.str("");
        std::istringstream lines(records);
        for (std::string line; std::getline(lines, line);) m_dialogue += "> " + line + "\n";
        for (const auto& output : outputs) {
            if (output.kind == LoggerOutput::Kind::HangUp) continue;
            m_dialogue += std::string(output.kind == LoggerOutput::Kind::Echo ? "< echo " : "< ") +
                          JsonBytes(output.bytes) + "\n";
            m_link.Write(output.bytes);
        }
    }

    std::ostringstream m_transcript;
    Logger m_logger;
    PtyLink m_link;
    std::string m_error;
    std::string m_dialogue;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

struct Transfer {
    const char* name;
    bool (CArdvelSetupDoc::*start)(const LinkTarget&);
};
void PrintTo(const Transfer& t, std::ostream* os) {
    *os << t.name;
}

class WireGolden : public ::testing::TestWithParam<Transfer> {
protected:
    // The logger's configuration: every reported field unlike the defaults.
    static ConfigurationStore LoggerStore() { return simtest::RichStore(); }
    // What the PC holds before the transfer; a send sends it. Odd texts and secrets
    // included, with the line speeds left alone so the dialogue stays at one speed.
    static ConfigurationStore PcStore() {
        ConfigurationStore s = golden::GeneratedStore(20);
        s.System.Serial1 = L"115200";
        s.System.Serial2 = L"115200";
        s.Pc.SetSystemTime = 0;  // the PC's clock would make the Date and Time lines vary
        s.System.SetLoggerTime = 0;
        return s;
    }

    // The transfer of this test from the PC's store, over `device`.
    void RunTransfer(const std::wstring& device) {
        ConfigurationStore store = PcStore();
        DocumentHost host;
        CArdvelSetupDoc doc(store, host);
        store.Pc.PcComPort = device;
        store.Pc.PcBaudRate = L"115200";
        // The bytes are what is pinned, not the pauses between them.
        doc.SetTimeScale(0.25);
        ASSERT_TRUE((doc.*GetParam().start)(doc.StoredLinkTarget()));
        ASSERT_TRUE(doc.WaitForTransfer(std::chrono::minutes(2)));
        EXPECT_EQ(doc.LastOutcome().kind, TransferOutcome::Kind::Success);
    }
};

TEST_P(WireGolden, DialogueWithTheLogger) {
    RecordedLogger logger(LoggerStore());
    ASSERT_EQ(logger.Error(), "");
    RunTransfer(logger.Device());
    testsupport::ExpectGolden(std::string("wire/") + GetParam().name + ".txt", logger.Dialogue());
}

// The simulator program writes the same records of what it received.
TEST_P(WireGolden, TheSimulatorsTranscriptAgrees) {
    testsupport::TempDir dir("golden-wire");
    const ConfigurationStore loggerStore = LoggerStore();
    testsupport::SimulatedLogger sim(BRENNIC_SIM_PATH, dir.Path(), &loggerStore);
    ASSERT_FALSE(sim.Path().empty());
    RunTransfer(sim.PortText());
    // Stopped, so the transcript holds every line the program read.
    EXPECT_EQ(sim.Process().Terminate(), 0);

    std::string golden;
    if (!testsupport::ReadGoldenFile(std::string("wire/") + GetParam().name + ".txt", golden))
        GTEST_SKIP() << "no golden file yet";
    std::string received;
    std::istringstream lines(golden);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("> ", 0) == 0) received += line.substr(2) + "\n";
    std::ifstream in(sim.TranscriptFile(), std::ios::binary);
    std::stringstream written;
    written << in.rdbuf();
    EXPECT_EQ(written.str(), received) << testsupport::GoldenDiff(received, written.str());
}

INSTANTIATE_TEST_SUITE_P(Transfers, WireGolden,
                         ::testing::Values(Transfer{"retrieve", &CArdvelSetupDoc::StartRetrieve},
                                           Transfer{"send", &CArdvelSetupDoc::StartSend},
                                           Transfer{"set-default", &CArdvelSetupDoc::StartSetDefault}),
                         [](const ::testing::TestParamInfo<Transfer>& info) {
                             return std::string(info.param.name) == "set-default"
                                        ? std::string("set_default")
                                        : std::string(info.param.name);
                         });

}  // namespace
