#include <gtest/gtest.h>

#include "PtyPeer.h"
#include "link/SerialPort.h"
#include "link/ServiceLink.h"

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
