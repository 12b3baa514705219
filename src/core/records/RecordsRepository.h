#pragma once

// The steps the records' operations share (writing, history, joining, import), over
// libgit2: the repository opened or made, HEAD and trees read, a commit's record and
// author, the walk over the history, the checkout. For the records' own files only.

#include <ctime>
#include <filesystem>
#include <string>

#include "core/records/GitHandles.h"
#include "core/records/Records.h"

namespace brennic::records {

namespace fs = std::filesystem;

inline constexpr const char* kBranch = "refs/heads/main";

std::string Oid(const git_oid* id);
std::string RecordPath(const std::string& folder);
// Creates every missing folder of `path` (0700: the records name the user's loggers).
std::string MakeFolder(const fs::path& path);
bool FolderIsEmpty(const fs::path& path);
// Opens the records at `root`; `create` makes them when the folder is missing or empty.
Repository OpenRecords(const std::string& root, bool create, std::string& error);
// The commit HEAD names; null for a repository without commits (not an error).
Commit HeadCommit(git_repository* repo, std::string& error);
Tree TreeOf(const git_commit* commit);
// The id of `folder`'s entry in `tree` (zero when absent).
git_oid EntryId(const git_tree* tree, const std::string& folder);
bool ReadBlobAt(git_repository* repo, const git_tree* tree, const std::string& path, std::string& text);
int LocalOffsetMinutes(std::time_t t);
Signature MakeSignature(const RecordAuthor& author, std::time_t when, std::string& error);
std::string LoginName();
std::string ConfigText(git_config* config, const char* name);
// A record's commit for `folder`: a commit whose message is a record of that logger's
// serial number, or one that changed its folder against every parent (a merge that only
// took one side's record changed it against one parent alone).
bool IsRecordOf(git_commit* commit, const std::string& folder, git_oid* entryOut = nullptr);
RecordEntry EntryOf(git_commit* commit);
bool ParseDate(const std::string& text, std::time_t& out);
// The commit of the newest record of `folder` reachable from `start` whose file is
// `blob`: when that logger was observed holding it.
std::time_t ObservedAt(git_repository* repo, const git_oid* start, const std::string& folder,
                       const git_oid* entry);
bool CheckoutHead(git_repository* repo, std::string& error);
bool SetBranch(git_repository* repo, const git_oid* target, const char* why, std::string& error);

// Walks every commit reachable from `start`, newest first.
template <class F>
bool WalkFrom(git_repository* repo, const git_oid* start, F&& each, std::string& error) {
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

}  // namespace brennic::records
