/*
 * Shares the records with a remote repository by running the git program for the network steps and
 * joining the histories in process. SetRecordsRemote stores the URL as "origin" in the
 * repository's settings, RecordsRemote reads it back, and SyncRecords starts from what it finds
 * there. A sync goes round fetch, join and push, up to three times if the push is refused because
 * the remote moved on. RunProgram starts git and returns either an exit code or a reason why there
 * is none; the output it collects decides what a failed fetch or push means.
 */
#include "core/records/RecordsSync.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <vector>

#include "core/records/GitHandles.h"
#include "core/records/Records.h"
#include "core/util/Text.h"

extern char** environ;

namespace brennic {

using namespace records;

namespace {

// Either `error` is empty and `status` holds the exit code, or `error` is set and `status` is
// still -1. A program that ran and failed has no `error`: its explanation is in `output`.
struct Run {
    int status = -1;     // the exit code; -1: it did not run or was killed
    std::string output;  // stdout and stderr together
    std::string error;   // why it did not run
};

// Runs `argv` (never through a shell) with the environment of this process plus `extra`,
// collecting what it prints, for at most `timeoutSeconds`.
Run RunProgram(const std::vector<std::string>& argv, const std::vector<std::string>& extra, int timeoutSeconds) {
    Run run;
    int pipeFds[2];
    // O_CLOEXEC keeps both pipe ends out of the child. It gets the write end only as descriptors 1
    // and 2, since dup2 makes copies without that flag.
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
        run.error = "cannot start " + argv[0] + ": " + ErrnoText(errno);
        return run;
    }
    std::vector<std::string> env;
    for (char** e = environ; e && *e; ++e) {
        bool replaced = false;
        // Compares up to and including the '=': for "LC_ALL=C" that is the 7 characters "LC_ALL=",
        // so only the variable of exactly that name gives way. Dropping it avoids two entries with
        // one name, of which a program might use either.
        for (const auto& x : extra)
            if (std::strncmp(*e, x.c_str(), x.find('=') + 1) == 0) replaced = true;
        if (!replaced) env.emplace_back(*e);
    }
    env.insert(env.end(), extra.begin(), extra.end());
    // These arrays point into the strings of `env` and `argCopy`, so neither vector may change
    // until the program has been started. Both lists must end with a null pointer.
    std::vector<char*> envp, args;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> argCopy = argv;
    for (auto& a : argCopy) args.push_back(a.data());
    args.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // A program that reads its input gets end of file at once instead of waiting for the user.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    // A group of its own, so a time-out ends ssh along with git.
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
    // Group 0 means a new group numbered like the child's own pid, which is why kill(-pid) below
    // reaches the child and what it started.
    posix_spawnattr_setpgroup(&attr, 0);
    pid_t pid = 0;
    // Looks the program up in PATH unless its name contains a slash. The error is the return
    // value, not errno, so the message below is made from `rc`.
    const int rc = ::posix_spawnp(&pid, args[0], &actions, &attr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    ::close(pipeFds[1]);
    // This process has closed its write end by now. If it kept one open, the read loop would never
    // see the end of the output.
    if (rc != 0) {
        ::close(pipeFds[0]);
        run.error = "cannot start " + argv[0] + ": " + ErrnoText(rc);
        return run;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    bool timedOut = false;
    char buf[4096];
    for (;;) {
        // The time left is worked out afresh in each round, so a program that keeps printing
        // cannot extend its limit. The steady clock ignores changes of the system time.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            timedOut = true;
            ::kill(-pid, SIGKILL);
            break;
        }
        pollfd p{pipeFds[0], POLLIN, 0};
        // Waits at most a second at a time: with 300 s left, poll gets 1000 and not 300000. This
        // also keeps the value within an int.
        const int ready = ::poll(&p, 1, static_cast<int>(std::min<long long>(left.count(), 1000)));
        if (ready < 0 && errno == EINTR) continue;
        // Nothing to read yet; the next round checks the deadline again.
        if (ready <= 0) continue;
        const ssize_t n = ::read(pipeFds[0], buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        // End of file comes when the last holder of the write end is gone, which includes helpers
        // git started, not just git itself.
        if (n <= 0) break;
        // Output past the limit is still read but dropped: if reading stopped, the program would
        // block on a full pipe. The size is checked before appending, so up to 65535 + 4096 =
        // 69631 bytes can be kept.
        if (run.output.size() < 64 * 1024) run.output.append(buf, static_cast<size_t>(n));
    }
    ::close(pipeFds[0]);
    int status = 0;
    // Needed after a kill as well, or the child would remain as a zombie.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // Asked first, because a child killed at the deadline would otherwise be reported as merely
    // ended by a signal.
    if (timedOut)
        run.error = argv[0] + " gave no answer within " + std::to_string(timeoutSeconds) + " s";
    else if (WIFEXITED(status))
        run.status = WEXITSTATUS(status);
    else
        run.error = argv[0] + " ended by a signal";
    return run;
}

// The lines git printed that say what went wrong, without its hints.
std::string GitComplaint(const std::string& output) {
    std::string out;
    // For "error: failed" followed by "hint: try again", only the first line remains. If nothing
    // remains, a fixed text takes its place, so an error message never ends in a bare colon.
    for (const std::string& line : NonEmptyLines(output)) {
        if (line.rfind("hint:", 0) == 0) continue;
        if (!out.empty()) out += "\n";
        out += line;
    }
    return out.empty() ? "git gave no reason" : out;
}

}  // namespace

bool SetRecordsRemote(const std::string& root, const std::string& url, std::string& error) {
    // A line break is refused too: a URL has none, and this one is later printed inside one-line
    // messages.
    if (url.empty() || url[0] == '-' || url.find_first_of("\r\n") != std::string::npos) {
        error = "not a remote URL: " + url;
        return false;
    }
    EnsureLibrary();
    git_repository* r = nullptr;
    if (git_repository_open_ext(&r, root.c_str(), GIT_REPOSITORY_OPEN_NO_SEARCH, nullptr) != 0) {
        // The remote may be named before the first record: make the records now.
        git_repository_init_options opts;
        git_repository_init_options_init(&opts, GIT_REPOSITORY_INIT_OPTIONS_VERSION);
        opts.flags = GIT_REPOSITORY_INIT_MKPATH | GIT_REPOSITORY_INIT_NO_REINIT;
        opts.initial_head = "main";
        opts.mode = 0;
        if (git_repository_init_ext(&r, root.c_str(), &opts) != 0) {
            error = "cannot open the records at " + root + ": " + LastGitError();
            return false;
        }
    }
    Repository repo(r);
    git_remote* existing = nullptr;
    // Only asks whether "origin" exists. The handle can be freed at once because the URL is
    // changed by the remote's name.
    if (git_remote_lookup(&existing, r, "origin") == 0) {
        git_remote_free(existing);
        if (git_remote_set_url(r, "origin", url.c_str()) != 0) {
            error = "cannot set the remote: " + LastGitError();
            return false;
        }
        return true;
    }
    // The failed lookup was expected; its message must not be taken for that of a later step.
    git_error_clear();
    git_remote* made = nullptr;
    if (git_remote_create(&made, r, "origin", url.c_str()) != 0) {
        error = "cannot set the remote: " + LastGitError();
        return false;
    }
    git_remote_free(made);
    return true;
}

std::string RecordsRemote(const std::string& root) {
    EnsureLibrary();
    git_repository* r = nullptr;
    // No repository and no "origin" both give an empty URL, so a caller can ask before anything
    // has been set up.
    if (git_repository_open_ext(&r, root.c_str(), GIT_REPOSITORY_OPEN_NO_SEARCH, nullptr) != 0) {
        git_error_clear();
        return {};
    }
    Repository repo(r);
    git_remote* remote = nullptr;
    if (git_remote_lookup(&remote, r, "origin") != 0) {
        git_error_clear();
        return {};
    }
    Remote owned(remote);
    const char* url = git_remote_url(remote);
    return url ? url : "";
}

SyncResult SyncRecords(const std::string& root, const SyncOptions& options) {
    SyncResult result;
    const std::string url = RecordsRemote(root);
    if (url.empty()) {
        result.error = "no remote for the records: set one with records remote URL";
        return result;
    }
    // Checked again because the URL comes from the repository's settings file, which can also be
    // edited without going through SetRecordsRemote.
    if (url[0] == '-') {
        result.error = "not a remote URL: " + url;
        return result;
    }
    // Git's messages are searched for English phrases below, so its output must not be translated.
    std::vector<std::string> extra = {"LC_ALL=C"};
    // Without this, git could ask for a password on the terminal even though its standard input is
    // /dev/null.
    if (!options.interactive) extra.push_back("GIT_TERMINAL_PROMPT=0");
    auto git = [&](std::vector<std::string> args) {
        // A remote transport that runs commands of its own is never taken from a URL.
        std::vector<std::string> argv = {options.gitProgram, "-c", "protocol.ext.allow=never", "-C", root};
        argv.insert(argv.end(), args.begin(), args.end());
        return RunProgram(argv, extra, options.timeoutSeconds);
    };
    auto step = [&](const char* what) {
        if (options.progress) options.progress(what);
    };
    // Someone may push between our fetch and our push; the push is then refused (never
    // forced) and the next round joins their records too.
    for (int attempt = 0; attempt < 3; ++attempt) {
        step("fetching");
        // The '+' lets the remote-tracking ref follow the remote wherever it went. Local main is
        // not touched here; only IntegrateRecords brings the fetched commits into it.
        Run fetch = git({"fetch", "--quiet", "--no-tags", "origin", "+refs/heads/main:refs/remotes/origin/main"});
        // A remote without a main branch makes the fetch fail, yet for a first sync that is
        // normal: there is nothing to join, and the push creates the branch.
        const bool remoteEmpty = fetch.status != 0 && fetch.output.find("couldn't find remote ref") != std::string::npos;
        if (!fetch.error.empty() || (fetch.status != 0 && !remoteEmpty)) {
            result.error = "cannot fetch the records from " + url + ": " +
                           (fetch.error.empty() ? GitComplaint(fetch.output) : fetch.error);
            return result;
        }
        std::string what = "nothing to fetch";
        if (!remoteEmpty) {
            step("joining");
            std::string error;
            if (!IntegrateRecords(root, "refs/remotes/origin/main", what, error)) {
                result.error = error;
                return result;
            }
        }
        std::vector<RecordedLogger> loggers;
        std::string listError;
        ListRecordedLoggers(root, loggers, listError);
        // Neither side has records, which counts as success, so a sync may be run before the first
        // record is made.
        if (loggers.empty() && remoteEmpty) {
            result.ok = true;
            result.summary = "no records to share yet";
            return result;
        }
        step("pushing");
        // The refspec has no '+', so the remote refuses the push unless its main is an ancestor of
        // ours. That refusal protects records pushed in the meantime.
        Run push = git({"push", "--quiet", "--porcelain", "origin", "refs/heads/main:refs/heads/main"});
        if (push.error.empty() && push.status == 0) {
            result.ok = true;
            result.summary = "records in step with " + url + " (" + what + ")";
            return result;
        }
        // Only a refusal because the remote is ahead is worth another round. Other failures, such
        // as no access, would just repeat and are reported at once.
        const bool rejected = push.output.find("[rejected]") != std::string::npos ||
                              push.output.find("non-fast-forward") != std::string::npos ||
                              push.output.find("fetch first") != std::string::npos;
        if (!rejected || attempt == 2) {
            result.error = "cannot push the records to " + url + ": " +
                           (push.error.empty() ? GitComplaint(push.output) : push.error);
            return result;
        }
    }
    return result;
}

}  // namespace brennic
