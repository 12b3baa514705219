/*
 * Finds the machine's serial ports, names them, tells who holds them and tries them out. Facts
 * come from walks through the PortEnvironment folders and from the passwd and group database; a
 * folder that cannot be read counts as having nothing in it. Naming goes through UsbInfoOf, which
 * leads from a device to its kernel name, through sysfs to the USB facts and on to the by-id link
 * that StablePortName and PreferStableNames work with. ProbeSerialPorts opens real devices and
 * passes those that opened through PreferStableNames. Nothing found is cached, so a later call
 * sees adapters plugged in since.
 */
#include "core/link/SystemPorts.h"

#include <glob.h>
#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "core/link/Port.h"
#include "core/util/Text.h"

namespace brennic {

namespace fs = std::filesystem;

namespace {

// Both views of membership go by the effective user and group, the ones the kernel checks when a
// device is opened. AccountHas reads the database afresh, SessionHas asks for the groups this
// process carries, so the two can differ.
class RealGroups : public GroupDatabase {
public:
    std::string UserName() const override {
        passwd pw{}, *found = nullptr;
        char buf[4096];
        // A user without an entry gives a return of 0 with `found` null, hence both tests. The
        // name points into `buf` and is copied into the returned string before the buffer goes.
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
        // With too little room getgrouplist returns -1 and puts the number needed in `count`: for
        // 100 groups the first call fails with count 100, the vector grows from 64 to 100 and the
        // second call fits. A failure that asks for no more room ends the loop, which would
        // otherwise spin.
        while (::getgrouplist(pw.pw_name, pw.pw_gid, groups.data(), &count) < 0) {
            if (count <= static_cast<int>(groups.size())) return false;
            groups.resize(static_cast<size_t>(count));
        }
        return std::find(groups.begin(), groups.begin() + count, gid) != groups.begin() + count;
    }
    bool SessionHas(gid_t gid) const override {
        // getgroups need not list the effective group, so it is compared on its own first.
        if (::getegid() == gid) return true;
        int count = ::getgroups(0, nullptr);
        if (count <= 0) return false;
        std::vector<gid_t> groups(static_cast<size_t>(count));
        count = ::getgroups(count, groups.data());
        return count > 0 && std::find(groups.begin(), groups.begin() + count, gid) != groups.begin() + count;
    }
};

std::vector<std::string> Glob(const char* pattern) {
    std::vector<std::string> out;
    // Zeroed so that globfree has nothing to free when glob fails, as it does when no path
    // matches.
    glob_t g{};
    if (::glob(pattern, 0, nullptr, &g) == 0)
        for (size_t i = 0; i < g.gl_pathc; ++i) out.emplace_back(g.gl_pathv[i]);
    ::globfree(&g);
    return out;
}

std::string ReadLine(const fs::path& path) {
    std::ifstream in(path);
    std::string line;
    // A file that cannot be opened leaves `line` empty, so callers see a missing sysfs or /proc
    // entry as an empty string.
    std::getline(in, line);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r' || line.back() == ' ')) line.pop_back();
    return line;
}

bool AllDigits(const std::string& s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "ttyUSB10" after "ttyUSB9", not before "ttyUSB2".
bool NaturalLess(const std::string& a, const std::string& b) {
    // Splits off the trailing number: "ttyUSB10" becomes ("ttyUSB", 10) and sorts after ("ttyUSB",
    // 9). The prefix is compared first, so ttyACM ports come before ttyS and ttyS before ttyUSB. A
    // name without a number gets -1 and precedes number 0 of the same prefix.
    auto split = [](const std::string& s) {
        size_t i = s.size();
        while (i > 0 && s[i - 1] >= '0' && s[i - 1] <= '9') --i;
        long n = i < s.size() ? std::strtol(s.c_str() + i, nullptr, 10) : -1;
        return std::make_pair(s.substr(0, i), n);
    };
    return split(a) < split(b);
}

}  // namespace

const GroupDatabase& SystemGroups() {
    // Built at the first call and kept until the program ends, so the pointer a PortEnvironment
    // takes by default stays valid.
    static const RealGroups groups;
    return groups;
}

std::string ComPortDevicePath(int portNumber) {
    if (portNumber < 1) return {};
    return "/dev/ttyS" + std::to_string(portNumber - 1);
}

std::vector<std::string> ExistingSerialPorts(const PortEnvironment& env) {
    std::vector<std::string> names;
    std::error_code ec;
    // The error_code forms keep a missing folder, or one that fails midway, from throwing: the
    // loop ends and the names gathered so far are used.
    for (fs::directory_iterator it(env.devRoot, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        bool usb = name.rfind("ttyUSB", 0) == 0 || name.rfind("ttyACM", 0) == 0;
        // The digits test keeps out other drivers' names that merely start with ttyS, such as
        // ttySAC0, and a bare "ttyS", since AllDigits is false for an empty string.
        bool uart = name.rfind("ttyS", 0) == 0 && AllDigits(name.substr(4));
        // The kernel makes ttyS nodes for UARTs that are not there; sysfs says type 0.
        if (uart) {
            std::string type = ReadLine(fs::path(env.sysRoot) / "class" / "tty" / name / "type");
            // A type that cannot be read drops the port just as type 0 does.
            uart = !type.empty() && type != "0";
        }
        if (usb || uart) names.push_back(name);
    }
    std::sort(names.begin(), names.end(), NaturalLess);
    std::vector<std::string> out;
    for (const auto& n : names) out.push_back((fs::path(env.devRoot) / n).string());
    return out;
}

std::string KernelPortName(const std::string& device) {
    std::error_code ec;
    fs::path real = fs::canonical(device, ec);
    // When the path does not resolve, for instance because the adapter was pulled out, the last
    // part of the given path serves as the name.
    return (ec ? fs::path(device) : real).filename().string();
}

UsbInfo UsbInfoOf(const std::string& device, const PortEnvironment& env) {
    UsbInfo info;
    const std::string name = KernelPortName(device);
    std::error_code ec;
    // The class entry's `device` is a symlink. It is resolved first so that parent_path climbs the
    // real device tree and not /sys/class/tty.
    fs::path dir = fs::canonical(fs::path(env.sysRoot) / "class" / "tty" / name / "device", ec);
    if (ec) return info;
    // The USB device that owns the tty interface is a few levels up.
    for (int up = 0; up < 6 && !dir.empty() && dir != dir.root_path(); ++up, dir = dir.parent_path()) {
        // idVendor marks the USB device itself. For a ttyUSB port the climb typically goes from
        // .../1-2/1-2:1.0/ttyUSB0 over the interface 1-2:1.0 to 1-2, which has the file, so it is
        // found at `up` 2.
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
        // udev's links are relative, like ../../ttyUSB0, so only the last part is compared with
        // the kernel name.
        if (!linkEc && target.filename() == name) {
            info.byIdPath = it->path().string();
            break;
        }
    }
    return info;
}

std::string StablePortName(const std::string& comPortText, const PortAddress& address, const PortEnvironment& env) {
    // A network port's URL is as stable as it gets.
    const std::string& device = address.Text();
    if (address.kind() != PortAddress::Kind::Device || device.rfind("/dev/serial/by-id/", 0) == 0) return comPortText;
    std::string byId = UsbInfoOf(device, env).byIdPath;
    return byId.empty() ? comPortText : byId;
}

std::vector<std::string> PreferStableNames(const std::vector<std::string>& devices, const PortEnvironment& env) {
    std::vector<std::string> out;
    for (const auto& device : devices) {
        if (device.find("/serial/by-id/") == std::string::npos) {
            std::string byId = UsbInfoOf(device, env).byIdPath;
            // A kernel name gives way only when its by-id link is in the same list. With ttyUSB0
            // and its link both present the link stays; if only ttyUSB0 is there it is kept, so no
            // adapter drops out.
            if (!byId.empty() && std::find(devices.begin(), devices.end(), byId) != devices.end()) continue;
        }
        out.push_back(device);
    }
    return out;
}

std::vector<PortHolder> PortHolders(const std::string& device, const PortEnvironment& env) {
    std::error_code ec;
    fs::path real = fs::canonical(device, ec);
    std::vector<PortHolder> out;
    // Only folders with an all-digit name are processes. A process whose fd folder may not be read
    // is passed over without a word, so an empty result does not prove that the port is free.
    for (fs::directory_iterator it(env.procRoot, ec), end; !ec && it != end; it.increment(ec)) {
        std::string pidText = it->path().filename().string();
        if (!AllDigits(pidText)) continue;
        std::error_code fdEc;
        for (fs::directory_iterator fd(it->path() / "fd", fdEc), fdEnd; !fdEc && fd != fdEnd; fd.increment(fdEc)) {
            std::error_code linkEc;
            fs::path target = fs::read_symlink(fd->path(), linkEc);
            if (linkEc) continue;
            // The fd link shows the resolved device path, while `device` may be a by-id link, so
            // both forms are compared. `real` is empty when the device did not resolve and must
            // not take part then.
            if (target == fs::path(device) || (!real.empty() && target == real)) {
                out.push_back({static_cast<pid_t>(std::stol(pidText)), ReadLine(it->path() / "comm")});
                // One entry per process, however many descriptors it has on the port.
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
        // The kernel cuts comm to 15 characters, so a longer program name has to be passed in its
        // cut form to match.
        if (ReadLine(it->path() / "comm") == commandName) return true;
    }
    return false;
}

int ProbeDevice(const std::string& devicePath, const std::function<void(const std::string&)>& trace) {
    const std::unique_ptr<Port> port = MakePort(PortAddress::Parse(devicePath), trace);
    // A failing Close counts like a failing Open: both give -1, and the message goes to `trace`
    // when there is one.
    try {
        port->Open(9600);
        port->Close();
        return 1;
    } catch (const PortFailure& e) {
        if (trace) trace(FormatC("Handle Exception, Message:%s\n", e.GetErrorMessage().c_str()));
        return -1;
    }
}

ProbedPorts ProbeSerialPorts(const PortEnvironment& env, const std::function<void(const std::string&)>& trace) {
    ProbedPorts probed;
    // Slot 0 is never probed and keeps its initial 0, so a COM number can index the array
    // directly.
    for (int n = 1; n < kComPortSlots; ++n) {
        const std::string path = ComPortDevicePath(n);
        probed.comPorts[static_cast<size_t>(n)] = !path.empty() && ProbeDevice(path, trace) == 1 ? 1 : 0;
    }

    std::vector<std::string> found;
    // An adapter is probed under its kernel name and again under its by-id link. PreferStableNames
    // needs both results: it drops the kernel name only if the link opened too.
    for (const char* pattern : {"/dev/ttyUSB*", "/dev/ttyACM*", "/dev/serial/by-id/*"})
        for (const auto& path : Glob(pattern))
            if (ProbeDevice(path, trace) == 1) found.push_back(path);
    for (auto& path : PreferStableNames(found, env)) {
        // As many as a snapshot carries back.
        if (probed.devices.size() == kMaxSerialDevices) break;
        // A path that is too long is skipped and takes up none of the kMaxSerialDevices places.
        if (path.size() <= kMaxSerialDevicePath) probed.devices.push_back(std::move(path));
    }
    return probed;
}

}  // namespace brennic
