#include "core/link/Finder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string_view>
#include <thread>

#include "core/link/LinkContext.h"
#include "core/link/Port.h"
#include "core/link/PortAddress.h"
#include "core/link/ServiceLink.h"
#include "core/link/TransferFrame.h"
#include "core/model/ConfigurationStore.h"
#include "core/script/ScriptReader.h"
#include "core/util/Text.h"

namespace brennic {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kPtsFolder = "/dev/pts/";

std::vector<std::string> SortedEntries(const fs::path& folder) {
    std::vector<std::string> out;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        out.push_back(it->path().string());
    std::sort(out.begin(), out.end());
    return out;
}

// Why a link in the announcement folder is no simulator of this user's, empty when it
// is one: its target must be a pseudo-terminal (/dev/pts/<number> once every link and
// ".." is resolved, a character device) that this user owns. A link another program left
// could lead to the user's own terminal or a real serial port, and a pseudo-terminal of
// another user would hear the PIN and passwords a send writes.
std::string NoSimulatorBecause(const fs::path& link, std::string& device) {
    struct stat st{};
    if (::lstat(link.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return "it is not a link";
    std::error_code ec;
    const fs::path target = fs::canonical(link, ec);
    if (ec) return "its target " + fs::read_symlink(link, ec).string() + " does not exist";
    const std::string text = target.string();
    const std::string_view number = std::string_view(text).substr(std::min(text.size(), kPtsFolder.size()));
    const bool ptsName =
        text.rfind(kPtsFolder, 0) == 0 && !number.empty() &&
        std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (!ptsName) return text + " is not a pseudo-terminal";
    if (::stat(text.c_str(), &st) != 0 || !S_ISCHR(st.st_mode)) return text + " is not a character device";
    if (st.st_uid != ::geteuid()) return text + " belongs to another user";
    device = text;
    return {};
}

// The simulators announced in `folder`, each by its pseudo-terminal; `notes` gets a line
// for every entry skipped and for a folder that cannot be trusted.
std::vector<std::string> AnnouncedSimulators(const std::string& folder, std::vector<std::string>* notes) {
    std::vector<std::string> out;
    if (folder.empty()) return out;
    struct stat st{};
    if (::lstat(folder.c_str(), &st) != 0 && errno == ENOENT) return out;  // nothing announced
    if (std::string why = AnnounceFolderProblem(folder); !why.empty()) {
        if (notes) notes->push_back("announced simulators ignored: " + why);
        return out;
    }
    for (const std::string& link : SortedEntries(folder)) {
        std::string device;
        const std::string why = NoSimulatorBecause(link, device);
        if (why.empty())
            out.push_back(device);
        else if (notes)
            notes->push_back("skipped " + link + ": " + why);
    }
    return out;
}

// The probe's own timings. A logger wakes on the first CR (and gets the settle time a
// transfer gives it); "Exit" ends a service mode an earlier session left open. The answer
// is awaited for as long as the line needs to carry "Service\r" there and "Service mode
// started\r\n" back at the speed tried, plus the time a logger takes to turn round.
constexpr int kProbeWakeSettleMs = 50;
constexpr int kProbeExitSettleMs = 3;
constexpr int kProbeMarginMs = 100;
constexpr std::string_view kProbeCommand = "Service\r";
constexpr std::string_view kProbeAnswer = "Service mode started";
constexpr ReadTimeouts kProbeReadTimeouts{10, 20};

// Ten bits a byte (start, eight data, stop), rounded up to whole milliseconds.
int LineMilliseconds(size_t bytes, uint32_t baud) {
    return static_cast<int>((bytes * 10 * 1000 + baud - 1) / baud);
}

// How long a logger at `baud` takes to answer the probe, from the moment it was written.
std::chrono::milliseconds AnswerWindow(uint32_t baud) {
    const size_t bytes = kProbeCommand.size() + kProbeAnswer.size() + 2;  // its CR LF
    return std::chrono::milliseconds(LineMilliseconds(bytes, baud) + kProbeMarginMs);
}

// The short probe at one speed: two attempts of the wake-up and "Service\r", each waiting
// only as long as a logger at this speed needs to answer. The port is open at `baud`.
bool AnswersAt(Port& port, const ServiceLink& service, uint32_t baud) {
    using Clock = std::chrono::steady_clock;
    port.SetReadTimeouts(kProbeReadTimeouts);
    for (int attempt = 0; attempt < 2; ++attempt) {
        port.PurgeInput();
        port.Write("\r", 1);
        service.Sleep(kProbeWakeSettleMs);
        port.Write("Exit\r", 5);
        service.Sleep(kProbeExitSettleMs);
        port.PurgeInput();
        port.Write(kProbeCommand.data(), kProbeCommand.size());
        const auto until = Clock::now() + AnswerWindow(baud);
        std::string reply;
        while (Clock::now() < until) {
            service.CheckStop();
            unsigned char chunk[128];
            const size_t n = port.Read(chunk, sizeof chunk);
            for (size_t i = 0; i < n; ++i)
                if (IsReplyByte(chunk[i]) && reply.size() < 256) reply.push_back(static_cast<char>(chunk[i]));
            if (reply.find(kProbeAnswer) != std::string::npos) return true;
        }
    }
    return false;
}

enum class Entry { Answered, Silent };

// One speed: the short probe; on an answer the wake-up and service entry with the
// retrieve's timings, the identity query and the exit, so that a logger is reported only
// when the whole entry a transfer makes worked. Throws PortFailure when the port fails.
Entry TryAt(Port& port, ServiceLink& service, uint32_t baud, FoundPort& found) {
    port.Open(baud);
    const bool answered = AnswersAt(port, service, baud);
    port.SetReadTimeouts(kTransferReadTimeouts);
    if (!answered || !WakeAndEnterService(service, kRetrieveFrame, [](int) {})) {
        port.ReleaseAfterTransfer(0);
        return Entry::Silent;
    }
    service.Sleep(2);
    if (service.ExchangeCommand("?\r", "OK", 10)) {
        auto identity = std::make_unique<ConfigurationStore>();
        identity->System.SerialNumber.clear();
        identity->Pc.DeviceModel.clear();
        script::ParseScriptText(*identity, service.ReplyText());
        found.serialNumber = identity->System.SerialNumber;
        found.model = identity->Pc.DeviceModel;
    }
    service.ExchangeCommand("Exit\r", "", 0);
    service.Sleep(2);
    port.ReleaseAfterTransfer(0);
    return Entry::Answered;
}

}  // namespace

std::string DeviceKey(const std::string& port) { return PortAddress::Parse(port, PortAddress::Names::Devices).Key(); }

std::string AnnouncedSimulatorFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    fs::path base = runtime && *runtime ? fs::path(runtime) / "brennicsetup"
                                        : fs::path("/tmp") / ("brennicsetup-" + std::to_string(::getuid()));
    return (base / "simulators").string();
}

std::string AnnounceFolderProblem(const std::string& folder) {
    const fs::path path(folder);
    for (const fs::path& p : {path, path.parent_path()}) {
        struct stat st{};
        if (::lstat(p.c_str(), &st) != 0) return p.string() + " cannot be read: " + ErrnoText(errno);
        if (S_ISLNK(st.st_mode)) return p.string() + " is a link";
        if (!S_ISDIR(st.st_mode)) return p.string() + " is not a folder";
        if (st.st_uid != ::geteuid()) return p.string() + " belongs to another user";
        if (st.st_mode & (S_IWGRP | S_IWOTH)) return p.string() + " can be written by other users";
    }
    return {};
}

std::vector<std::string> FindCandidates(const std::vector<std::string>& named, bool all,
                                        const PortEnvironment& env, const std::string& simulatorFolder,
                                        std::vector<std::string>* notes) {
    std::vector<std::string> candidates = named;
    if (named.empty()) {
        for (const std::string& link : SortedEntries(fs::path(env.devRoot) / "serial" / "by-id"))
            candidates.push_back(link);
        for (const std::string& sim : AnnouncedSimulators(simulatorFolder, notes)) candidates.push_back(sim);
    }
    if (all)
        for (const std::string& device : PreferStableNames(ExistingSerialPorts(env), env))
            candidates.push_back(device);
    std::vector<std::string> out, keys;
    for (const std::string& c : candidates) {
        std::string key = DeviceKey(c);
        if (std::find(keys.begin(), keys.end(), key) != keys.end()) continue;
        keys.push_back(key);
        out.push_back(c);
    }
    return out;
}

FoundPort ProbeLogger(const std::string& portName, const FindOptions& options, const std::atomic<bool>& stop,
                      const std::function<void(const ProbeProgress&)>& progress) {
    FoundPort found;
    found.port = portName;
    const PortAddress address = PortAddress::Parse(portName, PortAddress::Names::Devices);
    const std::unique_ptr<Port> port = MakePort(address);
    ServiceLink service(*port, stop, options.timeScale);
    ProbeProgress where;
    for (size_t i = 0; i < options.speeds.size() && !stop.load(); ++i) {
        where.baud = options.speeds[i];
        where.speedIndex = i;
        if (progress) progress(where);
        try {
            if (TryAt(*port, service, where.baud, found) == Entry::Answered) {
                found.state = FoundPort::State::Found;
                found.baud = where.baud;
                break;
            }
        } catch (const PortFailure& e) {
            port->ReleaseAfterTransfer(e.Error());
            if (e.Error() == ECANCELED) break;
            found.error = e.Error();
            const bool busy = e.Error() == kPortInUseError;
            found.state = busy ? FoundPort::State::Busy : FoundPort::State::Failed;
            found.message = OutcomeMessage(
                options.env,
                busy ? TransferOutcome::Kind::PortInUse : TransferOutcome::Kind::CommunicationError,
                e.Error(), address, port->FailureDetail());
            break;
        }
    }
    where.done = true;
    where.result = found;
    if (progress) progress(where);
    return found;
}

std::vector<FoundPort> FindLoggers(const std::vector<std::string>& ports, const FindOptions& options,
                                   const std::atomic<bool>& stop,
                                   const std::function<void(const ProbeProgress&)>& progress) {
    std::vector<FoundPort> results(ports.size());
    std::vector<std::thread> threads;
    threads.reserve(ports.size());
    for (size_t i = 0; i < ports.size(); ++i) {
        threads.emplace_back([&, i] {
            results[i] = ProbeLogger(ports[i], options, stop, [&](ProbeProgress p) {
                p.index = i;
                if (progress) progress(p);
            });
        });
    }
    for (auto& t : threads) t.join();
    return results;
}

}  // namespace brennic
