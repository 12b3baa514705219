/*
 * Runs CSerialPort against pseudo-terminals, so no serial hardware is needed, and checks what
 * opening, reading and closing do to the line. PtyPeer serves as a far end that stays silent or
 * hangs up. CookedTerminal keeps its own descriptor on the program's side, so that a test can take
 * the settings before, during and after a port's use and compare the snapshots.
 */
#include <gtest/gtest.h>

#include "core/link/Finder.h"
#include "core/link/SerialPort.h"
#include "core/link/ServiceLink.h"
#include "PtyPeer.h"

using namespace brennic;

namespace {

// Gives the failure's code, or 0 if the port opened. The port is a local, so its destructor has
// run before the caller sees the result.
uint32_t OpenError(const std::string& path, uint32_t baud) {
    CSerialPort port(path);
    try {
        port.Open(baud);
    } catch (const PortFailure& e) {
        return e.Error();
    }
    return 0;
}

}  // namespace

// Each failure names the system call that failed, then the exception with its code.
TEST(SerialPort, OpenFailuresCarryTheirCodeAndTrace) {
    // The cases fail one step later each time: no path at all, a path that cannot be opened, and a
    // device that opens but is no terminal.
    struct Case {
        std::string path;
        uint32_t error;
        const char* trace;
    } cases[] = {
        {"", ENOENT, "CSerialPort::Open, No device to open, Error:"},
        {"/dev/does-not-exist", ENOENT, "CSerialPort::Open, Failed in call to open, Error:"},
        {"/dev/null", ENOTTY, "CSerialPort::Open, Failed in call to ioctl(TIOCEXCL), Error:"},
    };
    for (const auto& c : cases) {
        // Declared before the port, whose callback refers to it, so that it is destroyed after the
        // port.
        std::vector<std::string> trace;
        CSerialPort port(c.path, [&](const std::string& l) { trace.push_back(l); });
        uint32_t code = 0;
        try {
            port.Open(9600);
        } catch (const CSerialException& e) {
            code = e.Error();
        }
        EXPECT_EQ(code, c.error) << c.path;
        ASSERT_EQ(trace.size(), 2u) << c.path;
        // ENOENT is 2 on Linux, so the first two cases end in "Error:2" and a line break.
        EXPECT_EQ(trace[0], c.trace + std::to_string(code) + "\n");
        EXPECT_EQ(trace[1], "Warning: throwing CSerialException for error " + std::to_string(code) + "\n");
        EXPECT_FALSE(port.IsOpen());
    }
}

TEST(SerialPort, BaudRatesTheLineCannotTakeAreRefused) {
    PtyPeer peer;
    // Zero needs refusing in its own right, since termios takes B0 as a request to hang up. The
    // others are a rate with no termios constant and the largest value the parameter holds.
    for (uint32_t baud : {0u, 12345u, 4294967295u}) {
        std::vector<std::string> trace;
        CSerialPort port(peer.Path(), [&](const std::string& l) { trace.push_back(l); });
        EXPECT_THROW(port.Open(baud), CSerialException) << baud;
        ASSERT_FALSE(trace.empty());
        EXPECT_EQ(trace[0], "CSerialPort::Open, No such speed for cfsetspeed, Error:" + std::to_string(EINVAL) + "\n");
    }
    // The same line still opens at a valid speed, so the refused attempts left nothing locked.
    EXPECT_EQ(OpenError(peer.Path(), 115200), 0u);
}

namespace {

// A terminal as a shell leaves it: canonical input with echo, at a speed of its own.
class CookedTerminal {
public:
    CookedTerminal() {
        char name[256] = {};
        if (::openpty(&m_master, &m_slave, name, nullptr, nullptr) != 0) return;
        termios tio{};
        ::tcgetattr(m_slave, &tio);
        // These are set outright, not left to the system's defaults. Raw mode clears nearly all of
        // them, and 2400 is a speed no test here opens, so settings that were not put back show
        // up.
        tio.c_lflag |= ICANON | ECHO | ISIG;
        tio.c_iflag |= ICRNL | IXON;
        tio.c_oflag |= OPOST | ONLCR;
        ::cfsetispeed(&tio, B2400);
        ::cfsetospeed(&tio, B2400);
        ::tcsetattr(m_slave, TCSANOW, &tio);
        m_path = name;
    }
    ~CookedTerminal() {
        ::close(m_slave);
        ::close(m_master);
    }
    // A copy would close the same two descriptors a second time.
    CookedTerminal(const CookedTerminal&) = delete;
    CookedTerminal& operator=(const CookedTerminal&) = delete;

    const std::string& Path() const { return m_path; }
    // Line settings belong to the terminal, not to a descriptor, so this sees what a port set
    // through its own. It uses the descriptor opened at the start because TIOCEXCL turns away new
    // opens but leaves existing ones working.
    termios Settings() const {
        termios tio{};
        ::tcgetattr(m_slave, &tio);
        return tio;
    }

private:
    int m_master = -1, m_slave = -1;
    std::string m_path;
};

// Compares field by field, so a failure names the setting that differs, and `what` names the step.
void ExpectSameSettings(const termios& a, const termios& b, const char* what) {
    EXPECT_EQ(a.c_iflag, b.c_iflag) << what;
    EXPECT_EQ(a.c_oflag, b.c_oflag) << what;
    EXPECT_EQ(a.c_cflag, b.c_cflag) << what;
    EXPECT_EQ(a.c_lflag, b.c_lflag) << what;
    EXPECT_EQ(cfgetispeed(&a), cfgetispeed(&b)) << what;
    EXPECT_EQ(cfgetospeed(&a), cfgetospeed(&b)) << what;
    // The length is given, so zero bytes among the control characters are compared too.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(a.c_cc), NCCS),
              std::string(reinterpret_cast<const char*>(b.c_cc), NCCS))
        << what;
}

}  // namespace

TEST(SerialPort, ClosingPutsTheLineSettingsBack) {
    CookedTerminal terminal;
    ASSERT_FALSE(terminal.Path().empty());
    const termios before = terminal.Settings();
    {
        CSerialPort port(terminal.Path());
        port.Open(9600);
        const termios open = terminal.Settings();
        EXPECT_EQ(open.c_lflag & (ICANON | ECHO), 0u);  // raw while ours
        EXPECT_EQ(cfgetospeed(&open), static_cast<speed_t>(B9600));
        port.Close();
        ExpectSameSettings(terminal.Settings(), before, "Close");

        // Opened again at another speed (which closes first), then left to the destructor.
        port.Open(115200);
        // If this Open took the raw 115200 settings for the ones to put back, the check after the
        // block would fail.
        port.Open(19200);
        const termios reopened = terminal.Settings();
        EXPECT_EQ(cfgetospeed(&reopened), static_cast<speed_t>(B19200));
    }
    ExpectSameSettings(terminal.Settings(), before, "destructor");

    // A speed the line cannot take fails before anything is changed; closing changes nothing.
    CSerialPort refused(terminal.Path());
    // The comparison below would show any setting changed before the speed was refused.
    EXPECT_THROW(refused.Open(12345), CSerialException);
    refused.Close();
    ExpectSameSettings(terminal.Settings(), before, "refused speed");
}

TEST(SerialPort, AProbeLeavesATerminalThatIsNoLoggerAsItFoundIt) {
    CookedTerminal terminal;
    ASSERT_FALSE(terminal.Path().empty());
    const termios before = terminal.Settings();
    FindOptions options;
    // 9600 differs from the terminal's 2400, so the probe has a speed to put back as well as the
    // modes. Nothing answers on the master side, hence Silent.
    options.speeds = {9600};
    options.timeScale = 0.05;
    std::atomic<bool> stop{false};
    const FoundPort found = ProbeLogger(terminal.Path(), options, stop);
    EXPECT_EQ(found.state, FoundPort::State::Silent);
    ExpectSameSettings(terminal.Settings(), before, "probe");
}

TEST(SerialPort, APortHeldElsewhereIsInUse) {
    PtyPeer peer;
    CSerialPort first(peer.Path());
    first.Open(9600);
    // Both ports belong to this process, and the second is refused all the same.
    EXPECT_EQ(OpenError(peer.Path(), 9600), kPortInUseError);
    first.Close();
    EXPECT_EQ(OpenError(peer.Path(), 9600), 0u);
}

TEST(SerialPort, CloseTwiceAndReopen) {
    PtyPeer peer;
    CSerialPort port(peer.Path());
    // Closing a port that was never opened must do nothing.
    port.Close();
    port.Open(9600);
    port.Open(19200);  // closes first, so its own lock does not stand in the way
    EXPECT_TRUE(port.IsOpen());
    port.Close();
    port.Close();
    EXPECT_FALSE(port.IsOpen());
    // A closed port refuses work with an exception instead of ignoring the call.
    EXPECT_THROW(port.PurgeInput(), CSerialException);
}

TEST(SerialPort, SilentReadReturnsNothingAndLeavesTheBufferAlone) {
    PtyPeer peer;
    CSerialPort port(peer.Path());
    port.Open(9600);
    port.SetReadTimeouts(kTransferReadTimeouts);
    unsigned char buf[128] = {};
    // The peer has no responder and writes nothing, so the read runs into its timeout and returns
    // 0 without throwing.
    EXPECT_EQ(port.Read(buf, sizeof buf), 0u);
    for (unsigned char c : buf) ASSERT_EQ(c, 0);
}

TEST(SerialPort, AVanishedPeerIsAFailedReadNotSilence) {
    PtyPeer peer;
    CSerialPort port(peer.Path());
    port.Open(9600);
    port.SetReadTimeouts(kTransferReadTimeouts);
    // This closes the master. The read must now throw, because a result of 0 would look the same
    // as a logger that is merely quiet.
    peer.HangUp();
    unsigned char buf[16];
    EXPECT_THROW(port.Read(buf, sizeof buf), CSerialException);
}

TEST(SerialPort, ErrorMessagesAreTheSystemsOwn) {
    EXPECT_EQ(CSerialException(ENOENT).GetErrorMessage(), "No such file or directory");
    // Zero and an unknown code give an empty text, where strerror would offer "Success" or
    // "Unknown error 99999".
    EXPECT_EQ(CSerialException(0).GetErrorMessage(), "");
    EXPECT_EQ(CSerialException(99999).GetErrorMessage(), "");
}
