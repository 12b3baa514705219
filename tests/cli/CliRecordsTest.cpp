// The loggers' records on the command line, with the simulator as logger: what retrieve
// and send leave, history (text, JSON, --at), diff SERIAL@REV, records remote/sync and
// import-backups.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "../support/ChildProcess.h"
#include "../support/SimProcess.h"
#include "../support/TempDir.h"
#include "cli/TimeScale.h"
#include "CliTestSupport.h"
#include "core/model/ConfigurationStore.h"
#include "core/model/Snapshot.h"

using namespace brennic;
using testing_cli::Cli;
using testing_cli::Result;
namespace fs = std::filesystem;

namespace {

// Checks what transfers with a simulated logger leave in the records, and what the commands that
// list, compare, synchronise and import them give back. The fixture prepares a logger and a second
// configuration to send to it, and the tests point the commands at a records folder of their own
// with --records. Within a test each step builds on the state left by the ones before, so the
// expected counts and revisions hold only in this order. The git program is called directly just
// to make a remote and to look into it after a sync.
int RunGit(std::vector<std::string> args) {
    args.insert(args.begin(), "git");
    return testsupport::RunToEnd(args);
}

// Holds the one simulated logger of a test together with the folder for its files, the records and
// the user data. The simulator is not started by SetUp; a test calls StartSim when the logger's
// configuration is complete.
class CliRecordsTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* old = std::getenv("XDG_DATA_HOME");
        // Empty also stands for a variable that was not set, and TearDown then removes it.
        oldData = old ? old : "";
        ::setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
        ::setenv(brennic::cli::kTestTimeScaleVariable, "0.25", 1);
        ResetToDefaults(logger);
        logger.System.SerialNumber = L"AB12030042";
        logger.System.Name = L"RIVER7";
        logger.System.LogInterval = 60;
        logger.Modem.ModemPIN = L"4711";
        std::ofstream(dir / "logger.json") << SnapshotToJson(logger);
        ConfigurationStore mine = logger;
        // Interval and PIN are the only differences between mine.json and the logger, 60 to 300
        // and 4711 to 8093, so the changes listed later can be given exactly.
        mine.System.LogInterval = 300;
        mine.Modem.ModemPIN = L"8093";
        std::ofstream(dir / "mine.json") << SnapshotToJson(mine);
    }
    void TearDown() override {
        ::unsetenv(brennic::cli::kTestTimeScaleVariable);
        // Ended while its folder still exists; the order of the members would see to that as well.
        sim.reset();
        if (oldData.empty()) ::unsetenv("XDG_DATA_HOME");
        else ::setenv("XDG_DATA_HOME", oldData.c_str(), 1);
    }
    std::string StartSim() {
        // Gets the address of the fixture's logger, which SetUp has filled by then.
        sim = std::make_unique<testsupport::SimulatedLogger>(BRENNIC_SIM_PATH, dir.Path(), &logger);
        return sim->Path();
    }
    std::string P(const char* name) { return (dir / name).string(); }

    testsupport::TempDir dir{"cli-records"};
    // Only a name so far: nothing creates this folder before a command does, which the test of
    // --no-record relies on.
    std::string records = (dir / "records").string();
    std::string oldData;
    ConfigurationStore logger;
    std::unique_ptr<testsupport::SimulatedLogger> sim;
};

}  // namespace

TEST_F(CliRecordsTest, TransfersLeaveRecordsThatHistoryAndDiffRead) {
    const std::string port = StartSim();
    ASSERT_FALSE(port.empty());
    Result r = Cli({"retrieve", "--port", port, "-o", P("read.json"), "--records", records});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // Nothing has changed since the first retrieve, so this one adds no entry.
    r = Cli({"retrieve", "--port", port, "-o", P("read.json"), "--records", records});
    ASSERT_EQ(r.code, 0) << r.err;

    // A send without a read first is not recorded, and says so.
    r = Cli({"send", P("mine.json"), "--port", port, "--records", records});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "brennicsetup-cli: not recorded: read the logger first, e.g. --backup-first\n");
    // Built from the logger's first state, so besides the new interval it carries the PIN 4711
    // again, while the logger now holds 8093. That is why the send is listed with a changed PIN.
    ConfigurationStore again = logger;
    again.System.LogInterval = 900;
    std::ofstream(dir / "again.json") << SnapshotToJson(again);
    // Leaves two entries: the read before the send notices the unrecorded step from 60 to 300, and
    // the send adds 300 to 900.
    r = Cli({"send", P("again.json"), "--port", port, "--backup-first", "--records", records});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");

    Result list = Cli({"history", "--records", records});
    ASSERT_EQ(list.code, 0) << list.err;
    const auto rows = testing_cli::Lines(list.out);
    ASSERT_EQ(rows.size(), 1u) << list.out;
    EXPECT_EQ(rows[0].rfind("AB12030042\tRIVER7\t", 0), 0u) << rows[0];
    // The number of entries stands after the last tab.
    EXPECT_EQ(rows[0].substr(rows[0].rfind('\t') + 1), "3");  // retrieve, the read before the send, send

    Result timeline = Cli({"history", "AB12030042", "--json", "--records", records});
    ASSERT_EQ(timeline.code, 0) << timeline.err;
    const auto entries = nlohmann::json::parse(timeline.out);
    ASSERT_EQ(entries.size(), 3u);
    // The newest entry comes first, so index 2 would be the first retrieve.
    EXPECT_EQ(entries[0]["action"], "send");
    EXPECT_EQ(entries[0]["port"], port);
    // A changed PIN is reported without either value.
    EXPECT_EQ(entries[0]["changes"], (nlohmann::json{"SystemSettings.LogInterval: 300 -> 900", "ModemPIN changed"}));
    EXPECT_EQ(entries[1]["action"], "retrieve");
    // A retrieve sees the PIN "(set)" before and after: only a send knows it changed.
    EXPECT_EQ(entries[1]["changes"], (nlohmann::json{"SystemSettings.LogInterval: 60 -> 300"}));
    Result text = Cli({"history", "AB12030042", "--records", records});
    EXPECT_NE(text.out.find("\tsend\t"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("\n  SystemSettings.LogInterval: 300 -> 900\n"), std::string::npos) << text.out;

    // With three entries, two steps back from the newest is the first retrieve, when the interval
    // was still 60.
    Result at = Cli({"history", "AB12030042", "--at", "HEAD~2", "--records", records});
    ASSERT_EQ(at.code, 0) << at.err;
    auto then = std::make_unique<ConfigurationStore>();
    ASSERT_EQ(SnapshotFromJson(at.out, *then), "");
    EXPECT_EQ(then->System.LogInterval, 60);
    // The record keeps a placeholder that tells a PIN is set, not the PIN itself.
    EXPECT_EQ(then->Modem.ModemPIN, L"(set)");

    // Compares the two ends only, so the steps 60 to 300 to 900 come out as one change. Code 6
    // means that differences were found.
    Result diff = Cli({"diff", "AB12030042@HEAD~2", "AB12030042@HEAD", "--records", records});
    EXPECT_EQ(diff.code, 6) << diff.err;
    EXPECT_EQ(diff.out, "SystemSettings.LogInterval: 60 -> 900\n");
    // A date picks the last record up to that day. None is that old, which is an error and not an
    // empty comparison.
    diff = Cli({"diff", "AB12030042@2000-01-01", P("logger.json"), "--records", records});
    EXPECT_EQ(diff.code, 2);
    EXPECT_NE(diff.err.find("no record of AB12030042 at or before 2000-01-01"), std::string::npos) << diff.err;

    // Each of these is refused as wrong usage with code 2, from a missing or unknown serial number
    // to a remote that starts with a dash and an option history does not take.
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"history", "--at", "HEAD", "--records", records},
             {"history", "NOSUCH", "--records", records},
             {"history", "AB12030042", "--at", "nonsense", "--records", records},
             {"records", "frobnicate", "--records", records},
             {"records", "remote", "-oProxyCommand=x", "--records", records},
             {"history", "--no-record"},
         }) {
        Result bad = Cli(args);
        EXPECT_EQ(bad.code, 2) << args[1] << "\n" << bad.err;
    }

    // 4711 was both the PIN first read and the one sent again, so it had two chances to slip into
    // the timeline.
    for (const auto& o : testing_cli::Lines(Cli({"history", "AB12030042", "--json", "--records", records}).out))
        EXPECT_EQ(o.find("4711"), std::string::npos);
}

TEST_F(CliRecordsTest, NoRecordLeavesNoRepository) {
    const std::string port = StartSim();
    ASSERT_FALSE(port.empty());
    Result r = Cli({"retrieve", "--port", port, "-o", P("read.json"), "--no-record", "--records", records});
    ASSERT_EQ(r.code, 0) << r.err;
    // The folder itself must be missing, not merely empty.
    EXPECT_FALSE(fs::exists(records));
    // By default the records go under XDG_DATA_HOME, beside the backups.
    r = Cli({"retrieve", "--port", port, "-o", P("read.json")});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(fs::exists(dir / "data" / "brennicsetup" / "records" / "AB12030042" / "configuration.json"));
}

TEST_F(CliRecordsTest, SyncThroughARemoteAndImportBackups) {
    if (RunGit({"--version"}) != 0) GTEST_SKIP() << "the git program is not installed";
    const std::string port = StartSim();
    ASSERT_FALSE(port.empty());
    // Leaves a record and also a backup under XDG_DATA_HOME; the import at the end counts on both.
    ASSERT_EQ(Cli({"retrieve", "--port", port, "-o", P("read.json"), "--records", records}).code, 0);
    ASSERT_EQ(RunGit({"init", "--quiet", "--bare", P("remote.git")}), 0);

    // No remote has been set yet, and a sync that cannot be done ends with 9.
    Result r = Cli({"records", "sync", "--records", records});
    EXPECT_EQ(r.code, 9);
    EXPECT_NE(r.err.find("no remote"), std::string::npos) << r.err;
    ASSERT_EQ(Cli({"records", "remote", "file://" + P("remote.git"), "--records", records}).code, 0);
    // Without an address the command prints the one in use.
    r = Cli({"records", "remote", "--records", records});
    EXPECT_EQ(r.out, "file://" + P("remote.git") + "\n");
    r = Cli({"records", "sync", "--records", records});
    EXPECT_EQ(r.code, 0) << r.err;
    // Asks the remote itself: rev-parse succeeds only if the sync has pushed a branch called main.
    EXPECT_EQ(RunGit({"--git-dir=" + P("remote.git"), "rev-parse", "--verify", "--quiet", "main"}), 0);

    // Setting a remote replaces the earlier one and does not check that it exists; the missing
    // repository shows only at the next sync.
    ASSERT_EQ(Cli({"records", "remote", "file://" + P("missing.git"), "--records", records}).code, 0);
    r = Cli({"records", "sync", "--records", records});
    EXPECT_EQ(r.code, 9);
    EXPECT_NE(r.err.find("cannot fetch the records from file://"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("the local records are intact"), std::string::npos) << r.err;

    // The retrieve above left a backup too; its import finds it already recorded.
    r = Cli({"records", "import-backups", "--records", records});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "imported 0 backups, 1 left out\n");
    // The reset leaves a second backup, but --no-record keeps it out of the records. The next
    // import therefore takes in one and leaves out the old one, and a further import finds both
    // recorded: 0 and 2.
    ASSERT_EQ(Cli({"reset", "--port", port, "--no-record", "--records", records}).code, 0);
    r = Cli({"records", "import-backups", "--records", records});
    EXPECT_EQ(r.out, "imported 1 backups, 1 left out\n");
    r = Cli({"records", "import-backups", "--records", records});
    EXPECT_EQ(r.out, "imported 0 backups, 2 left out\n");
}
