// Joining another copy's records into these (sync) and turning backups into records.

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
#include "core/records/Records.h"
#include "core/records/RecordsRepository.h"
#include "core/util/Files.h"
#include "core/util/Text.h"

namespace brennic {

using namespace records;

namespace {

// Joins `theirs` into HEAD (the lock is held). See IntegrateRecords.
bool Integrate(git_repository* repo, const std::string& root, const git_oid* theirs, std::string& what,
               std::string& error) {
    // Four cases are tried in turn: no commits here yet, theirs already contained, ours contained
    // in theirs, and a real merge. The order matters, because a merge commit is wanted only when
    // each side has commits the other lacks.
    Commit head = HeadCommit(repo, error);
    if (!error.empty()) return false;
    if (!head) {
        what = "took the records";
        return SetBranch(repo, theirs, "records: first", error);
    }
    const git_oid* ours = git_commit_id(head.get());
    // libgit2 does not count a commit as its own descendant, so equality is tested separately. It
    // answers 1 for yes and a negative number for an error; comparing with 1 keeps an error from
    // passing as yes.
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
    // The merge happens in an index in memory. The branch and the files in the folder stay as they
    // are until the commit below.
    if (git_merge_commits(&index, repo, head.get(), other, &opts) != 0) {
        error = "cannot join the records: " + LastGitError();
        return false;
    }
    Index merged(index);
    // Both sides recorded the same logger: its file is the record observed last. Both
    // commits stay in the history either way.
    struct Choice {
        // The path is copied because the entry only points at text owned by the index, and that
        // text goes away when the conflict is removed.
        std::string path;
        git_index_entry entry;
    };
    std::vector<Choice> choices;
    git_index_conflict_iterator* it = nullptr;
    // Choices are collected first and applied after the iterator is freed, so the index is not
    // changed while it is being walked.
    if (git_index_conflict_iterator_new(&it, index) == 0) {
        const git_index_entry *anc = nullptr, *our = nullptr, *their = nullptr;
        while (git_index_conflict_next(&anc, &our, &their, it) == 0) {
            // When only one side still has the file, that side is kept. When neither has it,
            // nothing is picked and the conflict remains for the check below.
            const git_index_entry* pick = our ? our : their;
            if (our && their) {
                const std::string path = our->path;
                // The logger's folder is the first part of the path: "A17/configuration.json"
                // gives "A17".
                const std::string folder = path.substr(0, path.find('/'));
                Tree ourTree = TreeOf(head.get());
                Tree theirTree = TreeOf(other);
                const git_oid ourEntry = EntryId(ourTree.get(), folder);
                const git_oid theirEntry = EntryId(theirTree.get(), folder);
                const std::time_t ourTime = ObservedAt(repo, ours, folder, &ourEntry);
                const std::time_t theirTime = ObservedAt(repo, theirs, folder, &theirEntry);
                // Equal times keep our file. With ours observed at 100 and theirs at 200, theirs
                // is picked; at 200 and 200, ours stays.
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
        // The pointer is set only now, when the list has stopped growing: moving a Choice to new
        // storage may move its text as well.
        c.entry.path = c.path.c_str();
        // The stage bits mark an entry as one side of a conflict. Clearing them makes it an
        // ordinary entry: flags 0x2016 (stage 2, our side) become 0x0016.
        c.entry.flags &= static_cast<uint16_t>(~GIT_INDEX_ENTRY_STAGEMASK);
        if (git_index_add(index, &c.entry) != 0) {
            error = "cannot join the records: " + LastGitError();
            return false;
        }
    }
    // A tree cannot be written from an index that still has conflicts, so whatever was not settled
    // above ends the join before anything is committed.
    if (git_index_has_conflicts(index)) {
        error = "cannot join the records: a conflict outside the loggers' files";
        return false;
    }
    git_oid treeId;
    // The merged index belongs to no repository, so the one to write the tree into is named here.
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
    // Our commit comes first because HEAD is updated, and libgit2 requires the first parent to be
    // the current tip.
    const git_commit* parents[] = {head.get(), other};
    git_oid commitId;
    if (git_commit_create(&commitId, repo, "HEAD", sig.get(), sig.get(), nullptr,
                          "Join the records of two computers\n", tree, 2, parents) != 0) {
        error = "cannot join the records: " + LastGitError();
        return false;
    }
    what = "joined";
    // The commit moved only the branch; the files in the folder still have to be brought up to it.
    return CheckoutHead(repo, error);
}

}  // namespace

// Takes the lock that Integrate expects to be held, then resolves the name to a commit. The name
// is resolved in this repository, so the other copy's commits must have been fetched before the
// call.
bool IntegrateRecords(const std::string& root, const std::string& theirs, std::string& what,
                      std::string& error) {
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

// Builds a separate chain of commits from the backups, oldest first, and joins it to the branch in
// one step at the end. Each backup is checked against three things: its name among earlier
// imports, its content in the existing history, and the backup before it in the same chain.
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
            items.push_back(
                {logger.folder, e.path, logger.folder + "/" + fs::path(e.path).filename().string(), e.time});
    // Oldest first, since each new commit is the child of the one before and its changes are
    // worked out against the logger's previous backup. Backups with equal times keep their listed
    // order.
    std::stable_sort(items.begin(), items.end(),
                     [](const Item& a, const Item& b) { return a.time < b.time; });

    if (std::string e = MakeFolder(root); !e.empty()) {
        result.error = e;
        return result;
    }
    // Held for the whole import, including the final join: Integrate takes no lock itself.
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
                // Each commit's whole tree is read, not just the folder it changed; the set drops
                // the repeats.
                for (size_t i = 0; i < n; ++i) {
                    const git_tree_entry* e = git_tree_entry_byindex(tree.get(), i);
                    git_tree_entry* file = nullptr;
                    const std::string folder = git_tree_entry_name(e);
                    // Entries at the top without a record file are normal here, so the lookup's
                    // error is cleared and they are passed over.
                    if (git_tree_entry_bypath(&file, tree.get(), RecordPath(folder).c_str()) != 0) {
                        git_error_clear();
                        continue;
                    }
                    // Unlike the entry fetched by index, which belongs to the tree, one looked up
                    // by path must be freed by the caller.
                    TreeEntry owned(file);
                    // The id follows from the content alone, so equal files have equal ids. The
                    // folder is part of the key, so the same text under another logger does not
                    // count as known.
                    known.insert(folder + ":" + Oid(git_tree_entry_id(file)));
                }
                return true;
            },
            result.error);
    if (!result.error.empty()) return result;

    // The backups become a history of their own, then join the records as a sync would:
    // every backup stays a commit, and each logger's file keeps what was observed last.
    Commit tip;
    // The last text imported for each folder in this run; records already in the repository are
    // not in it.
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
        if (!ReadWholeFile(item.path, content, readError, kMaxSnapshotBytes) ||
            !SnapshotFromJson(content, *store).empty()) {
            ++result.skipped;
            continue;
        }
        // The folder comes from the serial number inside the backup, not from the directory the
        // backup was found in.
        const std::string folder = BackupFolderName(store->System.SerialNumber);
        const std::string json = RecordJson(*store);
        git_oid blobId;
        // Only computes the id; nothing is stored until the backup has passed all the checks.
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
        // The first backup of a folder in this run has nothing to be compared with, so it is
        // imported without a list of changes. The same goes for one whose predecessor cannot be
        // parsed.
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
        // Starting from an empty tree makes the record file the folder's only entry.
        if (git_treebuilder_new(&fb, repo.get(), nullptr) != 0) {
            result.error = LastGitError();
            return result;
        }
        TreeBuilder folderBuilder(fb);
        if (git_treebuilder_insert(nullptr, fb, kRecordFile, &blobId, GIT_FILEMODE_BLOB) != 0 ||
            git_treebuilder_write(&folderId, fb) != 0 ||
            git_treebuilder_new(&rb, repo.get(), base.get()) != 0) {
            result.error = "cannot import " + item.name + ": " + LastGitError();
            return result;
        }
        TreeBuilder rootBuilder(rb);
        // Inserting replaces an entry of the same name. If the tip holds folders A and B and the
        // backup belongs to A, the new tree has the new A and the same B.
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
        // The commit carries the backup's own time, which is what places it correctly in a
        // timeline sorted by time.
        Signature sig = MakeSignature(author, item.time, result.error);
        if (!sig) return result;
        const git_commit* parents[] = {tip.get()};
        git_oid commitId;
        const std::string message = RecordMessage(parts);
        // No reference is named, so no branch moves and the chain stays out of the history until
        // it is joined. The first commit of the chain has no parent.
        if (git_commit_create(&commitId, repo.get(), nullptr, sig.get(), sig.get(), nullptr, message.c_str(),
                              tree, tip ? 1 : 0, parents) != 0) {
            result.error = "cannot import " + item.name + ": " + LastGitError();
            return result;
        }
        git_commit* next = nullptr;
        git_commit_lookup(&next, repo.get(), &commitId);
        tip.reset(next);
        lastText[folder] = json;
        // Later backups with the same content are now skipped too, even with another one in
        // between: contents x, y, x give two imports and one skip.
        known.insert(folder + ":" + Oid(&blobId));
        ++result.imported;
    }
    // Everything was skipped, so there is nothing to join and the branch stays where it is.
    if (!tip) return result;
    std::string what;
    // In a repository without commits the chain simply becomes the branch. Otherwise it is merged
    // in, and a logger in conflict keeps the file observed last. If the join fails, the count goes
    // back to 0.
    if (!Integrate(repo.get(), root, git_commit_id(tip.get()), what, result.error)) result.imported = 0;
    return result;
}

}  // namespace brennic
