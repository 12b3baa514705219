#include <gtest/gtest.h>

#include "core/link/Finder.h"
#include "core/link/SerialPort.h"
#include "core/link/ServiceLink.h"
#include "PtyPeer.h"

using namespace brennic;

namespace {

uint32_t OpenError(CSerialPort& port, const std::string& path, uint32_t baud) {
    try {
        port.Open(path, baud);
    } catch (const CSerialException& e) {
        return e.m_dwError;
    }
    return 0;
}

}  // namespace

TEST(SerialPort, OpenFailuresCarryTheirCodeAndTrace) {
    std::vector<std::string> trace;
    CSerialPort port([&](const std::string& l) { trace.push_back(l); });
    uint32_t code = 0;
    try {
        port.Open("", 9600);
    } catch (const CSerialException& e) {
        code = e.m_dwError;
    }
    EXPECT_NE(code, 0u);
    EXPECT_NE(code, kPortInUseError);
    ASSERT_EQ(trace.size(), 2u);
    EXPECT_EQ(trace[0], "CSerialPort::Open, Failed to open the comms port, Error:" + std::to_string(code) + "\n");
    EXPECT_EQ(trace[1], "Warning: throwing CSerialException for error " + std::to_string(code) + "\n");

    EXPECT_EQ(OpenError(port, "/dev/does-not-exist", 9600), static_cast<uint32_t>(ENOENT));
    EXPECT_EQ(OpenError(port, "/dev/null", 9600), static_cast<uint32_t>(ENOTTY));
    EXPECT_FALSE(port.IsOpen());
}

TEST(SerialPort, BaudRatesTheLineCannotTakeAreRefused) {
    PtyPeer peer;
    std::vector<std::string> trace;
    CSerialPort port([&](const std::string& l) { trace.push_back(l); });
    for (uint32_t baud : {0u, 12345u, 4294967295u}) {
        trace.clear();
        EXPECT_EQ(OpenError(port, peer.Path(), baud), static_cast<uint32_t>(EINVAL)) << baud;
        ASSERT_FALSE(trace.empty());
        EXPECT_EQ(trace[0].rfind("CSerialPort::SetState, Failed in call to SetCommState", 0), 0u);
    }
    EXPECT_EQ(OpenError(port, peer.Path(), 115200), 0u);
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
    CookedTerminal(const CookedTerminal&) = delete;
    CookedTerminal& operator=(const CookedTerminal&) = delete;

    const std::string& Path() const { return m_path; }
    termios Settings() const {
        termios tio{};
        ::tcgetattr(m_slave, &tio);
        return tio;
    }

private:
    int m_master = -1, m_slave = -1;
    std::string m_path;
};

void ExpectSameSettings(const termios& a, const termios& b, const char* what) {
    EXPECT_EQ(a.c_iflag, b.c_iflag) << what;
    EXPECT_EQ(a.c_oflag, b.c_oflag) << what;
    EXPECT_EQ(a.c_cflag, b.c_cflag) << what;
    EXPECT_EQ(a.c_lflag, b.c_lflag) << what;
    EXPECT_EQ(cfgetispeed(&a), cfgetispeed(&b)) << what;
    EXPECT_EQ(cfgetospeed(&a), cfgetospeed(&b)) << what;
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
        CSerialPort port;
        port.Open(terminal.Path(), 9600);
        const termios open = terminal.Settings();
        EXPECT_EQ(open.c_lflag & (ICANON | ECHO), 0u);  // raw while ours
        EXPECT_EQ(cfgetospeed(&open), static_cast<speed_t>(B9600));
        port.Close();
        ExpectSameSettings(terminal.Settings(), before, "Close");

        // Opened again at another speed (which closes first), then left to the destructor.
        port.Open(terminal.Path(), 115200);
        port.Open(terminal.Path(), 19200);
        const termios reopened = terminal.Settings();
        EXPECT_EQ(cfgetospeed(&reopened), static_cast<speed_t>(B19200));
    }
    ExpectSameSettings(terminal.Settings(), before, "destructor");

    // A speed the line cannot take fails before anything is changed; closing changes nothing.
    CSerialPort refused;
    EXPECT_EQ(OpenError(refused, terminal.Path(), 12345), static_cast<uint32_t>(EINVAL));
    refused.Close();
    ExpectSameSettings(terminal.Settings(), before, "refused speed");
}

TEST(SerialPort, AProbeLeavesATerminalThatIsNoLoggerAsItFoundIt) {
    CookedTerminal terminal;
    ASSERT_FALSE(terminal.Path().empty());
    const termios before = terminal.Settings();
    FindOptions options;
    options.speeds = {9600};
    options.timeScale = 0.05;
    std::atomic<bool> stop{false};
    const FoundPort found = ProbeLogger(terminal.Path(), options, stop);
    EXPECT_EQ(found.state, FoundPort::State::Silent);
    ExpectSameSettings(terminal.Settings(), before, "probe");
}

TEST(SerialPort, APortHeldElsewhereIsInUse) {
    PtyPeer peer;
    CSerialPort first, second;
    first.Open(peer.Path(), 9600);
    EXPECT_EQ(OpenError(second, peer.Path(), 9600), kPortInUseError);
    first.Close();
    EXPECT_EQ(OpenError(second, peer.Path(), 9600), 0u);
}

TEST(SerialPort, CloseTwiceAndReopen) {
    PtyPeer peer;
    CSerialPort port;
    port.Close();
    port.Open(peer.Path(), 9600);
    port.Open(peer.Path(), 19200);  // closes first, so its own lock does not stand in the way
    EXPECT_TRUE(port.IsOpen());
    port.Close();
    port.Close();
    EXPECT_FALSE(port.IsOpen());
    EXPECT_THROW(port.PurgeInput(), CSerialException);
}

TEST(SerialPort, SilentReadReturnsNothingAndLeavesTheBufferAlone) {
    PtyPeer peer;
    CSerialPort port;
    port.Open(peer.Path(), 9600);
    port.SetReadTimeouts(kTransferReadTimeouts);
    unsigned char buf[128] = {};
    EXPECT_EQ(port.Read(buf, sizeof buf), 0u);
    for (unsigned char c : buf) ASSERT_EQ(c, 0);
}

TEST(SerialPort, AVanishedPeerIsAFailedReadNotSilence) {
    PtyPeer peer;
    CSerialPort port;
    port.Open(peer.Path(), 9600);
    port.SetReadTimeouts(kTransferReadTimeouts);
    peer.HangUp();
    unsigned char buf[16];
    EXPECT_THROW(port.Read(buf, sizeof buf), CSerialException);
}

TEST(SerialPort, ErrorMessagesAreTheSystemsOwn) {
    EXPECT_EQ(CSerialException(ENOENT).GetErrorMessage(), "No such file or directory");
    EXPECT_EQ(CSerialException(0).GetErrorMessage(), "");
    EXPECT_EQ(CSerialException(99999).GetErrorMessage(), "");
    EXPECT_EQ(CSerialException(5).Dump(), "m_dwError = 5\n");
}
