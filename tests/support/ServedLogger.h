#pragma once

// A simulated logger behind a serial server on the network, as the network-port tests use
// it: the simulator (SimulatedLogger) holding the test's configuration on its
// pseudo-terminal, and ser2net (Ser2NetServer) serving that device over RFC 2217 and raw
// TCP. Both are children of the test (ChildProcess): stopped when the object goes away,
// ended by the kernel when the test process is killed.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "Ser2Net.h"
#include "SimProcess.h"

namespace testsupport {

class ServedLogger {
public:
    // The simulator `program` holding `logger` with `simArgs`, its line and ser2net's at
    // `baud`; files go into `folder`, which must exist.
    ServedLogger(const std::string& program, const std::filesystem::path& folder,
                 const brennic::ConfigurationStore& logger, uint32_t baud = 115200,
                 std::vector<std::string> simArgs = {})
        : m_folder(folder) {
        simArgs.insert(simArgs.end(), {"--baud", std::to_string(baud)});
        sim = std::make_unique<SimulatedLogger>(program, folder, &logger, simArgs);
        if (sim->Path().empty()) return;
        server = std::make_unique<Ser2NetServer>(folder, sim->Path(), baud);
    }
    // The server first: its connections end before the device goes.
    ~ServedLogger() {
        server.reset();
        sim.reset();
    }
    ServedLogger(const ServedLogger&) = delete;
    ServedLogger& operator=(const ServedLogger&) = delete;

    // The simulator started and both of ser2net's accepters listen.
    bool Ready() const { return server && server->Ready(); }
    // Why it is not ready: what the simulator or ser2net said.
    std::string Failure() const {
        if (!sim || sim->Path().empty()) return "the simulator did not start";
        std::ifstream in(m_folder / "ser2net.log");
        return "ser2net did not start: " + std::string(std::istreambuf_iterator<char>(in), {});
    }

    std::unique_ptr<SimulatedLogger> sim;
    std::unique_ptr<Ser2NetServer> server;

private:
    std::filesystem::path m_folder;
};

}  // namespace testsupport
