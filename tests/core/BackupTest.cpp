/*
 * Writes backups of a logger's settings into a temporary folder and checks the files, their
 * permissions and the lists read back from them. WriteBackup puts each snapshot in a folder named
 * after the serial number, under a file name made from the UTC time, and ListBackups and
 * ListBackupLoggers find them again by those names. The tests pass in a fixed time, so file names
 * and order can be predicted. The last test changes environment variables of the whole process and
 * puts them back.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "../support/TempDir.h"
#include "core/backup/Backups.h"
#include "core/model/Snapshot.h"
#include "TestSupport.h"

using namespace brennic;
namespace fs = std::filesystem;

namespace {

// Gives each test a store with known values and a root inside its own temporary folder. SetUp only
// works out the root and doesn't create it, so a test can begin with no folder, an open one or a
// file in the way.
class BackupTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = (dir / "data" / "brennicsetup" / "backups").string();
        store = DefaultStore();
        store.System.SerialNumber = L"AB12030042";
        store.System.Name = L"RIVER7";
        store.System.Version = L"V3.14";
        store.Modem.ModemPIN = L"4711";
    }
    void TearDown() override { fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add); }
    static mode_t Mode(const fs::path& p) {
        // Starts zeroed, so after a failed stat the result is 0, which matches none of the
        // expected modes.
        struct stat st{};
        EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
        // Drops the file type and keeps the permission bits with set-id and sticky, so a
        // comparison with 0600 also rules those out.
        return st.st_mode & 07777;
    }

    testsupport::TempDir tmp{"backup"};
    fs::path dir = tmp.Path();
    std::string root;
    ConfigurationStore store;
};

// 2026-12-15 07:30:05 UTC
constexpr std::time_t kNow = 1797319805;

}  // namespace

TEST_F(BackupTest, WritesAPrivateSnapshotNamedByUtcTime) {
    BackupResult r = WriteBackup(root, store, kNow);
    ASSERT_TRUE(r.Ok()) << r.error;
    // kNow is 07:30:05 UTC on 15 December 2026, which gives 20261215-073005 whatever the machine's
    // time zone.
    EXPECT_EQ(r.path, root + "/AB12030042/20261215-073005.json");
    EXPECT_EQ(Mode(r.path), 0600u);
    // Every folder we created holds secrets underneath: none is open to others.
    for (fs::path p : {dir / "data", dir / "data" / "brennicsetup", fs::path(root), fs::path(root) / "AB12030042"})
        EXPECT_EQ(Mode(p), 0700u) << p;

    std::ifstream in(r.path);
    std::string json((std::istreambuf_iterator<char>(in)), {});
    ConfigurationStore back;
    // SnapshotFromJson returns the error as text, so an empty string means success.
    ASSERT_EQ(SnapshotFromJson(json, back), "");
    // The PIN is stored readable in the snapshot, which is why the modes above matter.
    EXPECT_EQ(back.Modem.ModemPIN, L"4711");
    EXPECT_EQ(back.System.Name, L"RIVER7");

    // A second backup within the same second keeps the first.
    BackupResult again = WriteBackup(root, store, kNow);
    ASSERT_TRUE(again.Ok());
    // The name has a resolution of one second, so a clash must lead to another name and not to
    // overwriting.
    EXPECT_NE(again.path, r.path);
    EXPECT_TRUE(fs::exists(r.path));
}

TEST_F(BackupTest, TightensAnExistingBackupFolderButNotTheDataHome) {
    fs::create_directories(fs::path(root) / "AB12030042");
    // Set explicitly, because the modes of newly created folders depend on the umask.
    fs::permissions(root, fs::perms::all);
    fs::permissions(fs::path(root) / "AB12030042", fs::perms::all);
    fs::permissions(dir / "data", fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read |
                                      fs::perms::group_exec | fs::perms::others_exec);
    ASSERT_TRUE(WriteBackup(root, store, kNow).Ok());
    EXPECT_EQ(Mode(root), 0700u);
    EXPECT_EQ(Mode(fs::path(root) / "AB12030042"), 0700u);
    // The data home is shared with other programs, so its 0755 must survive while the two backup
    // folders go to 0700.
    EXPECT_EQ(Mode(dir / "data"), 0755u);
}

TEST_F(BackupTest, SerialNumbersBecomePlainFolderNames) {
    // Letters, digits, dots, hyphens and underscores stay, except a dot at the start. Other
    // characters become one underscore each: in "../../etc" the first dot and both slashes change,
    // giving "_._.._etc". An empty serial number becomes "unknown", and 200 letters are cut to 64.
    const struct {
        std::wstring serial;
        std::string folder;
    } cases[] = {
        {L"AB12030042", "AB12030042"},
        {L"", "unknown"},
        {L"..", "_."},
        {L".hidden", "_hidden"},
        {L"../../etc", "_._.._etc"},
        {L"a/b", "a_b"},
        {L"/abs", "_abs"},
        {L"x\ny\x1b[31m", "x_y__31m"},
        {L"SN 1.2-3_x", "SN_1.2-3_x"},
        {L"\u00e9t\u00e9", "_t_"},
        {std::wstring(200, L'A'), std::string(64, 'A')},
    };
    for (const auto& c : cases) {
        // Checks the name by itself first and then through WriteBackup, so both must agree on it.
        EXPECT_EQ(BackupFolderName(c.serial), c.folder);
        store.System.SerialNumber = c.serial;
        BackupResult r = WriteBackup(root, store, kNow);
        ASSERT_TRUE(r.Ok()) << r.error;
        // The file lands in exactly one folder right under the root.
        EXPECT_EQ(fs::path(r.path).parent_path().parent_path(), fs::path(root));
        EXPECT_EQ(fs::path(r.path).parent_path().filename().string(), c.folder);
    }
    EXPECT_FALSE(fs::exists(dir / "etc"));
    EXPECT_FALSE(fs::exists(dir / "data" / "brennicsetup" / "etc"));
}

TEST_F(BackupTest, KeepsTheNewestHundredAndNothingElseIsTouched) {
    const fs::path folder = fs::path(root) / "AB12030042";
    fs::create_directories(folder);
    std::ofstream(folder / "notes.txt") << "mine";
    // Starts like a backup's name but ends differently, so clearing out by a loose match would
    // delete it.
    std::ofstream(folder / "19990101-000000.json.bak") << "mine";
    // Steps of a minute give every backup its own name. Of the numbers 0 to 104 the last hundred,
    // 5 to 104, should remain.
    for (int i = 0; i < 105; ++i) ASSERT_TRUE(WriteBackup(root, store, kNow + i * 60).Ok());

    std::vector<BackupEntry> list = ListBackups(root, "AB12030042");
    ASSERT_EQ(list.size(), kBackupsKept);
    EXPECT_EQ(list.front().time, kNow + 104 * 60);  // newest first
    EXPECT_EQ(list.back().time, kNow + 5 * 60);     // the five oldest are gone
    EXPECT_TRUE(fs::exists(folder / "notes.txt"));
    EXPECT_TRUE(fs::exists(folder / "19990101-000000.json.bak"));
}

TEST_F(BackupTest, ListsLoggersAndBackupsDespiteDamagedFiles) {
    ASSERT_TRUE(WriteBackup(root, store, kNow).Ok());
    ASSERT_TRUE(WriteBackup(root, store, kNow + 60).Ok());
    ConfigurationStore other = DefaultStore();
    other.System.Name = L"LAKE";
    // Without a serial number this one goes to the folder "unknown" and makes a second logger.
    ASSERT_TRUE(WriteBackup(root, other, kNow).Ok());  // no serial number
    // Damage of every kind beside the good ones, the newest among them.
    const fs::path folder = fs::path(root) / "AB12030042";
    std::ofstream(folder / "20261215-080000.json") << "{ not json";
    std::ofstream(folder / "20261215-080100.json") << "{\"SystemSettings\": {\"Name\": 5}}";
    // A folder with a backup's name is not a backup and must not be counted.
    fs::create_directory(folder / "20261215-080200.json");
    // The name has the right shape but is no possible date, so it is left out even though its
    // content is valid JSON.
    std::ofstream(folder / "99999999-999999.json") << "{}";
    // Lies directly under the root, where only folders count as loggers.
    std::ofstream(dir / "data" / "brennicsetup" / "backups" / "stray.json") << "{}";

    std::vector<BackupLogger> loggers = ListBackupLoggers(root);
    ASSERT_EQ(loggers.size(), 2u);
    EXPECT_EQ(loggers[0].folder, "AB12030042");
    EXPECT_EQ(loggers[0].count, 4u);  // two good, two damaged files
    // The two damaged files are newer by name, so the details must come from the newest one that
    // can be read.
    EXPECT_EQ(loggers[0].newest.name, L"RIVER7");
    EXPECT_EQ(loggers[0].newest.firmware, L"V3.14");
    EXPECT_EQ(loggers[1].folder, "unknown");
    EXPECT_EQ(loggers[1].newest.name, L"LAKE");

    std::vector<BackupEntry> list = ListBackups(root, "AB12030042");
    // Newest first by the time in the name: 08:01 and 08:00 are damaged, then come the good ones
    // of 07:31:05 and 07:30:05. A damaged file stays in the list, marked as not readable.
    ASSERT_EQ(list.size(), 4u);
    EXPECT_FALSE(list[0].readable);
    EXPECT_FALSE(list[1].readable);
    EXPECT_TRUE(list[2].readable);
    EXPECT_EQ(list[2].time, kNow + 60);
    EXPECT_EQ(list[2].serialNumber, L"AB12030042");

    // A folder argument is a name, never a way out of the root.
    EXPECT_TRUE(ListBackups(root, "..").empty());
    // Begins with a folder that exists but leads back to the root, so checking only the start of
    // the name would not be enough.
    EXPECT_TRUE(ListBackups(root, "AB12030042/..").empty());
    EXPECT_TRUE(ListBackupLoggers((dir / "missing").string()).empty());
}

TEST_F(BackupTest, AFolderThatCannotBeMadeIsReportedNotThrown) {
    // A file where a folder should be stops even a user whom permissions do not stop.
    fs::create_directories(root);
    std::ofstream(fs::path(root) / "AB12030042") << "in the way";
    BackupResult r = WriteBackup(root, store, kNow);
    EXPECT_FALSE(r.Ok());
    EXPECT_EQ(r.path, "");
    // The message has to name the folder that is blocked, so the user can find it.
    EXPECT_NE(r.error.find("AB12030042"), std::string::npos) << r.error;

    std::ofstream(dir / "file") << "in the way";
    // Here the obstacle lies above the root, so not even the root can be created.
    r = WriteBackup((dir / "file" / "backups").string(), store, kNow);
    EXPECT_FALSE(r.Ok());
    EXPECT_NE(r.error, "");
    // An empty root is what DefaultBackupRoot returns when it finds no home, and it must be an
    // error and not a path relative to the current folder.
    EXPECT_FALSE(WriteBackup("", store, kNow).Ok());
}

TEST(BackupRootTest, FollowsXdgDataHome) {
    const char* oldData = std::getenv("XDG_DATA_HOME");
    const char* oldHome = std::getenv("HOME");
    // Both are copied before the first setenv, which may invalidate the pointers.
    std::string savedData = oldData ? oldData : "", savedHome = oldHome ? oldHome : "";
    ::setenv("HOME", "/home/tech", 1);
    ::setenv("XDG_DATA_HOME", "/data/x", 1);
    EXPECT_EQ(DefaultBackupRoot(), "/data/x/brennicsetup/backups");
    ::setenv("XDG_DATA_HOME", "relative", 1);
    // A relative path is ignored as if the variable were not set, and the default under HOME
    // applies.
    EXPECT_EQ(DefaultBackupRoot(), "/home/tech/.local/share/brennicsetup/backups");
    ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(DefaultBackupRoot(), "/home/tech/.local/share/brennicsetup/backups");
    ::unsetenv("HOME");
    EXPECT_EQ(DefaultBackupRoot(), "");
    // Needs no else: the variable was already unset above, which is the right state if it was
    // missing at the start.
    if (oldData) ::setenv("XDG_DATA_HOME", savedData.c_str(), 1);
    if (oldHome) ::setenv("HOME", savedHome.c_str(), 1);
    else ::unsetenv("HOME");
}
