#pragma once

// A real serial device server for the network-port tests: Debian's ser2net (4.x) as a
// child process on 127.0.0.1, serving one device (the simulator's pseudo-terminal)
// through two accepters, a Telnet one with RFC 2217 and a raw TCP one, each on a free
// port. The server is stopped (and, if it will not stop, killed) when the object goes
// away, whatever the test did, and ended by the kernel when the test process is killed.

#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ChildProcess.h"

namespace testsupport {

// Where ser2net is, empty when it is not installed.
inline std::string Ser2NetProgram() {
    for (const char* candidate : {"/usr/sbin/ser2net", "/usr/bin/ser2net", "/usr/local/sbin/ser2net"})
        if (::access(candidate, X_OK) == 0) return candidate;
    return {};
}

inline constexpr const char* kNoSer2NetReason =
    "ser2net is not installed (Debian package ser2net; scripts/install-deps.sh installs it)";

// A TCP port on 127.0.0.1 that nothing listens on right now.
inline uint16_t FreeLocalPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return 0;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    uint16_t port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    ::close(fd);
    return port;
}

// Whether something listens on 127.0.0.1:`port`, read from /proc/net/tcp: connecting
// to a ser2net accepter would open its device, so the tests never knock to find out.
inline bool ListensOn(uint16_t port) {
    std::ifstream in("/proc/net/tcp");
    std::string line;
    std::getline(in, line);  // the heading
    char wanted[32];
    std::snprintf(wanted, sizeof wanted, "0100007F:%04X", port);
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string slot, local, remote, state;
        fields >> slot >> local >> remote >> state;
        if (local == wanted && state == "0A") return true;
    }
    return false;
}

class Ser2NetServer {
public:
    // Serves `device` (its line at `baud`, 8N1) from two accepters on free ports. The
    // configuration and the server's output go into `folder`.
    Ser2NetServer(const std::filesystem::path& folder, const std::string& device, uint32_t baud = 115200) {
        const std::string program = Ser2NetProgram();
        if (program.empty()) return;
        m_telnetPort = FreeLocalPort();
        m_rawPort = FreeLocalPort();
        while (m_rawPort == m_telnetPort) m_rawPort = FreeLocalPort();
        const std::filesystem::path config = folder / "ser2net.yaml";
        const std::string connector =
            "serialdev," + device + "," + std::to_string(baud) + "n81,local";
        std::ofstream(config) << "%YAML 1.1\n---\n"
                              << "connection: &rfc2217\n"
                              << "  accepter: telnet(rfc2217),tcp,127.0.0.1," << m_telnetPort << "\n"
                              << "  connector: " << connector << "\n"
                              << "connection: &raw\n"
                              << "  accepter: tcp,127.0.0.1," << m_rawPort << "\n"
                              << "  connector: " << connector << "\n";
        // -n: stay in the foreground, our child; -u: no UUCP lock files outside the test.
        m_child = std::make_unique<ChildProcess>(
            ChildProcess::Options{.program = program,
                                  .args = {"-n", "-u", "-c", config.string()},
                                  .outputFile = (folder / "ser2net.log").string()});
        if (!m_child->Running()) return;
        for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
             std::chrono::steady_clock::now() < end;) {
            if (ListensOn(m_telnetPort) && ListensOn(m_rawPort)) {
                m_ready = true;
                break;
            }
            if (m_child->Ended()) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    ~Ser2NetServer() { Stop(SIGTERM); }
    Ser2NetServer(const Ser2NetServer&) = delete;
    Ser2NetServer& operator=(const Ser2NetServer&) = delete;

    // Both accepters listen.
    bool Ready() const { return m_ready; }
    std::string Rfc2217Url() const { return "rfc2217://127.0.0.1:" + std::to_string(m_telnetPort); }
    std::string SocketUrl() const { return "socket://127.0.0.1:" + std::to_string(m_rawPort); }
    uint16_t RawPort() const { return m_rawPort; }

    // Ends the server with `signal` (SIGKILL: it vanishes mid-transfer) and reaps it; a
    // server that outlives the signal for two seconds is killed.
    void Stop(int signal = SIGTERM) {
        if (m_child) m_child->Stop(signal);
    }

private:
    std::unique_ptr<ChildProcess> m_child;
    uint16_t m_telnetPort = 0, m_rawPort = 0;
    bool m_ready = false;
};

}  // namespace testsupport
