#pragma once

// git daemon serving a folder's repositories on 127.0.0.1 over the git protocol, for the
// tests and benches of the records' sharing. A child of the test (ChildProcess): stopped
// and reaped when the object goes away, ended by the kernel when the test is killed.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ChildProcess.h"

namespace testsupport {

class GitDaemon {
public:
    // Serves every repository under `base`; with `allowPush` they take pushes too.
    GitDaemon(const std::filesystem::path& base, bool allowPush) : m_port(FreePort()) {
        std::vector<std::string> args = {"daemon",
                                         "--reuseaddr",
                                         "--export-all",
                                         "--listen=127.0.0.1",
                                         "--port=" + std::to_string(m_port),
                                         "--base-path=" + base.string()};
        if (allowPush) args.push_back("--enable=receive-pack");
        args.push_back(base.string());
        m_child = std::make_unique<ChildProcess>(ChildProcess::Options{.program = "git", .args = args});
        for (int i = 0; i < 200 && m_child->Running() && !m_child->Ended() && !Accepts(m_port); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    GitDaemon(const GitDaemon&) = delete;
    GitDaemon& operator=(const GitDaemon&) = delete;

    bool Running() const { return m_child->Running() && Accepts(m_port); }
    std::string Url(const std::string& repo) const {
        return "git://127.0.0.1:" + std::to_string(m_port) + "/" + repo;
    }

    // A TCP port on 127.0.0.1 that nothing listens on right now.
    static uint16_t FreePort() {
        const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        uint16_t port = 0;
        if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
            ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) == 0)
            port = ntohs(a.sin_port);
        ::close(s);
        return port;
    }
private:
    static bool Accepts(uint16_t port) {
        const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const bool ok = ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
        ::close(s);
        return ok;
    }

    uint16_t m_port;
    std::unique_ptr<ChildProcess> m_child;
};

}  // namespace testsupport
