#include "records/Records.h"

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

#include "backup/Backups.h"
#include "model/Snapshot.h"
#include "records/GitHandles.h"
#include "util/Files.h"
#include "util/Text.h"

namespace brennic {

namespace records {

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

std::string LastGitError() {
    const git_error* e = git_error_last();
    return e && e->message ? e->message : "unknown error";
}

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
        if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0) return;
        const int error = errno;
        if ((error != EWOULDBLOCK && error != EINTR) || std::chrono::steady_clock::now() >= end) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    m_error = "the records at " + root + " are locked by another program";
    ::close(m_fd);
    m_fd = -1;
}

RecordsLock::~RecordsLock() {
    if (m_fd >= 0) ::close(m_fd);
}

}  // namespace records

using namespace records;

namespace {

namespace fs = std::filesystem;

constexpr const char* kBranch = "refs/heads/main";

std::string Oid(const git_oid* id) {
    char buf[GIT_OID_HEXSZ + 1];
    git_oid_tostr(buf, sizeof buf, id);
    return buf;
}

std::string RecordPath(const std::string& folder) { return folder + "/" + kRecordFile; }

// Creates every missing folder of `path` (0700: the records name the user's loggers).
std::string MakeFolder(const fs::path& path) {
    fs::path partial;
    for (const auto& part : path) {
        partial /= part;
        if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST)
            return "cannot create " + partial.string() + ": " + ErrnoText(errno);
    }
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return path.string() + " is not a folder";
    return {};
}

bool FolderIsEmpty(const fs::path& path) {
    std::error_code ec;
    return fs::is_empty(path, ec) && !ec;
}

// Opens the records at `root`; `create` makes them when the folder is missing or empty.
Repository OpenRecords(const std::string& root, bool create, std::string& error) {
    EnsureLibrary();
    git_repository* repo = nullptr;
    if (git_repository_open_ext(&repo, root.c_str(), GIT_REPOSITORY_OPEN_NO_SEARCH, nullptr) == 0)
        return Repository(repo);
    std::error_code ec;
    const bool exists = fs::exists(root, ec);
    if (!create || (exists && !FolderIsEmpty(root))) {
        error = exists ? "cannot open the records at " + root + ": " + LastGitError()
                       : "no records at " + root;
        return nullptr;
    }
    git_repository_init_options opts;
    git_repository_init_options_init(&opts, GIT_REPOSITORY_INIT_OPTIONS_VERSION);
    opts.flags = GIT_REPOSITORY_INIT_MKPATH | GIT_REPOSITORY_INIT_NO_REINIT;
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
    if (rc == GIT_EUNBORNBRANCH || rc == GIT_ENOTFOUND) return nullptr;
    if (rc != 0) {
        error = "cannot read the records' HEAD: " + LastGitError();
        return nullptr;
    }
    Reference owned(ref);
    git_object* obj = nullptr;
    if (git_reference_peel(&obj, ref, GIT_OBJECT_COMMIT) != 0) {
        error = "cannot read the records' HEAD: " + LastGitError();
        return nullptr;
    }
    return Commit(reinterpret_cast<git_commit*>(obj));
}

Tree TreeOf(const git_commit* commit) {
    git_tree* tree = nullptr;
    if (!commit || git_commit_tree(&tree, commit) != 0) return nullptr;
    return Tree(tree);
}

// The id of `folder`'s entry in `tree` (zero when absent).
git_oid EntryId(const git_tree* tree, const std::string& folder) {
    git_oid id{};
    if (!tree) return id;
    if (const git_tree_entry* e = git_tree_entry_byname(tree, folder.c_str())) git_oid_cpy(&id, git_tree_entry_id(e));
    return id;
}

bool ReadBlobAt(git_repository* repo, const git_tree* tree, const std::string& path, std::string& text) {
    if (!tree) return false;
    git_tree_entry* entry = nullptr;
    if (git_tree_entry_bypath(&entry, tree, path.c_str()) != 0) {
        git_error_clear();
        return false;
    }
    TreeEntry owned(entry);
    git_blob* blob = nullptr;
    if (git_blob_lookup(&blob, repo, git_tree_entry_id(entry)) != 0) return false;
    Blob b(blob);
    const auto size = static_cast<size_t>(git_blob_rawsize(blob));
    if (size > kMaxSnapshotBytes) return false;
    text.assign(static_cast<const char*>(git_blob_rawcontent(blob)), size);
    return true;
}

int LocalOffsetMinutes(std::time_t t) {
    std::tm local{};
    localtime_r(&t, &local);
    return static_cast<int>(local.tm_gmtoff / 60);
}

Signature MakeSignature(const RecordAuthor& author, std::time_t when, std::string& error) {
    git_signature* sig = nullptr;
    if (git_signature_new(&sig, author.name.c_str(), author.email.c_str(), when, LocalOffsetMinutes(when)) != 0) {
        error = "cannot name the record's author: " + LastGitError();
        return nullptr;
    }
    return Signature(sig);
}

std::string LoginName() {
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_name && *pw->pw_name) return pw->pw_name;
    if (const char* user = std::getenv("USER"); user && *user) return user;
    return "unknown";
}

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
bool IsRecordOf(git_commit* commit, const std::string& folder, git_oid* entryOut = nullptr) {
    Tree tree = TreeOf(commit);
    const git_oid mine = EntryId(tree.get(), folder);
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
    if (git_oid_is_zero(&mine)) return false;
    if (parents == 0) return true;
    if (differsFromAll) return true;
    if (parents > 1) return false;
    RecordHeadline head;
    const char* summary = git_commit_summary(commit);
    return summary && ParseRecordHeadline(summary, head) && BackupFolderName(Utf8ToWide(head.serial)) == folder;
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
    if (ParseRecordHeadline(e.summary, head)) {
        e.action = head.action;
        e.host = head.host;
        e.port = head.port;
    }
    e.changes = RecordChangeLines(text);
    return e;
}

// Walks every commit reachable from `start`, newest first.
template <class F> bool WalkFrom(git_repository* repo, const git_oid* start, F&& each, std::string& error) {
    git_revwalk* walk = nullptr;
    if (git_revwalk_new(&walk, repo) != 0) {
        error = "cannot read the records: " + LastGitError();
        return false;
    }
    Revwalk owned(walk);
    git_revwalk_sorting(walk, GIT_SORT_TIME);
    if (git_revwalk_push(walk, start) != 0) {
        error = "cannot read the records: " + LastGitError();
        return false;
    }
    git_oid id;
    while (git_revwalk_next(&id, walk) == 0) {
        git_commit* commit = nullptr;
        if (git_commit_lookup(&commit, repo, &id) != 0) {
            error = "damaged records: " + LastGitError();
            return false;
        }
        Commit c(commit);
        if (!each(commit)) break;
    }
    return true;
}

bool ParseDate(const std::string& text, std::time_t& out) {
    int y = 0, mo = 0, d = 0, h = 23, mi = 59, s = 59;
    char sep = 0;
    int used = 0;
    if (std::sscanf(text.c_str(), "%4d-%2d-%2d%n", &y, &mo, &d, &used) != 3 || used != 10) return false;
    if (text.size() > 10) {
        int more = 0;
        s = 0;
        if (std::sscanf(text.c_str() + 10, "%c%2d:%2d%n", &sep, &h, &mi, &more) != 3 || (sep != ' ' && sep != 'T'))
            return false;
        size_t at = 10 + static_cast<size_t>(more);
        if (at < text.size()) {
            int tail = 0;
            if (std::sscanf(text.c_str() + at, ":%2d%n", &s, &tail) != 1) return false;
            at += static_cast<size_t>(tail);
        }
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
    tm.tm_isdst = -1;
    out = std::mktime(&tm);
    return out != static_cast<std::time_t>(-1);
}

// The commit of the newest record of `folder` reachable from `start` whose file is
// `blob`: when that logger was observed holding it.
std::time_t ObservedAt(git_repository* repo, const git_oid* start, const std::string& folder, const git_oid* entry) {
    std::time_t newest = 0;
    std::string ignored;
    WalkFrom(
        repo, start,
        [&](git_commit* c) {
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
    opts.checkout_strategy = GIT_CHECKOUT_FORCE;
    if (git_checkout_head(repo, &opts) != 0) {
        error = "cannot write the records' files: " + LastGitError();
        return false;
    }
    return true;
}

bool SetBranch(git_repository* repo, const git_oid* target, const char* why, std::string& error) {
    git_reference* ref = nullptr;
    if (git_reference_create(&ref, repo, kBranch, target, 1, why) != 0) {
        error = "cannot move the records' branch: " + LastGitError();
        return false;
    }
    Reference owned(ref);
    if (git_repository_set_head(repo, kBranch) != 0) {
        error = "cannot move the records' branch: " + LastGitError();
        return false;
    }
    return CheckoutHead(repo, error);
}

// Joins `theirs` into HEAD (the lock is held). See IntegrateRecords.
bool Integrate(git_repository* repo, const std::string& root, const git_oid* theirs, std::string& what,
               std::string& error) {
    Commit head = HeadCommit(repo, error);
    if (!error.empty()) return false;
    if (!head) {
        what = "took the records";
        return SetBranch(repo, theirs, "records: first", error);
    }
    const git_oid* ours = git_commit_id(head.get());
    if (git_oid_equal(ours, theirs) || git_graph_descendant_of(repo, ours, theirs) == 1) {
        what = "up to date";
        return true;
    }
    if (git_graph_descendant_of(repo, theirs, ours) == 1) {
        what = "fast-forward";
        return SetBranch(repo, theirs, "records: fast-forward", error);
    }
    git_commit* other = nullptr;
    if (git_commit_lookup(&other, repo, theirs) != 0) {
        error = "cannot read the fetched records: " + LastGitError();
        return false;
    }
    Commit otherCommit(other);
    git_index* index = nullptr;
    git_merge_options opts;
    git_merge_options_init(&opts, GIT_MERGE_OPTIONS_VERSION);
    if (git_merge_commits(&index, repo, head.get(), other, &opts) != 0) {
        error = "cannot join the records: " + LastGitError();
        return false;
    }
    Index merged(index);
    // Both sides recorded the same logger: its file is the record observed last. Both
    // commits stay in the history either way.
    struct Choice {
        std::string path;
        git_index_entry entry;
    };
    std::vector<Choice> choices;
    git_index_conflict_iterator* it = nullptr;
    if (git_index_conflict_iterator_new(&it, index) == 0) {
        const git_index_entry *anc = nullptr, *our = nullptr, *their = nullptr;
        while (git_index_conflict_next(&anc, &our, &their, it) == 0) {
            const git_index_entry* pick = our ? our : their;
            if (our && their) {
                const std::string path = our->path;
                const std::string folder = path.substr(0, path.find('/'));
                Tree ourTree = TreeOf(head.get());
                Tree theirTree = TreeOf(other);
                const git_oid ourEntry = EntryId(ourTree.get(), folder);
                const git_oid theirEntry = EntryId(theirTree.get(), folder);
                const std::time_t ourTime = ObservedAt(repo, ours, folder, &ourEntry);
                const std::time_t theirTime = ObservedAt(repo, theirs, folder, &theirEntry);
                if (theirTime > ourTime) pick = their;
            }
            if (pick) {
                Choice c{pick->path, *pick};
                choices.push_back(std::move(c));
            }
        }
        git_index_conflict_iterator_free(it);
    }
    for (Choice& c : choices) {
        git_index_conflict_remove(index, c.path.c_str());
        c.entry.path = c.path.c_str();
        c.entry.flags &= static_cast<uint16_t>(~GIT_INDEX_ENTRY_STAGEMASK);
        if (git_index_add(index, &c.entry) != 0) {
            error = "cannot join the records: " + LastGitError();
            return false;
        }
    }
    if (git_index_has_conflicts(index)) {
        error = "cannot join the records: a conflict outside the loggers' files";
        return false;
    }
    git_oid treeId;
    if (git_index_write_tree_to(&treeId, index, repo) != 0) {
        error = "cannot join the records: " + LastGitError();
        return false;
    }
    git_tree* tree = nullptr;
    if (git_tree_lookup(&tree, repo, &treeId) != 0) {
        error = "cannot join the records: " + LastGitError();
        return false;
    }
    Tree treeOwned(tree);
    Signature sig = MakeSignature(RecordAuthorFor(root), std::time(nullptr), error);
    if (!sig) return false;
    const git_commit* parents[] = {head.get(), other};
    git_oid commitId;
    if (git_commit_create(&commitId, repo, "HEAD", sig.get(), sig.get(), nullptr, "Join the records of two computers\n",
                          tree, 2, parents) != 0) {
        error = "cannot join the records: " + LastGitError();
        return false;
    }
    what = "joined";
    return CheckoutHead(repo, error);
}

}  // namespace

std::string DefaultRecordsRoot() {
    const std::string backups = DefaultBackupRoot();
    if (backups.empty()) return {};
    return (fs::path(backups).parent_path() / "records").string();
}

std::string RecordHostName() {
    char buf[256] = {};
    if (::gethostname(buf, sizeof buf - 1) != 0 || !buf[0]) return "localhost";
    return buf;
}

RecordAuthor RecordAuthorFor(const std::string& root) {
    EnsureLibrary();
    RecordAuthor a;
    // The repository's own settings first, then the user's, as git reads them.
    auto readFrom = [&a](git_config* config) {
        if (!config) return;
        Config owned(config);
        git_config* snap = nullptr;
        if (git_config_snapshot(&snap, config) != 0) return;
        Config s(snap);
        if (a.name.empty()) a.name = ConfigText(snap, "user.name");
        if (a.email.empty()) a.email = ConfigText(snap, "user.email");
    };
    git_config* config = nullptr;
    if (!root.empty() && git_config_open_ondisk(&config, (fs::path(root) / ".git" / "config").c_str()) == 0)
        readFrom(config);
    config = nullptr;
    if (const char* global = std::getenv("GIT_CONFIG_GLOBAL")) {
        if (git_config_open_ondisk(&config, global) == 0) readFrom(config);
    } else if (git_config_open_default(&config) == 0) {
        readFrom(config);
    }
    git_error_clear();
    const std::string login = LoginName();
    if (a.name.empty()) a.name = login;
    if (a.email.empty()) a.email = login + "@" + RecordHostName();
    return a;
}

RecordResult WriteRecord(const std::string& root, const RecordRequest& request) {
    RecordResult result;
    if (!request.held) {
        result.error = "nothing to record";
        return result;
    }
    if (root.empty()) {
        result.error = "no folder for records (neither XDG_DATA_HOME nor HOME is set)";
        return result;
    }
    // What the logger holds now. A send's lines carry no serial number: the record is
    // the one the same operation read before it, and so are the facts the logger keeps
    // for itself.
    auto held = std::make_unique<ConfigurationStore>(*request.held);
    if (request.before) {
        held->System.SerialNumber = request.before->System.SerialNumber;
        held->System.Version = request.before->System.Version;
        held->Pc.DeviceModel = request.before->Pc.DeviceModel;
    }
    const std::wstring serial = held->System.SerialNumber;
    result.folder = BackupFolderName(serial);
    auto masked = std::make_unique<ConfigurationStore>(*held);
    MaskSecrets(*masked);
    const std::string json = RecordJson(*held);

    if (std::string e = MakeFolder(root); !e.empty()) {
        result.error = e;
        return result;
    }
    RecordsLock lock(root, request.lockWaitMilliseconds);
    if (!lock.Held()) {
        result.error = lock.Error();
        return result;
    }
    Repository repo = OpenRecords(root, true, result.error);
    if (!repo) return result;
    Commit head = HeadCommit(repo.get(), result.error);
    if (!result.error.empty()) return result;
    Tree headTree = TreeOf(head.get());
    const std::string path = RecordPath(result.folder);

    RecordMessageParts parts;
    std::string previousText;
    if (ReadBlobAt(repo.get(), headTree.get(), path, previousText)) {
        auto previous = std::make_unique<ConfigurationStore>();
        if (RecordToStore(previousText, *previous).empty()) {
            MaskSecrets(*previous);
            parts.changes = ChangedFieldLines(*previous, *masked, request.before, request.before ? held.get() : nullptr);
            if (parts.changes.empty()) {
                result.status = RecordResult::Status::Unchanged;
                return result;
            }
        }
        // A record we cannot read is replaced by a whole new one.
    }
    if (request.before && head) parts.heldBefore = Oid(git_commit_id(head.get())).substr(0, 12);

    if (std::string e = MakeFolder(fs::path(root) / result.folder); !e.empty()) {
        result.error = e;
        return result;
    }
    if (std::string e = WriteFileAtomically((fs::path(root) / path).string(), json, FileSecrets::None); !e.empty()) {
        result.error = e;
        return result;
    }
    git_index* index = nullptr;
    git_oid treeId;
    if (git_repository_index(&index, repo.get()) != 0) {
        result.error = "cannot read the records' index: " + LastGitError();
        return result;
    }
    Index indexOwned(index);
    if (git_index_add_bypath(index, path.c_str()) != 0 || git_index_write(index) != 0 ||
        git_index_write_tree(&treeId, index) != 0) {
        result.error = "cannot add the record: " + LastGitError();
        return result;
    }
    git_tree* tree = nullptr;
    if (git_tree_lookup(&tree, repo.get(), &treeId) != 0) {
        result.error = "cannot add the record: " + LastGitError();
        return result;
    }
    Tree treeOwned(tree);

    parts.serial = WideToUtf8(serial);
    parts.name = WideToUtf8(held->System.Name);
    parts.action = request.action;
    parts.partial = request.action == RecordAction::Send && !request.unacknowledged.empty();
    parts.unacknowledged = request.unacknowledged;
    parts.host = request.host.empty() ? RecordHostName() : request.host;
    parts.port = request.port;
    parts.backupName = request.backupName;
    const std::time_t when = request.time ? request.time : std::time(nullptr);
    Signature sig = MakeSignature(RecordAuthorFor(root), when, result.error);
    if (!sig) return result;
    const std::string message = RecordMessage(parts);
    const git_commit* parents[] = {head.get()};
    git_oid commitId;
    if (git_commit_create(&commitId, repo.get(), "HEAD", sig.get(), sig.get(), nullptr, message.c_str(), tree,
                          head ? 1 : 0, parents) != 0) {
        result.error = "cannot commit the record: " + LastGitError();
        return result;
    }
    result.commit = Oid(&commitId);
    result.status = RecordResult::Status::Recorded;
    return result;
}

std::string RecordFailureLine(const RecordResult& result) {
    if (result.status != RecordResult::Status::Failed) return {};
    return "the record was not written: " + result.error;
}

bool ListRecordedLoggers(const std::string& root, std::vector<RecordedLogger>& out, std::string& error) {
    error.clear();
    out.clear();
    Repository repo = OpenRecords(root, false, error);
    if (!repo) return false;
    Commit head = HeadCommit(repo.get(), error);
    if (!error.empty()) return false;
    if (!head) return true;
    Tree tree = TreeOf(head.get());
    std::map<std::string, RecordedLogger> loggers;
    const size_t n = git_tree_entrycount(tree.get());
    for (size_t i = 0; i < n; ++i) {
        const git_tree_entry* e = git_tree_entry_byindex(tree.get(), i);
        if (git_tree_entry_type(e) != GIT_OBJECT_TREE) continue;
        const std::string folder = git_tree_entry_name(e);
        std::string text;
        if (!ReadBlobAt(repo.get(), tree.get(), RecordPath(folder), text)) continue;
        RecordedLogger logger;
        logger.folder = folder;
        auto store = std::make_unique<ConfigurationStore>();
        if (RecordToStore(text, *store).empty()) {
            logger.serial = WideToUtf8(store->System.SerialNumber);
            logger.name = WideToUtf8(store->System.Name);
            std::wstring model = store->Pc.DeviceModel;
            if (model.empty() && store->System.SerialNumber.size() >= 6)
                if (const wchar_t* m = DeviceModelForCode(store->System.SerialNumber.substr(4, 2))) model = m;
            logger.model = WideToUtf8(model);
        }
        loggers[folder] = std::move(logger);
    }
    const bool walked = WalkFrom(
        repo.get(), git_commit_id(head.get()),
        [&](git_commit* c) {
            for (auto& [folder, logger] : loggers) {
                if (!IsRecordOf(c, folder)) continue;
                ++logger.records;
                logger.lastChange = std::max<std::time_t>(logger.lastChange, git_commit_author(c)->when.time);
            }
            return true;
        },
        error);
    for (auto& [folder, logger] : loggers) out.push_back(std::move(logger));
    return walked;
}

bool RecordTimeline(const std::string& root, const std::string& folder, std::vector<RecordEntry>& out,
                    std::string& error) {
    error.clear();
    out.clear();
    Repository repo = OpenRecords(root, false, error);
    if (!repo) return false;
    Commit head = HeadCommit(repo.get(), error);
    if (!error.empty()) return false;
    if (!head) return true;
    const bool walked = WalkFrom(
        repo.get(), git_commit_id(head.get()),
        [&](git_commit* c) {
            if (IsRecordOf(c, folder)) out.push_back(EntryOf(c));
            return true;
        },
        error);
    // Observation time, not the order commits met in: an imported backup is older than
    // the records made before its import.
    std::stable_sort(out.begin(), out.end(), [](const RecordEntry& a, const RecordEntry& b) { return a.time > b.time; });
    return walked;
}

bool RecordAt(const std::string& root, const std::string& folder, const std::string& at, std::string& json,
              std::string& commit, std::string& error) {
    error.clear();
    std::time_t date = 0;
    if (ParseDate(at, date)) {
        std::vector<RecordEntry> timeline;
        if (!RecordTimeline(root, folder, timeline, error)) return false;
        const auto found = std::find_if(timeline.begin(), timeline.end(), [&](const RecordEntry& e) { return e.time <= date; });
        if (found == timeline.end()) {
            error = "no record of " + folder + " at or before " + at;
            return false;
        }
        commit = found->commit;
    } else {
        commit = at;
    }
    Repository repo = OpenRecords(root, false, error);
    if (!repo) return false;
    git_object* obj = nullptr;
    if (commit.empty() || commit[0] == '-' || git_revparse_single(&obj, repo.get(), commit.c_str()) != 0) {
        error = "no revision or date " + at + " in the records";
        return false;
    }
    Object owned(obj);
    git_object* peeled = nullptr;
    if (git_object_peel(&peeled, obj, GIT_OBJECT_COMMIT) != 0) {
        error = at + " names no commit of the records";
        return false;
    }
    Commit c(reinterpret_cast<git_commit*>(peeled));
    commit = Oid(git_commit_id(c.get()));
    Tree tree = TreeOf(c.get());
    if (!ReadBlobAt(repo.get(), tree.get(), RecordPath(folder), json)) {
        error = "no record of " + folder + " at " + at;
        return false;
    }
    return true;
}

bool RecordPair(const std::string& root, const std::string& folder, const std::string& commit, std::string& json,
                std::string& previousJson, std::string& error) {
    std::vector<RecordEntry> timeline;
    if (!RecordTimeline(root, folder, timeline, error)) return false;
    std::string ignored;
    if (!RecordAt(root, folder, commit, json, ignored, error)) return false;
    previousJson.clear();
    for (size_t i = 0; i + 1 < timeline.size(); ++i)
        if (timeline[i].commit == ignored) return RecordAt(root, folder, timeline[i + 1].commit, previousJson, ignored, error);
    return true;
}

bool IntegrateRecords(const std::string& root, const std::string& theirs, std::string& what, std::string& error) {
    error.clear();
    RecordsLock lock(root);
    if (!lock.Held()) {
        error = lock.Error();
        return false;
    }
    Repository repo = OpenRecords(root, false, error);
    if (!repo) return false;
    git_object* obj = nullptr;
    if (git_revparse_single(&obj, repo.get(), theirs.c_str()) != 0) {
        error = "cannot read " + theirs + ": " + LastGitError();
        return false;
    }
    Object owned(obj);
    git_object* peeled = nullptr;
    if (git_object_peel(&peeled, obj, GIT_OBJECT_COMMIT) != 0) {
        error = theirs + " names no commit";
        return false;
    }
    Commit c(reinterpret_cast<git_commit*>(peeled));
    return Integrate(repo.get(), root, git_commit_id(c.get()), what, error);
}

ImportResult ImportBackups(const std::string& root, const std::string& backupRoot) {
    ImportResult result;
    if (root.empty()) {
        result.error = "no folder for records (neither XDG_DATA_HOME nor HOME is set)";
        return result;
    }
    struct Item {
        std::string folder, path, name;
        std::time_t time;
    };
    std::vector<Item> items;
    for (const BackupLogger& logger : ListBackupLoggers(backupRoot))
        for (const BackupEntry& e : ListBackups(backupRoot, logger.folder))
            items.push_back({logger.folder, e.path, logger.folder + "/" + fs::path(e.path).filename().string(), e.time});
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.time < b.time; });

    if (std::string e = MakeFolder(root); !e.empty()) {
        result.error = e;
        return result;
    }
    RecordsLock lock(root);
    if (!lock.Held()) {
        result.error = lock.Error();
        return result;
    }
    Repository repo = OpenRecords(root, true, result.error);
    if (!repo) return result;
    Commit head = HeadCommit(repo.get(), result.error);
    if (!result.error.empty()) return result;
    // Backups imported before, and every record each logger already has: a backup of a
    // configuration already in that logger's history (the retrieve that wrote it was
    // recorded too) would only repeat it.
    std::set<std::string> done, known;
    if (head)
        WalkFrom(
            repo.get(), git_commit_id(head.get()),
            [&](git_commit* c) {
                const char* m = git_commit_message(c);
                if (std::string name = RecordBackupTrailer(m ? m : ""); !name.empty()) done.insert(name);
                Tree tree = TreeOf(c);
                const size_t n = git_tree_entrycount(tree.get());
                for (size_t i = 0; i < n; ++i) {
                    const git_tree_entry* e = git_tree_entry_byindex(tree.get(), i);
                    git_tree_entry* file = nullptr;
                    const std::string folder = git_tree_entry_name(e);
                    if (git_tree_entry_bypath(&file, tree.get(), RecordPath(folder).c_str()) != 0) {
                        git_error_clear();
                        continue;
                    }
                    TreeEntry owned(file);
                    known.insert(folder + ":" + Oid(git_tree_entry_id(file)));
                }
                return true;
            },
            result.error);
    if (!result.error.empty()) return result;

    // The backups become a history of their own, then join the records as a sync would:
    // every backup stays a commit, and each logger's file keeps what was observed last.
    Commit tip;
    std::map<std::string, std::string> lastText;
    const std::string host = RecordHostName();
    const RecordAuthor author = RecordAuthorFor(root);
    for (const Item& item : items) {
        if (done.count(item.name)) {
            ++result.skipped;
            continue;
        }
        std::string content, readError;
        auto store = std::make_unique<ConfigurationStore>();
        if (!ReadWholeFile(item.path, content, readError, kMaxSnapshotBytes) || !SnapshotFromJson(content, *store).empty()) {
            ++result.skipped;
            continue;
        }
        const std::string folder = BackupFolderName(store->System.SerialNumber);
        const std::string json = RecordJson(*store);
        git_oid blobId;
        git_odb_hash(&blobId, json.data(), json.size(), GIT_OBJECT_BLOB);
        if (known.count(folder + ":" + Oid(&blobId))) {
            ++result.skipped;
            continue;
        }
        RecordMessageParts parts;
        parts.serial = WideToUtf8(store->System.SerialNumber);
        parts.name = WideToUtf8(store->System.Name);
        parts.action = RecordAction::Backup;
        parts.host = host;
        parts.port = WideToUtf8(store->Pc.PcComPort);
        parts.backupName = item.name;
        if (auto last = lastText.find(folder); last != lastText.end()) {
            auto previous = std::make_unique<ConfigurationStore>();
            auto masked = std::make_unique<ConfigurationStore>(*store);
            MaskSecrets(*masked);
            if (RecordToStore(last->second, *previous).empty()) {
                MaskSecrets(*previous);
                parts.changes = ChangedFieldLines(*previous, *masked);
                if (parts.changes.empty()) {
                    ++result.skipped;
                    continue;
                }
            }
        }
        // The new tree: the tip's with this logger's folder replaced.
        Tree base = TreeOf(tip.get());
        git_oid folderId, rootId;
        if (git_blob_create_from_buffer(&blobId, repo.get(), json.data(), json.size()) != 0) {
            result.error = "cannot import " + item.name + ": " + LastGitError();
            return result;
        }
        git_treebuilder* fb = nullptr;
        git_treebuilder* rb = nullptr;
        if (git_treebuilder_new(&fb, repo.get(), nullptr) != 0) {
            result.error = LastGitError();
            return result;
        }
        TreeBuilder folderBuilder(fb);
        if (git_treebuilder_insert(nullptr, fb, kRecordFile, &blobId, GIT_FILEMODE_BLOB) != 0 ||
            git_treebuilder_write(&folderId, fb) != 0 || git_treebuilder_new(&rb, repo.get(), base.get()) != 0) {
            result.error = "cannot import " + item.name + ": " + LastGitError();
            return result;
        }
        TreeBuilder rootBuilder(rb);
        if (git_treebuilder_insert(nullptr, rb, folder.c_str(), &folderId, GIT_FILEMODE_TREE) != 0 ||
            git_treebuilder_write(&rootId, rb) != 0) {
            result.error = "cannot import " + item.name + ": " + LastGitError();
            return result;
        }
        git_tree* tree = nullptr;
        if (git_tree_lookup(&tree, repo.get(), &rootId) != 0) {
            result.error = LastGitError();
            return result;
        }
        Tree treeOwned(tree);
        Signature sig = MakeSignature(author, item.time, result.error);
        if (!sig) return result;
        const git_commit* parents[] = {tip.get()};
        git_oid commitId;
        const std::string message = RecordMessage(parts);
        if (git_commit_create(&commitId, repo.get(), nullptr, sig.get(), sig.get(), nullptr, message.c_str(), tree,
                              tip ? 1 : 0, parents) != 0) {
            result.error = "cannot import " + item.name + ": " + LastGitError();
            return result;
        }
        git_commit* next = nullptr;
        git_commit_lookup(&next, repo.get(), &commitId);
        tip.reset(next);
        lastText[folder] = json;
        known.insert(folder + ":" + Oid(&blobId));
        ++result.imported;
    }
    if (!tip) return result;
    std::string what;
    if (!Integrate(repo.get(), root, git_commit_id(tip.get()), what, result.error)) result.imported = 0;
    return result;
}

}  // namespace brennic
