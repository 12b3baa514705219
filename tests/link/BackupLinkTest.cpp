// Automatic backups after the transfers, against brennicsetup-sim.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "../support/SimProcess.h"
#include "../support/TempDir.h"
#include "core/backup/Backups.h"
#include "core/document/ArdvelSetupDoc.h"
#include "core/model/Snapshot.h"
#include "RecordingHost.h"

using namespace brennic;
namespace fs = std::filesystem;

namespace {

// Shortens the link's sleeps and read time-outs where a test waits out a silent logger
// or sends the whole store; every poll and every byte stays.
constexpr double kShortTimings = 0.25;

class BackupLinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = (dir / "backups").string();
        doc.SetProbePortsOnNew(false);
        doc.SetSensorLibraryPaths({});
        doc.OnNewDocument();
        doc.SetBackupRoot(root);

        ResetToDefaults(logger);
        logger.System.Name = L"RIVER7";
        logger.Modem.APN = L"internet";
    }
    void TearDown() override { sim.reset(); }
    void StartSim(std::vector<std::string> args) {
        sim = std::make_unique<testsupport::SimulatedLogger>(BRENNIC_SIM_PATH, dir.Path(), &logger, args);
        ASSERT_FALSE(sim->Path().empty());
        store.Pc.PcComPort = sim->PortText();
    }
    void Run(bool (CArdvelSetupDoc::*start)(const LinkTarget&)) {
        ASSERT_TRUE((doc.*start)(doc.StoredLinkTarget()));
        ASSERT_TRUE(doc.WaitForTransfer(std::chrono::minutes(2)));
    }
    std::vector<fs::path> Files() {
        std::vector<fs::path> out;
        std::error_code ec;
        if (!fs::exists(root)) return out;
        for (auto& e : fs::recursive_directory_iterator(root, ec))
            if (e.is_regular_file()) out.push_back(e.path());
        return out;
    }

    testsupport::TempDir dir{"backup-link"};
    std::string root;
    ConfigurationStore logger;
    std::unique_ptr<testsupport::SimulatedLogger> sim;
    ConfigurationStore store;
    RecordingHost host;
    CArdvelSetupDoc doc{store, host};
};

}  // namespace

TEST_F(BackupLinkTest, RetrieveAndSetDefaultEachLeaveABackupOfWhatTheyRead) {
    StartSim({});
    doc.SetTimeScale(kShortTimings);  // the send in between and the reconnection
    Run(&CArdvelSetupDoc::StartRetrieve);
    TransferOutcome retrieved = doc.LastOutcome();
    ASSERT_EQ(retrieved.backupError, "");
    ASSERT_FALSE(retrieved.backupPath.empty());
    std::ifstream in(retrieved.backupPath);
    std::string json((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(json, SnapshotToJson(store));
    EXPECT_EQ(store.System.Name, L"RIVER7");
    const std::string folder = BackupFolderName(store.System.SerialNumber);
    EXPECT_EQ(fs::path(retrieved.backupPath).parent_path(), fs::path(root) / folder);

    // A send is no reason for a backup; set-default is.
    Run(&CArdvelSetupDoc::StartSend);
    EXPECT_EQ(doc.LastOutcome().backupPath, "");
    EXPECT_EQ(Files().size(), 1u);
    Run(&CArdvelSetupDoc::StartSetDefault);
    EXPECT_FALSE(doc.LastOutcome().backupPath.empty());
    EXPECT_EQ(Files().size(), 2u);
    EXPECT_EQ(ListBackups(root, folder).size(), 2u);
    EXPECT_TRUE(host.Boxes().empty());
}

TEST_F(BackupLinkTest, AFailedTransferOrBackupsOffLeaveNone) {
    // No port at all, and a logger that never answers in service mode.
    doc.SetTimeScale(kShortTimings);
    store.Pc.PcComPort = (dir / "no-such-port").wstring();
    Run(&CArdvelSetupDoc::StartRetrieve);
    EXPECT_EQ(doc.LastOutcome().kind, TransferOutcome::Kind::CommunicationError);
    StartSim({"--silent-after-service"});
    Run(&CArdvelSetupDoc::StartSetDefault);
    EXPECT_EQ(doc.LastOutcome().kind, TransferOutcome::Kind::NoResponse);
    EXPECT_TRUE(Files().empty());

    sim.reset();
    StartSim({});
    doc.SetBackupRoot("");
    Run(&CArdvelSetupDoc::StartRetrieve);
    EXPECT_EQ(doc.LastOutcome().kind, TransferOutcome::Kind::Success);
    EXPECT_TRUE(Files().empty());
}

TEST_F(BackupLinkTest, AnUnwritableBackupFolderDoesNotFailTheRetrieve) {
    // A file where the folder should be: no backup, whoever runs the tests.
    std::ofstream(dir / "in-the-way") << "x";
    doc.SetBackupRoot((dir / "in-the-way" / "backups").string());
    StartSim({});
    Run(&CArdvelSetupDoc::StartRetrieve);
    TransferOutcome outcome = doc.LastOutcome();
    EXPECT_EQ(outcome.kind, TransferOutcome::Kind::Success);
    EXPECT_EQ(outcome.backupPath, "");
    EXPECT_NE(outcome.backupError, "");
    EXPECT_EQ(store.System.Name, L"RIVER7");  // the configuration is loaded all the same
    EXPECT_TRUE(host.Boxes().empty());
    EXPECT_EQ(host.Ended(), 1);
}
