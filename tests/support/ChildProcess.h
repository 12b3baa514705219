#pragma once

// The one way tests start another program (the simulator, ser2net, git daemon, git):
//  - the child asks the kernel to end it (SIGTERM) when the test process ends, however
//    that ends, SIGKILL included, so no server outlives a killed test;
//  - the object's end stops the child (SIGTERM, then SIGKILL) and reaps it.
// The kernel's signal follows the *thread* that started the child: a child started from a
// thread that then exits is ended with it. Start children from the test's main thread.

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace testsupport {

class ChildProcess {
public:
    struct Options {
        std::string program;  // a path, or a name looked up in PATH when it has no '/'
        std::vector<std::string> args{};
        int stdoutFd = -1;         // becomes the child's standard output, when given
        std::string outputFile{};  // standard output and error go to this file, when given
    };

    explicit ChildProcess(Options options) {
        std::vector<std::string> all{options.program};
        all.insert(all.end(), options.args.begin(), options.args.end());
        std::vector<char*> argv;
        for (auto& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        int output = -1;
        if (!options.outputFile.empty()) {
            output = ::open(options.outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
            if (output < 0) return;
        }
        const pid_t parent = ::getpid();
        const bool lookUp = options.program.find('/') == std::string::npos;
        m_pid = ::fork();
        if (m_pid == 0) {
            // Only async-signal-safe calls from here to exec.
            if (::prctl(PR_SET_PDEATHSIG, SIGTERM) != 0) ::_exit(127);
            // The parent may have ended before the request was made.
            if (::getppid() != parent) ::_exit(127);
            if (options.stdoutFd >= 0 && ::dup2(options.stdoutFd, STDOUT_FILENO) < 0) ::_exit(127);
            if (output >= 0 && (::dup2(output, STDOUT_FILENO) < 0 || ::dup2(output, STDERR_FILENO) < 0))
                ::_exit(127);
            if (lookUp)
                ::execvp(argv[0], argv.data());
            else
                ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        if (output >= 0) ::close(output);
        if (m_pid < 0) m_pid = -1;
    }
    ~ChildProcess() { Stop(); }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t Pid() const { return m_pid; }
    // Started and not yet reaped.
    bool Running() const { return m_pid > 0; }

    // Whether the child has ended (it is reaped then); its exit code is kept.
    bool Ended() {
        if (m_pid <= 0) return true;
        int status = 0;
        if (::waitpid(m_pid, &status, WNOHANG) != m_pid) return false;
        Reaped(status);
        return true;
    }

    // Waits up to `patience` for the child to end by itself: its exit code, 128 + the
    // signal when a signal ended it, -1 when it did not end in time or never started.
    int WaitForExit(std::chrono::milliseconds patience) {
        for (auto end = std::chrono::steady_clock::now() + patience; !Ended();) {
            if (std::chrono::steady_clock::now() >= end) return -1;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return m_exitCode;
    }

    // Sends `signal` (SIGKILL: it vanishes at once) and reaps the child; one that outlives
    // the signal by `patience` is killed. The exit code as WaitForExit gives it, or -1
    // when it had to be killed or was not running.
    int Stop(int signal = SIGTERM, std::chrono::milliseconds patience = std::chrono::seconds(2)) {
        if (m_pid <= 0) return -1;
        ::kill(m_pid, signal);
        if (const int code = WaitForExit(patience); code != -1) return code;
        ::kill(m_pid, SIGKILL);
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        Reaped(status);
        return -1;
    }

private:
    void Reaped(int status) {
        m_pid = -1;
        m_exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    pid_t m_pid = -1;
    int m_exitCode = -1;
};

// Runs a program to its end: its exit code, -1 when it did not start or was killed.
inline int RunToEnd(const std::vector<std::string>& command,
                    std::chrono::milliseconds patience = std::chrono::minutes(2)) {
    ChildProcess child({.program = command.front(), .args = {command.begin() + 1, command.end()}});
    if (!child.Running()) return -1;
    const int code = child.WaitForExit(patience);
    return code == 127 ? -1 : code;
}

}  // namespace testsupport
