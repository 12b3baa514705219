// The simulators announced for the search: only pseudo-terminals of this user, in a
// folder nobody else writes to, are ever probed. Another user of the computer could
// otherwise hear the PIN a send writes, or have the search probe the user's terminal.

#include <gtest/gtest.h>
#include <pty.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "../support/TempDir.h"
#include "core/link/Finder.h"

using namespace brennic;
namespace fs = std::filesystem;

namespace {

// The fixture builds a private parent and folder in a temporary directory and holds one
// pseudo-terminal open. With the device and sys roots pointed at paths that are never created, a
// candidate can come only from a link in that folder. The first test fills the folder with one
// good link and several bad entries, then compares the candidates and the notes exactly. The
// second spoils the folder or its parent one way at a time and mends it before the next case, so
// each refusal has a single cause. Cases that change an owner run only as root.
constexpr uid_t kOtherUser = 4321;

// A pseudo-terminal whose master this test holds, so its device stays.
class Pty {
public:
    // If openpty fails, the path stays empty, which SetUp checks for the fixture's own terminal.
    Pty() {
        char name[256] = {};
        if (::openpty(&m_master, &m_slave, name, nullptr, nullptr) == 0) m_path = name;
    }
    ~Pty() {
        if (m_slave >= 0) ::close(m_slave);
        if (m_master >= 0) ::close(m_master);
    }
    // A copy would close the same two descriptors a second time.
    Pty(const Pty&) = delete;
    Pty& operator=(const Pty&) = delete;
    const std::string& Path() const { return m_path; }

private:
    int m_master = -1, m_slave = -1;
    std::string m_path;
};

class AnnouncedPortsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // create_directory makes one level only, so the parent comes first. The modes are then set
        // explicitly, because the umask decides what a new directory gets.
        fs::create_directory(parent);
        fs::create_directory(folder);
        ::chmod(parent.c_str(), 0700);
        ::chmod(folder.c_str(), 0700);
        env.devRoot = (tmp.Path() / "no-dev").string();  // none of this machine's adapters
        env.sysRoot = (tmp.Path() / "no-sys").string();
        ASSERT_FALSE(pty.Path().empty());
    }
    std::vector<std::string> Candidates(std::vector<std::string>* notes = nullptr) const {
        return FindCandidates({}, false, env, folder.string(), notes);
    }

    // Declaration order matters: parent is initialised from tmp, and folder from parent.
    testsupport::TempDir tmp{"announce"};
    fs::path parent = tmp.Path() / "brennicsetup";
    fs::path folder = parent / "simulators";
    PortEnvironment env;
    Pty pty;
};

}  // namespace

TEST_F(AnnouncedPortsTest, OnlyTheUsersOwnPseudoTerminalsCount) {
    Pty other;
    const bool root = ::geteuid() == 0;
    if (root) {
        // As root the effective user is 0, so a device owned by 4321 counts as another user's.
        ASSERT_EQ(::chown(other.Path().c_str(), kOtherUser, kOtherUser), 0);
    }
    std::ofstream(tmp.Path() / "plain") << "x";

    struct Case {
        const char* entry;
        std::string target;  // empty: a plain file, not a link
        std::string why;     // empty: a candidate
    };
    // The notes are compared in order, so the entries stand in ascending name order. Keep that
    // when adding one.
    std::vector<Case> cases = {
        {"sim-a", pty.Path(), ""},
        // Text that starts with /dev/pts/ and leads elsewhere: the user's terminal.
        {"sim-b", "/dev/pts/../tty", "/dev/tty is not a pseudo-terminal"},
        {"sim-c", "/dev/pts/ptmx", "/dev/pts/ptmx is not a pseudo-terminal"},
        {"sim-d", "/dev/pts/999999", "its target /dev/pts/999999 does not exist"},  // a simulator long gone
        {"sim-e", (tmp.Path() / "plain").string(),
         fs::canonical(tmp.Path() / "plain").string() + " is not a pseudo-terminal"},
        {"sim-f", "", "it is not a link"},
    };
    // Making a pseudo-terminal another user's needs root.
    if (root) cases.push_back({"sim-g", other.Path(), other.Path() + " belongs to another user"});
    for (const Case& c : cases) {
        // The plain file holds text that looks like a device path; it must be refused for not
        // being a link, whatever it contains.
        if (c.target.empty())
            std::ofstream(folder / c.entry) << "/dev/pts/0";
        else
            fs::create_symlink(c.target, folder / c.entry);
    }
    std::vector<std::string> notes;
    EXPECT_EQ(Candidates(&notes), std::vector<std::string>{pty.Path()});
    std::vector<std::string> expected;
    // Every case with a reason yields one note: five for an ordinary user, six as root with sim-g.
    for (const Case& c : cases)
        if (!c.why.empty()) expected.push_back("skipped " + (folder / c.entry).string() + ": " + c.why);
    EXPECT_EQ(notes, expected);
}

TEST_F(AnnouncedPortsTest, AFolderOthersCanWriteToOrDoNotOwnIsIgnored) {
    fs::create_symlink(pty.Path(), folder / "sim-1");
    const fs::path elsewhere = tmp.Path() / "elsewhere";
    fs::create_directory(elsewhere);
    ::chmod(elsewhere.c_str(), 0700);
    // This link leads to the same good terminal, so if the search followed a linked folder, it
    // would show up as a candidate.
    fs::create_symlink(pty.Path(), elsewhere / "sim-2");

    struct Case {
        const char* what;
        // mend must undo spoil completely, since the cases share one folder tree.
        std::function<void()> spoil, mend;
        std::string why;
        bool needsRoot = false;
    };
    const std::vector<Case> cases = {
        {"folder writable by all", [&] { ::chmod(folder.c_str(), 0777); },
         [&] { ::chmod(folder.c_str(), 0700); }, folder.string() + " can be written by other users"},
        {"folder writable by the group", [&] { ::chmod(folder.c_str(), 0770); },
         [&] { ::chmod(folder.c_str(), 0700); }, folder.string() + " can be written by other users"},
        {"parent writable by all", [&] { ::chmod(parent.c_str(), 01777); },
         [&] { ::chmod(parent.c_str(), 0700); }, parent.string() + " can be written by other users"},
        {"folder of another user", [&] { ASSERT_EQ(::chown(folder.c_str(), kOtherUser, kOtherUser), 0); },
         [&] { ASSERT_EQ(::chown(folder.c_str(), 0, 0), 0); }, folder.string() + " belongs to another user",
         true},
        {"parent of another user", [&] { ASSERT_EQ(::chown(parent.c_str(), kOtherUser, kOtherUser), 0); },
         [&] { ASSERT_EQ(::chown(parent.c_str(), 0, 0), 0); }, parent.string() + " belongs to another user",
         true},
        {"folder is a link",
         [&] {
             // Renaming frees the name for the link and keeps sim-1 for the check after mending.
             fs::rename(folder, tmp.Path() / "kept");
             fs::create_symlink(elsewhere, folder);
         },
         [&] {
             // remove deletes the link itself, not the directory it leads to.
             fs::remove(folder);
             fs::rename(tmp.Path() / "kept", folder);
         },
         folder.string() + " is a link"},
    };
    for (const Case& c : cases) {
        if (c.needsRoot && ::geteuid() != 0) continue;
        c.spoil();
        std::vector<std::string> notes;
        EXPECT_TRUE(Candidates(&notes).empty()) << c.what;
        EXPECT_EQ(notes, std::vector<std::string>{"announced simulators ignored: " + c.why}) << c.what;
        EXPECT_EQ(AnnounceFolderProblem(folder.string()), c.why) << c.what;
        c.mend();
        // Finding the terminal again shows that the spoiling alone caused the refusal.
        EXPECT_EQ(Candidates(), std::vector<std::string>{pty.Path()}) << c.what;
        EXPECT_EQ(AnnounceFolderProblem(folder.string()), "") << c.what;
    }

    // No folder at all is the usual case: nothing announced, nothing to say.
    fs::remove_all(parent);
    std::vector<std::string> notes;
    EXPECT_TRUE(Candidates(&notes).empty());
    EXPECT_TRUE(notes.empty());
}
