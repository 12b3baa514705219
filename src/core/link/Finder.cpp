#include "link/Finder.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <thread>

#include "link/LinkContext.h"
#include "link/Port.h"
#include "link/ServiceLink.h"
#include "link/TransferFrame.h"
#include "model/ConfigurationStore.h"
#include "script/ScriptReader.h"

namespace brennic {

namespace fs = std::filesystem;

namespace {

std::vector<std::string> SortedEntries(const fs::path& folder) {
    std::vector<std::string> out;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        out.push_back(it->path().string());
    std::sort(out.begin(), out.end());
    return out;
}

// Links left behind by a simulator that is gone point nowhere (its pseudo-terminal is
// freed) or at a terminal of another program: only links whose target exists and is a
// pseudo-terminal count, and probing a terminal nobody serves costs only the time.
std::vector<std::string> AnnouncedSimulators(const std::string& folder) {
    std::vector<std::string> out;
    if (folder.empty()) return out;
    for (const std::string& link : SortedEntries(folder)) {
        std::error_code ec;
        fs::path target = fs::read_symlink(link, ec);
        if (ec || !fs::exists(target, ec) || target.string().rfind("/dev/pts/", 0) != 0) continue;
        out.push_back(target.string());
    }
    return out;
}

enum class Entry { Answered, Silent };

// One speed: open, wake, service entry with the retrieve's timings; on an answer the
// identity query and the exit. Throws CSerialException when the port fails.
Entry TryAt(Port& port, ServiceLink& service, const std::string& device, uint32_t baud, FoundPort& found) {
    OpenPort(port, device, baud);
    // The retrieve's wake-up and service entry, without its progress.
    if (!WakeAndEnterService(service, kRetrieveFrame, [](int) {})) {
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

std::string DeviceKey(const std::string& port) {
    std::error_code ec;
    fs::path real = fs::canonical(port, ec);
    return ec ? port : real.string();
}

std::string AnnouncedSimulatorFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    fs::path base = runtime && *runtime ? fs::path(runtime) / "brennicsetup"
                                        : fs::path("/tmp") / ("brennicsetup-" + std::to_string(::getuid()));
    return (base / "simulators").string();
}

std::vector<std::string> FindCandidates(const std::vector<std::string>& named, bool all,
                                        const PortEnvironment& env, const std::string& simulatorFolder) {
    std::vector<std::string> candidates = named;
    if (named.empty()) {
        for (const std::string& link : SortedEntries(fs::path(env.devRoot) / "serial" / "by-id"))
            candidates.push_back(link);
        for (const std::string& sim : AnnouncedSimulators(simulatorFolder)) candidates.push_back(sim);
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
    const std::unique_ptr<Port> port = MakePort(portName);
    ServiceLink service(*port, stop, options.timeScale);
    ProbeProgress where;
    for (size_t i = 0; i < options.speeds.size() && !stop.load(); ++i) {
        where.baud = options.speeds[i];
        where.speedIndex = i;
        if (progress) progress(where);
        try {
            if (TryAt(*port, service, portName, where.baud, found) == Entry::Answered) {
                found.state = FoundPort::State::Found;
                found.baud = where.baud;
                break;
            }
        } catch (const CSerialException& e) {
            port->ReleaseAfterTransfer(e.m_dwError);
            if (e.m_dwError == ECANCELED) break;
            found.error = e.m_dwError;
            const bool busy = e.m_dwError == kPortInUseError;
            found.state = busy ? FoundPort::State::Busy : FoundPort::State::Failed;
            found.message = OutcomeMessage(
                options.env,
                busy ? TransferOutcome::Kind::PortInUse : TransferOutcome::Kind::CommunicationError,
                e.m_dwError, portName);
            break;
        }
    }
    where.done = true;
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
