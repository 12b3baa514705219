#pragma once

// Why a serial port cannot be opened or used, in words a technician can act on. On
// Linux most failed connections are not the logger's fault: a group the user lacks,
// another program holding the port, ModemManager probing a USB modem port, a wrong
// device name. The system's side (processes, groups, device folders) sits behind a small
// interface so tests can stand in for it.

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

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

// Where the diagnosis looks; tests point the folders at fakes.
struct PortEnvironment {
    std::string procRoot = "/proc";
    std::string sysRoot = "/sys";
    std::string devRoot = "/dev";
    const GroupDatabase* groups = &SystemGroups();
    pid_t selfPid = 0;  // 0: this process
};

struct PortHolder {
    pid_t pid = 0;
    std::string program;  // its command name, empty when not readable
};

// USB facts from sysfs, empty when the device is no USB adapter.
struct UsbInfo {
    std::string vendorId, productId, vendor, product, serial;
    std::string byIdPath;  // the stable /dev/serial/by-id name, when there is one
};

// Processes that have `device` open, as far as /proc lets us see.
std::vector<PortHolder> PortHolders(const std::string& device, const PortEnvironment& env);
bool ProcessRunning(const std::string& commandName, const PortEnvironment& env);
UsbInfo UsbInfoOf(const std::string& device, const PortEnvironment& env);
// The serial devices that exist: real ttyS ports, ttyUSB and ttyACM, sorted.
std::vector<std::string> ExistingSerialPorts(const PortEnvironment& env);

// The name to remember for a port that worked: a USB adapter's by-id link (found again
// in any socket), otherwise the PC COM port text as it stands.
std::string StablePortName(const std::string& comPortText, const std::string& device, const PortEnvironment& env);
// The devices to offer: a USB adapter by its by-id link only, other devices as they are.
std::vector<std::string> PreferStableNames(const std::vector<std::string>& devices, const PortEnvironment& env);

// The second line of a failed transfer's message: the device and the cause of `error`
// (an errno), or empty when there is nothing to add beyond the first line. `noResponse`
// asks only for causes that make a logger seem silent (ModemManager probing the port).
std::string DiagnosePort(const std::string& device, uint32_t error, const PortEnvironment& env,
                         bool noResponse = false);

// One line of `ports --verbose`: the device, its state, and for USB adapters what sysfs
// says about them.
std::string DescribePortState(const std::string& device, uint32_t openError, const PortEnvironment& env);

}  // namespace brennic
