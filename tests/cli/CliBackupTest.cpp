// diff, backups and the backups the link commands leave, with the simulator as logger.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "../support/SimProcess.h"
#include "../support/TempDir.h"
#include "cli/Commands.h"
#include "cli/TimeScale.h"
#include "CliTestSupport.h"
#include "core/backup/Backups.h"
#include "core/model/ConfigurationStore.h"
#include "core/model/Snapshot.h"
#include "core/script/ScriptWriter.h"

using brennic::cli::Run;
using namespace brennic;
using testing_cli::Cli;
using testing_cli::Result;
namespace fs = std::filesystem;

namespace {

class CliBackupTest : public ::testing::Test {
protected:
    // Points the data folder into the temporary directory before any command runs, so that backups
    // land there and not in the user's own data. Then it writes two configurations, each as a
    // snapshot and as a setup file, for the tests to compare.
    void SetUp() override {
        const char* old = std::getenv("XDG_DATA_HOME");
        // Copied into a string because the setenv that follows may invalidate the pointer from
        // getenv. A variable that was unset and one that was empty are both kept as an empty
        // string, and TearDown unsets it for either.
        oldData = old ? old : "";
        ::setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
        root = dir / "data" / "brennicsetup" / "backups";

        ResetToDefaults(logger);
        logger.System.SerialNumber = L"AB12030042";
        logger.System.Name = L"RIVER7";
        logger.Modem.APN = L"internet";
        logger.Modem.ModemPIN = L"4711";
        logger.Analog[2].Measure = 1;
        logger.Extra.WmoId = L"06660";
        Write("logger.json", SnapshotToJson(logger));
        Write("logger.txt", script::SetupFileBytes(logger));
        // A copy of the logger's configuration that differs in exactly three fields: the name, the
        // PIN and the WMO id. A snapshot shows all three in a diff, a setup file only the first
        // two.
        ConfigurationStore mine = logger;
        mine.System.Name = L"LAKE";
        mine.Modem.ModemPIN = L"0000";
        mine.Extra.WmoId = L"01234";
        Write("mine.txt", script::SetupFileBytes(mine));
        Write("mine.json", SnapshotToJson(mine));
    }
    void TearDown() override {
        ::unsetenv(brennic::cli::kTestTimeScaleVariable);
        // Ends the simulator here, while the temporary directory it was started with still exists.
        sim.reset();
        if (oldData.empty()) ::unsetenv("XDG_DATA_HOME");
        else ::setenv("XDG_DATA_HOME", oldData.c_str(), 1);
    }
    std::string P(const char* name) { return (dir / name).string(); }
    // The stream is a temporary, so the file is closed, and its content written out, by the end of
    // the statement. Binary mode keeps the line ends as given.
    void Write(const char* name, const std::string& content) { std::ofstream(dir / name, std::ios::binary) << content; }
    // Starts the simulator with the configuration from SetUp and returns the path of its port. The
    // tests assert that the path is not empty before they use it.
    std::string StartSim() {
        sim = std::make_unique<testsupport::SimulatedLogger>(BRENNIC_SIM_PATH, dir, &logger);
        return sim->Path();
    }
    // Counts regular files at any depth below the backup folder, so the folders per logger do not
    // count. A root that does not exist yet gives 0.
    size_t BackupCount() {
        size_t n = 0;
        std::error_code ec;
        if (fs::exists(root))
            for (auto& e : fs::recursive_directory_iterator(root, ec)) n += e.is_regular_file() ? 1 : 0;
        return n;
    }

    // Has to stand before dir, which is initialised from it. Members are destroyed in reverse
    // order, so the directory also outlives the simulator.
    testsupport::TempDir tmp{"cli-backup"};
    fs::path dir = tmp.Path();
    fs::path root;
    std::string oldData;
    ConfigurationStore logger;
    std::unique_ptr<testsupport::SimulatedLogger> sim;
};

}  // namespace

TEST_F(CliBackupTest, DiffOfFilesExitsByWhetherTheyDiffer) {
    const struct {
        std::vector<std::string> args;
        // The codes seen here: 0 for no difference, 6 for differences, 2 for an unreadable file or
        // wrong arguments.
        int code;
        std::string out;
    } cases[] = {
        {{"diff", P("logger.txt"), P("logger.txt")}, 0, ""},
        {{"diff", P("logger.json"), P("logger.json")}, 0, ""},
        // The setup file carries neither the serial number nor the extra settings.
        {{"diff", P("logger.txt"), P("logger.json")}, 0, ""},
        {{"diff", P("mine.txt"), P("logger.txt")}, 6,
         "SystemSettings.Name: \"LAKE\" -> \"RIVER7\"\nModemSettings.ModemPIN: (changed) -> (changed)\n"},
        {{"diff", P("mine.json"), P("logger.json")}, 6,
         "SystemSettings.Name: \"LAKE\" -> \"RIVER7\"\nModemSettings.ModemPIN: (changed) -> (changed)\n"
         "ExtraSettings.WmoId: \"01234\" -> \"06660\"\n"},
        {{"diff", P("logger.json")}, 6, ""},  // against the defaults: checked below
        {{"diff", P("missing.txt"), P("logger.txt")}, 2, ""},
        {{"diff"}, 2, ""},
        {{"diff", P("logger.txt"), P("logger.txt"), P("logger.txt")}, 2, ""},
        {{"diff", P("logger.txt"), "--baud", "9600"}, 2, ""},
        {{"show", "--json"}, 2, ""},
        {{"retrieve", "--port", "/dev/null", "--backup-first"}, 2, ""},
        {{"convert", P("logger.txt"), "-o", P("x.txt"), "--no-backup"}, 2, ""},
    };
    for (const auto& c : cases) {
        Result r = Cli(c.args);
        EXPECT_EQ(r.code, c.code) << c.args[0] << " " << (c.args.size() > 1 ? c.args[1] : "") << "\n" << r.err;
        // An expected 6 with an empty text means that the output is not compared in this loop; the
        // diff against the defaults is the one such row.
        if (c.code != 6 || !c.out.empty()) {
            EXPECT_EQ(r.out, c.out) << r.out;
        }
        // The PIN must not show up in the output, not even when it is one of the differences; the
        // text says (changed) on both sides instead.
        EXPECT_EQ(r.out.find("4711"), std::string::npos);
    }
    Result vsDefaults = Cli({"diff", P("logger.json")});
    // With one file the defaults take the right-hand side, so the logger's serial number turns
    // into an empty one.
    EXPECT_NE(vsDefaults.out.find("SystemSettings.SerialNumber: \"AB12030042\" -> \"\"\n"), std::string::npos);

    Result json = Cli({"diff", P("mine.json"), P("logger.json"), "--json"});
    EXPECT_EQ(json.code, 6);
    auto list = nlohmann::json::parse(json.out);
    // Name, PIN and WMO id, in the order of the text output. The size is asserted because the
    // lines below index into the list.
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0], (nlohmann::json{{"record", "SystemSettings"}, {"index", 0}, {"field", "Name"},
                                        {"left", "LAKE"}, {"right", "RIVER7"}}));
    EXPECT_EQ(list[1]["left"], "(changed)");
    EXPECT_EQ(BackupCount(), 0u);  // files alone are never backed up
}

TEST_F(CliBackupTest, DiffWithTheLoggerReadsItAndKeepsABackup) {
    const std::string port = StartSim();
    ASSERT_FALSE(port.empty());
    Result r = Cli({"diff", P("mine.txt"), "--port", port});
    EXPECT_EQ(r.code, 6) << r.err;
    EXPECT_EQ(r.out, "SystemSettings.Name: \"LAKE\" -> \"RIVER7\"\nModemSettings.ModemPIN: (changed) -> (changed)\n");
    EXPECT_EQ(BackupCount(), 1u);
    // The backups of a logger lie in a folder named after its serial number.
    EXPECT_TRUE(fs::is_directory(root / "AB12030042"));

    r = Cli({"diff", P("logger.json"), "--port", port, "--no-backup"});
    // The file holds what the simulator was started with, so nothing differs. The count below
    // stays at 1 because of --no-backup.
    EXPECT_EQ(r.code, 0) << r.out << r.err;
    EXPECT_EQ(BackupCount(), 1u);

    // A logger that cannot be read gives the link's exit code, and no backup.
    r = Cli({"diff", P("logger.txt"), "--port", P("no-such-port")});
    EXPECT_EQ(r.code, 4);
    EXPECT_EQ(BackupCount(), 1u);

    // The listing names the logger, then its backups with time and firmware.
    r = Cli({"backups"});
    EXPECT_EQ(r.code, 0);
    // rfind with position 0 can match only at the start, which makes it a prefix test. The rest of
    // the line is left out of the comparison.
    EXPECT_EQ(r.out.rfind("AB12030042\t1\tAB12030042\tRIVER7\t", 0), 0u) << r.out;
    r = Cli({"backups", "AB12030042"});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out.rfind((root / "AB12030042").string() + "/", 0), 0u) << r.out;
    EXPECT_NE(r.out.find("\tRIVER7\n"), std::string::npos) << r.out;
}

TEST_F(CliBackupTest, RetrieveBacksUpUnlessToldNotAndAFailedBackupIsOnlyReported) {
    const std::string port = StartSim();
    ASSERT_FALSE(port.empty());
    Result r = Cli({"retrieve", "--port", port, "-o", P("got.txt"), "--no-backup"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(BackupCount(), 0u);
    r = Cli({"retrieve", "--port", port, "-o", P("got.txt")});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(BackupCount(), 1u);

    // A file where the logger's folder should be.
    fs::remove_all(root / "AB12030042");
    // A regular file with this name keeps the folder from being created, which makes the backup
    // fail without touching permissions.
    std::ofstream(root / "AB12030042") << "in the way";
    // Removes the result of the run before, so that finding the file afterwards proves that this
    // retrieve wrote it.
    fs::remove(dir / "got.txt");
    r = Cli({"retrieve", "--port", port, "-o", P("got.txt")});
    EXPECT_EQ(r.code, 0);
    EXPECT_TRUE(fs::exists(dir / "got.txt"));
    EXPECT_NE(r.err.find("backup was not written"), std::string::npos) << r.err;
}

// A link the user made to the logger's line, named beyond ASCII, is the port as named.
TEST_F(CliBackupTest, RetrieveThroughALinkWithAccentsInItsName) {
    const std::string port = StartSim();
    ASSERT_FALSE(port.empty());
    // The bytes are the UTF-8 forms of e with acute accent (C3 A9) and u with diaeresis (C3 BC),
    // written as escapes so that the name does not depend on the encoding of the source.
    const fs::path link = dir / "caf\xC3\xA9-\xC3\xBC";
    fs::create_symlink(port, link);
    Result r = Cli({"retrieve", "--port", link.string(), "-o", P("got.txt"), "--no-backup"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err.find("No such device"), std::string::npos) << r.err;
    std::ifstream got(dir / "got.txt");
    std::stringstream text;
    text << got.rdbuf();
    EXPECT_NE(text.str().find("RIVER7"), std::string::npos) << text.str();
}

TEST_F(CliBackupTest, SendBackupFirstKeepsTheOldConfigurationBeforeOverwritingIt) {
    // The send and its reconnection with the link's waits shortened.
    ::setenv(brennic::cli::kTestTimeScaleVariable, "0.25", 1);
    const std::string port = StartSim();
    ASSERT_FALSE(port.empty());
    Result r = Cli({"send", P("mine.json"), "--port", port, "--backup-first"});
    EXPECT_EQ(r.code, 0) << r.err;
    auto backups = ListBackups(root.string(), "AB12030042");
    ASSERT_EQ(backups.size(), 1u);
    EXPECT_EQ(backups[0].name, L"RIVER7");  // what the logger held before
    // Exit code 0 shows that the new configuration arrived. The comparison passes --no-backup so
    // as not to add a backup of its own.
    EXPECT_EQ(Cli({"diff", P("mine.txt"), "--port", port, "--no-backup"}).code, 0);

    // Without a place for the backup, nothing is sent.
    fs::remove_all(root / "AB12030042");
    std::ofstream(root / "AB12030042") << "in the way";
    r = Cli({"send", P("logger.json"), "--port", port, "--backup-first"});
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("nothing was sent"), std::string::npos) << r.err;
    // The logger still matches mine.txt, the state after the first send, so the refused send of
    // logger.json changed nothing.
    EXPECT_EQ(Cli({"diff", P("mine.txt"), "--port", port, "--no-backup"}).code, 0);
}
