#pragma once

// The logger simulator for tests, in two sizes:
//   SimProcess       brennicsetup-sim as a child process with the given switches; it
//                    reads the device path the program prints first.
//   SimulatedLogger  the usual set-up on top of it: the logger's configuration written as
//                    a snapshot into the test's folder, no measurement lines unless asked,
//                    and a transcript of what the logger received, read back as records.
// A child still running when its object goes away is stopped and reaped; one whose test
// process is killed is ended by the kernel (ChildProcess).

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "ChildProcess.h"
#include "core/model/ConfigurationStore.h"
#include "core/model/Snapshot.h"

namespace testsupport {

// Generous: it bounds a wait for something that must come, it measures nothing.
inline constexpr auto kSimPatience = std::chrono::seconds(10);

class SimProcess {
public:
    SimProcess(const std::string& program, const std::vector<std::string>& args) {
        int out[2];
        if (::pipe2(out, O_CLOEXEC) != 0) return;
        m_child = std::make_unique<ChildProcess>(
            ChildProcess::Options{.program = program, .args = args, .stdoutFd = out[1]});
        ::close(out[1]);
        m_out = out[0];
        if (m_child->Running()) m_path = FirstLine();
    }
    ~SimProcess() {
        if (m_child)
            m_child->Stop(SIGTERM, std::chrono::duration_cast<std::chrono::milliseconds>(kSimPatience));
        if (m_out >= 0) ::close(m_out);
    }
    SimProcess(const SimProcess&) = delete;
    SimProcess& operator=(const SimProcess&) = delete;

    // The simulator's device, empty when it did not start.
    const std::string& Path() const { return m_path; }
    pid_t Pid() const { return m_child ? m_child->Pid() : -1; }

    // Asks the program to stop (SIGTERM) and waits for it; its exit code, 128 + the
    // signal when a signal ended it, -1 when it did not end in time or was not running.
    int Terminate() {
        if (!m_child || !m_child->Running()) return -1;
        ::kill(m_child->Pid(), SIGTERM);
        return WaitForExit();
    }

    // Waits for the program to end by itself; the exit code as Terminate gives it.
    int WaitForExit() {
        if (!m_child || !m_child->Running()) return -1;
        return m_child->WaitForExit(std::chrono::duration_cast<std::chrono::milliseconds>(kSimPatience));
    }

private:
    std::string FirstLine() {
        std::string line;
        for (auto end = std::chrono::steady_clock::now() + kSimPatience;
             std::chrono::steady_clock::now() < end;) {
            pollfd pfd{m_out, POLLIN, 0};
            if (::poll(&pfd, 1, 100) <= 0) continue;
            char c;
            if (::read(m_out, &c, 1) != 1) break;
            if (c == '\n') return line;
            line.push_back(c);
        }
        return {};
    }

    std::unique_ptr<ChildProcess> m_child;
    int m_out = -1;
    std::string m_path;
};

class SimulatedLogger {
public:
    // Starts `program` holding `logger` (none: the simulator's own configuration), with
    // `args` added to the switches. Files go into `folder`, which must exist.
    SimulatedLogger(const std::string& program, const std::filesystem::path& folder,
                    const brennic::ConfigurationStore* logger = nullptr, std::vector<std::string> args = {})
        : m_transcript(folder / "transcript.jsonl") {
        if (logger) {
            std::ofstream(folder / "logger.json") << brennic::SnapshotToJson(*logger);
            args.insert(args.end(), {"--snapshot", (folder / "logger.json").string()});
        }
        if (std::find(args.begin(), args.end(), "--interval") == args.end())
            args.insert(args.end(), {"--interval", "0"});
        args.insert(args.end(), {"--transcript", m_transcript.string()});
        m_process = std::make_unique<SimProcess>(program, args);
    }

    const std::string& Path() const { return m_process->Path(); }
    // The device as the store's PcComPort holds it.
    std::wstring PortText() const { return std::wstring(Path().begin(), Path().end()); }
    SimProcess& Process() { return *m_process; }
    const std::filesystem::path& TranscriptFile() const { return m_transcript; }

    // The transcript's records so far, one per line.
    std::vector<nlohmann::json> Transcript() const {
        std::vector<nlohmann::json> records;
        std::ifstream in(m_transcript);
        for (std::string line; std::getline(in, line);) records.push_back(nlohmann::json::parse(line));
        return records;
    }
    // The program writes its transcript as lines come in: waits until `done` accepts the
    // records (or patience runs out) and returns them.
    std::vector<nlohmann::json> AwaitTranscript(
        const std::function<bool(const std::vector<nlohmann::json>&)>& done) const {
        std::vector<nlohmann::json> records = Transcript();
        for (auto end = std::chrono::steady_clock::now() + kSimPatience;
             !done(records) && std::chrono::steady_clock::now() < end;) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            records = Transcript();
        }
        return records;
    }

    // The lines the logger received. With `untilExit`, once it has recorded a session's
    // closing "Exit" after the wake-up: a transfer or console can end before the simulator
    // has written its last line.
    std::vector<std::string> ReceivedLines(bool untilExit) const {
        const auto lines = [](const std::vector<nlohmann::json>& records) {
            std::vector<std::string> out;
            for (const auto& r : records)
                if (r.contains("rx")) out.push_back(r["rx"].get<std::string>());
            return out;
        };
        if (!untilExit) return lines(Transcript());
        return lines(AwaitTranscript([&](const std::vector<nlohmann::json>& records) {
            const auto rx = lines(records);
            return rx.size() >= 3 && rx.back() == "Exit\r";
        }));
    }

private:
    std::filesystem::path m_transcript;
    std::unique_ptr<SimProcess> m_process;
};

}  // namespace testsupport
