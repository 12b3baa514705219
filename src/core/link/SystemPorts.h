#pragma once

// What this computer says about its serial ports: which exist, what a USB adapter
// reports and its stable by-id name, which processes hold a port, who may open one. The
// finder, `ports`, the window's PC COM group and the port diagnosis read it. /proc,
// sysfs and /dev are folders of a PortEnvironment and the groups a GroupDatabase, so
// tests stand in for the system.

#include <sys/types.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/link/PortAddress.h"
#include "core/model/ConfigurationStore.h"

namespace brennic {

// The user's groups: the account as the group database has it now, and the login
// session as this process got it at log-in (which lags behind a usermod).
class GroupDatabase {
public:
    virtual ~GroupDatabase() = default;
    virtual std::string UserName() const = 0;
    virtual std::string GroupName(gid_t gid) const = 0;  // empty when unknown
    virtual bool AccountHas(gid_t gid) const = 0;
    virtual bool SessionHas(gid_t gid) const = 0;
};

// The running system's groups.
const GroupDatabase& SystemGroups();

// Where the system's facts are read; tests point the folders at fakes.
struct PortEnvironment {
    std::string procRoot = "/proc";
    std::string sysRoot = "/sys";
    std::string devRoot = "/dev";
    const GroupDatabase* groups = &SystemGroups();
    pid_t selfPid = 0;  // 0: this process
};

// "COMn" is /dev/ttyS(n-1); COM0 names no device.
std::string ComPortDevicePath(int portNumber);

// The serial devices that exist: real ttyS ports, ttyUSB and ttyACM, sorted.
std::vector<std::string> ExistingSerialPorts(const PortEnvironment& env);

// The device's own name (ttyUSB0), through any by-id link.
std::string KernelPortName(const std::string& device);

// USB facts from sysfs, empty when the device is no USB adapter.
struct UsbInfo {
    std::string vendorId, productId, vendor, product, serial;
    std::string byIdPath;  // the stable /dev/serial/by-id name, when there is one
};
UsbInfo UsbInfoOf(const std::string& device, const PortEnvironment& env);

// The name to remember for a port that worked: a USB adapter's by-id link (found again
// in any socket), otherwise the PC COM port text as it stands.
std::string StablePortName(const std::string& comPortText, const PortAddress& address,
                           const PortEnvironment& env);
// The devices to offer: a USB adapter by its by-id link only, other devices as they are.
std::vector<std::string> PreferStableNames(const std::vector<std::string>& devices,
                                           const PortEnvironment& env);

struct PortHolder {
    pid_t pid = 0;
    std::string program;  // its command name, empty when not readable
};

// Processes that have `device` open, as far as /proc lets us see.
std::vector<PortHolder> PortHolders(const std::string& device, const PortEnvironment& env);
bool ProcessRunning(const std::string& commandName, const PortEnvironment& env);

// The port probe of New: which ports can be opened (and closed again) now.
struct ProbedPorts {
    std::array<int32_t, kComPortSlots> comPorts{};  // COM n (1..255) at [n]: 1 when it opened
    // The other serial devices that opened (USB adapters by their by-id link), as many
    // as a snapshot carries back, none longer than a snapshot keeps.
    std::vector<std::string> devices;
};
// Opens and closes COM1..COM255, then every /dev/ttyUSB*, /dev/ttyACM* and
// /dev/serial/by-id/* device at 9600 bps. Every failed port call leaves its line in
// `trace`.
ProbedPorts ProbeSerialPorts(const PortEnvironment& env, const std::function<void(const std::string&)>& trace);
// One device the same way: 1 when it could be opened and closed again, else -1.
int ProbeDevice(const std::string& devicePath, const std::function<void(const std::string&)>& trace);

}  // namespace brennic
