#pragma once

// The logger records: a git repository with one folder per logger (named as the backups
// name it) holding configuration.json, one commit per observed change. Commits, history
// and reading a record at a revision run in process (libgit2); the repository is locked
// while a record is written, so several loggers at once and a window never corrupt it.

#include <ctime>
#include <string>
#include <vector>

#include "core/model/ConfigurationStore.h"
#include "core/records/RecordForm.h"

namespace brennic {

// $XDG_DATA_HOME/brennicsetup/records (~/.local/share/... when unset). Empty when neither
// names a folder.
std::string DefaultRecordsRoot();

struct RecordAuthor {
    std::string name, email;
};
// The user's git identity (user.name, user.email of the repository and the user's git
// settings), else the login name at the host name.
RecordAuthor RecordAuthorFor(const std::string& root);
// This computer's host name.
std::string RecordHostName();

struct RecordRequest {
    RecordAction action = RecordAction::Retrieve;
    // What the logger holds now, with its real secrets (they are masked here). For a send:
    // the configuration sent.
    const ConfigurationStore* held = nullptr;
    // A send: what the same operation read from the logger before it sent. Its serial
    // number names the record; without it a send is not recorded.
    const ConfigurationStore* before = nullptr;
    std::vector<std::string> unacknowledged;  // a send's keys without acknowledgement
    std::string port;                         // the port the transfer used
    std::string host;                         // empty: this computer's name
    std::time_t time = 0;                     // 0: now
    std::string backupName;                   // an imported backup: "<folder>/<file>"
    int lockWaitMilliseconds = 10000;         // how long another writer may hold the lock
};

struct RecordResult {
    enum class Status { Recorded, Unchanged, Failed };
    Status status = Status::Failed;
    std::string commit;  // Recorded: the new commit's id
    std::string folder;  // the logger's folder
    std::string error;   // Failed: why
};

// Writes the record a transfer leaves behind: a commit when the configuration differs
// from that logger's last record (the logger's clock aside), none otherwise. Makes the
// repository at `root` on first use.
RecordResult WriteRecord(const std::string& root, const RecordRequest& request);

// One line for the user about a record: empty when it was written or nothing changed.
std::string RecordFailureLine(const RecordResult& result);

// ---- history ----

struct RecordedLogger {
    std::string folder;
    std::string serial, name, model;  // as the last record holds them
    std::time_t lastChange = 0;
    size_t records = 0;
};

struct RecordEntry {
    std::string commit;
    std::time_t time = 0;
    std::string author, email;
    std::string action, host, port;  // from the message's first line
    std::string summary;             // the first line
    std::vector<std::string> changes;
};

// The loggers with records, by folder. False with `error` when there is no readable
// repository.
bool ListRecordedLoggers(const std::string& root, std::vector<RecordedLogger>& out, std::string& error);
// A logger's records, newest first (a merge that only picks one side's record is no
// record of its own).
bool RecordTimeline(const std::string& root, const std::string& folder, std::vector<RecordEntry>& out,
                    std::string& error);

// The record of `folder` at `at`: a revision (commit id, its start, HEAD~2, a tag) or a
// date ("2026-03-01", "2026-03-01 14:30", local time; a day alone means its end): the
// newest record at or before it. Sets `json` to the file and `commit` to the commit.
bool RecordAt(const std::string& root, const std::string& folder, const std::string& at, std::string& json,
              std::string& commit, std::string& error);

// The record of a commit and the one before it for the same logger (empty when none).
bool RecordPair(const std::string& root, const std::string& folder, const std::string& commit,
                std::string& json, std::string& previousJson, std::string& error);

// ---- bringing histories together ----

struct ImportResult {
    size_t imported = 0;  // new records
    size_t skipped = 0;   // already imported, unchanged or unreadable
    std::string error;
};
// Turns the backups under `backupRoot` into records in time order. A backup imported
// before is never imported again; a logger's file keeps the record observed last.
ImportResult ImportBackups(const std::string& root, const std::string& backupRoot);

// Joins the commit `theirs` (a fetched branch) into the current branch: a fast-forward
// when one contains the other, else a merge commit in which each logger's file is the
// record observed last. Never drops a commit. Sets `merged` to what happened.
bool IntegrateRecords(const std::string& root, const std::string& theirs, std::string& what, std::string& error);

}  // namespace brennic
