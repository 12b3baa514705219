/*
 * Common ground of the records' operations on libgit2: opening or creating the repository, reading
 * HEAD, trees and blobs, telling which commits are records of a logger, and moving the branch.
 * OpenRecords runs EnsureLibrary first, so a caller that starts there has the library initialised
 * before its other git calls. Reading goes from HeadCommit to TreeOf and on to EntryId or
 * ReadBlobAt, with the libgit2 objects held in owning handles. Absence is passed along that path
 * as null or a zero id, so a repository without commits reads like an empty tree. RecordsLock
 * stands beside this and keeps writers in different processes apart.
 */
#include "core/records/RecordsRepository.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <thread>

#include "core/backup/Backups.h"
#include "core/model/Snapshot.h"
#include "core/records/GitHandles.h"
#include "core/records/RecordsRepository.h"
#include "core/util/Files.h"
#include "core/util/Text.h"

namespace brennic::records {

// libgit2 must be initialised before its other functions are used. The once_flag lets any thread
// call this at any time; the environment is looked at only on the first call, so later changes to
// it have no effect here.
void EnsureLibrary() {
    static std::once_flag once;
    std::call_once(once, [] {
        git_libgit2_init();
        // As the git program does: GIT_CONFIG_GLOBAL names the one global settings file
        // (read by RecordAuthorFor), so neither ~/.gitconfig nor the XDG one is read;
        // GIT_CONFIG_NOSYSTEM leaves the system's out.
        const std::string none = "/nonexistent/brennicsetup";
        if (std::getenv("GIT_CONFIG_GLOBAL")) {
            git_libgit2_opts(GIT_OPT_SET_SEARCH_PATH, GIT_CONFIG_LEVEL_GLOBAL, none.c_str());
            git_libgit2_opts(GIT_OPT_SET_SEARCH_PATH, GIT_CONFIG_LEVEL_XDG, none.c_str());
        }
        if (const char* nosystem = std::getenv("GIT_CONFIG_NOSYSTEM"); nosystem && *nosystem) {
            git_libgit2_opts(GIT_OPT_SET_SEARCH_PATH, GIT_CONFIG_LEVEL_SYSTEM, none.c_str());
            git_libgit2_opts(GIT_OPT_SET_SEARCH_PATH, GIT_CONFIG_LEVEL_PROGRAMDATA, none.c_str());
        }
    });
}

// libgit2 keeps the last error per thread and a later call may replace it, so read it straight
// after the call that failed.
std::string LastGitError() {
    const git_error* e = git_error_last();
    return e && e->message ? e->message : "unknown error";
}

// The lock is an flock on the records' folder itself, so no lock file is left behind. O_CLOEXEC
// matters: a started program that inherited the descriptor would keep the lock held after this
// process closes its own. On failure m_fd is -1 and m_error says why.
RecordsLock::RecordsLock(const std::string& root, int waitMilliseconds) {
    m_fd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_fd < 0) {
        m_error = "cannot open " + root + ": " + ErrnoText(errno);
        return;
    }
    // Another writer holds it for a commit, a few milliseconds; a sync's merge a little
    // longer. Ten seconds is far beyond either.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMilliseconds);
    for (;;) {
        // Asking without blocking is what makes the wait limited: flock has no time-out of its
        // own. The attempt comes before the clock is read, so even a wait of 0 ms tries once.
        if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0) return;
        const int error = errno;
        if ((error != EWOULDBLOCK && error != EINTR) || std::chrono::steady_clock::now() >= end) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    m_error = "the records at " + root + " are locked by another program";
    ::close(m_fd);
    // Marks the descriptor as gone, so the destructor does not close a number that may since
    // belong to another file.
    m_fd = -1;
}

RecordsLock::~RecordsLock() {
    // Closing the descriptor also releases the flock.
    if (m_fd >= 0) ::close(m_fd);
}

std::string Oid(const git_oid* id) {
    char buf[GIT_OID_HEXSZ + 1];
    git_oid_tostr(buf, sizeof buf, id);
    return buf;
}

std::string RecordPath(const std::string& folder) {
    return folder + "/" + kRecordFile;
}

// Creates every missing folder of `path` (0700: the records name the user's loggers).
std::string MakeFolder(const fs::path& path) {
    // Grows the path part by part: for "a/b/c" it makes "a", then "a/b", then "a/b/c". Folders
    // that exist already are accepted as they are and keep their mode.
    fs::path partial;
    for (const auto& part : path) {
        partial /= part;
        if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST)
            return "cannot create " + partial.string() + ": " + ErrnoText(errno);
    }
    // EEXIST is also what mkdir reports when a plain file has that name, so only this check proves
    // that the result is a folder. An empty path fails here too.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return path.string() + " is not a folder";
    return {};
}

// An error counts as "not empty", so OpenRecords does not create a repository in a folder it could
// not look into.
bool FolderIsEmpty(const fs::path& path) {
    std::error_code ec;
    return fs::is_empty(path, ec) && !ec;
}

// Opens the records at `root`; `create` makes them when the folder is missing or empty.
Repository OpenRecords(const std::string& root, bool create, std::string& error) {
    EnsureLibrary();
    git_repository* repo = nullptr;
    // NO_SEARCH keeps libgit2 from climbing to a parent folder, where it could open some other
    // repository that happens to contain `root`.
    if (git_repository_open_ext(&repo, root.c_str(), GIT_REPOSITORY_OPEN_NO_SEARCH, nullptr) == 0)
        return Repository(repo);
    std::error_code ec;
    const bool exists = fs::exists(root, ec);
    // Creation needs `create` and a folder that is missing or empty. A folder with other contents
    // is reported with libgit2's reason for not opening it and is left untouched.
    if (!create || (exists && !FolderIsEmpty(root))) {
        error =
            exists ? "cannot open the records at " + root + ": " + LastGitError() : "no records at " + root;
        return nullptr;
    }
    git_repository_init_options opts;
    git_repository_init_options_init(&opts, GIT_REPOSITORY_INIT_OPTIONS_VERSION);
    // NO_REINIT makes the call fail if a repository has appeared there since the check above,
    // instead of initialising it again. MKPATH creates missing parent folders.
    opts.flags = GIT_REPOSITORY_INIT_MKPATH | GIT_REPOSITORY_INIT_NO_REINIT;
    // Must name the same branch as kBranch, whatever default branch name the user's git settings
    // hold.
    opts.initial_head = "main";
    opts.description = "Logger records of brennicsetup";
    if (git_repository_init_ext(&repo, root.c_str(), &opts) != 0) {
        error = "cannot create the records at " + root + ": " + LastGitError();
        return nullptr;
    }
    return Repository(repo);
}

// The commit HEAD names; null for a repository without commits (not an error).
Commit HeadCommit(git_repository* repo, std::string& error) {
    git_reference* ref = nullptr;
    const int rc = git_repository_head(&ref, repo);
    // HEAD names a branch that has no commit yet. `error` stays untouched, which is how a caller
    // tells this null from a failure.
    if (rc == GIT_EUNBORNBRANCH || rc == GIT_ENOTFOUND) return nullptr;
    if (rc != 0) {
        error = "cannot read the records' HEAD: " + LastGitError();
        return nullptr;
    }
    Reference owned(ref);
    git_object* obj = nullptr;
    // Peeling follows HEAD to a commit or fails, so the cast below is valid. The commit is an
    // object of its own and outlives the reference, which is freed on return.
    if (git_reference_peel(&obj, ref, GIT_OBJECT_COMMIT) != 0) {
        error = "cannot read the records' HEAD: " + LastGitError();
        return nullptr;
    }
    return Commit(reinterpret_cast<git_commit*>(obj));
}

Tree TreeOf(const git_commit* commit) {
    git_tree* tree = nullptr;
    // A null commit is allowed, so the result of HeadCommit can be passed on unchecked. EntryId
    // and ReadBlobAt accept the null tree in turn.
    if (!commit || git_commit_tree(&tree, commit) != 0) return nullptr;
    return Tree(tree);
}

// The id of `folder`'s entry in `tree` (zero when absent).
git_oid EntryId(const git_tree* tree, const std::string& folder) {
    git_oid id{};
    if (!tree) return id;
    // Looks only at the tree's direct entries. The entry belongs to the tree and must not be
    // freed, hence the copy of its id.
    if (const git_tree_entry* e = git_tree_entry_byname(tree, folder.c_str()))
        git_oid_cpy(&id, git_tree_entry_id(e));
    return id;
}

bool ReadBlobAt(git_repository* repo, const git_tree* tree, const std::string& path, std::string& text) {
    if (!tree) return false;
    git_tree_entry* entry = nullptr;
    if (git_tree_entry_bypath(&entry, tree, path.c_str()) != 0) {
        // A missing path is an ordinary answer, so its message is cleared and cannot turn up in a
        // later LastGitError.
        git_error_clear();
        return false;
    }
    TreeEntry owned(entry);
    git_blob* blob = nullptr;
    if (git_blob_lookup(&blob, repo, git_tree_entry_id(entry)) != 0) return false;
    Blob b(blob);
    const auto size = static_cast<size_t>(git_blob_rawsize(blob));
    // Checked before copying, so an oversized blob costs no second buffer. Whenever the result is
    // false, `text` keeps its old value.
    if (size > kMaxSnapshotBytes) return false;
    text.assign(static_cast<const char*>(git_blob_rawcontent(blob)), size);
    return true;
}

// The offset depends on the moment, not just the zone: where summer time applies, a winter time
// may give 3600 / 60 = 60 and a summer one 7200 / 60 = 120.
int LocalOffsetMinutes(std::time_t t) {
    std::tm local{};
    localtime_r(&t, &local);
    return static_cast<int>(local.tm_gmtoff / 60);
}

Signature MakeSignature(const RecordAuthor& author, std::time_t when, std::string& error) {
    git_signature* sig = nullptr;
    if (git_signature_new(&sig, author.name.c_str(), author.email.c_str(), when, LocalOffsetMinutes(when)) !=
        0) {
        error = "cannot name the record's author: " + LastGitError();
        return nullptr;
    }
    return Signature(sig);
}

std::string LoginName() {
    // The account database wins over USER, which anyone can set. getpwuid returns static storage
    // that a later call may overwrite, so the name is copied at once. The result is never empty.
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_name && *pw->pw_name) return pw->pw_name;
    if (const char* user = std::getenv("USER"); user && *user) return user;
    return "unknown";
}

// A missing key, a null `config` and a read error all give an empty string, and the error is
// cleared because callers cannot tell them apart anyway.
std::string ConfigText(git_config* config, const char* name) {
    git_buf buf = GIT_BUF_INIT;
    std::string out;
    if (config && git_config_get_string_buf(&buf, config, name) == 0) out.assign(buf.ptr, buf.size);
    git_buf_dispose(&buf);
    git_error_clear();
    return out;
}

// A record's commit for `folder`: a commit whose message is a record of that logger's
// serial number, or one that changed its folder against every parent (a merge that only
// took one side's record changed it against one parent alone).
bool IsRecordOf(git_commit* commit, const std::string& folder, git_oid* entryOut) {
    Tree tree = TreeOf(commit);
    const git_oid mine = EntryId(tree.get(), folder);
    // Filled before the verdict, so the caller gets the folder's entry id even when the answer is
    // false; it is zero if the commit lacks the folder.
    if (entryOut) *entryOut = mine;
    const unsigned parents = git_commit_parentcount(commit);
    bool differsFromAll = true;
    for (unsigned i = 0; i < parents; ++i) {
        git_commit* parent = nullptr;
        if (git_commit_parent(&parent, commit, i) != 0) continue;
        Commit p(parent);
        Tree parentTree = TreeOf(parent);
        const git_oid theirs = EntryId(parentTree.get(), folder);
        if (git_oid_equal(&mine, &theirs)) differsFromAll = false;
    }
    // A commit without the folder is no record of it, even if it is the one that removed it.
    if (git_oid_is_zero(&mine)) return false;
    if (parents == 0) return true;
    // A merge that joins two versions of the folder into a third differs from both parents and
    // counts. One that keeps either side's version equals that parent and does not.
    if (differsFromAll) return true;
    if (parents > 1) return false;
    // What remains is a commit with one parent and an unchanged folder, such as a record that
    // found the logger's settings as before. Only its headline can tell: the serial number, turned
    // into a folder name, must be this folder.
    RecordHeadline head;
    const char* summary = git_commit_summary(commit);
    return summary && ParseRecordHeadline(summary, head) &&
           BackupFolderName(Utf8ToWide(head.serial)) == folder;
}

RecordEntry EntryOf(git_commit* commit) {
    RecordEntry e;
    e.commit = Oid(git_commit_id(commit));
    const git_signature* author = git_commit_author(commit);
    e.time = static_cast<std::time_t>(author->when.time);
    e.author = author->name ? author->name : "";
    e.email = author->email ? author->email : "";
    const char* message = git_commit_message(commit);
    const std::string text = message ? message : "";
    e.summary = text.substr(0, text.find('\n'));
    RecordHeadline head;
    // A commit whose first line is no record headline still yields an entry with its author, time
    // and summary; action, host and port then keep their defaults.
    if (ParseRecordHeadline(e.summary, head)) {
        e.action = head.action;
        e.host = head.host;
        e.port = head.port;
    }
    e.changes = RecordChangeLines(text);
    return e;
}

bool ParseDate(const std::string& text, std::time_t& out) {
    // The defaults make a date alone mean the end of that day: "2024-05-07" becomes 23:59:59 local
    // time. With a time given, missing seconds count as 0, so "2024-05-07 14:30" becomes 14:30:00.
    int y = 0, mo = 0, d = 0, h = 23, mi = 59, s = 59;
    char sep = 0;
    int used = 0;
    // %n stores how many characters were read and does not add to the count sscanf returns.
    // Requiring 10 enforces the full width, so "2024-5-7" (8 characters) is refused.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2d%n", &y, &mo, &d, &used) != 3 || used != 10) return false;
    if (text.size() > 10) {
        int more = 0;
        s = 0;
        if (std::sscanf(text.c_str() + 10, "%c%2d:%2d%n", &sep, &h, &mi, &more) != 3 ||
            (sep != ' ' && sep != 'T'))
            return false;
        size_t at = 10 + static_cast<size_t>(more);
        if (at < text.size()) {
            int tail = 0;
            if (std::sscanf(text.c_str() + at, ":%2d%n", &s, &tail) != 1) return false;
            at += static_cast<size_t>(tail);
        }
        // Text left over after the time, such as a zone suffix "Z", makes the whole value invalid.
        if (at != text.size()) return false;
    }
    if (mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 60 || h < 0 || mi < 0 || s < 0)
        return false;
    std::tm tm{};
    tm.tm_year = y - 1900;
    tm.tm_mon = mo - 1;
    tm.tm_mday = d;
    tm.tm_hour = h;
    tm.tm_min = mi;
    tm.tm_sec = s;
    // Lets mktime work out whether summer time applies on that date.
    tm.tm_isdst = -1;
    out = std::mktime(&tm);
    return out != static_cast<std::time_t>(-1);
}

// The commit of the newest record of `folder` reachable from `start` whose file is
// `blob`: when that logger was observed holding it.
std::time_t ObservedAt(git_repository* repo, const git_oid* start, const std::string& folder,
                       const git_oid* entry) {
    // Stays 0 when no record matches.
    std::time_t newest = 0;
    std::string ignored;
    WalkFrom(
        repo, start,
        [&](git_commit* c) {
            // A merge joins records made elsewhere and is no observation of the logger, so its
            // time must not count. Returning true continues the walk.
            if (git_commit_parentcount(c) > 1) return true;
            git_oid mine{};
            if (IsRecordOf(c, folder, &mine) && git_oid_equal(&mine, entry))
                newest = std::max<std::time_t>(newest, git_commit_author(c)->when.time);
            return true;
        },
        ignored);
    return newest;
}

bool CheckoutHead(git_repository* repo, std::string& error) {
    git_checkout_options opts;
    git_checkout_options_init(&opts, GIT_CHECKOUT_OPTIONS_VERSION);
    // Files that differ from the commit are overwritten: the history is what counts, and the files
    // are only a copy of it.
    opts.checkout_strategy = GIT_CHECKOUT_FORCE;
    if (git_checkout_head(repo, &opts) != 0) {
        error = "cannot write the records' files: " + LastGitError();
        return false;
    }
    return true;
}

bool SetBranch(git_repository* repo, const git_oid* target, const char* why, std::string& error) {
    git_reference* ref = nullptr;
    // The 1 allows an existing branch to be moved; without it the call would fail from the second
    // commit on. `why` goes to the reflog.
    if (git_reference_create(&ref, repo, kBranch, target, 1, why) != 0) {
        error = "cannot move the records' branch: " + LastGitError();
        return false;
    }
    Reference owned(ref);
    // HEAD must name the branch before the checkout, because CheckoutHead writes the files of
    // whatever HEAD points to.
    if (git_repository_set_head(repo, kBranch) != 0) {
        error = "cannot move the records' branch: " + LastGitError();
        return false;
    }
    return CheckoutHead(repo, error);
}

}  // namespace brennic::records
