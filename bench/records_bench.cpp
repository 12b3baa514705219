// The loggers' records: what recording adds to a transfer, how long a logger's timeline
// of 1 000 records takes to list, and a sync of 1 000 new commits over loopback (git
// daemon on 127.0.0.1). Targets: 50 ms, 200 ms, 5 s. Git runs with a home and settings
// in a temporary folder, never the user's.
//
//   records_bench [records]      default: 1000

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "../tests/support/ChildProcess.h"
#include "../tests/support/GitDaemon.h"
#include "../tests/support/TempDir.h"
#include "core/model/ConfigurationStore.h"
#include "core/records/Records.h"
#include "core/records/RecordsSync.h"

using namespace brennic;
using Clock = std::chrono::steady_clock;

namespace {

double Ms(Clock::time_point from) { return std::chrono::duration<double, std::milli>(Clock::now() - from).count(); }

using testsupport::RunToEnd;

struct Figures {
    double median = 0, p99 = 0, max = 0;
};
Figures Of(std::vector<double> v) {
    if (v.empty()) return {};
    std::sort(v.begin(), v.end());
    return {v[v.size() / 2], v[std::min(v.size() - 1, v.size() * 99 / 100)], v.back()};
}

}  // namespace

int main(int argc, char** argv) {
    const int records = argc > 1 ? std::max(10, std::atoi(argv[1])) : 1000;
    testsupport::TempDir tmp("records-bench");
    const std::string home = tmp.File("home");
    std::filesystem::create_directories(home);
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
    ::setenv("GIT_CONFIG_GLOBAL", (home + "/gitconfig").c_str(), 1);
    ::setenv("GIT_CONFIG_NOSYSTEM", "1", 1);
    ::setenv("GIT_TERMINAL_PROMPT", "0", 1);

    const std::string root = tmp.File("a");
    ConfigurationStore s;
    ResetToDefaults(s);
    s.System.SerialNumber = L"2405010042";
    s.System.Name = L"RIVER7";
    s.Modem.ModemPIN = L"4711";
    RecordRequest r;
    r.held = &s;
    r.port = "/dev/ttyUSB0";

    // A logger with `records` records, among a few others, each record a change.
    std::vector<double> changed, unchanged;
    std::time_t t = 1767225600;
    for (int i = 0; i < records; ++i) {
        s.System.LogInterval = 60 + i;
        r.time = ++t;
        const auto start = Clock::now();
        const RecordResult result = WriteRecord(root, r);
        changed.push_back(Ms(start));
        if (result.status != RecordResult::Status::Recorded) {
            std::fprintf(stderr, "record %d failed: %s\n", i, result.error.c_str());
            return 1;
        }
        if (i % 100 == 0) {
            ConfigurationStore other = s;
            other.System.SerialNumber = L"24050100" + std::to_wstring(50 + i / 100);
            RecordRequest o = r;
            o.held = &other;
            WriteRecord(root, o);
        }
    }
    for (int i = 0; i < 50; ++i) {
        const auto start = Clock::now();
        WriteRecord(root, r);  // what the logger held already: no commit
        unchanged.push_back(Ms(start));
    }
    // The first record makes the repository: once per computer, not per transfer.
    const double first = changed.front();
    changed.erase(changed.begin());
    const Figures c = Of(changed), u = Of(unchanged);
    std::printf("first record (makes the repository):        %.1f ms\n", first);
    std::printf("record after a transfer (a change, commit): median %.1f ms, 99th percentile %.1f ms, max %.1f ms "
                "(target 50 ms)\n",
                c.median, c.p99, c.max);
    std::printf("record after a transfer (no change):        median %.1f ms, 99th percentile %.1f ms, max %.1f ms "
                "(target 50 ms)\n",
                u.median, u.p99, u.max);

    std::vector<double> listing;
    size_t listed = 0;
    for (int i = 0; i < 5; ++i) {
        std::vector<RecordEntry> timeline;
        std::string error;
        const auto start = Clock::now();
        RecordTimeline(root, "2405010042", timeline, error);
        listing.push_back(Ms(start));
        listed = timeline.size();
    }
    const Figures l = Of(listing);
    std::printf("timeline of a logger with %zu records:     median %.1f ms, max %.1f ms (target 200 ms)\n", listed,
                l.median, l.max);
    std::vector<RecordedLogger> loggers;
    std::string error;
    auto start = Clock::now();
    ListRecordedLoggers(root, loggers, error);
    std::printf("history without a serial (%zu loggers):     %.1f ms\n", loggers.size(), Ms(start));

    // Sync over the git protocol on loopback: A pushes every commit to an empty remote,
    // then B (with nothing) fetches them all.
    const std::string base = tmp.File("served");
    std::filesystem::create_directories(base);
    if (RunToEnd({"git", "init", "--quiet", "--bare", base + "/remote.git"}) != 0) {
        std::printf("records sync: skipped, the git program is not installed\n");
        return 0;
    }
    testsupport::GitDaemon daemon(base, true);
    const std::string url = daemon.Url("remote.git");
    const std::string b = tmp.File("b");
    SetRecordsRemote(root, url, error);
    SetRecordsRemote(b, url, error);
    start = Clock::now();
    const SyncResult pushed = SyncRecords(root);
    const double pushMs = Ms(start);
    start = Clock::now();
    const SyncResult fetched = SyncRecords(b);
    const double fetchMs = Ms(start);
    std::printf("records sync, %d new commits pushed:      %.0f ms%s (target 5000 ms)\n", records, pushMs,
                pushed.ok ? "" : (" FAILED: " + pushed.error).c_str());
    std::printf("records sync, %d new commits fetched:     %.0f ms%s (target 5000 ms)\n", records, fetchMs,
                fetched.ok ? "" : (" FAILED: " + fetched.error).c_str());
    return pushed.ok && fetched.ok ? 0 : 1;
}
