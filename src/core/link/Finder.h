#pragma once

// Finding loggers: which port a logger is on, and at what speed. Each speed gets a short
// probe: the wake-up and "Service\r", twice, each time waiting only as long as a logger at
// that speed needs to answer. A speed that answers is confirmed by the wake-up and
// service entry every transfer starts with; the logger is then asked what a retrieve
// asks first ("?": serial number, and from it the model), left with "Exit" and released.
// Ports are probed side by side, one thread each, the speeds of a port one after the other.

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/link/SystemPorts.h"

namespace brennic {

// The speeds a PC port offers for a logger, upwards as the baud lists show them.
inline constexpr std::array<uint32_t, 7> kPcSpeeds{1200, 2400, 9600, 19200, 38400, 57600, 115200};
// The order a search tries them: the usual one first, then downwards.
inline constexpr std::array<uint32_t, 7> kFindSpeeds = [] {
    std::array<uint32_t, 7> down{};
    for (size_t i = 0; i < down.size(); ++i) down[i] = kPcSpeeds[kPcSpeeds.size() - 1 - i];
    return down;
}();

struct FoundPort {
    enum class State { Found, Silent, Busy, Failed };
    std::string port;  // as it was named (a by-id link, a device path)
    State state = State::Silent;
    uint32_t baud = 0;  // the speed it answered at
    std::wstring serialNumber, model;
    uint32_t error = 0;   // the errno of a busy or failed port
    std::string message;  // a busy or failed port: what the user is told
};

// Where a probe stands: the speed being tried, or its end with the port's result, which
// can be shown at once while other ports are still being searched.
struct ProbeProgress {
    size_t index = 0;  // in the list of ports
    uint32_t baud = 0;
    size_t speedIndex = 0;
    bool done = false;
    FoundPort result;  // when done
};

// Running simulators that asked to be found leave a link to their device in this folder
// ($XDG_RUNTIME_DIR/brennicsetup/simulators, else /tmp/brennicsetup-<uid>/simulators).
std::string AnnouncedSimulatorFolder();

// Why the links in `folder` cannot be trusted, empty when they can: the folder and the
// one it is in must both be real folders (no links) of this user that nobody else may
// write to. Another user could otherwise make the name in /tmp first and announce a
// terminal of theirs.
std::string AnnounceFolderProblem(const std::string& folder);

// The device behind a port's name, so a port named twice (by its path and its by-id
// link, or COMn and its device) is worked on once: two transfers on one device would
// find each other busy.
std::string DeviceKey(const std::string& port);

// The ports to search: the ports named, or when none is named the USB serial adapters by
// their by-id names and the simulators announced in `simulatorFolder` (empty: none);
// with `all` the computer's other serial ports too. Each device once, in that order.
// Naming ports keeps every other port out of the search: a probe sends bytes. An
// announced simulator counts by its pseudo-terminal, and only one of this user's in a
// folder only this user writes to; `notes` (when given) gets one line per announcement
// passed over.
std::vector<std::string> FindCandidates(const std::vector<std::string>& named, bool all,
                                        const PortEnvironment& env, const std::string& simulatorFolder,
                                        std::vector<std::string>* notes = nullptr);

struct FindOptions {
    std::vector<uint32_t> speeds{kFindSpeeds.begin(), kFindSpeeds.end()};
    double timeScale = 1.0;  // as the transfers' (tests shorten the pauses)
    PortEnvironment env;     // for the message of a busy or failed port
};

// Probes one port at each speed in turn until a logger answers. A port that cannot be
// opened (busy, gone, no permission) is not tried at other speeds. `stop` ends it early.
FoundPort ProbeLogger(const std::string& port, const FindOptions& options, const std::atomic<bool>& stop,
                      const std::function<void(const ProbeProgress&)>& progress = {});

// Probes every port at once, one thread each; the results in the order of `ports`.
// `progress` is called from the probing threads.
std::vector<FoundPort> FindLoggers(const std::vector<std::string>& ports, const FindOptions& options,
                                   const std::atomic<bool>& stop,
                                   const std::function<void(const ProbeProgress&)>& progress = {});

}  // namespace brennic
