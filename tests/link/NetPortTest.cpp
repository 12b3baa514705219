// The network port against small scripted servers on 127.0.0.1: what a server that
// misbehaves (or speaks Telnet in ways ser2net seldom does) makes of it.

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "core/link/NetPort.h"
#include "core/link/PortAddress.h"

using namespace brennic;

namespace {

using Clock = std::chrono::steady_clock;

// A free port of 127.0.0.1 whose connections `script` serves, one after the other, on a
// thread of its own.
class ScriptedServer {
public:
    using Script = std::function<void(int fd)>;
    explicit ScriptedServer(Script script) {
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        ::bind(m_listener, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&a), &len);
        m_port = ntohs(a.sin_port);
        ::listen(m_listener, 1);
        m_thread = std::thread([this, script = std::move(script)] {
            while (!m_stop) {
                pollfd p{m_listener, POLLIN, 0};
                if (::poll(&p, 1, 20) != 1) continue;
                const int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
                if (fd < 0) continue;
                script(fd);
                ::close(fd);
            }
        });
    }
    ~ScriptedServer() {
        m_stop = true;
        if (m_thread.joinable()) m_thread.join();
        ::close(m_listener);
    }
    std::string Url(const char* scheme) const { return std::string(scheme) + "://127.0.0.1:" + std::to_string(m_port); }

private:
    int m_listener = -1;
    uint16_t m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

void Send(int fd, const std::string& bytes) { ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL); }

// Reads what the client sends for `ms` milliseconds.
std::string Listen(int fd, int ms) {
    std::string got;
    for (auto until = Clock::now() + std::chrono::milliseconds(ms); Clock::now() < until;) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 10) != 1) continue;
        char buf[512];
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0) break;
        got.append(buf, static_cast<size_t>(n));
    }
    return got;
}

const std::string kIac = "\xFF";
const std::string kDoComPort = "\xFF\xFD\x2C";

// A COM-PORT-OPTION answer: IAC SB 44 <command + 100> <value> IAC SE.
std::string Answer(unsigned char command, const std::string& value) {
    return "\xFF\xFA\x2C" + std::string(1, static_cast<char>(command + 100)) + value + "\xFF\xF0";
}
std::string Baud(uint32_t b) {
    return {static_cast<char>(b >> 24), static_cast<char>((b >> 16) & 0xFF), static_cast<char>((b >> 8) & 0xFF),
            static_cast<char>(b & 0xFF)};
}
// What a server that takes the option answers to the line settings: `baud` 8N1.
std::string SettingsAt(uint32_t baud) {
    return Answer(1, Baud(baud)) + Answer(2, "\x08") + Answer(3, "\x01") + Answer(4, "\x01");
}
// The opening as a server goes through it: the option taken, then the client's line
// settings answered once they came.
void AgreeAt(int fd, uint32_t baud) {
    Listen(fd, 100);
    Send(fd, kDoComPort);
    Listen(fd, 100);
    Send(fd, SettingsAt(baud));
}

uint32_t OpenFails(CNetPort& port, const std::string& url, uint32_t baud) {
    try {
        port.Open(baud);
    } catch (const PortFailure& e) {
        EXPECT_FALSE(port.IsOpen());
        return e.Error();
    }
    ADD_FAILURE() << url << " opened";
    return 0;
}

}  // namespace

// The server's acknowledgement is compared with what was asked for; a difference names both.
TEST(NetPort, ALineSetOtherwiseThanAskedIsAnErrorNamingBoth) {
    ScriptedServer server([](int fd) {
        AgreeAt(fd, 9600);
        Listen(fd, 500);
    });
    CNetPort port(PortAddress::Parse(server.Url("rfc2217")));
    EXPECT_EQ(OpenFails(port, server.Url("rfc2217"), 115200), static_cast<uint32_t>(EINVAL));
    EXPECT_NE(port.FailureDetail().find("9600 bps where 115200 was asked for"), std::string::npos)
        << port.FailureDetail();
}

// A server that hangs up at once refused us, in its own words when it gave some; the
// opening tries again for a moment (a server still closing our last connection does the
// same) and then says so.
TEST(NetPort, AServerThatHangsUpAtOnceMeansThePortIsInUse) {
    int connections = 0;
    auto server = std::make_unique<ScriptedServer>([&connections](int fd) {
        ++connections;
        Send(fd, "Port already in use\r\n");
    });
    for (const char* scheme : {"socket", "rfc2217"}) {
        CNetPort port(PortAddress::Parse(server->Url(scheme)));
        const auto began = Clock::now();
        EXPECT_EQ(OpenFails(port, server->Url(scheme), 115200), kPortInUseError) << scheme;
        EXPECT_LT(Clock::now() - began, std::chrono::milliseconds(kNetBusyRetryMs + 1000)) << scheme;
        EXPECT_NE(port.FailureDetail().find("another program is connected to this serial server"), std::string::npos)
            << port.FailureDetail();
        EXPECT_NE(port.FailureDetail().find("\"Port already in use\""), std::string::npos) << port.FailureDetail();
    }
    server.reset();
    EXPECT_GT(connections, 2);  // tried again before it counted
}

// A refusal late in a connection's life is a lost connection, not a busy port.
TEST(NetPort, AServerThatHangsUpLaterLosesTheConnection) {
    ScriptedServer server([](int fd) { Listen(fd, kNetClosedAtOnceMs + 300); });
    CNetPort port(PortAddress::Parse(server.Url("socket")));
    port.Open(115200);
    port.SetReadTimeouts({10, 100});
    uint32_t error = 0;
    char buf[16];
    try {
        for (auto until = Clock::now() + std::chrono::seconds(5); Clock::now() < until;) port.Read(buf, sizeof buf);
    } catch (const PortFailure& e) {
        error = e.Error();
    }
    EXPECT_EQ(error, static_cast<uint32_t>(ECONNRESET));
    EXPECT_NE(port.FailureDetail().find("was lost"), std::string::npos) << port.FailureDetail();
}

// A server that never takes the option (a raw accepter, a silent box) ends the opening
// in the negotiation's own time, with the hint to use socket://.
TEST(NetPort, AServerWithoutRfc2217EndsTheOpeningInTime) {
    ScriptedServer server([](int fd) { Listen(fd, 3000); });
    CNetPort port(PortAddress::Parse(server.Url("rfc2217")));
    const auto began = Clock::now();
    EXPECT_EQ(OpenFails(port, server.Url("rfc2217"), 115200), static_cast<uint32_t>(EPROTO));
    const auto took = Clock::now() - began;
    EXPECT_GE(took, std::chrono::milliseconds(kNetNegotiateMs - 100));
    EXPECT_LT(took, std::chrono::milliseconds(kNetNegotiateMs + 1500));
    EXPECT_NE(port.FailureDetail().find("use socket://127.0.0.1:"), std::string::npos) << port.FailureDetail();
}

// Data both ways: 0xFF doubled on the wire and single in the data, Telnet commands in
// the stream (a NOP, a notification, the purge's answer) never reach the logger's reply.
TEST(NetPort, TelnetCommandsAndDoubledFFStayOutOfTheData) {
    std::string received;  // what the server read, once it has ended
    auto server = std::make_unique<ScriptedServer>([&received](int fd) {
        AgreeAt(fd, 115200);
        received = Listen(fd, 300);
        Send(fd, "OK\xFF\xFF" "A" "\xFF\xF1" "B" + Answer(12, "\x01") + "\xFF\xFA\x2C\x6B\x10\xFF\xF0" + "C\r\n");
        received += Listen(fd, 500);
    });
    CNetPort port(PortAddress::Parse(server->Url("rfc2217")));
    port.Open(115200);
    EXPECT_EQ(port.AcknowledgedBaud(), 115200u);
    const std::string line = "Name X\xFFY\r";
    port.Write(line.data(), line.size());
    port.SetReadTimeouts({50, 2000});
    std::string got;
    char buf[64];
    for (auto until = Clock::now() + std::chrono::seconds(2); got.size() < 7 && Clock::now() < until;)
        got.append(buf, port.Read(buf, sizeof buf));
    EXPECT_EQ(got, "OK\xFF" "ABC\r\n");
    port.Close();
    server.reset();
    EXPECT_NE(received.find("Name X\xFF\xFFY\r"), std::string::npos);
}
