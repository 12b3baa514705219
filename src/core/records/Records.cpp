/*
 * Turns one logger configuration into a commit and answers questions from the commits made that
 * way. Writing compares the new configuration with the copy in HEAD's tree, and a configuration
 * found equal ends there; otherwise it passes through the working file, the index and a tree into
 * a commit. Reading walks back from HEAD and picks the commits that IsRecordOf accepts for a
 * folder. RecordPair relies on RecordAt, and both rely on RecordTimeline, whose newest-first order
 * decides which record they find.
 */
#include "core/records/Records.h"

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

namespace brennic {

using namespace records;

// The records lie beside the backups: a backup root of /data/app/backups gives /data/app/records.
// An empty result means no root is known, which WriteRecord turns into an error.
std::string DefaultRecordsRoot() {
    const std::string backups = DefaultBackupRoot();
    if (backups.empty()) return {};
    return (fs::path(backups).parent_path() / "records").string();
}

std::string RecordHostName() {
    char buf[256] = {};
    // One byte of the zero-filled buffer is held back, so the name stays null-terminated even when
    // a long one is cut short. A failed call or an empty name gives localhost, so callers never
    // get an empty string.
    if (::gethostname(buf, sizeof buf - 1) != 0 || !buf[0]) return "localhost";
    return buf;
}

RecordAuthor RecordAuthorFor(const std::string& root) {
    EnsureLibrary();
    RecordAuthor a;
    // The repository's own settings first, then the user's, as git reads them.
    auto readFrom = [&a](git_config* config) {
        if (!config) return;
        // The lambda takes over the handle it is given, so the caller must neither use nor free it
        // afterwards. The snapshot is declared later and therefore freed first.
        Config owned(config);
        git_config* snap = nullptr;
        if (git_config_snapshot(&snap, config) != 0) return;
        Config s(snap);
        // Only blanks are filled, each field on its own: a name from the repository can end up
        // with an email from the user's settings.
        if (a.name.empty()) a.name = ConfigText(snap, "user.name");
        if (a.email.empty()) a.email = ConfigText(snap, "user.email");
    };
    git_config* config = nullptr;
    if (!root.empty() && git_config_open_ondisk(&config, (fs::path(root) / ".git" / "config").c_str()) == 0)
        readFrom(config);
    config = nullptr;
    // When this variable is set, the default settings are not consulted, even if the file it names
    // cannot be opened.
    if (const char* global = std::getenv("GIT_CONFIG_GLOBAL")) {
        if (git_config_open_ondisk(&config, global) == 0) readFrom(config);
    } else if (git_config_open_default(&config) == 0) {
        readFrom(config);
    }
    // A settings file that could not be opened leaves its error in libgit2; without this a later
    // LastGitError could report it for something else.
    git_error_clear();
    const std::string login = LoginName();
    if (a.name.empty()) a.name = login;
    if (a.email.empty()) a.email = login + "@" + RecordHostName();
    return a;
}

RecordResult WriteRecord(const std::string& root, const RecordRequest& request) {
    // The status starts as Failed, so an early return only has to set the error.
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
    // Used only for comparing. The previous record is masked the same way below, since masking one
    // side alone could make unchanged secrets look changed.
    auto masked = std::make_unique<ConfigurationStore>(*held);
    MaskSecrets(*masked);
    const std::string json = RecordJson(*held);

    if (std::string e = MakeFolder(root); !e.empty()) {
        result.error = e;
        return result;
    }
    // Held until the function returns, so that the record compared with and the parent of the new
    // commit are the same HEAD among writers that take this lock.
    RecordsLock lock(root, request.lockWaitMilliseconds);
    if (!lock.Held()) {
        result.error = lock.Error();
        return result;
    }
    Repository repo = OpenRecords(root, true, result.error);
    if (!repo) return result;
    // No head commit is normal for a new repository, so the error text, not the empty handle,
    // tells a failure.
    Commit head = HeadCommit(repo.get(), result.error);
    if (!result.error.empty()) return result;
    Tree headTree = TreeOf(head.get());
    const std::string path = RecordPath(result.folder);

    RecordMessageParts parts;
    std::string previousText;
    // The comparison is with the last commit, not with the file in the folder: a file that was
    // written but never committed does not count as recorded.
    if (ReadBlobAt(repo.get(), headTree.get(), path, previousText)) {
        auto previous = std::make_unique<ConfigurationStore>();
        if (RecordToStore(previousText, *previous).empty()) {
            MaskSecrets(*previous);
            // A send also passes the two configurations as they were before masking; for other
            // actions both pointers are null.
            parts.changes =
                ChangedFieldLines(*previous, *masked, request.before, request.before ? held.get() : nullptr);
            if (parts.changes.empty()) {
                result.status = RecordResult::Status::Unchanged;
                return result;
            }
        }
        // A record we cannot read is replaced by a whole new one.
    }
    // The first 12 characters of HEAD's id, taken before the new commit moves HEAD. That commit
    // may be about another logger, but its tree still holds this logger's file as it was.
    if (request.before && head) parts.heldBefore = Oid(git_commit_id(head.get())).substr(0, 12);

    if (std::string e = MakeFolder(fs::path(root) / result.folder); !e.empty()) {
        result.error = e;
        return result;
    }
    if (std::string e = WriteFileAtomically((fs::path(root) / path).string(), json, FileSecrets::None);
        !e.empty()) {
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
    // Adding by path reads the file from the folder, so it must have been written by now. The tree
    // is built from the whole index, which is how the other loggers' files carry over into the new
    // commit.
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
    // Naming HEAD moves the current branch to the new commit, and libgit2 refuses if the first
    // parent is not the branch's tip. The first commit has no parent, hence a count of 0.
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
    // A repository without commits is a success with an empty list.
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
        // A record that cannot be parsed still lists its folder, with serial, name and model left
        // empty.
        if (RecordToStore(text, *store).empty()) {
            logger.serial = WideToUtf8(store->System.SerialNumber);
            logger.name = WideToUtf8(store->System.Name);
            std::wstring model = store->Pc.DeviceModel;
            // The model code is the fifth and sixth characters of the serial number: "ABCD12345"
            // gives "12". Shorter serials leave the model empty.
            if (model.empty() && store->System.SerialNumber.size() >= 6)
                if (const wchar_t* m = DeviceModelForCode(store->System.SerialNumber.substr(4, 2))) model = m;
            logger.model = WideToUtf8(model);
        }
        loggers[folder] = std::move(logger);
    }
    // Each commit is checked against each folder, so the work grows with commits times loggers.
    const bool walked = WalkFrom(
        repo.get(), git_commit_id(head.get()),
        [&](git_commit* c) {
            for (auto& [folder, logger] : loggers) {
                if (!IsRecordOf(c, folder)) continue;
                ++logger.records;
                // The walk does not meet commits in order of observation, so the latest time has
                // to be searched for.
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
    std::stable_sort(out.begin(), out.end(),
                     [](const RecordEntry& a, const RecordEntry& b) { return a.time > b.time; });
    // After a failed walk, out keeps the entries found so far and the result is false.
    return walked;
}

bool RecordAt(const std::string& root, const std::string& folder, const std::string& at, std::string& json,
              std::string& commit, std::string& error) {
    error.clear();
    std::time_t date = 0;
    // Dates are tried first, so text that parses as a date is never looked up as a revision.
    if (ParseDate(at, date)) {
        std::vector<RecordEntry> timeline;
        if (!RecordTimeline(root, folder, timeline, error)) return false;
        // The list runs newest first, so the first match is the newest one allowed. With records
        // on March 3 and March 1, asking for March 2 passes over the first and takes March 1.
        const auto found = std::find_if(timeline.begin(), timeline.end(),
                                        [&](const RecordEntry& e) { return e.time <= date; });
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
    // A tag is followed to its commit. Peeling returns a separate object even for a commit, so
    // both handles need an owner.
    if (git_object_peel(&peeled, obj, GIT_OBJECT_COMMIT) != 0) {
        error = at + " names no commit of the records";
        return false;
    }
    Commit c(reinterpret_cast<git_commit*>(peeled));
    // The full id replaces whatever the caller gave, such as HEAD~2; RecordPair needs it to find
    // the commit in the timeline.
    commit = Oid(git_commit_id(c.get()));
    Tree tree = TreeOf(c.get());
    // Any commit whose tree holds the folder will do, even one that recorded a different logger.
    if (!ReadBlobAt(repo.get(), tree.get(), RecordPath(folder), json)) {
        error = "no record of " + folder + " at " + at;
        return false;
    }
    return true;
}

bool RecordPair(const std::string& root, const std::string& folder, const std::string& commit,
                std::string& json, std::string& previousJson, std::string& error) {
    std::vector<RecordEntry> timeline;
    if (!RecordTimeline(root, folder, timeline, error)) return false;
    std::string ignored;
    if (!RecordAt(root, folder, commit, json, ignored, error)) return false;
    previousJson.clear();
    // The next entry in the newest-first list is the older record: for entries C, B, A, asking for
    // B returns A as the previous one. The oldest entry, or a commit that is no record of this
    // folder, leaves previousJson empty.
    for (size_t i = 0; i + 1 < timeline.size(); ++i)
        if (timeline[i].commit == ignored)
            return RecordAt(root, folder, timeline[i + 1].commit, previousJson, ignored, error);
    return true;
}

}  // namespace brennic
