/*
 * Tests the commands from their arguments to what they print, what they write and which exit code
 * they return. Most calls go through Cli, which runs a command inside the test process and hands
 * back its two output texts; the last test starts the built program through the shell instead. The
 * fixture moves the whole process into a temporary directory before each test and back afterwards.
 * Exit code 2 is expected for refused arguments and inputs, 4 for a port that cannot be reached.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "../support/TempDir.h"
#include "cli/Commands.h"
#include "CliTestSupport.h"

using brennic::cli::Run;
using testing_cli::Cli;
using testing_cli::Result;
using testing_cli::Slurp;
namespace fs = std::filesystem;

namespace {

class CliTest : public ::testing::Test {
protected:
    // The working directory belongs to the whole process, so the old one is remembered here and
    // must be restored, or later tests would start in this test's directory.
    void SetUp() override {
        old = fs::current_path();
        fs::current_path(dir);  // no sensor.ini here: the sample one is not picked up by accident
    }
    // Runs before the members are destroyed, so the process has left the directory by the time tmp
    // goes away.
    void TearDown() override { fs::current_path(old); }
    // tmp has to stay declared before dir: members are initialised in declaration order, and dir
    // takes its value from tmp.
    testsupport::TempDir tmp{"cli"};
    fs::path dir = tmp.Path();
    fs::path old;
};

}  // namespace

TEST_F(CliTest, NewPrintsTheDefaultSetupFile) {
    Result r = Cli({"new"});
    EXPECT_EQ(r.code, 0);
    // Compared byte for byte, line ends included, so a changed default means changing defaults.txt
    // too.
    EXPECT_EQ(r.out, Slurp(std::string(TEST_DATA_DIR) + "/defaults.txt"));
    r = Cli({"new", "-o", (dir / "n.txt").string()});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(Slurp(dir / "n.txt"), Slurp(std::string(TEST_DATA_DIR) + "/defaults.txt"));
}

TEST_F(CliTest, ShowLoadsInputsInOrder) {
    // Both inputs set Name, but only this one sets APN. That shows that a later input replaces the
    // fields it names and leaves the others as they were.
    std::ofstream(dir / "a.txt", std::ios::binary) << "Name FIRST\r\nAPN web\r\n";
    std::ofstream(dir / "b.json") << R"({"SystemSettings": {"Name": "SECOND"}, "ModemSettings": {"SmsNumbers": ["+1","","","","","","","","","","","","","","",""]}})";
    Result r = Cli({"show", (dir / "a.txt").string(), (dir / "b.json").string()});
    ASSERT_EQ(r.code, 0) << r.err;
    auto j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j["SystemSettings"]["Name"], "SECOND");
    EXPECT_EQ(j["ModemSettings"]["APN"], "web");
    EXPECT_EQ(j["ModemSettings"]["SmsNumbers"][0], "+1");
    // Neither input mentions Vref, so this value comes from the defaults beneath both.
    EXPECT_EQ(j["SystemSettings"]["Vref"], 2500.0);
}

TEST_F(CliTest, ConvertBothWays) {
    std::ofstream(dir / "a.txt", std::ios::binary) << "Name LOG7\r\nMeasInterval 60\r\n";
    Result r = Cli({"convert", (dir / "a.txt").string(), "-o", (dir / "a.json").string()});
    ASSERT_EQ(r.code, 0) << r.err;
    r = Cli({"convert", (dir / "a.json").string(), "-o", (dir / "back.txt").string()});
    ASSERT_EQ(r.code, 0) << r.err;
    std::string back = Slurp(dir / "back.txt");
    // The line ends are part of the match: the setup file written from JSON has to use CR LF
    // again.
    EXPECT_NE(back.find("Name LOG7\r\n"), std::string::npos);
    EXPECT_NE(back.find("MeasInterval 60\r\n"), std::string::npos);
}

TEST_F(CliTest, ConvertWritesTheUsersSecretsForTheUserAlone) {
    // A fixed mask makes the expected modes independent of the caller's shell. Under 022 an
    // ordinary new file would get 0644, so a result of 0600 must come from the command itself.
    const mode_t oldMask = ::umask(022);
    std::ofstream(dir / "pin.txt", std::ios::binary) << "ModemPIN 4711\r\nName LOG7\r\n";
    std::ofstream(dir / "plain.txt", std::ios::binary) << "Name LOG7\r\n";
    struct Case {
        const char* input;
        const char* output;
        mode_t before;  // 0: no file yet
        mode_t after;
    };
    const Case cases[] = {
        {"pin.txt", "new.json", 0, 0600},            // a new snapshot
        {"pin.txt", "new.txt", 0, 0600},             // a new setup file
        {"plain.txt", "empty-pin.txt", 0, 0600},     // a setup file always has the PIN's line
        {"pin.txt", "readable.txt", 0644, 0600},     // narrowed: it holds the PIN now
        {"plain.txt", "readable.json", 0644, 0644},  // no secret in it: the user's choice stands
    };
    for (const Case& c : cases) {
        const fs::path out = dir / c.output;
        // Only the cases with an earlier mode start with an existing file. The explicit chmod sets
        // that mode exactly, since the mask does not apply to it.
        if (c.before) {
            std::ofstream(out) << "old";
            ::chmod(out.c_str(), c.before);
        }
        Result r = Cli({"convert", (dir / c.input).string(), "-o", out.string()});
        ASSERT_EQ(r.code, 0) << r.err;
        struct stat st{};
        ASSERT_EQ(::stat(out.c_str(), &st), 0);
        // The mask 07777 strips the file type from st_mode and keeps the permission bits along
        // with the set-id and sticky bits.
        EXPECT_EQ(st.st_mode & 07777, c.after) << c.output;
    }
    ::umask(oldMask);
}

TEST_F(CliTest, ConvertNeverWritesThroughAnotherUsersLink) {
    if (::geteuid() != 0) GTEST_SKIP() << "making another user's link needs root (chown)";
    const fs::path shared = dir / "shared";
    fs::create_directory(shared);
    // Everyone may write here and the sticky bit is set, mode 1777, as is usual for /tmp: the kind
    // of folder where another user can place a link.
    fs::permissions(shared, fs::perms::all | fs::perms::sticky_bit);
    std::ofstream(dir / "profile") << "export PATH\n";
    const fs::path planted = shared / "config.txt";
    fs::create_symlink(dir / "profile", planted);
    // lchown changes the owner of the link itself; chown would follow it and change profile
    // instead. 4321 only has to differ from the user running the test.
    ASSERT_EQ(::lchown(planted.c_str(), 4321, 4321), 0);
    std::ofstream(dir / "pin.txt", std::ios::binary) << "ModemPIN 4711\r\n";

    Result r = Cli({"convert", (dir / "pin.txt").string(), "-o", planted.string()});
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.err, "brennicsetup-cli: cannot save through " + planted.string() +
                         ": it is a link owned by another user\n");
    // Neither end of the link may change: the target keeps its text, and the link is still a link
    // and not a new file in its place.
    EXPECT_EQ(Slurp(dir / "profile"), "export PATH\n");
    EXPECT_TRUE(fs::is_symlink(planted));
}

TEST_F(CliTest, UsageAndUnreadableInputsExitWithTwo) {
    std::ofstream(dir / "bad.json") << "{\"AnalogChannel\": [1]}";
    // This file is the output of the last case, whose input is bad. Its text must survive, so the
    // input has to be read before the output is opened for writing.
    std::ofstream(dir / "keep.txt") << "precious";
    {
        // 60 MB of empty device names: refused by its size, before a byte of it is kept.
        std::ofstream big(dir / "big.json", std::ios::binary);
        big << R"({"PcLink":{"SerialDevices":["")";
        // One chunk is 3 bytes times 262,144, or 786,432 bytes. Eighty of them make 62,914,560,
        // exactly 60 times 2^20, and the opening and closing text take the file just over that, as
        // the strict comparison below needs. The enclosing block closes the stream first, so the
        // size on disk is complete.
        const std::string chunk = [] {
            std::string c;
            for (int i = 0; i < 1 << 18; ++i) c += R"(,"")";
            return c;
        }();
        for (int i = 0; i < 80; ++i) big << chunk;
        big << "]}}";
    }
    ASSERT_GT(fs::file_size(dir / "big.json"), 60u << 20);
    struct Case {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {{}, "usage"},
        {{"frobnicate"}, "unknown command"},
        {{"new", "--bogus"}, "unknown option"},
        {{"new", "-o"}, "needs a file name"},
        {{"convert", "x.txt"}, "-o OUT"},
        {{"show", (dir / "missing.txt").string()}, "missing.txt"},
        {{"show", (dir / "bad.json").string()}, "AnalogChannel"},
        {{"show", (dir / "big.json").string()}, "big.json: not a valid snapshot: larger than 4 MB"},
        {{"convert", (dir / "bad.json").string(), "-o", (dir / "keep.txt").string()}, "AnalogChannel"},
    };
    // The error text only has to contain the fragment, but standard output must be empty, so a
    // script never takes a partial result for a real one.
    for (const auto& c : cases) {
        Result r = Cli(c.args);
        EXPECT_EQ(r.code, 2) << r.err;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
        EXPECT_TRUE(r.out.empty());
    }
    EXPECT_EQ(Slurp(dir / "keep.txt"), "precious");
}

TEST_F(CliTest, HelpForEveryCommand) {
    Result main = Cli({"--help"});
    EXPECT_EQ(main.code, 0);
    for (const char* cmd : {"new", "show", "convert", "ports", "retrieve", "send", "reset"}) {
        Result r = Cli({cmd, "--help"});
        EXPECT_EQ(r.code, 0) << cmd;
        // rfind with position 0 tests only the start of the text and returns 0 on a match, so the
        // help must begin with the usage line.
        EXPECT_EQ(r.out.rfind(std::string("usage: brennicsetup-cli ") + cmd, 0), 0u) << cmd;
        // The line break, the two spaces and the space after the name tie the match to an entry in
        // the command list, not to a mention of the word elsewhere.
        EXPECT_NE(main.out.find(std::string("\n  ") + cmd + " "), std::string::npos) << cmd;
    }
}

TEST_F(CliTest, AMissingPortIsNamedWithThePortsThatExist) {
    // The test counts on this device not existing on the machine it runs on.
    Result r = Cli({"retrieve", "--port", "/dev/ttyUSB9"});
    EXPECT_EQ(r.code, 4);
    const std::string first = "brennicsetup-cli: Communication Error. Check PC baud rate setting, please.\n";
    ASSERT_EQ(r.err.rfind(first, 0), 0u) << r.err;
    std::string second = r.err.substr(first.size());
    EXPECT_EQ(second.rfind("No such device: /dev/ttyUSB9. ", 0), 0u) << second;
    // Which ports exist depends on the machine, so either ending is accepted.
    EXPECT_TRUE(second.find("Serial ports on this computer: /dev/") != std::string::npos ||
                second.find("No serial ports were found on this computer.") != std::string::npos)
        << second;
}

// Every command that names a port takes the two URL forms and refuses anything else
// that looks like a URL before it touches the network.
TEST_F(CliTest, APortThatOnlyLooksLikeAUrlIsAUsageError) {
    // Each command comes with just enough arguments to get as far as its port, which the loop
    // appends.
    const std::vector<std::vector<std::string>> commands = {
        {"retrieve"}, {"send"}, {"reset"}, {"live"}, {"console", "-c", "?"}, {"diff", "x.txt"}, {"find"},
    };
    for (const auto& command : commands) {
        // In turn: no port number, an IPv6 address without brackets, whose colons do not show
        // where the port starts, and a scheme that is not one of the two.
        for (const char* port : {"socket://gauge", "rfc2217://::1:2217", "telnet://gauge:23"}) {
            std::vector<std::string> args = command;
            args.insert(args.end(), {"--port", port});
            Result r = Cli(args);
            EXPECT_EQ(r.code, 2) << command[0] << " " << port << ": " << r.err;
            EXPECT_NE(r.err.find("socket://HOST:PORT"), std::string::npos) << r.err;
            EXPECT_NE(r.err.find("rfc2217://HOST:PORT"), std::string::npos) << r.err;
        }
    }
    // Several loggers: one bad URL among good ports stops the whole run.
    Result r = Cli({"retrieve", "--port", "/dev/ttyUSB9", "--port", "socket://gauge:x", "-o", dir.string()});
    EXPECT_EQ(r.code, 2) << r.err;
}

TEST_F(CliTest, ANetworkPortThatRefusesIsNamedInTheMessage) {
    // Port 1 on this computer: nothing of ours listens there.
    Result r = Cli({"retrieve", "--port", "rfc2217://127.0.0.1:1"});
    EXPECT_EQ(r.code, 4) << r.err;
    EXPECT_EQ(r.err,
              "brennicsetup-cli: Communication Error. Check PC baud rate setting, please.\n"
              "127.0.0.1:1 refused the connection: no serial server listens there.\n");
}

TEST_F(CliTest, VerbosePortsListEveryDeviceWithItsState) {
    Result r = Cli({"ports", "--verbose"});
    EXPECT_EQ(r.code, 0);
    std::istringstream lines(r.out);
    // With no serial ports the output has no lines and the loop checks nothing, so the test also
    // passes on such a machine.
    for (std::string line; std::getline(lines, line);) {
        EXPECT_EQ(line.rfind("/dev/tty", 0), 0u) << line;
        EXPECT_NE(line.find('\t'), std::string::npos) << line;
    }
    EXPECT_EQ(Cli({"new", "--verbose"}).code, 2);
}

TEST_F(CliTest, VersionNamesTheProgramAndRelease) {
    for (const char* arg : {"--version", "version"}) {
        Result r = Cli({arg});
        EXPECT_EQ(r.code, 0);
        // Only the start is fixed, so whatever follows "2.2" on the line may change freely.
        EXPECT_EQ(r.out.rfind("BrennicSetup 2.2", 0), 0u) << r.out;
        EXPECT_EQ(r.out.back(), '\n');
        // The first line break is also the last character, so the answer is exactly one line.
        EXPECT_EQ(r.out.find('\n'), r.out.size() - 1);
    }
}

TEST_F(CliTest, TheProgramItselfUsesStdoutAndExitCodes) {
    // CLI_PATH is the built program. Sending the two streams to separate files shows that the
    // setup file goes to standard output alone.
    std::string cmd = std::string(CLI_PATH) + " new > " + (dir / "o.txt").string() + " 2>" +
                      (dir / "e.txt").string();
    int status = std::system(cmd.c_str());
    // system returns a wait status, not the exit code; WEXITSTATUS takes the code out of it.
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(Slurp(dir / "o.txt").size(), Slurp(std::string(TEST_DATA_DIR) + "/defaults.txt").size());
    status = std::system((std::string(CLI_PATH) + " show /nonexistent 2>/dev/null >/dev/null").c_str());
    EXPECT_EQ(WEXITSTATUS(status), 2);
}
