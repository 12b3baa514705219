// Finding loggers with their own timings: simulators at 115200, 9600 and 1200 bps, one at
// 19200 that answers only the second "Service" it hears, and a silent port, searched
// together as Tools > Find Logger and `find` search them. Prints when each port's result
// was known, from the start of the search, and how long the whole search took, against
// the targets: each logger within 3 s, the whole search within 10 s, each at its speed.
//
//   find_bench [rounds]      default: 3

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "../tests/support/SimProcess.h"
#include "../tests/support/TempDir.h"
#include "core/link/Finder.h"
#include "core/model/ConfigurationStore.h"

namespace fs = std::filesystem;
using namespace brennic;
using Clock = std::chrono::steady_clock;

namespace {

// A row's index in the table also picks its entry in ports, known and results, so each row must
// push exactly one port, in table order.
struct Logger {
    const char* what;
    uint32_t baud;  // 0: none answers
    std::vector<std::string> args;
};

const char* StateName(FoundPort::State state) {
    switch (state) {
        case FoundPort::State::Found: return "found";
        case FoundPort::State::Silent: return "silent";
        case FoundPort::State::Busy: return "busy";
        case FoundPort::State::Failed: return "failed";
    }
    // Reached only by a value outside the four states. With no default case, a compiler that
    // checks switches over enums can point out a state added later.
    return "";
}

}  // namespace

int main(int argc, char** argv) {
    // atoi gives 0 for text that is no number, and max lifts 0 and negative counts to 1, so
    // "find_bench x" runs one round, not three.
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    // The silent row still runs a simulator, told to wait for the 1000000th "Service", so its port
    // exists but nothing answers within a search.
    const std::vector<Logger> loggers{
        {"115200 bps", 115200, {"--baud", "115200"}},
        {"9600 bps", 9600, {"--baud", "9600"}},
        {"1200 bps", 1200, {"--baud", "1200"}},
        {"19200, 2nd try", 19200, {"--baud", "19200", "--service-on-attempt", "2"}},
        {"silent", 0, {"--service-on-attempt", "1000000"}},
    };
    testsupport::TempDir folder("find-bench");
    bool allMet = true;
    std::printf("%-5s %-16s %-8s %8s %10s %8s\n", "round", "port", "result", "bps", "known s", "target");
    for (int round = 1; round <= rounds; ++round) {
        // Made anew each round, so the row that answers on the second attempt starts counting from
        // zero again. The vector keeps the simulators alive until the round's figures are printed.
        std::vector<std::unique_ptr<testsupport::SimulatedLogger>> sims;
        std::vector<std::string> ports;
        for (size_t i = 0; i < loggers.size(); ++i) {
            const fs::path dir = folder.Path() / (std::to_string(round) + "-" + std::to_string(i));
            fs::create_directories(dir);
            ConfigurationStore logger;
            ResetToDefaults(logger);
            // Gives each logger its own serial number: i = 3 makes AB12031003.
            logger.System.SerialNumber = L"AB1203" + std::to_wstring(1000 + i);
            sims.push_back(
                std::make_unique<testsupport::SimulatedLogger>(BRENNIC_SIM_PATH, dir, &logger, loggers[i].args));
            if (sims.back()->Path().empty()) {
                std::fprintf(stderr, "find_bench: the simulator did not start\n");
                return 1;
            }
            ports.push_back(sims.back()->Path());
        }
        std::mutex m;
        std::vector<double> known(ports.size(), 0);
        std::atomic<bool> stop{false};
        // Taken once all simulators are up, so their start does not count towards the search.
        const auto t0 = Clock::now();
        // The callback also hears of steps before a port is settled; only the report marked done
        // sets its time. known is read without the lock further down, which relies on FindLoggers
        // making no more calls once it has returned.
        const std::vector<FoundPort> results = FindLoggers(ports, FindOptions{}, stop, [&](const ProbeProgress& p) {
            if (!p.done) return;
            std::lock_guard<std::mutex> lock(m);
            known[p.index] = std::chrono::duration<double>(Clock::now() - t0).count();
        });
        const double whole = std::chrono::duration<double>(Clock::now() - t0).count();
        for (size_t i = 0; i < results.size(); ++i) {
            const FoundPort& f = results[i];
            const bool answers = loggers[i].baud != 0;
            // A logger found at another speed than its own counts as wrong. For the silent port
            // any state but Found is right, Busy and Failed included.
            const bool right = answers ? f.state == FoundPort::State::Found && f.baud == loggers[i].baud
                                       : f.state != FoundPort::State::Found;
            // The silent port has no limit of its own; only the 10 s for the whole search bounds
            // it.
            const bool inTime = !answers || known[i] <= 3.0;
            allMet = allMet && right && inTime;
            // A wrong result hides the timing: the right speed after 3.4 s prints MISSED, a wrong
            // speed prints WRONG however quick it was.
            std::printf("%-5d %-16s %-8s %8u %10.2f %8s\n", round, loggers[i].what, StateName(f.state), f.baud,
                        known[i], !right ? "WRONG" : answers ? (inTime ? "<= 3 s" : "MISSED") : "-");
        }
        allMet = allMet && whole <= 10.0;
        std::printf("%-5d %-16s %-8s %8s %10.2f %8s\n", round, "whole search", "", "", whole,
                    whole <= 10.0 ? "<= 10 s" : "MISSED");
    }
    std::printf("%s\n", allMet ? "every target met" : "a target was missed");
    // One miss in any round makes the exit code 1, though the remaining rounds still run.
    return allMet ? 0 : 1;
}
