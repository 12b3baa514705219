// The simulator program itself, over a real pseudo-terminal, driven the way the PC side
// drives a serial port: plain termios, open and close between transfers.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <thread>

#include "../support/SimProcess.h"
#include "../support/TempDir.h"
#include "core/script/ScriptReader.h"
#include "sim/Replies.h"

extern char** environ;

using namespace brennic;
using nlohmann::json;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// Generous: these bound a wait for something that must come, they measure nothing.
constexpr auto kPatience = std::chrono::seconds(10);

int OpenLine(const std::string& path, speed_t speed) {
    int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY);
    if (fd < 0) return -1;
    termios tio{};
    tcgetattr(fd, &tio);
    cfmakeraw(&tio);
    tio.c_cflag |= CLOCAL | CREAD;
    cfsetspeed(&tio, speed);
    tcsetattr(fd, TCSANOW, &tio);
    return fd;
}

void Send(int fd, const std::string& bytes) {
    ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), ssize_t(bytes.size()));
}

// What the PC keeps of received bytes: printable ASCII, CR and LF.
std::string PcKeeps(const std::string& bytes) {
    std::string kept;
    for (char ch : bytes) {
        auto c = static_cast<unsigned char>(ch);
        if ((c >= 32 && c <= 126) || c == '\r' || c == '\n') kept.push_back(ch);
    }
    return kept;
}

// Everything read until `done` says so (or patience runs out, or the line goes away).
template <class Done>
std::string ReadTill(int fd, Done done) {
    std::string got;
    for (auto stop = Clock::now() + kPatience; Clock::now() < stop && !done(got);) {
        pollfd pfd{fd, POLLIN, 0};
        if (::poll(&pfd, 1, 100) <= 0) continue;
        char buffer[512];
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0) break;
        got.append(buffer, static_cast<size_t>(n));
    }
    return got;
}

std::string ReadUntil(int fd, const std::string& end) {
    return ReadTill(fd, [&](const std::string& got) { return got.find(end) != std::string::npos; });
}

// Noise may sit anywhere around the end marker, so this waits on what the PC would keep.
std::string ReadKept(int fd, const std::string& end) {
    return ReadTill(fd, [&](const std::string& got) { return PcKeeps(got).ends_with(end); });
}

std::vector<json> Records(const fs::path& file) {
    std::vector<json> records;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) records.push_back(json::parse(line));
    return records;
}

// The transcript is written as lines come in; wait until it holds `count` records.
std::vector<json> AwaitRecords(const fs::path& file, size_t count) {
    std::vector<json> records;
    for (auto end = Clock::now() + kPatience; Clock::now() < end;
         std::this_thread::sleep_for(std::chrono::milliseconds(5))) {
        records = Records(file);
        if (records.size() >= count) break;
    }
    return records;
}

json Rx(const std::string& rx, int baud, bool garbled) {
    return json{{"rx", rx}, {"baud", baud}, {"garbled", garbled}};
}

class SimPty : public ::testing::Test {
protected:
    void SetUp() override { transcript = dir / "transcript.jsonl"; }
    testsupport::TempDir tmp{"sim-pty"};
    fs::path dir = tmp.Path();
    fs::path transcript;
};

}  // namespace

TEST_F(SimPty, ServiceEntryAndQueryWithTranscript) {
    testsupport::SimProcess sim(SIM_PATH, {"--interval", "0", "--transcript", transcript.string()});
    ASSERT_EQ(sim.Path().rfind("/dev/", 0), 0u) << sim.Path();
    int fd = OpenLine(sim.Path(), B115200);
    ASSERT_GE(fd, 0);
    Send(fd, "\r");
    Send(fd, "Exit\r");
    Send(fd, "Service\r");
    EXPECT_EQ(ReadUntil(fd, "Service mode started\r\n"), "Service mode started\r\n");
    Send(fd, "?\r");
    std::string reply = ReadUntil(fd, "\r\nOK\r\n");
    ConfigurationStore read;
    script::ParseScriptText(read, reply);
    EXPECT_EQ(read.System.SerialNumber, sim::kDefaultSerialNumber);
    EXPECT_EQ(read.System.Version, sim::kDefaultVersion);
    ::close(fd);

    EXPECT_EQ(sim.Terminate(), 0);
    EXPECT_EQ(Records(transcript),
              (std::vector<json>{Rx("\r", 115200, false), Rx("Exit\r", 115200, false),
                                 Rx("Service\r", 115200, false), Rx("?\r", 115200, false)}));
}

// The PC sends Serial2, closes the port and comes back at the new speed; until then its
// bytes do not reach the logger as commands.
TEST_F(SimPty, Serial2SpeedHoldsAcrossReopening) {
    testsupport::SimProcess sim(SIM_PATH, {"--interval", "0", "--transcript", transcript.string()});
    int fd = OpenLine(sim.Path(), B115200);
    ASSERT_GE(fd, 0);
    Send(fd, "Service\r");
    ASSERT_NE(ReadUntil(fd, "Service mode started\r\n").find("Service mode started"), std::string::npos);
    Send(fd, "Serial2 19200\r");
    ASSERT_EQ(AwaitRecords(transcript, 3).size(), 3u);
    Send(fd, "SaveConfig\r");
    ASSERT_EQ(AwaitRecords(transcript, 4).size(), 4u);
    ::close(fd);

    fd = OpenLine(sim.Path(), B19200);
    ASSERT_GE(fd, 0);
    Send(fd, "\r");
    Send(fd, "SaveConfig\r");
    EXPECT_EQ(ReadUntil(fd, "OK\r\n"), "OK\r\n");
    Send(fd, "System?\r");
    ConfigurationStore read;
    script::ParseScriptText(read, ReadUntil(fd, "\r\nOK\r\n"));
    EXPECT_EQ(read.System.Serial2, L"19200");
    ::close(fd);

    EXPECT_EQ(sim.Terminate(), 0);
    EXPECT_EQ(
        Records(transcript),
        (std::vector<json>{Rx("Service\r", 115200, false), Rx("Serial2 19200\r", 115200, false),
                           json{{"speed", 19200}}, Rx("SaveConfig\r", 19200, true), Rx("\r", 19200, false),
                           Rx("SaveConfig\r", 19200, false), Rx("System?\r", 19200, false)}));
}

TEST_F(SimPty, MeasurementLinesOnlyOutsideServiceMode) {
    testsupport::SimProcess sim(SIM_PATH, {"--interval", "20", "--format", "csv"});
    int fd = OpenLine(sim.Path(), B115200);
    ASSERT_GE(fd, 0);
    std::string lines = ReadUntil(fd, "\r\n");
    lines += ReadUntil(fd, "\r\n");  // the first may have been caught halfway
    std::smatch m;
    EXPECT_TRUE(std::regex_search(lines, m, std::regex(R"((^|\n)\d\d\.\d\d\.\d{4},\d\d:\d\d:\d\d\r\n)")))
        << lines;

    Send(fd, "Service\r");
    ASSERT_NE(ReadUntil(fd, "Service mode started\r\n").find("Service mode started"), std::string::npos);
    Send(fd, "Config2?\r");
    // Nothing comes between the entry and the reply.
    EXPECT_EQ(ReadUntil(fd, "\r\nOK\r\n"), sim::QueryReplyText(sim::ConfigLines(sim::InitialStore(), 2)));
    ::close(fd);
    EXPECT_EQ(sim.Terminate(), 0);
}

// Outside service mode the logger now and then prints a line that is not a measurement,
// and the live reader must cope with it.
TEST_F(SimPty, StatusLinesComeBetweenMeasurements) {
    testsupport::SimProcess sim(SIM_PATH, {"--interval", "20", "--status-every", "2", "--split-every", "3"});
    int fd = OpenLine(sim.Path(), B115200);
    ASSERT_GE(fd, 0);
    const std::regex status(R"((^|\n)Status: battery \d+\.\d\d V, memory \d+% free\r\n)");
    std::string lines;
    // A read may end inside a line that comes in two pieces; the next one completes it.
    for (int i = 0; i < 12 && !std::regex_search(lines, status); ++i) lines += ReadUntil(fd, "\r\n");
    EXPECT_TRUE(std::regex_search(lines, status)) << lines;
    ::close(fd);
    EXPECT_EQ(sim.Terminate(), 0);
}

// Noise, pieces and delays change how a reply arrives, never what the PC makes of it.
TEST_F(SimPty, LineFaultsShapeRepliesButNotTheirContent) {
    testsupport::SimProcess sim(SIM_PATH, {"--interval", "0", "--noise", "--chunk", "7", "--echo",
                                           "--reply-delay", "5", "--service-on-attempt", "2"});
    int fd = OpenLine(sim.Path(), B115200);
    ASSERT_GE(fd, 0);
    Send(fd, "Service\r");
    EXPECT_EQ(ReadUntil(fd, "Service\r\n"), "Service\r\n");  // echoed, not answered
    Send(fd, "Service\r");
    EXPECT_EQ(PcKeeps(ReadKept(fd, "Service mode started\r\n")), "Service\r\nService mode started\r\n");

    Send(fd, "Config5?\r");
    std::string got = ReadKept(fd, "\r\nOK\r\n");
    std::string kept = PcKeeps(got);
    EXPECT_GT(got.size(), kept.size()) << "no noise arrived";
    std::string expected = "Config5?\r\n" + sim::QueryReplyText(sim::ConfigLines(sim::InitialStore(), 5));
    EXPECT_EQ(kept, expected);
    ::close(fd);
    EXPECT_EQ(sim.Terminate(), 0);
}

TEST_F(SimPty, HangUpTakesTheLineAway) {
    testsupport::SimProcess sim(SIM_PATH, {"--interval", "0", "--hangup-after", "3"});
    int fd = OpenLine(sim.Path(), B115200);
    ASSERT_GE(fd, 0);
    Send(fd, "\r");
    Send(fd, "Exit\r");
    Send(fd, "Service\r");

    std::string got;
    bool lineGone = false;
    for (auto end = Clock::now() + kPatience; Clock::now() < end && !lineGone;) {
        pollfd pfd{fd, POLLIN, 0};
        if (::poll(&pfd, 1, 100) <= 0) continue;
        char buffer[256];
        ssize_t n = (pfd.revents & POLLIN) ? ::read(fd, buffer, sizeof buffer) : -1;
        if (n > 0) {
            got.append(buffer, static_cast<size_t>(n));
        } else {
            lineGone = n == 0 || errno == EIO || (pfd.revents & POLLHUP);
        }
    }
    EXPECT_TRUE(lineGone);
    EXPECT_EQ(got, "");  // the last line was not answered
    ::close(fd);
    EXPECT_EQ(sim.WaitForExit(), 0);
}
