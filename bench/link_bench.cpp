// Measures a full retrieve and a full send against brennicsetup-sim (no reply delay)
// and compares the wall time with the protocol's own floor: the settle times and
// sleeps the exchange mandates, plus the bytes on the wire at the line speed. Then it
// measures how much CPU a transfer burns while it waits out a silent logger, and what a
// serial server on the network (ser2net over RFC 2217 on this computer) adds to a
// retrieve and a send beside the direct pseudo-terminal (the target: at most 5 %).

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <algorithm>
#include <string>

#include "../tests/support/Ser2Net.h"
#include "../tests/support/SimProcess.h"
#include "core/document/ArdvelSetupDoc.h"

using namespace brennic;
using testsupport::SimProcess;
using Clock = std::chrono::steady_clock;

namespace {

// The settle time of every exchange, the poll sleep before the read that finds the
// expected text, and the gap that read waits after the last byte.
constexpr double kSettleMs = 50, kPollSleepMs = 1, kReadGapMs = 10;

struct Transcript {
    int withExpected = 0, withoutExpected = 0;
    size_t bytesSent = 0;
};

bool ExpectsNothing(const std::string& rx) {
    std::string line = !rx.empty() && rx[0] == '\n' ? rx.substr(1) : rx;
    return line == "\r" || line == "Exit\r" || line.rfind("Serial2 ", 0) == 0;
}

Transcript ReadTranscript(const std::string& path) {
    Transcript t;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        auto j = nlohmann::json::parse(line, nullptr, false);
        if (j.is_discarded() || !j.contains("rx")) continue;
        std::string rx = j["rx"].get<std::string>();
        t.bytesSent += rx.size();
        (ExpectsNothing(rx) ? t.withoutExpected : t.withExpected)++;
    }
    return t;
}

double CpuMs() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

struct Measured {
    double wallMs = 0, cpuMs = 0;
};

Measured Time(CArdvelSetupDoc& doc, bool (CArdvelSetupDoc::*start)(const LinkTarget&)) {
    double cpu0 = CpuMs();
    auto t0 = Clock::now();
    (doc.*start)(doc.StoredLinkTarget());
    doc.WaitForTransfer();
    return {std::chrono::duration<double, std::milli>(Clock::now() - t0).count(), CpuMs() - cpu0};
}

void Report(const char* name, const Measured& m, const Transcript& t, double fixedSleepsMs, size_t bytesReceived,
            double baud) {
    double exchangeMs = t.withoutExpected * kSettleMs + t.withExpected * (kSettleMs + kPollSleepMs + kReadGapMs);
    double wireMs = (t.bytesSent + bytesReceived) * 10.0 * 1000.0 / baud;
    double floorMs = exchangeMs + fixedSleepsMs + wireMs;
    std::printf("%-9s wall %8.1f ms | floor %8.1f ms (exchanges %d+%d: %.0f, sleeps %.0f, wire %.0f) | ratio %.3f"
                " (without wire time %.3f)\n",
                name, m.wallMs, floorMs, t.withExpected, t.withoutExpected, exchangeMs, fixedSleepsMs, wireMs,
                m.wallMs / floorMs, m.wallMs / (floorMs - wireMs));
}

class QuietHost : public DocumentHost {};

// The best of `runs` transfers over `port` (the least disturbed by whatever else the
// machine does), or a negative time when one failed.
double BestWallMs(CArdvelSetupDoc& doc, ConfigurationStore& store, bool (CArdvelSetupDoc::*start)(const LinkTarget&),
                  const std::string& port, int runs) {
    double best = -1;
    for (int i = 0; i < runs; ++i) {
        store.Pc.PcComPort = std::wstring(port.begin(), port.end());
        store.Pc.PcBaudRate = L"115200";
        store.System.Serial2 = L"115200";
        const Measured m = Time(doc, start);
        if (doc.LastOutcome().kind != TransferOutcome::Kind::Success) return -1;
        if (best < 0 || m.wallMs < best) best = m.wallMs;
    }
    return best;
}

// Retrieve and send through ser2net over RFC 2217 beside the same logger's pseudo-terminal,
// taken in turn so both see the same machine.
void CompareWithTheNetwork(CArdvelSetupDoc& doc, ConfigurationStore& store, const std::filesystem::path& dir) {
    if (testsupport::Ser2NetProgram().empty()) {
        std::printf("network   skipped: %s\n", testsupport::kNoSer2NetReason);
        return;
    }
    SimProcess sim(BRENNIC_SIM_PATH, {"--interval", "0"});
    testsupport::Ser2NetServer server(dir, sim.Path());
    if (sim.Path().empty() || !server.Ready()) {
        std::printf("network   FAILED: the simulator or ser2net did not start\n");
        return;
    }
    constexpr int kRuns = 3;
    struct Row {
        const char* name;
        bool (CArdvelSetupDoc::*start)(const LinkTarget&);
    };
    for (const Row& row : {Row{"retrieve", &CArdvelSetupDoc::StartRetrieve}, Row{"send", &CArdvelSetupDoc::StartSend}}) {
        double direct = -1, network = -1;
        for (int i = 0; i < kRuns; ++i) {
            const double d = BestWallMs(doc, store, row.start, sim.Path(), 1);
            const double n = BestWallMs(doc, store, row.start, server.Rfc2217Url(), 1);
            if (d < 0 || n < 0) {
                std::printf("%-9s FAILED over %s\n", row.name, d < 0 ? "the pseudo-terminal" : "RFC 2217");
                return;
            }
            direct = direct < 0 ? d : std::min(direct, d);
            network = network < 0 ? n : std::min(network, n);
        }
        std::printf("%-9s pty %8.1f ms | rfc2217 via ser2net %8.1f ms | network adds %+.1f %% (best of %d each; "
                    "target at most 5 %%)\n",
                    row.name, direct, network, 100.0 * (network - direct) / direct, kRuns);
    }
}

}  // namespace

int main() {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("brennic-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const double baud = 115200;

    ConfigurationStore store;
    QuietHost host;
    CArdvelSetupDoc doc(store, host);
    doc.SetProbePortsOnNew(false);
    doc.OnNewDocument();

    {
        std::string transcript = (dir / "retrieve.jsonl").string();
        SimProcess sim(BRENNIC_SIM_PATH, {"--interval", "0", "--transcript", transcript});
        if (sim.Path().empty()) {
            std::fprintf(stderr, "cannot start the simulator\n");
            return 1;
        }
        store.Pc.PcComPort = std::wstring(sim.Path().begin(), sim.Path().end());
        Measured m = Time(doc, &CArdvelSetupDoc::StartRetrieve);
        // wake-up 3, after Exit 3, after entry 2, 2 before each of the ten queries, 2 more
        // for the last two, 2 before closing
        const double sleeps = 3 + 3 + 2 + 10 * 2 + 2 * 2 + 2;
        std::string replies = doc.LastOutcome().kind == TransferOutcome::Kind::Success ? "ok" : "FAILED";
        // The replies carry about one setup file's worth of lines plus the driver list.
        size_t received = 6000;
        Report("retrieve", m, ReadTranscript(transcript), sleeps, received, baud);
        std::printf("          outcome %s\n", replies.c_str());
    }
    {
        std::string transcript = (dir / "send.jsonl").string();
        SimProcess sim(BRENNIC_SIM_PATH, {"--interval", "0", "--transcript", transcript});
        store.Pc.PcComPort = std::wstring(sim.Path().begin(), sim.Path().end());
        store.Pc.PcBaudRate = L"115200";
        Measured m = Time(doc, &CArdvelSetupDoc::StartSend);
        Transcript t = ReadTranscript(transcript);
        // wake-up 2 + 3, after entry 1, 1 ms between lines (2 before the closing EWS),
        // 50 after Serial2, 500 + 500 around the reconnection, 2 after the first save
        double sleeps = 2 + 3 + 1 + (t.withExpected - 4) + 1 + 1 + 50 + 500 + 500 + 2;
        Report("send", m, t, sleeps, static_cast<size_t>(t.withExpected) * 4, baud);
        std::printf("          outcome %s, unacknowledged lines: %zu bytes\n",
                    doc.LastOutcome().kind == TransferOutcome::Kind::Success ? "ok" : "FAILED",
                    doc.LastOutcome().unacknowledged.size());
    }
    {
        SimProcess sim(BRENNIC_SIM_PATH, {"--interval", "0", "--service-on-attempt", "1000000"});
        store.Pc.PcComPort = std::wstring(sim.Path().begin(), sim.Path().end());
        store.Pc.PcBaudRate = L"115200";
        Measured m = Time(doc, &CArdvelSetupDoc::StartRetrieve);
        std::printf("silent    wall %8.1f ms | CPU %.1f ms (%.2f%% of one core) while waiting out a logger that "
                    "never answers\n",
                    m.wallMs, m.cpuMs, 100.0 * m.cpuMs / m.wallMs);
    }
    CompareWithTheNetwork(doc, store, dir);
    fs::remove_all(dir);
    return 0;
}
