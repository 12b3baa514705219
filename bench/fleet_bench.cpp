// Several loggers at once: send and retrieve against 1, 4 and 16 simulators at the same
// time, with the logger's own timings. Prints the wall time against one transfer, and
// per logger the CPU this process used while the loggers answered and the memory it
// took, with the threads and file descriptors the run held.
//
//   fleet_bench [sizes...]      default: 1 4 16

#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "../tests/support/SimProcess.h"
#include "../tests/support/TempDir.h"
#include "core/document/Fleet.h"
#include "core/model/ConfigurationStore.h"

namespace fs = std::filesystem;
using namespace brennic;
using Clock = std::chrono::steady_clock;

namespace {

// User plus system time of all threads in this process since it started; child processes are not
// included. Only the difference between two calls is of use.
double CpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// The key must include its colon, since the number is read from right behind it: for "VmRSS:
// 5120 kB" atol skips the blanks, stops at " kB" and gives 5120. Returns 0 when no line starts
// with the key or the file cannot be read.
long StatusKilobytes(const char* key) {
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind(key, 0) == 0) return std::atol(line.c_str() + std::string(key).size());
    return 0;
}

// Under /proc/self/task each entry is a thread, under /proc/self/fd an open descriptor. The
// descriptor that reads the folder is counted too, but it drops out when two counts are
// subtracted. An error ends the count early instead of throwing.
size_t Entries(const char* folder) {
    size_t n = 0;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) ++n;
    return n;
}

// When the last logger ended: the sampling below wakes only every 200 ms.
class EndClock : public FleetObserver {
public:
    // Each call overwrites the time before it, so the last logger to end leaves its own.
    void Ended(size_t, const FleetResult&) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_last = Clock::now();
    }
    // Gives the clock's epoch until a logger has ended, so Run asks only after Wait.
    Clock::time_point Last() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_last;
    }

private:
    std::mutex m_mutex;
    Clock::time_point m_last;
};

// Totals for the whole run, not per logger; main divides cpu and rssKb by the number of loggers.
// rssKb, threads and fds are the highest samples above the level before the run.
struct Figures {
    double wall = 0, cpu = 0;
    long rssKb = 0;
    size_t threads = 0, fds = 0;
    size_t succeeded = 0;
};

Figures Run(FleetAction action, const std::vector<std::unique_ptr<testsupport::SimulatedLogger>>& sims) {
    FleetJob job;
    job.action = action;
    // Only a send needs a configuration; all its loggers share this one through the pointer.
    if (action == FleetAction::Send) {
        auto config = std::make_shared<ConfigurationStore>();
        ResetToDefaults(*config);
        config->System.Name = L"BENCH";
        job.configuration = config;
    }
    for (const auto& sim : sims) job.loggers.push_back({MakeLinkTarget(sim->PortText(), L"115200"), {}, {}});
    // Taken after the job is built and before the run exists, so the figures show what the run
    // itself adds.
    const size_t baseThreads = Entries("/proc/self/task"), baseFds = Entries("/proc/self/fd");
    const long baseRss = StatusKilobytes("VmRSS:");
    Figures f;
    const double cpu0 = CpuSeconds();
    const auto t0 = Clock::now();
    // Declared before run, so it is destroyed after it: run holds a pointer to it.
    EndClock ends;
    FleetRun run(std::move(job), &ends);
    run.Start();
    // Sampled while the loggers answer; the sampling itself costs next to nothing.
    while (!run.Finished()) {
        f.threads = std::max(f.threads, Entries("/proc/self/task") - baseThreads);
        f.fds = std::max(f.fds, Entries("/proc/self/fd") - baseFds);
        f.rssKb = std::max(f.rssKb, StatusKilobytes("VmRSS:") - baseRss);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    run.Wait();
    f.cpu = CpuSeconds() - cpu0;
    // If the last logger ends at 4.03 s and the loop wakes at 4.20 s, wall is 4.03.
    f.wall = std::chrono::duration<double>(ends.Last() - t0).count();
    for (size_t i = 0; i < run.Size(); ++i)
        f.succeeded += run.Result(i).outcome.kind == TransferOutcome::Kind::Success;
    return f;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<size_t> sizes;
    for (int i = 1; i < argc; ++i) sizes.push_back(static_cast<size_t>(std::atoi(argv[i])));
    if (sizes.empty()) sizes = {1, 4, 16};
    testsupport::TempDir folder("fleet-bench");
    std::printf("%-9s %7s %9s %9s %14s %14s %8s %5s %6s\n", "transfer", "loggers", "wall s", "x one",
                "CPU %/logger", "RSS KiB/logger", "threads", "fds", "ok");
    for (FleetAction action : {FleetAction::Send, FleetAction::Retrieve}) {
        // Zero means not measured yet. The first size of each action becomes the baseline, so "x
        // one" compares with a single transfer only when the list starts with 1.
        double one = 0;
        for (size_t n : sizes) {
            // New simulators with default settings for every size, so a send does not carry over
            // into the next run through a running logger.
            std::vector<std::unique_ptr<testsupport::SimulatedLogger>> sims;
            for (size_t i = 0; i < n; ++i) {
                const fs::path dir = folder.Path() / (std::to_string(n) + "-" + std::to_string(i));
                fs::create_directories(dir);
                ConfigurationStore logger;
                ResetToDefaults(logger);
                logger.System.SerialNumber = L"AB1203" + std::to_wstring(1000 + i);
                sims.push_back(
                    std::make_unique<testsupport::SimulatedLogger>(BRENNIC_SIM_PATH, dir, &logger));
                if (sims.back()->Path().empty()) {
                    std::fprintf(stderr, "fleet_bench: the simulator did not start\n");
                    return 1;
                }
            }
            Figures f = Run(action, sims);
            if (one == 0) one = f.wall;
            // CPU is a share of one core per logger: 0.16 s over a wall time of 4 s with 16
            // loggers gives 0.25. The memory division drops the remainder; threads and fds stay
            // totals.
            std::printf("%-9s %7zu %9.2f %9.2f %14.2f %14ld %8zu %5zu %3zu/%zu\n",
                        action == FleetAction::Send ? "send" : "retrieve", n, f.wall, f.wall / one,
                        100.0 * f.cpu / f.wall / static_cast<double>(n), f.rssKb / static_cast<long>(n),
                        f.threads, f.fds, f.succeeded, n);
            // Shows each row as soon as it is measured, even when the output goes to a pipe or
            // file.
            std::fflush(stdout);
        }
    }
    // Failed transfers do not change the exit code; they show only in the "ok" column.
    return 0;
}
