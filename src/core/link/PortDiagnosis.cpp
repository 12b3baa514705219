#include "link/PortDiagnosis.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "link/SerialPort.h"
#include "util/Text.h"

namespace brennic {

namespace fs = std::filesystem;

namespace {

class RealGroups : public GroupDatabase {
public:
    std::string UserName() const override {
        passwd pw{}, *found = nullptr;
        char buf[4096];
        if (::getpwuid_r(::geteuid(), &pw, buf, sizeof buf, &found) == 0 && found) return pw.pw_name;
        return std::to_string(::geteuid());
    }
    std::string GroupName(gid_t gid) const override {
        group gr{}, *found = nullptr;
        char buf[8192];
        if (::getgrgid_r(gid, &gr, buf, sizeof buf, &found) == 0 && found) return gr.gr_name;
        return {};
    }
    bool AccountHas(gid_t gid) const override {
        passwd pw{}, *found = nullptr;
        char buf[4096];
        if (::getpwuid_r(::geteuid(), &pw, buf, sizeof buf, &found) != 0 || !found) return SessionHas(gid);
        if (pw.pw_gid == gid) return true;
        std::vector<gid_t> groups(64);
        int count = static_cast<int>(groups.size());
        while (::getgrouplist(pw.pw_name, pw.pw_gid, groups.data(), &count) < 0) {
            if (count <= static_cast<int>(groups.size())) return false;
            groups.resize(static_cast<size_t>(count));
        }
        return std::find(groups.begin(), groups.begin() + count, gid) != groups.begin() + count;
    }
    bool SessionHas(gid_t gid) const override {
        if (::getegid() == gid) return true;
        int count = ::getgroups(0, nullptr);
        if (count <= 0) return false;
        std::vector<gid_t> groups(static_cast<size_t>(count));
        count = ::getgroups(count, groups.data());
        return count > 0 && std::find(groups.begin(), groups.begin() + count, gid) != groups.begin() + count;
    }
};

std::string ReadLine(const fs::path& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r' || line.back() == ' ')) line.pop_back();
    return line;
}

bool AllDigits(const std::string& s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The device's own name (ttyUSB0), through any by-id link.
std::string KernelName(const std::string& device) {
    std::error_code ec;
    fs::path real = fs::canonical(device, ec);
    return (ec ? fs::path(device) : real).filename().string();
}

bool IsUsbModemPort(const std::string& device) { return KernelName(device).rfind("ttyACM", 0) == 0; }

pid_t Self(const PortEnvironment& env) { return env.selfPid ? env.selfPid : ::getpid(); }

// "ttyUSB10" after "ttyUSB9", not before "ttyUSB2".
bool NaturalLess(const std::string& a, const std::string& b) {
    auto split = [](const std::string& s) {
        size_t i = s.size();
        while (i > 0 && s[i - 1] >= '0' && s[i - 1] <= '9') --i;
        long n = i < s.size() ? std::strtol(s.c_str() + i, nullptr, 10) : -1;
        return std::make_pair(s.substr(0, i), n);
    };
    return split(a) < split(b);
}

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

std::string PermissionText(const std::string& device, const PortEnvironment& env) {
    struct stat st {};
    if (::stat(device.c_str(), &st) != 0) return "Permission denied on " + device + ".";
    const GroupDatabase& groups = *env.groups;
    std::string group = groups.GroupName(st.st_gid);
    if (group.empty()) group = std::to_string(st.st_gid);
    std::string user = groups.UserName();
    if (!groups.AccountHas(st.st_gid))
        return "Permission denied on " + device + ": it belongs to group " + group + ", and user " + user +
               " is not in it. Add it with: sudo usermod -aG " + group + " " + user +
               ", then log out and in again.";
    if (!groups.SessionHas(st.st_gid))
        return "Permission denied on " + device + ": user " + user + " is in group " + group +
               ", but this login session does not have it yet. Log out and in again (or run: newgrp " + group +
               ").";
    return "Permission denied on " + device + " (group " + group + ", mode " +
           FormatC("%04o", static_cast<unsigned>(st.st_mode & 07777)) + ").";
}

std::string BusyText(const std::string& device, const PortEnvironment& env) {
    auto holders = PortHolders(device, env);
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

const GroupDatabase& SystemGroups() {
    static const RealGroups groups;
    return groups;
}

std::vector<PortHolder> PortHolders(const std::string& device, const PortEnvironment& env) {
    std::error_code ec;
    fs::path real = fs::canonical(device, ec);
    std::vector<PortHolder> out;
    for (fs::directory_iterator it(env.procRoot, ec), end; !ec && it != end; it.increment(ec)) {
        std::string pidText = it->path().filename().string();
        if (!AllDigits(pidText)) continue;
        std::error_code fdEc;
        for (fs::directory_iterator fd(it->path() / "fd", fdEc), fdEnd; !fdEc && fd != fdEnd; fd.increment(fdEc)) {
            std::error_code linkEc;
            fs::path target = fs::read_symlink(fd->path(), linkEc);
            if (linkEc) continue;
            if (target == fs::path(device) || (!real.empty() && target == real)) {
                out.push_back({static_cast<pid_t>(std::stol(pidText)), ReadLine(it->path() / "comm")});
                break;
            }
        }
    }
    std::sort(out.begin(), out.end(), [](const PortHolder& a, const PortHolder& b) { return a.pid < b.pid; });
    return out;
}

bool ProcessRunning(const std::string& commandName, const PortEnvironment& env) {
    std::error_code ec;
    for (fs::directory_iterator it(env.procRoot, ec), end; !ec && it != end; it.increment(ec)) {
        if (!AllDigits(it->path().filename().string())) continue;
        if (ReadLine(it->path() / "comm") == commandName) return true;
    }
    return false;
}

UsbInfo UsbInfoOf(const std::string& device, const PortEnvironment& env) {
    UsbInfo info;
    const std::string name = KernelName(device);
    std::error_code ec;
    fs::path dir = fs::canonical(fs::path(env.sysRoot) / "class" / "tty" / name / "device", ec);
    if (ec) return info;
    // The USB device that owns the tty interface is a few levels up.
    for (int up = 0; up < 6 && !dir.empty() && dir != dir.root_path(); ++up, dir = dir.parent_path()) {
        if (!fs::exists(dir / "idVendor", ec)) continue;
        info.vendorId = ReadLine(dir / "idVendor");
        info.productId = ReadLine(dir / "idProduct");
        info.vendor = ReadLine(dir / "manufacturer");
        info.product = ReadLine(dir / "product");
        info.serial = ReadLine(dir / "serial");
        break;
    }
    if (info.vendorId.empty()) return info;
    for (fs::directory_iterator it(fs::path(env.devRoot) / "serial" / "by-id", ec), end; !ec && it != end;
         it.increment(ec)) {
        std::error_code linkEc;
        fs::path target = fs::read_symlink(it->path(), linkEc);
        if (!linkEc && target.filename() == name) {
            info.byIdPath = it->path().string();
            break;
        }
    }
    return info;
}

std::vector<std::string> ExistingSerialPorts(const PortEnvironment& env) {
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(env.devRoot, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        bool usb = name.rfind("ttyUSB", 0) == 0 || name.rfind("ttyACM", 0) == 0;
        bool uart = name.rfind("ttyS", 0) == 0 && AllDigits(name.substr(4));
        // The kernel makes ttyS nodes for UARTs that are not there; sysfs says type 0.
        if (uart) {
            std::string type = ReadLine(fs::path(env.sysRoot) / "class" / "tty" / name / "type");
            uart = !type.empty() && type != "0";
        }
        if (usb || uart) names.push_back(name);
    }
    std::sort(names.begin(), names.end(), NaturalLess);
    std::vector<std::string> out;
    for (const auto& n : names) out.push_back((fs::path(env.devRoot) / n).string());
    return out;
}

std::string StablePortName(const std::string& comPortText, const std::string& device, const PortEnvironment& env) {
    if (device.empty() || device.rfind("/dev/serial/by-id/", 0) == 0) return comPortText;
    std::string byId = UsbInfoOf(device, env).byIdPath;
    return byId.empty() ? comPortText : byId;
}

std::vector<std::string> PreferStableNames(const std::vector<std::string>& devices, const PortEnvironment& env) {
    std::vector<std::string> out;
    for (const auto& device : devices) {
        if (device.find("/serial/by-id/") == std::string::npos) {
            std::string byId = UsbInfoOf(device, env).byIdPath;
            if (!byId.empty() && std::find(devices.begin(), devices.end(), byId) != devices.end()) continue;
        }
        out.push_back(device);
    }
    return out;
}

std::string DiagnosePort(const std::string& device, uint32_t error, const PortEnvironment& env, bool noResponse) {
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
            for (const auto& h : PortHolders(device, env)) heldByModemManager |= h.program == "ModemManager";
            break;
        }
        case EIO:
        case ENXIO:
        case ENODEV: text = "The device " + device + " failed: unplugged, or no hardware behind it."; break;
        default: break;
    }
    if (heldByModemManager || (error != ENOENT && ModemManagerConcerned(device, env))) {
        if (!text.empty()) text += "\n";
        text += ModemManagerHint(device, env);
    }
    return text;
}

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
            std::string group = ::stat(device.c_str(), &st) == 0 ? env.groups->GroupName(st.st_gid) : "";
            state = "no permission";
            if (!group.empty()) {
                state += " (group " + group;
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
            std::string why = CSerialException(openError).GetErrorMessage();
            state = "cannot be opened (" + (why.empty() ? "error " + std::to_string(openError) : why) + ")";
            break;
        }
    }
    if (ModemManagerConcerned(device, env)) state += "; ModemManager is running";
    std::string line = device + "\t" + state;
    UsbInfo usb = UsbInfoOf(device, env);
    if (!usb.vendorId.empty()) {
        line += "\tUSB " + usb.vendorId + ":" + usb.productId;
        for (const std::string* s : {&usb.vendor, &usb.product})
            if (!s->empty()) line += " " + *s;
        if (!usb.serial.empty()) line += ", serial " + usb.serial;
        if (!usb.byIdPath.empty()) line += "\t" + usb.byIdPath;
    }
    return line;
}

}  // namespace brennic
