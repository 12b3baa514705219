// Who may read what a save writes, and which links a save follows: the PIN and passwords
// stay the user's on a computer shared with others.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "../support/TempDir.h"
#include "core/document/ArdvelSetupDoc.h"
#include "core/model/Fields.h"
#include "core/util/Files.h"

using namespace brennic;
namespace fs = std::filesystem;

namespace {

// Another user of the same computer.
constexpr uid_t kOtherUser = 4321;

class PageLessHost : public DocumentHost {
public:
    void CreatePageViews() override {}
    void SaveActivePage() override {}
};

class SaveFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_umask = ::umask(022);
        doc.SetProbePortsOnNew(false);
        doc.SetSensorLibraryPaths({(dir / "no-sensor.ini").string()});
        doc.OnNewDocument();
    }
    void TearDown() override { ::umask(m_umask); }

    static mode_t Mode(const fs::path& p) {
        struct stat st{};
        return ::lstat(p.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
    }
    static void Write(const fs::path& p, const std::string& content, mode_t mode) {
        std::ofstream(p, std::ios::binary) << content;
        ::chmod(p.c_str(), mode);
    }
    static std::string Read(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static size_t Entries(const fs::path& folder) {
        return static_cast<size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
    }

    testsupport::TempDir tmp{"files"};
    fs::path dir = tmp.Path();
    ConfigurationStore store;
    PageLessHost host;
    CArdvelSetupDoc doc{store, host};

private:
    mode_t m_umask = 022;
};

}  // namespace

TEST(HoldsSecret, EverySecretOfTheFieldTableCounts) {
    ConfigurationStore store;
    ResetToDefaults(store);
    EXPECT_FALSE(fields::HoldsSecret(store));
    int secrets = 0;
    auto each = [&](auto& record) {
        using R = std::remove_reference_t<decltype(record)>;
        for (const auto& f : fields::FieldsOf<R>()) {
            if (!f.info.secret) continue;
            ++secrets;
            auto* text = std::get_if<std::wstring R::*>(&f.member);
            ASSERT_NE(text, nullptr) << f.info.name << " is a secret that is no text";
            record.**text = L"4711";
            EXPECT_TRUE(fields::HoldsSecret(store)) << f.info.name;
            (record.**text).clear();
            EXPECT_FALSE(fields::HoldsSecret(store)) << f.info.name;
        }
    };
    each(store.Modem);
    each(store.Extra);
    EXPECT_EQ(secrets, 5);  // the PIN and the four passwords
    // Texts that are no secrets never make a file private.
    store.Modem.UserName = L"admin";
    store.Modem.APN = L"web";
    EXPECT_FALSE(fields::HoldsSecret(store));
}

TEST_F(SaveFileTest, NewSetupFilesAndSnapshotsAreTheUsersAlone) {
    struct Case {
        const char* name;
        const wchar_t* pin;
    };
    const Case cases[] = {
        {"with-pin.txt", L"4711"},
        {"without-pin.txt", L""},
        {"with-pin.json", L"4711"},
        {"without-pin.json", L""},
    };
    for (const Case& c : cases) {
        store.Modem.ModemPIN = c.pin;
        const fs::path path = dir / c.name;
        // The window's Save and Save As, and the CLI's -o, all end here.
        ASSERT_TRUE(doc.SaveFile(path.string()).Ok()) << c.name;
        EXPECT_EQ(Mode(path), 0600u) << c.name;
    }
    // Backups and retrieve -o DIR write snapshots the same way.
    store.Modem.ModemPIN = L"4711";
    ASSERT_TRUE(doc.SaveSnapshot((dir / "logger.json").string()).Ok());
    EXPECT_EQ(Mode(dir / "logger.json"), 0600u);
}

TEST_F(SaveFileTest, AReplacedFileKeepsItsModeUnlessTheStoreHoldsASecret) {
    struct Case {
        const char* name;
        mode_t before;
        std::wstring ModemSettings::*secret;  // nullptr: none
        mode_t after;
    };
    const Case cases[] = {
        {"a.txt", 0644, nullptr, 0644},
        {"b.txt", 0640, nullptr, 0640},
        {"c.txt", 0600, nullptr, 0600},
        {"d.txt", 0644, &ModemSettings::ModemPIN, 0600},
        {"e.json", 0644, &ModemSettings::PasswordApn, 0600},
        {"f.json", 0666, &ModemSettings::Password, 0600},
        {"g.json", 0604, nullptr, 0604},
        {"h.txt", 04755, nullptr, 0755},  // a set-id bit is never carried over
    };
    for (const Case& c : cases) {
        ResetToDefaults(store);
        if (c.secret) store.Modem.*c.secret = L"hunter2";
        const fs::path path = dir / c.name;
        Write(path, "old", c.before);
        ASSERT_TRUE(doc.SaveFile(path.string()).Ok()) << c.name;
        EXPECT_EQ(Mode(path), c.after) << c.name;
        EXPECT_NE(Read(path), "old") << c.name;
    }
    // A password of the extra settings only travels in snapshots; it makes them private too.
    ResetToDefaults(store);
    store.Extra.Password2 = L"hunter2";
    Write(dir / "extra.json", "old", 0644);
    ASSERT_TRUE(doc.SaveSnapshot((dir / "extra.json").string()).Ok());
    EXPECT_EQ(Mode(dir / "extra.json"), 0600u);
}

TEST_F(SaveFileTest, FilesWithoutSecretsFollowTheUmask) {
    for (mode_t mask : {022, 027, 077, 002}) {
        ::umask(mask);
        const fs::path path = dir / ("rows-" + std::to_string(mask) + ".csv");
        ASSERT_EQ(WriteFileAtomically(path.string(), "Date,Time\r\n"), "");
        EXPECT_EQ(Mode(path), 0666 & ~mask) << std::oct << mask;
        // A file it replaces keeps its mode, whatever the umask says now.
        ::chmod(path.c_str(), 0644);
        ASSERT_EQ(WriteFileAtomically(path.string(), "Date,Time\r\n1,2\r\n"), "");
        EXPECT_EQ(Mode(path), 0644u) << std::oct << mask;
    }
    // A strict umask does not make a secret's file unreadable for the user.
    ::umask(0277);
    ASSERT_EQ(WriteFileAtomically((dir / "s.txt").string(), "x", FileSecrets::Possible), "");
    EXPECT_EQ(Mode(dir / "s.txt"), 0600u);
}

TEST_F(SaveFileTest, ATargetThatIsNoRegularFileIsLeftAlone) {
    fs::create_directory(dir / "folder.txt");
    ASSERT_EQ(::mkfifo((dir / "pipe.json").c_str(), 0600), 0);
    for (const char* name : {"folder.txt", "pipe.json"}) {
        const std::string path = (dir / name).string();
        FileResult r = doc.SaveFile(path);
        EXPECT_EQ(r.status, FileResult::Status::Failed) << name;
        EXPECT_EQ(r.message, "cannot replace " + path + ": not a regular file");
    }
    EXPECT_TRUE(fs::is_directory(dir / "folder.txt"));
    EXPECT_TRUE(fs::is_fifo(dir / "pipe.json"));
    EXPECT_EQ(Entries(dir), 2u);  // no temporary file left behind
}

TEST_F(SaveFileTest, ASaveFollowsTheUsersOwnLinks) {
    // A chain of the user's own links, one of them relative, ends at the file written.
    fs::create_directory(dir / "real");
    Write(dir / "real" / "config.txt", "old", 0640);
    fs::create_symlink("real/config.txt", dir / "near.txt");
    fs::create_symlink(dir / "near.txt", dir / "far.txt");
    ASSERT_TRUE(doc.SaveFile((dir / "far.txt").string()).Ok());
    EXPECT_TRUE(fs::is_symlink(dir / "far.txt"));
    EXPECT_TRUE(fs::is_symlink(dir / "near.txt"));
    EXPECT_EQ(Read(dir / "real" / "config.txt").substr(0, 7), "EWS 0\r\n");
    EXPECT_EQ(Mode(dir / "real" / "config.txt"), 0640u);
    // A link to a file not there yet makes the file.
    fs::create_symlink(dir / "real" / "new.json", dir / "new.json");
    ASSERT_TRUE(doc.SaveFile((dir / "new.json").string()).Ok());
    EXPECT_TRUE(fs::is_regular_file(dir / "real" / "new.json"));
    EXPECT_EQ(Mode(dir / "real" / "new.json"), 0600u);
    // Links in a circle end with a message, not a hang.
    fs::create_symlink(dir / "loop-b.txt", dir / "loop-a.txt");
    fs::create_symlink(dir / "loop-a.txt", dir / "loop-b.txt");
    FileResult loop = doc.SaveFile((dir / "loop-a.txt").string());
    EXPECT_EQ(loop.status, FileResult::Status::Failed);
    EXPECT_NE(loop.message.find((dir / "loop-a.txt").string()), std::string::npos) << loop.message;
}

TEST_F(SaveFileTest, ASaveNeverFollowsAnotherUsersLink) {
    if (::geteuid() != 0) GTEST_SKIP() << "making another user's link needs root (chown)";
    // A shared folder like /tmp: anyone may add a file, only its owner may remove it.
    const fs::path shared = dir / "shared";
    fs::create_directory(shared);
    ::chmod(shared.c_str(), 01777);
    const fs::path profile = dir / "profile";
    Write(profile, "export PATH\n", 0644);
    const fs::path planted = shared / "config.txt";
    fs::create_symlink(profile, planted);
    ASSERT_EQ(::lchown(planted.c_str(), kOtherUser, kOtherUser), 0);
    // The user's own link that leads on to the other user's link is refused too, naming it.
    const fs::path mine = dir / "mine.txt";
    fs::create_symlink(planted, mine);

    store.Modem.ModemPIN = L"4711";
    struct Case {
        fs::path saved;
        fs::path named;
    };
    for (const Case& c : {Case{planted, planted}, Case{mine, planted},
                          Case{fs::path(planted).replace_extension(".json"), {}}}) {
        if (c.named.empty()) {
            // A snapshot through the same kind of link.
            fs::create_symlink(profile, c.saved);
            ASSERT_EQ(::lchown(c.saved.c_str(), kOtherUser, kOtherUser), 0);
        }
        const fs::path named = c.named.empty() ? c.saved : c.named;
        FileResult r = doc.SaveFile(c.saved.string());
        EXPECT_EQ(r.status, FileResult::Status::Failed) << c.saved;
        EXPECT_EQ(r.message,
                  "cannot save through " + named.string() + ": it is a link owned by another user");
        EXPECT_EQ(r.message, ForeignLinkText(named.string()));
    }
    EXPECT_EQ(Read(profile), "export PATH\n");
    EXPECT_EQ(Mode(profile), 0644u);
    EXPECT_TRUE(fs::is_symlink(planted));
    EXPECT_EQ(Entries(shared), 2u);  // the two links, and no temporary file
}
