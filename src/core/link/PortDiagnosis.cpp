/*
 * Turns an errno and the present state of the computer into text for a person. DiagnosePort
 * explains a failed transfer, DescribePortState gives one tab-separated line about a port; both
 * take the cause from the errno first and then add ModemManager if it may be at work. Holders,
 * groups, USB data and processes are looked up through the PortEnvironment, while stat is called
 * on the device path itself. The facts are read when the text is built, so they can differ from
 * those at the moment of the failure.
 */
#include "core/link/PortDiagnosis.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "core/link/Port.h"
#include "core/util/Text.h"

namespace brennic {

namespace {

// ttyACM0 counts as a modem port, ttyUSB0 does not.
bool IsUsbModemPort(const std::string& device) { return KernelPortName(device).rfind("ttyACM", 0) == 0; }

// A selfPid of 0 stands for the real process; another value takes its place.
pid_t Self(const PortEnvironment& env) { return env.selfPid ? env.selfPid : ::getpid(); }

std::string Join(const std::vector<std::string>& items, const char* separator) {
    std::string out;
    for (const auto& item : items) {
        if (!out.empty()) out += separator;
        out += item;
    }
    return out;
}

std::string HolderText(const PortHolder& h, const PortEnvironment& env) {
    if (h.pid == Self(env)) return "this program itself (process " + std::to_string(h.pid) + ")";
    return "process " + std::to_string(h.pid) + (h.program.empty() ? "" : " (" + h.program + ")");
}

// An ID that is not known is shown as VVVV or PPPP, so the rule keeps its form and the user can
// fill in the number.
std::string ModemManagerHint(const std::string& device, const PortEnvironment& env) {
    UsbInfo usb = UsbInfoOf(device, env);
    std::string vendor = usb.vendorId.empty() ? "VVVV" : usb.vendorId;
    std::string product = usb.productId.empty() ? "PPPP" : usb.productId;
    return "ModemManager is running and probes USB modem ports such as " + device +
           "; make it leave the logger alone with a udev rule in /etc/udev/rules.d/99-brennicsetup.rules: "
           "ATTRS{idVendor}==\"" + vendor + "\", ATTRS{idProduct}==\"" + product +
           "\", ENV{ID_MM_DEVICE_IGNORE}=\"1\" (then: sudo udevadm control --reload && sudo udevadm trigger).";
}

bool ModemManagerConcerned(const std::string& device, const PortEnvironment& env) {
    return IsUsbModemPort(device) && ProcessRunning("ModemManager", env);
}

// Goes from the group database to the login session to the file mode, because each answer matters
// only when the one before it is no obstacle. env.groups must be set.
std::string PermissionText(const std::string& device, const PortEnvironment& env) {
    struct stat st {};
    if (::stat(device.c_str(), &st) != 0) return "Permission denied on " + device + ".";
    const GroupDatabase& groups = *env.groups;
    std::string group = groups.GroupName(st.st_gid);
    // A group without a name is shown by its number.
    if (group.empty()) group = std::to_string(st.st_gid);
    std::string user = groups.UserName();
    if (!groups.AccountHas(st.st_gid))
        return "Permission denied on " + device + ": it belongs to group " + group + ", and user " + user +
               " is not in it. Add it with: sudo usermod -aG " + group + " " + user +
               ", then log out and in again.";
    // A session keeps the groups it got at login, so a user just added to the group is in the
    // account's list but not yet in the session's.
    if (!groups.SessionHas(st.st_gid))
        return "Permission denied on " + device + ": user " + user + " is in group " + group +
               ", but this login session does not have it yet. Log out and in again (or run: newgrp " + group +
               ").";
    // The group is no obstacle here, so the mode is shown instead. The mask drops the file type: a
    // character device with st_mode 020660 prints as 0660.
    return "Permission denied on " + device + " (group " + group + ", mode " +
           FormatC("%04o", static_cast<unsigned>(st.st_mode & 07777)) + ").";
}

std::string BusyText(const std::string& device, const PortEnvironment& env) {
    auto holders = PortHolders(device, env);
    // No holder found does not mean a free port: the open has already failed as busy, so the text
    // points to a look with more rights.
    if (holders.empty())
        return device + " is held by another program, which this user cannot see (sudo fuser -v " + device +
               " shows it).";
    std::vector<std::string> names;
    for (const auto& h : holders) names.push_back(HolderText(h, env));
    return device + " is held by " + Join(names, ", ") + ".";
}

std::string MissingText(const std::string& device, const PortEnvironment& env) {
    auto ports = ExistingSerialPorts(env);
    std::string there = ports.empty() ? "No serial ports were found on this computer."
                                      : "Serial ports on this computer: " + Join(ports, ", ") + ".";
    return "No such device: " + device + ". " + there;
}

}  // namespace

std::string DiagnosePort(const PortAddress& address, uint32_t error, const PortEnvironment& env, bool noResponse) {
    // A network port says itself what went wrong (Port::FailureDetail); nothing of this
    // computer's serial devices concerns it.
    if (address.IsNetwork()) return {};
    const std::string& device = address.Text();
    // A silent logger leaves no errno to explain, so `error` is not looked at on this path.
    if (noResponse) return ModemManagerConcerned(device, env) ? ModemManagerHint(device, env) : std::string();
    if (device.empty()) {
        auto ports = ExistingSerialPorts(env);
        return "The PC COM port names no serial device." +
               (ports.empty() ? std::string(" No serial ports were found on this computer.")
                              : " Serial ports on this computer: " + Join(ports, ", ") + ".");
    }
    std::string text;
    bool heldByModemManager = false;
    switch (error) {
        case ENOENT:
        case ENOTDIR: text = MissingText(device, env); break;
        case EACCES:
        case EPERM: text = PermissionText(device, env); break;
        case kPortInUseError: {
            text = BusyText(device, env);
            // Checked by name for every kind of device, so a ttyUSB port that ModemManager holds
            // gets the hint too, although the test for modem ports below would pass it over.
            for (const auto& h : PortHolders(device, env)) heldByModemManager |= h.program == "ModemManager";
            break;
        }
        case EIO:
        case ENXIO:
        case ENODEV: text = "The device " + device + " failed: unplugged, or no hardware behind it."; break;
        default: break;
    }
    // A missing device is not blamed on ModemManager. An errno without a case above leaves `text`
    // empty, and the hint then stands alone, without a leading line break.
    if (heldByModemManager || (error != ENOENT && ModemManagerConcerned(device, env))) {
        if (!text.empty()) text += "\n";
        text += ModemManagerHint(device, env);
    }
    return text;
}

// The fields are the device, its state, the USB identity and the by-id path, parted by tabs. The
// last two appear only when a vendor ID is known, so a reader of the line must accept two, three
// or four fields.
std::string DescribePortState(const std::string& device, uint32_t openError, const PortEnvironment& env) {
    std::string state;
    switch (openError) {
        case 0: state = "ready"; break;
        case kPortInUseError: {
            auto holders = PortHolders(device, env);
            std::vector<std::string> names;
            for (const auto& h : holders) names.push_back(HolderText(h, env));
            state = holders.empty() ? "busy (held by a program this user cannot see)" : "busy by " + Join(names, ", ");
            break;
        }
        case EACCES:
        case EPERM: {
            struct stat st {};
            // If stat fails the group stays empty, which also keeps the zeroed st_gid from being
            // used below.
            std::string group = ::stat(device.c_str(), &st) == 0 ? env.groups->GroupName(st.st_gid) : "";
            state = "no permission";
            if (!group.empty()) {
                state += " (group " + group;
                // With the group in both the account and the session, only its name is shown,
                // since membership is not what is lacking.
                if (!env.groups->AccountHas(st.st_gid)) state += "; you are not in it";
                else if (!env.groups->SessionHas(st.st_gid)) state += "; log out and in again to get it";
                state += ")";
            }
            break;
        }
        case ENOENT: state = "missing"; break;
        case EIO:
        case ENXIO:
        case ENODEV: state = "no hardware behind it"; break;
        default: {
            // The exception is built only for its text and not thrown. When the system has no text
            // for the errno, its number is shown.
            std::string why = PortFailure(openError).GetErrorMessage();
            state = "cannot be opened (" + (why.empty() ? "error " + std::to_string(openError) : why) + ")";
            break;
        }
    }
    // Added whatever the state is, so a port that is "ready" can carry it too.
    if (ModemManagerConcerned(device, env)) state += "; ModemManager is running";
    std::string line = device + "\t" + state;
    UsbInfo usb = UsbInfoOf(device, env);
    if (!usb.vendorId.empty()) {
        line += "\tUSB " + usb.vendorId + ":" + usb.productId;
        // Either name can be empty and is then skipped together with its space.
        for (const std::string* s : {&usb.vendor, &usb.product})
            if (!s->empty()) line += " " + *s;
        if (!usb.serial.empty()) line += ", serial " + usb.serial;
        if (!usb.byIdPath.empty()) line += "\t" + usb.byIdPath;
    }
    return line;
}

}  // namespace brennic
