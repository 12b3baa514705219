// Each cause of a failed port, reproduced on this machine where it can be, and with a
// fake /proc, sysfs and group database where it cannot.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "core/link/PortDiagnosis.h"
#include "core/link/SerialPort.h"
#include "FakeSystem.h"
#include "PtyPeer.h"

using namespace brennic;
namespace fs = std::filesystem;

using PortDiagnosisTest = FakeSystemTest;

// The address asked about is quoted as given, while the list comes from the fake device folder.
TEST_F(PortDiagnosisTest, AMissingDeviceListsThePortsThatExist) {
    // Seven nodes are made but five are expected. ttyS1 drops out for its type 0, and tty0 is a
    // virtual console. The numbers sort by value, so ttyUSB2 comes before ttyUSB10, which plain
    // text order would reverse.
    for (const char* n : {"ttyUSB0", "ttyS0", "ttyS1", "ttyACM1", "ttyUSB10", "ttyUSB2", "tty0"})
        Write(root / "dev" / n, "");
    Write(root / "sys/class/tty/ttyS0/type", "4\n");
    Write(root / "sys/class/tty/ttyS1/type", "0\n");  // a node without a UART behind it
    std::string d = env.devRoot;
    EXPECT_EQ(DiagnosePort(PortAddress::Parse("/dev/ttyUSB9"), ENOENT, env),
              "No such device: /dev/ttyUSB9. Serial ports on this computer: " + d + "/ttyACM1, " + d + "/ttyS0, " +
                  d + "/ttyUSB0, " + d + "/ttyUSB2, " + d + "/ttyUSB10.");
    // With the folder itself gone, the listing must still end in a sentence instead of an error.
    fs::remove_all(root / "dev");
    EXPECT_EQ(DiagnosePort(PortAddress::Parse("/dev/ttyUSB9"), ENOENT, env),
              "No such device: /dev/ttyUSB9. No serial ports were found on this computer.");
    // An empty text leaves no device to name, so the opening words change and the listing part
    // stays.
    EXPECT_EQ(DiagnosePort(PortAddress::Parse(""), ENOENT, env),
              "The PC COM port names no serial device. No serial ports were found on this computer.");
}

// A group added to an account reaches a login session only at the next login, so the account and
// the session are varied separately. Each state calls for different advice, and with both set the
// group is not the cause, so only the facts are given.
TEST_F(PortDiagnosisTest, PermissionSaysWhatToDoAboutTheGroup) {
    fs::path device = root / "dev" / "ttyUSB0";
    Write(device, "");
    // The mode is set outright because the last message prints it as 0600, and the umask would
    // otherwise decide it.
    fs::permissions(device, fs::perms::owner_read | fs::perms::owner_write);
    struct Case {
        bool account, session;
        std::string want;
    } cases[] = {
        {false, false,
         "Permission denied on " + device.string() +
             ": it belongs to group dialout, and user tech is not in it. Add it with: sudo usermod -aG dialout "
             "tech, then log out and in again."},
        {true, false,
         "Permission denied on " + device.string() +
             ": user tech is in group dialout, but this login session does not have it yet. Log out and in again "
             "(or run: newgrp dialout)."},
        {true, true, "Permission denied on " + device.string() + " (group dialout, mode 0600)."},
    };
    for (const auto& c : cases) {
        groups.account = c.account;
        groups.session = c.session;
        EXPECT_EQ(DiagnosePort(PortAddress::Parse(device.string()), EACCES, env), c.want);
        // The path fills positions 0 to size()-1 and one separator follows, so the words must
        // start at size()+1.
        EXPECT_EQ(DescribePortState(device.string(), EACCES, env).find("no permission (group dialout"),
                  device.string().size() + 1);
    }
}

TEST_F(PortDiagnosisTest, ABusyPortNamesTheProcessHoldingIt) {
    PtyPeer peer;
    // Another program holds the pseudo-terminal the way a terminal program would.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    // Taken before the fork so that the child can compare it with getppid(). A parent that died
    // before prctl took effect would never trigger the death signal, and the child would outlive
    // the test.
    const pid_t parent = ::getpid();
    pid_t pid = ::fork();
    if (pid == 0) {
        // The holder ends with the test, however the test ends.
        if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != parent) ::_exit(1);
        // Opened without O_CLOEXEC on purpose: the descriptor, and the flock tied to it, must
        // survive the exec into sleep.
        int fd = ::open(peer.Path().c_str(), O_RDWR | O_NOCTTY);
        // LOCK_NB makes a failed lock end the child at once. Its exit closes the pipe too, so the
        // parent's read below returns in that case as well.
        if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0) ::_exit(1);
        ::close(ready[0]);
        // The pipe's write end closes at exec, which tells the test the holder is set.
        ::fcntl(ready[1], F_SETFD, FD_CLOEXEC);
        ::execl("/bin/sleep", "sleep", "30", static_cast<char*>(nullptr));
        ::_exit(1);
    }
    ::close(ready[1]);
    // No byte is ever written. The read returns at end of file, once the last write end is closed,
    // which is why the parent closes its own copy first; otherwise it would wait as long as the
    // holder lives.
    char c;
    (void)!::read(ready[0], &c, 1);
    ::close(ready[0]);

    // The holder is a real process, which the fixture's fake /proc in env would not show.
    PortEnvironment real;
    CSerialPort port(peer.Path());
    uint32_t error = 0;
    try {
        port.Open(9600);
    } catch (const PortFailure& e) {
        error = e.Error();
    }
    // The code stays 0 if Open succeeds, so an undetected holder fails here.
    EXPECT_EQ(error, kPortInUseError);
    EXPECT_EQ(DiagnosePort(PortAddress::Parse(peer.Path()), error, real),
              peer.Path() + " is held by process " + std::to_string(pid) + " (sleep).");
    EXPECT_EQ(DescribePortState(peer.Path(), error, real),
              peer.Path() + "\tbusy by process " + std::to_string(pid) + " (sleep)");
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);

    // Held by ourselves, e.g. a second window of this program.
    CSerialPort mine(peer.Path());
    // This can open only because the holder was killed and waited for above, which released its
    // lock. The error code is then handed in directly, with no second open.
    mine.Open(9600);
    EXPECT_EQ(DiagnosePort(PortAddress::Parse(peer.Path()), kPortInUseError, real),
              peer.Path() + " is held by this program itself (process " + std::to_string(::getpid()) + ").");
    mine.Close();

    // A holder we cannot see.
    EXPECT_EQ(DiagnosePort(PortAddress::Parse("/dev/ttyUSB0"), kPortInUseError, env),
              "/dev/ttyUSB0 is held by another program, which this user cannot see (sudo fuser -v /dev/ttyUSB0 "
              "shows it).");
}

// The advice depends on both the device and the running process, so the test takes away one at a
// time.
TEST_F(PortDiagnosisTest, ModemManagerOnAUsbModemPortGetsTheUdevRule) {
    FakeUsb("ttyACM0", "2341", "8036");
    // A process that holds no port, which the messages must not name.
    FakeProcess(1, "systemd", "");
    FakeProcess(77, "ModemManager", "/dev/ttyACM0");
    const std::string rule =
        "ModemManager is running and probes USB modem ports such as /dev/ttyACM0; make it leave the logger alone "
        "with a udev rule in /etc/udev/rules.d/99-brennicsetup.rules: ATTRS{idVendor}==\"2341\", "
        "ATTRS{idProduct}==\"8036\", ENV{ID_MM_DEVICE_IGNORE}=\"1\" (then: sudo udevadm control --reload && sudo "
        "udevadm trigger).";
    // The holder comes first and the rule follows on its own line, with the vendor and product
    // numbers taken from the fake USB entry.
    EXPECT_EQ(DiagnosePort(PortAddress::Parse("/dev/ttyACM0"), kPortInUseError, env),
              "/dev/ttyACM0 is held by process 77 (ModemManager).\n" + rule);
    // A probing ModemManager also makes the logger look silent.
    EXPECT_EQ(DiagnosePort(PortAddress::Parse("/dev/ttyACM0"), 0, env, true), rule);
    // Error 0 with the last argument true means the port opened but the logger stayed silent.
    // ttyUSB0 has no fake USB entry and no holder here, so there is nothing to advise.
    EXPECT_EQ(DiagnosePort(PortAddress::Parse("/dev/ttyUSB0"), 0, env, true), "");

    fs::remove_all(root / "proc" / "77");
    // The USB entry is still there, but without the process the advice goes away.
    EXPECT_EQ(DiagnosePort(PortAddress::Parse("/dev/ttyACM0"), 0, env, true), "");
    EXPECT_EQ(DiagnosePort(PortAddress::Parse("/dev/ttyACM0"), EINVAL, env), "");
}

TEST_F(PortDiagnosisTest, VerboseListingShowsStateAndUsbFacts) {
    FakeUsb("ttyUSB0", "0403", "6001");
    FakeProcess(120, "minicom", "/dev/ttyUSB0");
    // The tail shared by the next two checks: USB facts and the by-id link, each after a tab, so
    // that a line splits into path, state, facts and link.
    const std::string usb =
        "\tUSB 0403:6001 Acme Logger Cable, serial A10K7\t" + env.devRoot +
        "/serial/by-id/usb-Acme_Logger_Cable_A10K7-if00-port0";
    EXPECT_EQ(DescribePortState("/dev/ttyUSB0", 0, env), "/dev/ttyUSB0\tready" + usb);
    EXPECT_EQ(DescribePortState("/dev/ttyUSB0", kPortInUseError, env),
              "/dev/ttyUSB0\tbusy by process 120 (minicom)" + usb);
    // EIO is how Linux answers for a ttyS node without a UART. No USB entry was made for ttyS3, so
    // the line ends after the state.
    EXPECT_EQ(DescribePortState("/dev/ttyS3", EIO, env), "/dev/ttyS3\tno hardware behind it");
}
