// What the transfers leave in the loggers' records, against brennicsetup-sim: one logger
// and several, a send recorded only when the logger was read first, and records that
// fail while the transfer still succeeds.

#include <fstream>

#include "../link/RecordingHost.h"
#include "../support/SimProcess.h"
#include "../support/TempDir.h"
#include "core/document/ArdvelSetupDoc.h"
#include "core/document/Fleet.h"
#include "core/records/Records.h"
#include "core/util/Text.h"
#include "RecordsSupport.h"

using namespace brennic;
using namespace recordstest;
namespace fs = std::filesystem;

namespace {

// Runs transfers through a document, and later a fleet run, against simulated loggers and checks
// two things: the outcome each transfer returns and the git repository it leaves under the records
// root. The fixture keeps one store that the document and the tests share, so tests change it only
// under the document's lock and release that before the next transfer starts. The document's tests
// start the simulator first, as this puts its port into the store. This factor shortens the link's
// timings.
constexpr double kShortTimings = 0.25;

class RecordsLinkTest : public ::testing::Test {
protected:
    // Port probing and the sensor library paths are set before OnNewDocument, so they are in force
    // when it runs. The simulated logger starts with a log interval of 60, the value the later
    // change lists count from.
    void SetUp() override {
        doc.SetProbePortsOnNew(false);
        doc.SetSensorLibraryPaths({});
        doc.OnNewDocument();
        doc.SetRecordsRoot(root);
        doc.SetTimeScale(kShortTimings);
        logger = Logger(L"AB12030042", L"RIVER7");
    }
    void StartSim() {
        sim = std::make_unique<testsupport::SimulatedLogger>(BRENNIC_SIM_PATH, dir.Path(), &logger);
        ASSERT_FALSE(sim->Path().empty());
        auto lock = doc.LockStore();
        store.Pc.PcComPort = sim->PortText();
    }
    // Starts the transfer passed as a member pointer, then blocks for up to two minutes, so the
    // outcome read afterwards belongs to a finished transfer. Failed expectations here don't stop
    // the test; the outcome is returned anyway.
    TransferOutcome Run(bool (CArdvelSetupDoc::*start)(const LinkTarget&)) {
        EXPECT_TRUE((doc.*start)(doc.StoredLinkTarget()));
        EXPECT_TRUE(doc.WaitForTransfer(std::chrono::minutes(2)));
        return doc.LastOutcome();
    }
    // Reads the records of the fixture's one serial number, newest first.
    std::vector<RecordEntry> Timeline() {
        std::vector<RecordEntry> t;
        std::string error;
        EXPECT_TRUE(RecordTimeline(root, "AB12030042", t, error)) << error;
        return t;
    }

    // Declaration order matters: root is built from dir, and doc holds references to store and
    // host. Destruction runs in reverse, so doc goes first and the folder last.
    testsupport::TempDir dir{"records-link"};
    std::string root = dir.File("records");
    ConfigurationStore logger;
    std::unique_ptr<testsupport::SimulatedLogger> sim;
    ConfigurationStore store;
    RecordingHost host;
    CArdvelSetupDoc doc{store, host};
};

}  // namespace

TEST_F(RecordsLinkTest, RetrieveSendAndSetDefaultLeaveTheirCommits) {
    StartSim();
    TransferOutcome retrieved = Run(&CArdvelSetupDoc::StartRetrieve);
    ASSERT_EQ(retrieved.kind, TransferOutcome::Kind::Success);
    EXPECT_FALSE(retrieved.recordCommit.empty());
    EXPECT_EQ(retrieved.recordNote, "");
    // Read again, nothing changed: no commit.
    TransferOutcome again = Run(&CArdvelSetupDoc::StartRetrieve);
    EXPECT_EQ(again.recordCommit, "");
    EXPECT_EQ(again.recordNote, "");

    // A send without a read in the same operation is not recorded, and says so.
    {
        auto lock = doc.LockStore();
        store.System.LogInterval = 300;
    }
    TransferOutcome unread = Run(&CArdvelSetupDoc::StartSend);
    EXPECT_EQ(unread.kind, TransferOutcome::Kind::Success);
    EXPECT_EQ(unread.recordNote, kNotRecordedText);
    // Only the first retrieve counts: the repeated read and the unrecorded send added nothing.
    EXPECT_EQ(Timeline().size(), 1u);

    // With what the logger held read first, it is recorded under that serial number.
    ConfigurationStore read;
    {
        auto lock = doc.LockStore();
        // Copied before the edits below, so it keeps the old PIN and the real serial number while
        // the store moves on to 600, a new PIN and a foreign serial number.
        read = store;
        read.System.LogInterval = 300;  // what the logger holds since the send above
        store.System.LogInterval = 600;
        store.System.SerialNumber = L"FROMAFILE";
        store.Modem.ModemPIN = kNewPin;
    }
    doc.SetSendOrigin(std::make_shared<ConfigurationStore>(read));
    TransferOutcome sent = Run(&CArdvelSetupDoc::StartSend);
    ASSERT_EQ(sent.kind, TransferOutcome::Kind::Success);
    EXPECT_EQ(sent.recordNote, "");
    EXPECT_FALSE(sent.recordCommit.empty());

    // The reset's reply names no serial number: it is the one the pages hold, as after a
    // retrieve.
    {
        auto lock = doc.LockStore();
        store.System.SerialNumber = L"AB12030042";
    }
    TransferOutcome reset = Run(&CArdvelSetupDoc::StartSetDefault);
    ASSERT_EQ(reset.kind, TransferOutcome::Kind::Success);
    EXPECT_FALSE(reset.recordCommit.empty());

    const auto t = Timeline();
    ASSERT_EQ(t.size(), 3u);
    EXPECT_EQ(t[0].action, "set-default");
    EXPECT_EQ(t[1].action, "send");
    EXPECT_EQ(t[1].commit, sent.recordCommit);
    EXPECT_EQ(t[2].action, "retrieve");
    // Against the last record (60): the send above it went unrecorded.
    EXPECT_EQ(t[1].changes, (std::vector<std::string>{"SystemSettings.LogInterval: 60 -> 600", "ModemPIN changed"}));
    EXPECT_EQ(t[1].port, WideToUtf8(sim->PortText()));
    // The serial number in the sent pages must not choose the folder; the one that was read does.
    EXPECT_FALSE(fs::exists(fs::path(root) / "FROMAFILE"));
    // Objects come back unpacked, so a plain substring search finds a leaked secret. An unopenable
    // repository would give an empty list, but the three records required above rule that out.
    for (const auto& object : AllObjects(root))
        for (const std::wstring& secret : {kPin, kPassword, kNewPin})
            EXPECT_EQ(object.find(WideToUtf8(secret)), std::string::npos) << object;
    EXPECT_TRUE(host.Boxes().empty());
}

TEST_F(RecordsLinkTest, AFailedRecordLeavesTheTransferSucceeded) {
    // The temporary stream closes at the end of the statement, leaving a regular file under which
    // no folder can be created.
    std::ofstream(dir / "in-the-way") << "x";
    const struct {
        const char* what;
        std::string root;
    } cases[] = {
        {"a file where the folder should be", (dir / "in-the-way" / "records").string()},
        {"a folder that is no repository", dir.Path().string()},
    };
    StartSim();
    for (const auto& c : cases) {
        doc.SetRecordsRoot(c.root);
        TransferOutcome o = Run(&CArdvelSetupDoc::StartRetrieve);
        EXPECT_EQ(o.kind, TransferOutcome::Kind::Success) << c.what;
        // Searching backwards from position 0 can match only there, so this tests for a prefix;
        // the cause that follows may vary.
        EXPECT_EQ(o.recordNote.rfind("the record was not written: ", 0), 0u) << c.what << ": " << o.recordNote;
        EXPECT_EQ(store.System.Name, L"RIVER7");
    }
    EXPECT_TRUE(host.Boxes().empty());
    // The failed record must not have turned the existing folder into a repository.
    EXPECT_FALSE(fs::exists(dir / ".git"));
}

TEST_F(RecordsLinkTest, SeveralLoggersGiveOneCommitEachAndASendAfterItsBackup) {
    testsupport::TempDir more("records-fleet");
    std::vector<std::unique_ptr<testsupport::SimulatedLogger>> sims;
    FleetJob job;
    job.action = FleetAction::Retrieve;
    job.timeScale = kShortTimings;
    job.recordsRoot = root;
    std::vector<ConfigurationStore> loggers;
    for (int i = 0; i < 3; ++i) {
        const fs::path folder = more / std::to_string(i);
        fs::create_directories(folder);
        // Serial numbers run from AB12030050 to AB12030052 and names from RIVER0 to RIVER2, so
        // each logger gets a records folder of its own.
        ConfigurationStore l = Logger(L"AB1203005" + std::to_wstring(i), L"RIVER" + std::to_wstring(i));
        sims.push_back(std::make_unique<testsupport::SimulatedLogger>(BRENNIC_SIM_PATH, folder, &l));
        ASSERT_FALSE(sims.back()->Path().empty());
        FleetTarget t;
        t.link = MakeLinkTarget(sims.back()->PortText(), L"115200");
        job.loggers.push_back(t);
    }
    // Copied before the job is moved into the first run; the send reuses its targets, timings and
    // records root.
    FleetJob send = job;
    {
        // The scope destroys the first run before the second one uses the same ports.
        FleetRun run(std::move(job));
        run.Start();
        run.Wait();
        for (size_t i = 0; i < run.Size(); ++i) EXPECT_FALSE(run.Result(i).outcome.recordCommit.empty()) << i;
    }
    EXPECT_EQ(CommitCount(root), 3u);

    // The shared configuration has no serial number, so each record has to take its own from the
    // logger. The new name differs from every RIVER name, which gives each send a change to
    // record.
    ConfigurationStore config = Logger(L"", L"SHARED");
    send.action = FleetAction::Send;
    send.configuration = std::make_shared<const ConfigurationStore>(config);
    // The backup reads each logger before its send, which is what lets the send be recorded with
    // an empty note.
    send.backupFirst = true;
    send.backupRoot = (more / "backups").string();
    FleetRun run(std::move(send));
    run.Start();
    run.Wait();
    for (size_t i = 0; i < run.Size(); ++i) {
        EXPECT_EQ(run.Result(i).outcome.kind, TransferOutcome::Kind::Success) << i;
        EXPECT_EQ(run.Result(i).outcome.recordNote, "") << i;
    }
    // Three retrieves plus three sends; the backups find nothing changed and add no commits.
    EXPECT_EQ(CommitCount(root), 6u);
    std::vector<RecordedLogger> recorded;
    std::string error;
    ASSERT_TRUE(ListRecordedLoggers(root, recorded, error)) << error;
    ASSERT_EQ(recorded.size(), 3u);
    for (const auto& r : recorded) {
        EXPECT_EQ(r.records, 2u) << r.folder;
        EXPECT_EQ(r.name, "SHARED") << r.folder;
    }
}
