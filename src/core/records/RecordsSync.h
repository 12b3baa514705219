#pragma once

// Sharing the records through a remote: the `git` program fetches and pushes, so the
// user's SSH settings (a Host alias, the agent) and credential helpers apply as they do
// for any other repository; joining the histories runs in process (Records.h). The
// program is run by argv, never through a shell, with protocol.ext.allow=never, and
// nothing is forced: a refused push is fetched, joined and pushed again.

#include <functional>
#include <string>

namespace brennic {

// Sets the remote the records are shared through ("origin"). A URL that starts with '-'
// is refused: it would be read as an option by the programs that get it.
bool SetRecordsRemote(const std::string& root, const std::string& url, std::string& error);
// The remote's URL; empty when none is set.
std::string RecordsRemote(const std::string& root);

struct SyncOptions {
    bool interactive = false;  // false: git never asks on a terminal (the window)
    std::string gitProgram = "git";
    int timeoutSeconds = 300;
    // Each step as it starts ("fetching", "joining", "pushing"), for a progress line.
    std::function<void(const std::string&)> progress;
};

struct SyncResult {
    bool ok = false;
    std::string summary;  // what happened, one line
    std::string error;    // what failed, one line or a few
};

// Fetch, join and push. Never forces a push and never drops a commit: when the remote
// moved on meanwhile, the next attempt joins it again. On any failure the local records
// stay as they were before the failing step.
SyncResult SyncRecords(const std::string& root, const SyncOptions& options = {});

}  // namespace brennic
