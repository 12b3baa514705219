// Sharing the records: a bare repository as the remote, over file:// and over the git
// protocol served by git daemon on 127.0.0.1; two clones that recorded the same logger;
// remotes that cannot be reached or refuse a push. Git runs with HOME and its settings in
// the test's folder (the test's environment), never the user's.

#include "../support/ChildProcess.h"
#include "../support/GitDaemon.h"
#include "../support/TempDir.h"
#include "core/model/Snapshot.h"
#include "core/records/Records.h"
#include "core/records/RecordsSync.h"
#include "RecordsSupport.h"

using namespace brennic;
using namespace recordstest;
namespace fs = std::filesystem;

namespace {

using testsupport::RunToEnd;

bool HaveGit() { return RunToEnd({"git", "--version"}) == 0; }

using testsupport::GitDaemon;

class RecordsSyncTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        if (!HaveGit()) GTEST_SKIP() << "the git program is not installed";
        ASSERT_EQ(RunToEnd({"git", "init", "--quiet", "--bare", remote.string()}), 0);
        if (std::string(GetParam()) == "daemon") {
            daemon = std::make_unique<GitDaemon>(tmp.Path(), true);
            ASSERT_TRUE(daemon->Running()) << "git daemon did not start";
            url = daemon->Url("remote.git");
        } else {
            url = "file://" + remote.string();
        }
    }
    RecordResult Record(const std::string& root, int logInterval, std::time_t when) {
        ConfigurationStore s = Logger();
        s.System.LogInterval = logInterval;
        RecordRequest r;
        r.held = &s;
        r.time = when;
        r.host = root.substr(root.size() - 1);
        return WriteRecord(root, r);
    }
    int LogIntervalIn(const std::string& root) {
        auto store = std::make_unique<ConfigurationStore>();
        EXPECT_EQ(SnapshotFromJson(Slurp(fs::path(root) / "2405010042" / "configuration.json"), *store), "");
        return store->System.LogInterval;
    }
    std::vector<std::string> Commits(const std::string& root) {
        std::vector<RecordEntry> t;
        std::string error;
        EXPECT_TRUE(RecordTimeline(root, "2405010042", t, error)) << error;
        std::vector<std::string> ids;
        for (const auto& e : t) ids.push_back(e.commit);
        return ids;
    }

    testsupport::TempDir tmp{"records-sync"};
    fs::path remote = tmp / "remote.git";
    std::string a = tmp.File("a"), b = tmp.File("b");
    std::unique_ptr<GitDaemon> daemon;
    std::string url;
};

}  // namespace

TEST_P(RecordsSyncTest, TwoClonesRecordTheSameLoggerAndSyncInTurn) {
    const std::time_t t0 = 1767225600;
    ASSERT_EQ(Record(a, 60, t0).status, RecordResult::Status::Recorded);
    ASSERT_EQ(Record(a, 120, t0 + 100).status, RecordResult::Status::Recorded);
    // B's technician read the logger later, without A's records.
    ASSERT_EQ(Record(b, 300, t0 + 200).status, RecordResult::Status::Recorded);
    // And a logger only B knows.
    ConfigurationStore lake = Logger(L"2405010043", L"LAKE");
    RecordRequest r;
    r.held = &lake;
    ASSERT_EQ(WriteRecord(b, r).status, RecordResult::Status::Recorded);

    std::string error;
    ASSERT_TRUE(SetRecordsRemote(a, url, error)) << error;
    ASSERT_TRUE(SetRecordsRemote(b, url, error)) << error;
    EXPECT_EQ(RecordsRemote(a), url);

    SyncResult sa = SyncRecords(a);
    ASSERT_TRUE(sa.ok) << sa.error;
    SyncResult sb = SyncRecords(b);
    ASSERT_TRUE(sb.ok) << sb.error;
    SyncResult sa2 = SyncRecords(a);
    ASSERT_TRUE(sa2.ok) << sa2.error;

    // Every record of both, in both; the file shows the one observed last (B's).
    const auto inA = Commits(a), inB = Commits(b);
    EXPECT_EQ(inA.size(), 3u);
    EXPECT_EQ(inA, inB);
    EXPECT_EQ(LogIntervalIn(a), 300);
    EXPECT_EQ(LogIntervalIn(b), 300);
    EXPECT_TRUE(fs::exists(fs::path(a) / "2405010043" / "configuration.json"));
    EXPECT_EQ(CommitCount(a), CommitCount(b));
    EXPECT_EQ(CommitCount(a), 5u);  // four records and the join

    // Now A observes a newer state and syncs; B gets it.
    ASSERT_EQ(Record(a, 600, t0 + 300).status, RecordResult::Status::Recorded);
    ASSERT_TRUE(SyncRecords(a).ok);
    ASSERT_TRUE(SyncRecords(b).ok);
    EXPECT_EQ(LogIntervalIn(b), 600);
    EXPECT_EQ(Commits(b).size(), 4u);
}

TEST_P(RecordsSyncTest, OlderObservationSyncedLaterDoesNotWinTheFile) {
    const std::time_t t0 = 1767225600;
    ASSERT_EQ(Record(a, 60, t0 + 500).status, RecordResult::Status::Recorded);
    ASSERT_EQ(Record(b, 300, t0).status, RecordResult::Status::Recorded);
    std::string error;
    ASSERT_TRUE(SetRecordsRemote(a, url, error));
    ASSERT_TRUE(SetRecordsRemote(b, url, error));
    ASSERT_TRUE(SyncRecords(a).ok);
    SyncResult sb = SyncRecords(b);
    ASSERT_TRUE(sb.ok) << sb.error;
    EXPECT_EQ(LogIntervalIn(b), 60);
    EXPECT_EQ(Commits(b).size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Transports, RecordsSyncTest, ::testing::Values("file", "daemon"));

TEST(RecordsSyncFailures, UnreachableOrRefusingRemoteLeavesTheRecordsIntact) {
    if (!HaveGit()) GTEST_SKIP() << "the git program is not installed";
    testsupport::TempDir tmp("records-sync-fail");
    const std::string root = tmp.File("records");
    ASSERT_EQ(RunToEnd({"git", "init", "--quiet", "--bare", (tmp / "remote.git").string()}), 0);
    ConfigurationStore s = Logger();
    RecordRequest r;
    r.held = &s;
    ASSERT_EQ(WriteRecord(root, r).status, RecordResult::Status::Recorded);
    const std::string before = Slurp(fs::path(root) / "2405010042" / "configuration.json");

    GitDaemon readOnly(tmp.Path(), false);
    ASSERT_TRUE(readOnly.Running());
    const struct {
        std::string url;
        const char* says;
    } cases[] = {
        {"git://127.0.0.1:" + std::to_string(GitDaemon::FreePort()) + "/remote.git", "cannot fetch"},
        {"file://" + tmp.File("missing.git"), "cannot fetch"},
        {readOnly.Url("remote.git"), "cannot push"},
    };
    for (const auto& c : cases) {
        std::string error;
        ASSERT_TRUE(SetRecordsRemote(root, c.url, error)) << error;
        SyncOptions options;
        options.timeoutSeconds = 60;
        SyncResult result = SyncRecords(root, options);
        EXPECT_FALSE(result.ok) << c.url;
        EXPECT_NE(result.error.find(c.says), std::string::npos) << c.url << ": " << result.error;
        EXPECT_EQ(CommitCount(root), 1u);
        EXPECT_EQ(Slurp(fs::path(root) / "2405010042" / "configuration.json"), before);
    }

    std::string error;
    for (const char* bad : {"--upload-pack=touch /tmp/x", "-oProxyCommand=x", ""}) {
        EXPECT_FALSE(SetRecordsRemote(root, bad, error)) << bad;
        EXPECT_NE(RecordsRemote(root), bad);
    }
    EXPECT_FALSE(SyncRecords(tmp.File("none")).ok);
}

// Sync runs the git program, so what the user set up for SSH applies: here the ssh
// command of the user's git settings, reached through a host alias that only that
// command knows (as a Host entry of ~/.ssh/config would be). The stand-in for ssh notes
// the host it was asked for and runs git's command in the "server's" folder.
TEST(RecordsSyncSsh, TheUsersSshSettingsReachAHostAlias) {
    if (!HaveGit()) GTEST_SKIP() << "the git program is not installed";
    testsupport::TempDir tmp("records-sync-ssh");
    const fs::path site = tmp / "site";
    fs::create_directories(site);
    ASSERT_EQ(RunToEnd({"git", "init", "--quiet", "--bare", (site / "loggers.git").string()}), 0);
    const fs::path ssh = tmp / "site-ssh";
    {
        std::ofstream out(ssh);
        out << "#!/bin/sh\n"
            << "echo \"$1\" >> '" << (tmp / "hosts").string() << "'\n"
            << "cd '" << site.string() << "' && exec sh -c \"$2\"\n";
    }
    fs::permissions(ssh, fs::perms::owner_all);
    const fs::path settings = tmp / "gitconfig";
    std::ofstream(settings) << "[core]\n\tsshCommand = " << ssh.string() << "\n[ssh]\n\tvariant = simple\n"
                            << "[user]\n\tname = Field Tech\n\temail = tech@example.org\n";
    ASSERT_EQ(::setenv("GIT_CONFIG_GLOBAL", settings.c_str(), 1), 0);

    const std::string a = tmp.File("a"), b = tmp.File("b");
    ConfigurationStore s = Logger();
    RecordRequest r;
    r.held = &s;
    ASSERT_EQ(WriteRecord(a, r).status, RecordResult::Status::Recorded);
    std::string error;
    for (const std::string& root : {a, b}) ASSERT_TRUE(SetRecordsRemote(root, "gauges:loggers.git", error)) << error;
    SyncResult pushed = SyncRecords(a);
    ASSERT_TRUE(pushed.ok) << pushed.error;
    SyncResult fetched = SyncRecords(b);
    ASSERT_TRUE(fetched.ok) << fetched.error;
    EXPECT_EQ(CommitCount(b), 1u);
    EXPECT_EQ(Slurp(fs::path(b) / "2405010042" / "configuration.json"),
              Slurp(fs::path(a) / "2405010042" / "configuration.json"));
    const std::string hosts = Slurp(tmp / "hosts");
    EXPECT_NE(hosts.find("gauges\n"), std::string::npos) << hosts;
    EXPECT_EQ(hosts.find_first_not_of("gauges\n"), std::string::npos) << hosts;
}
