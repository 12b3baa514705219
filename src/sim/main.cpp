// brennicsetup-sim: a data logger on a pseudo-terminal, so the tool can be tried and
// tested without a device. It prints the terminal's device path as its first line and
// serves until it is stopped.

#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <random>
#include <sstream>

#include "core/link/Finder.h"
#include "core/util/Version.h"
#include "sim/Logger.h"
#include "sim/Options.h"
#include "sim/PtyLink.h"
#include "sim/Replies.h"
#include "sim/Wire.h"

using namespace brennic;
using namespace brennic::sim;

namespace {

volatile std::sig_atomic_t g_stop = 0;

void OnStopSignal(int) {
    g_stop = 1;
}

// Longest wait for input before the measurement timer is looked at again.
constexpr int kWaitSliceMs = 50;
// Rest while nobody holds the slave: the master reports the hang-up at once, every time.
constexpr int kNoPeerRestMs = 10;
// Short enough that the PC's reads (which end 10 ms after the last byte) see one reply.
constexpr int kChunkGapMs = 2;
// Long enough that a PC's read ends between the two pieces of a split line.
constexpr int kSplitGapMs = 30;

void SleepMs(int ms) {
    if (ms <= 0) return;
    ::poll(nullptr, 0, ms);  // a stop signal cuts it short, which is what we want
}

bool SendReply(PtyLink& link, const std::string& reply, const SimOptions& options, std::mt19937& random) {
    SleepMs(options.replyDelayMs);
    std::string bytes = options.noise ? AddNoise(reply, random) : reply;
    auto pieces = SplitChunks(bytes, options.chunk);
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (i > 0) SleepMs(kChunkGapMs);
        if (!link.Write(pieces[i])) return false;
    }
    return true;
}

bool ReadFile(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::stringstream buffer;
    buffer << in.rdbuf();
    text = buffer.str();
    return true;
}

void InstallSignals() {
    struct sigaction stop {};
    stop.sa_handler = OnStopSignal;
    sigemptyset(&stop.sa_mask);
    stop.sa_flags = 0;  // no restart: a blocked poll() must return and see the flag
    sigaction(SIGTERM, &stop, nullptr);
    sigaction(SIGINT, &stop, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
}

// A link to the device in the folder the tool's search looks in, gone with the program.
// The folder is made for this user alone, and a folder someone else made or may write to
// is not used: the search would pass over it anyway.
class Announcement {
public:
    explicit Announcement(const std::string& device) {
        const std::filesystem::path folder = brennic::AnnouncedSimulatorFolder();
        for (const std::filesystem::path& f : {folder.parent_path(), folder}) {
            if (::mkdir(f.c_str(), 0700) != 0 && errno != EEXIST) {
                std::cerr << "brennicsetup-sim: cannot announce " << device << ": cannot create "
                          << f.string() << ": " << std::strerror(errno) << "\n";
                return;
            }
        }
        if (std::string why = brennic::AnnounceFolderProblem(folder.string()); !why.empty()) {
            std::cerr << "brennicsetup-sim: cannot announce " << device << ": " << why << "\n";
            return;
        }
        std::error_code ec;
        m_link = folder / ("sim-" + std::to_string(::getpid()));
        std::filesystem::remove(m_link, ec);
        std::filesystem::create_symlink(device, m_link, ec);
        if (ec) {
            std::cerr << "brennicsetup-sim: cannot announce " << device << " in " << folder.string() << ": "
                      << ec.message() << "\n";
            m_link.clear();
        }
    }
    ~Announcement() {
        std::error_code ec;
        if (!m_link.empty()) std::filesystem::remove(m_link, ec);
    }
    Announcement(const Announcement&) = delete;
    Announcement& operator=(const Announcement&) = delete;

private:
    std::filesystem::path m_link;
};

}  // namespace

int main(int argc, char** argv) {
    SimOptions options;
    std::string error = ParseOptions(argc, argv, options);
    if (!error.empty()) {
        std::cerr << "brennicsetup-sim: " << error << "\n" << UsageText();
        return 2;
    }
    if (options.help) {
        std::cout << UsageText();
        return 0;
    }
    if (options.version) {
        std::cout << brennic::VersionText() << "\n";
        return 0;
    }

    ConfigurationStore store = InitialStore();
    if (!options.snapshotPath.empty()) {
        std::string json;
        if (!ReadFile(options.snapshotPath, json)) {
            std::cerr << "brennicsetup-sim: cannot read " << options.snapshotPath << "\n";
            return 1;
        }
        error = StoreFromSnapshot(json, store);
        if (!error.empty()) {
            std::cerr << "brennicsetup-sim: " << options.snapshotPath << ": " << error << "\n";
            return 1;
        }
    }
    std::ofstream transcript;
    if (!options.transcriptPath.empty()) {
        transcript.open(options.transcriptPath, std::ios::app | std::ios::binary);
        if (!transcript) {
            std::cerr << "brennicsetup-sim: cannot write " << options.transcriptPath << "\n";
            return 1;
        }
    }

    InstallSignals();
    PtyLink link;
    error = link.Open(options.baud);
    if (!error.empty()) {
        std::cerr << "brennicsetup-sim: " << error << "\n";
        return 1;
    }
    Logger logger(std::move(store), options, transcript.is_open() ? &transcript : nullptr);

    // Announced before the path is printed: whoever reads the path finds the link too.
    std::optional<Announcement> announcement;
    if (options.announce) announcement.emplace(link.SlavePath());
    std::printf("%s\n", link.SlavePath().c_str());
    std::fflush(stdout);

    using Clock = std::chrono::steady_clock;
    const auto interval = std::chrono::milliseconds(options.intervalMs);
    auto nextLine = Clock::now() + interval;
    std::mt19937 random(20240501);  // fixed, so a noisy run can be repeated byte for byte
    int linesPrinted = 0;
    // The logger's own output outside service mode: measurement lines, now and then a
    // status line, and now and then a line that arrives in two pieces.
    auto printLine = [&](const std::string& line) {
        ++linesPrinted;
        if (options.splitEvery > 0 && linesPrinted % options.splitEvery == 0 && line.size() > 2) {
            // Cut inside the values, so the first piece looks like a whole measurement.
            const size_t cut = line.size() * 2 / 3;
            if (!link.Write(line.substr(0, cut))) return;
            SleepMs(kSplitGapMs);
            link.Write(line.substr(cut));
        } else {
            link.Write(line);
        }
    };
    int measurementsPrinted = 0;

    while (!g_stop) {
        int waitMs = kWaitSliceMs;
        if (options.intervalMs > 0) {
            auto untilLine = std::chrono::duration_cast<std::chrono::milliseconds>(nextLine - Clock::now());
            waitMs = static_cast<int>(std::clamp<int64_t>(untilLine.count(), 0, kWaitSliceMs));
        }
        PtyLink::ReadResult read = link.Read(waitMs);
        if (!read.bytes.empty()) {
            for (const auto& output : logger.Receive(read.bytes, link.PeerBaud())) {
                switch (output.kind) {
                    case LoggerOutput::Kind::Echo:
                        link.Write(output.bytes);
                        break;
                    case LoggerOutput::Kind::Reply:
                        SendReply(link, output.bytes, options, random);
                        break;
                    case LoggerOutput::Kind::HangUp:
                        link.Close();
                        return 0;
                }
            }
        } else if (!read.peerPresent) {
            SleepMs(kNoPeerRestMs);
        }

        if (options.intervalMs > 0 && Clock::now() >= nextLine) {
            // Lines written while nobody holds the slave would wait there for the next
            // opener, as stale data in front of its first reply.
            if (read.peerPresent && !logger.InServiceMode()) {
                printLine(logger.MeasurementLine());
                ++measurementsPrinted;
                if (options.statusEvery > 0 && measurementsPrinted % options.statusEvery == 0)
                    printLine(StatusLine(std::chrono::duration_cast<std::chrono::seconds>(
                                             std::chrono::system_clock::now().time_since_epoch())
                                             .count()) +
                              "\r\n");
            }
            nextLine += interval;
            if (nextLine <= Clock::now()) nextLine = Clock::now() + interval;
        }
    }
    return 0;
}
