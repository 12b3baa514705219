// find, and the link commands on several loggers at once, against simulators.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "../support/SimProcess.h"
#include "../support/TempDir.h"
#include "cli/TimeScale.h"
#include "CliTestSupport.h"
#include "core/link/SerialPort.h"
#include "core/model/ConfigurationStore.h"
#include "core/model/Snapshot.h"
#include "core/script/ScriptWriter.h"
#include "core/util/Text.h"

using namespace brennic;
using testing_cli::Cli;
using testing_cli::Result;
namespace fs = std::filesystem;

namespace {

// The words of each line of a table.
std::vector<std::vector<std::string>> Rows(const std::string& text) {
    // Splitting is on any run of whitespace, so padding and tabs vanish, but a cell of several
    // words becomes several elements: "no response" gives "no" and "response", and the row grows
    // by one. Tests therefore compare such rows word by word. An empty line still gives a row, an
    // empty one.
    std::vector<std::vector<std::string>> rows;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        rows.emplace_back();
        for (std::string w; words >> w;) rows.back().push_back(w);
    }
    return rows;
}

// Gives each test its own data and runtime folders through the environment, a shortened time scale
// and a configuration file to send or compare. Tests start as many simulators as they need with
// Sim and pass the returned paths as --port values; TearDown ends the simulators first and then
// puts the environment back.
class CliFleetTest : public ::testing::Test {
protected:
    void SetUp() override {
        Keep("XDG_DATA_HOME", (dir / "data").string());
        Keep("XDG_RUNTIME_DIR", (dir / "runtime").string());
        Keep(cli::kTestTimeScaleVariable, "0.05");
        ConfigurationStore config;
        ResetToDefaults(config);
        // The rest stays at the defaults, as in the loggers Sim makes. A logger named FLEET
        // therefore compares equal to cfg.txt, and one with another name differs in exactly one
        // field.
        config.System.Name = L"FLEET";
        std::ofstream(dir / "cfg.txt", std::ios::binary) << script::SetupFileBytes(config);
    }
    void TearDown() override {
        // The simulators go while the folders they were given still exist, and before the
        // variables change back.
        sims.clear();
        // Restoring runs from the front, so a name may be passed to Keep only once per test: a
        // second call would save the test's own value, and that one would be restored last.
        for (auto& [name, value] : saved) {
            if (value.empty())
                ::unsetenv(name.c_str());
            else
                ::setenv(name.c_str(), value.c_str(), 1);
        }
    }
    // The old value is copied into a string before setenv runs, because setenv may invalidate the
    // pointer getenv returned.
    void Keep(const std::string& name, const std::string& value) {
        const char* old = std::getenv(name.c_str());
        // A variable that was not set is stored as an empty string, which TearDown answers with
        // unsetenv.
        saved.emplace_back(name, old ? old : "");
        ::setenv(name.c_str(), value.c_str(), 1);
    }
    // A simulator holding a logger with this serial number and name.
    std::string Sim(const wchar_t* serial, const wchar_t* name, std::vector<std::string> args = {}) {
        // Starting from the defaults keeps the loggers of one test alike except for serial number
        // and name.
        ConfigurationStore logger;
        ResetToDefaults(logger);
        logger.System.SerialNumber = serial;
        logger.System.Name = name;
        // Each simulator has a folder of its own, so several can run side by side without sharing
        // files.
        folders.push_back(std::make_unique<testsupport::TempDir>("cli-fleet-sim"));
        sims.push_back(std::make_unique<testsupport::SimulatedLogger>(
            BRENNIC_SIM_PATH, folders.back()->Path(), &logger, std::move(args)));
        // The path is good as a port only while the simulator is held in sims, that is until
        // TearDown.
        return sims.back()->Path();
    }

    testsupport::TempDir tmp{"cli-fleet"};
    // Initialised from tmp, so it must stay declared after it.
    fs::path dir = tmp.Path();
    std::vector<std::pair<std::string, std::string>> saved;
    std::vector<std::unique_ptr<testsupport::TempDir>> folders;
    // Declared after folders so that, even without TearDown, the simulators are destroyed before
    // the folders they use.
    std::vector<std::unique_ptr<testsupport::SimulatedLogger>> sims;
};

TEST_F(CliFleetTest, FindListsTheLoggersWithTheirSpeedsAndFailsWhenNoneAnswers) {
    const std::string slow = Sim(L"AB12030042", L"RIVER7", {"--baud", "9600"});
    // Answering only at the thousandth attempt makes this logger silent for the length of a find.
    const std::string silent = Sim(L"AB12030043", L"LAKE", {"--service-on-attempt", "1000"});

    // One answer is enough for exit code 0. The silent port is named first to show that it neither
    // stops the search nor leaves a line in the text output.
    Result r = Cli({"find", "--port", silent, "--port", slow});
    EXPECT_EQ(r.code, 0) << r.err;
    // The model is the one the serial number's fifth and sixth characters name.
    EXPECT_EQ(r.out, slow + "\t9600\tAB12030042\t" + WideToUtf8(DeviceModelForCode(L"03")) + "\n");

    r = Cli({"find", "--port", silent, "--port", slow, "--json"});
    EXPECT_EQ(r.code, 0);
    // Unlike the text, the JSON has an entry for each port asked, in the order given, with the
    // silent one marked by its state.
    auto list = nlohmann::json::parse(r.out);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]["port"], silent);
    EXPECT_EQ(list[0]["state"], "silent");
    EXPECT_EQ(list[1]["state"], "found");
    EXPECT_EQ(list[1]["baud"], 9600);

    // Only the speed asked for: the slow logger does not answer at 115200.
    r = Cli({"find", "--port", slow, "--baud", "115200"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "brennicsetup-cli find: no logger answered\n");
}

TEST_F(CliFleetTest, FindProbesOnlyTheUsersOwnAnnouncedSimulatorsAndSaysWhichItPassedOver) {
    if (fs::exists("/dev/serial/by-id"))
        GTEST_SKIP() << "this computer has USB serial adapters, which a find without --port would probe";
    const std::string sim = Sim(L"AB12030042", L"RIVER7");
    const fs::path folder = dir / "runtime" / "brennicsetup" / "simulators";
    // Both folders are then cut down to the owner, since the umask decides what create_directories
    // grants and a folder writable by others would be ignored, as the end of this test shows.
    fs::create_directories(folder);
    fs::permissions(dir / "runtime" / "brennicsetup", fs::perms::owner_all);
    fs::permissions(folder, fs::perms::owner_all);
    fs::create_symlink(sim, folder / "sim-1");
    // The path begins with /dev/pts/ but resolves to /dev/tty, so looking at the text of the link
    // would not be enough. The note expected below names the resolved path.
    fs::create_symlink("/dev/pts/../tty", folder / "sim-2");  // the user's own terminal
    // Filled in the order of the link names, sim-2 before sim-3, because standard error is
    // compared as a whole.
    std::vector<std::string> notes{"skipped " + (folder / "sim-2").string() +
                                   ": /dev/tty is not a pseudo-terminal"};
    // A pseudo-terminal of another user, who would read the PIN a send writes.
    int master = -1, slave = -1;
    char name[256] = {};
    // openpty writes the slave's path into name without being told its size, hence the generous
    // buffer.
    ASSERT_EQ(::openpty(&master, &slave, name, nullptr, nullptr), 0);
    // Only root can give the terminal to another user. Otherwise sim-3 is not created, and just
    // the sim-2 note is expected.
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown(name, 4321, 4321), 0);
        fs::create_symlink(name, folder / "sim-3");
        notes.push_back("skipped " + (folder / "sim-3").string() + ": " + name + " belongs to another user");
    }

    Result r = Cli({"find", "--verbose", "--baud", "115200"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, sim + "\t115200\tAB12030042\t" + WideToUtf8(DeviceModelForCode(L"03")) + "\n");
    std::string expected;
    for (const std::string& note : notes) expected += "brennicsetup-cli find: " + note + "\n";
    EXPECT_EQ(r.err, expected);
    r = Cli({"find", "--baud", "115200"});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.err, "");  // passed over without a word unless asked

    // Not one byte reached the other user's terminal.
    ::fcntl(master, F_SETFL, O_NONBLOCK);
    char byte;
    // With the master set not to block, an empty queue gives -1 and EAGAIN, while a single probe
    // byte would give 1. The slave has to be open still, or Linux would report EIO instead.
    EXPECT_EQ(::read(master, &byte, 1), -1);
    EXPECT_EQ(errno, EAGAIN);
    ::close(slave);
    ::close(master);

    // A folder others may write to is passed over whole.
    fs::permissions(folder, fs::perms::all);
    // The same sim-1 that answered a moment ago now goes unprobed, so no logger is found and the
    // code is 1.
    r = Cli({"find", "--verbose", "--baud", "115200"});
    EXPECT_EQ(r.code, 1) << r.out;
    EXPECT_EQ(r.err.rfind("brennicsetup-cli find: announced simulators ignored: " + folder.string() +
                              " can be written by other users\n",
                          0),
              0u)
        << r.err;
}

TEST_F(CliFleetTest, SendToSeveralEndsWithATableAndTheHighestCode) {
    const std::string good = Sim(L"AB12030041", L"RIVER1");
    const std::string silent = Sim(L"AB12030042", L"SILENT", {"--service-on-attempt", "1000"});
    const std::string busy = Sim(L"AB12030043", L"BUSY");
    // This logger leaves commands that begin with "Name " unacknowledged, which is the 1 in its
    // NOT ACK column below.
    const std::string refusing = Sim(L"AB12030044", L"STRICT", {"--no-ack", "^Name "});
    // Holding the port open from the test is what makes it busy, so holder has to outlive the
    // send.
    CSerialPort holder(busy);
    holder.Open(115200);

    const std::string cfg = (dir / "cfg.txt").string();
    Result r = Cli({"send", cfg, "--port", good, "--port", silent, "--port", busy, "--port", refusing});
    EXPECT_EQ(r.code, 5) << r.err;  // port in use (3), no response (1), not acknowledged (5): the highest
    const auto rows = Rows(r.out);
    ASSERT_EQ(rows.size(), 5u) << r.out;
    using Row = std::vector<std::string>;
    // Six columns give seven words, because "NOT ACK" is split in two.
    EXPECT_EQ(rows[0], (Row{"PORT", "SERIAL", "MODEL", "OUTCOME", "NOT", "ACK", "BACKUP"}));
    // A plain send to given ports leaves SERIAL and MODEL as "-"; with --found they are filled, as
    // a later test shows.
    EXPECT_EQ(rows[1], (Row{good, "-", "-", "ok", "0", "-"}));
    EXPECT_EQ(rows[2], (Row{silent, "-", "-", "no", "response", "0", "-"}));
    EXPECT_EQ(rows[3], (Row{busy, "-", "-", "port", "in", "use", "0", "-"}));
    EXPECT_EQ(rows[4], (Row{refusing, "-", "-", "not", "acknowledged", "1", "-"}));
    // Each failure is told with its port.
    EXPECT_NE(r.err.find("brennicsetup-cli: " + silent + ": No Response from Datalogger\n"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("brennicsetup-cli: " + busy + ": COM port used by another application\n"),
              std::string::npos);
    EXPECT_NE(r.err.find("Commands with no response (" + refusing + "):\n"), std::string::npos);

    r = Cli({"send", cfg, "--port", good, "--port", silent, "--json"});
    // The overall code is again the highest, here of 0 and 1, while each entry keeps its own
    // exitCode.
    EXPECT_EQ(r.code, 1);
    auto list = nlohmann::json::parse(r.out);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]["outcome"], "ok");
    EXPECT_EQ(list[0]["exitCode"], 0);
    EXPECT_EQ(list[1]["outcome"], "no response");
    EXPECT_EQ(list[1]["exitCode"], 1);
}

// A port named twice, by its device and by a link to it, is one logger: two transfers on
// one device would find each other busy.
TEST_F(CliFleetTest, APortNamedTwoWaysIsOneLogger) {
    const std::string first = Sim(L"AB12030041", L"RIVER1");
    const std::string second = Sim(L"AB12030042", L"RIVER2");
    const fs::path link = dir / "by-id-link";
    fs::create_symlink(first, link);
    const fs::path out = dir / "loggers";
    // The first logger comes in by its link and again, last, by its device. It keeps the place of
    // its first mention, so the rows are AB12030041 and then AB12030042.
    Result r = Cli({"retrieve", "--port", link.string(), "--port", second, "--port", first, "-o", out.string(),
                    "--no-backup"});
    EXPECT_EQ(r.code, 0) << r.err;
    const auto rows = Rows(r.out);
    ASSERT_EQ(rows.size(), 3u) << r.out;  // the heading and two loggers
    EXPECT_EQ(rows[1][1], "AB12030041");
    EXPECT_EQ(rows[2][1], "AB12030042");
}

TEST_F(CliFleetTest, RetrieveFromSeveralWritesOneFilePerLoggerNamedBySerial) {
    const std::string first = Sim(L"AB12030041", L"RIVER1");
    // A serial number with path parts in it would lead out of the output folder if used as it
    // stands. It becomes "_._AB12030042": the leading dot and the slash turn into underscores, the
    // second dot stays.
    const std::string second = Sim(L"../AB12030042", L"RIVER2");

    Result r = Cli({"retrieve", "--port", first, "--port", second});
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.err.rfind("brennicsetup-cli retrieve: with several loggers needs -o DIR", 0), 0u) << r.err;

    // The folder does not exist yet; the command has to create it.
    const fs::path out = dir / "loggers";
    r = Cli({"retrieve", "--port", first, "--port", second, "-o", out.string(), "--no-backup"});
    EXPECT_EQ(r.code, 0) << r.err;
    // A serial number is no path: the backups' folder rule makes it a plain name.
    for (const auto& [file, name] :
         {std::pair{"AB12030041.json", L"RIVER1"}, std::pair{"_._AB12030042.json", L"RIVER2"}}) {
        std::ifstream in(out / file);
        ASSERT_TRUE(in) << file << "\n" << r.out;
        std::stringstream text;
        text << in.rdbuf();
        ConfigurationStore read;
        // An empty string means the snapshot was read without error.
        ASSERT_EQ(SnapshotFromJson(text.str(), read), "");
        EXPECT_EQ(read.System.Name, name);
    }
    // Each holds the logger's PIN and passwords, so each is the user's alone.
    for (const char* file : {"AB12030041.json", "_._AB12030042.json"})
        EXPECT_EQ(fs::status(out / file).permissions(), fs::perms::owner_read | fs::perms::owner_write)
            << file;
    const auto rows = Rows(r.out);
    ASSERT_EQ(rows.size(), 3u);
    // For a retrieve the last column is the file written. Taking it with back() needs a temporary
    // path without spaces, since Rows would split one.
    EXPECT_EQ(rows[1].back(), (out / "AB12030041.json").string());
    EXPECT_EQ(rows[1][1], "AB12030041");
}

TEST_F(CliFleetTest, FoundSendsToEveryLoggerFoundAtItsSpeedAndDiffComparesEach) {
    // Named like cfg.txt, so this logger is equal from the start and only the other one differs.
    const std::string slow = Sim(L"AB12030041", L"FLEET", {"--baud", "9600"});
    const std::string other = Sim(L"AB12030042", L"RIVER2", {"--baud", "38400"});
    const std::string silent = Sim(L"AB12030043", L"LAKE", {"--service-on-attempt", "1000"});
    const std::string cfg = (dir / "cfg.txt").string();

    // Each port at the one speed given: the second logger does not answer at 9600.
    Result r = Cli({"diff", cfg, "--port", slow, "--port", other, "--baud", "9600", "--no-backup"});
    EXPECT_EQ(r.code, 1) << r.err;
    auto rows = Rows(r.out);
    ASSERT_EQ(rows.size(), 3u) << r.out;
    EXPECT_EQ(rows[1][3], "equal");
    // "no" is the first word of "no response".
    EXPECT_EQ(rows[2][3], "no");

    // Found, each at its own speed: the second logger's name is not the configuration's.
    const std::string model = WideToUtf8(DeviceModelForCode(L"03"));
    r = Cli({"diff", cfg, "--found", "--port", slow, "--port", other, "--no-backup"});
    EXPECT_EQ(r.code, 6) << r.out << r.err;
    rows = Rows(r.out);
    ASSERT_GE(rows.size(), 3u) << r.out;
    // Its differences come under its port, and the table ends the output.
    EXPECT_EQ(r.out.rfind("== " + other + " (AB12030042)\n", 0), 0u) << r.out;
    // Counted from the end, because the lines of differences before the table are rows here too.
    EXPECT_EQ(rows[rows.size() - 2],
              (std::vector<std::string>{slow, "AB12030041", model, "equal", "0", "-"}));
    EXPECT_EQ(rows.back(),
              (std::vector<std::string>{other, "AB12030042", model, "1", "field", "differs", "0", "-"}));

    r = Cli({"send", cfg, "--found", "--port", slow, "--port", other, "--port", silent, "--json"});
    // The silent port was dropped by the search and does not count as a failure, whereas a send to
    // ports given without --found ends with 1 for it.
    EXPECT_EQ(r.code, 0) << r.err;
    auto list = nlohmann::json::parse(r.out);
    ASSERT_EQ(list.size(), 2u);  // the silent port is no logger found
    EXPECT_EQ(list[0]["port"], slow);
    EXPECT_EQ(list[0]["baud"], 9600);
    EXPECT_EQ(list[0]["serialNumber"], "AB12030041");
    EXPECT_EQ(list[1]["baud"], 38400);

    // Reading both loggers back shows that the send reached each of them: the name that differed
    // before is now the same. Their serial numbers still differ from each other, yet both rows say
    // equal.
    r = Cli({"diff", cfg, "--found", "--port", slow, "--port", other, "--no-backup"});
    EXPECT_EQ(r.code, 0) << r.out << r.err;
    rows = Rows(r.out);
    ASSERT_EQ(rows.size(), 3u) << r.out;
    EXPECT_EQ(rows[1][3], "equal");
    EXPECT_EQ(rows[2][3], "equal");
}

}  // namespace
