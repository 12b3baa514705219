// Sharing the records: a bare repository as the remote, over file:// and over the git
// protocol served by git daemon on 127.0.0.1; two clones that recorded the same logger;
// remotes that cannot be reached or refuse a push. Git runs with HOME and its settings in
// the test's folder (the test's environment), never the user's.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "../support/TempDir.h"
#include "core/model/Snapshot.h"
#include "core/records/Records.h"
#include "core/records/RecordsSync.h"
#include "RecordsSupport.h"

extern char** environ;

using namespace brennic;
using namespace recordstest;
namespace fs = std::filesystem;

namespace {

pid_t Spawn(const std::vector<std::string>& args) {
    std::vector<std::string> copy = args;
    std::vector<char*> argv;
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    return pid;
}

int RunToEnd(const std::vector<std::string>& args) {
    const pid_t pid = Spawn(args);
    if (pid < 0) return -1;
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool HaveGit() { return RunToEnd({"git", "--version"}) == 0; }

int FreePort() {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(s);
    return ntohs(a.sin_port);
}

bool Accepts(int port) {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool ok = ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    ::close(s);
    return ok;
}

// git daemon serving `base` on 127.0.0.1, stopped and reaped however the test ends.
class GitDaemon {
public:
    GitDaemon(const fs::path& base, bool allowPush) : m_port(FreePort()) {
        std::vector<std::string> args = {"git",
                                         "daemon",
                                         "--reuseaddr",
                                         "--export-all",
                                         "--listen=127.0.0.1",
                                         "--port=" + std::to_string(m_port),
                                         "--base-path=" + base.string()};
        if (allowPush) args.push_back("--enable=receive-pack");
        args.push_back(base.string());
        m_pid = Spawn(args);
        for (int i = 0; i < 200 && m_pid > 0 && !Accepts(m_port); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    ~GitDaemon() {
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    GitDaemon(const GitDaemon&) = delete;
    GitDaemon& operator=(const GitDaemon&) = delete;
    bool Running() const { return m_pid > 0 && Accepts(m_port); }
    std::string Url(const std::string& repo) const {
        return "git://127.0.0.1:" + std::to_string(m_port) + "/" + repo;
    }

private:
    int m_port;
    pid_t m_pid = -1;
};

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
        {"git://127.0.0.1:" + std::to_string(FreePort()) + "/remote.git", "cannot fetch"},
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
