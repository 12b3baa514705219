#pragma once

// git daemon serving a folder's repositories on 127.0.0.1 over the git protocol, for the
// tests and benches of the records' sharing. A child of the test (ChildProcess): stopped
// and reaped when the object goes away, ended by the kernel when the test is killed.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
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
        // git-daemon itself, not the git program that would run it as a child of its own:
        // the child that ends with the test is then the server.
        std::vector<std::string> args = {"--reuseaddr",
                                         "--export-all",
                                         "--listen=127.0.0.1",
                                         "--port=" + std::to_string(m_port),
                                         "--base-path=" + base.string()};
        if (allowPush) args.push_back("--enable=receive-pack");
        args.push_back(base.string());
        m_child = std::make_unique<ChildProcess>(ChildProcess::Options{.program = DaemonProgram(), .args = args});
        for (int i = 0; i < 200 && m_child->Running() && !m_child->Ended() && !Accepts(m_port); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    GitDaemon(const GitDaemon&) = delete;
    GitDaemon& operator=(const GitDaemon&) = delete;

    bool Running() const { return m_child->Running() && Accepts(m_port); }
    std::string Url(const std::string& repo) const {
        return "git://127.0.0.1:" + std::to_string(m_port) + "/" + repo;
    }

    // Where git keeps its git-daemon program ("git --exec-path"); "git-daemon" from PATH
    // when git does not say.
    static std::string DaemonProgram() {
        std::string path;
        if (FILE* p = ::popen("git --exec-path", "r")) {
            char buf[4096];
            while (std::fgets(buf, sizeof buf, p)) path += buf;
            ::pclose(p);
        }
        while (!path.empty() && (path.back() == '\n' || path.back() == '\r')) path.pop_back();
        return path.empty() ? std::string("git-daemon") : path + "/git-daemon";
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
