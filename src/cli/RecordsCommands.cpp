/*
 * Looks up and prints what the records folder holds, and gives the transfer commands their records
 * folder and their record messages. A root folder and a folder name made from the serial number
 * are the keys handed to the record functions; when one fails, its error text goes to standard
 * error and an exit code other than kExitOk comes back. History picks between the list of loggers,
 * one logger's timeline and one revision, and Records picks between its subcommands. LoadDiffInput
 * puts a recorded snapshot into a document's store where a file would otherwise be loaded.
 */
#include "cli/RecordsCommands.h"

#include <sys/stat.h>

#include <ctime>
#include <nlohmann/json.hpp>

#include "cli/Commands.h"
#include "core/backup/Backups.h"
#include "core/model/Snapshot.h"
#include "core/records/Records.h"
#include "core/records/RecordsSync.h"
#include "core/util/Text.h"

namespace brennic::cli {

namespace {

// Gives 19 characters for a four-digit year, such as "2024-03-05 14:07:09", well within the 40 of
// the buffer. The time is in this computer's zone and carries no zone mark, so the same record can
// read differently on two computers.
std::string LocalTimeText(std::time_t t) {
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[40];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
    return buf;
}

// The records `history` and `records` read: --records DIR or the default folder.
std::string ReadRoot(const ParsedLine& p) {
    // --no-record has no say here: it stops recording, not reading. RecordsRootOf adds that check
    // for the transfers.
    return p.Has(Option::Records) ? p.Value(Option::Records) : DefaultRecordsRoot();
}

// History and LoadDiffInput both go through this, so a serial number typed for either leads to the
// same folder.
std::string FolderOfSerial(const std::string& serial) { return BackupFolderName(Utf8ToWide(serial)); }

// Record texts come from other computers: shown on one line, control characters as '?'.
std::string Cell(const std::string& text) { return ListingText(Utf8ToWide(text)); }

int ListLoggers(Invocation& in, const std::string& root) {
    std::vector<RecordedLogger> loggers;
    std::string error;
    if (!ListRecordedLoggers(root, loggers, error)) {
        in.err << "brennicsetup-cli history: " << error << "\n";
        return kExitUsage;
    }
    if (in.line.Has(Option::Json)) {
        // Made an array explicitly, so that a folder without loggers prints [] and not null.
        nlohmann::json list = nlohmann::json::array();
        for (const auto& l : loggers)
            list.push_back({{"folder", l.folder},
                            {"serialNumber", l.serial},
                            {"name", l.name},
                            {"model", l.model},
                            {"lastChange", LocalTimeText(l.lastChange)},
                            {"records", l.records}});
        // Texts go into the JSON as recorded, without Cell, since dump escapes control characters
        // itself. The replace handler matters: with the default one, a text that is not valid
        // UTF-8 would make dump throw, and here it gets a replacement character.
        in.out << list.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
        return kExitOk;
    }
    // One row per logger with tabs between the fields. The recorded texts pass through Cell so
    // that a tab or line break inside a name cannot shift columns or start a false row.
    for (const auto& l : loggers)
        in.out << Cell(l.serial) << "\t" << Cell(l.name) << "\t" << Cell(l.model) << "\t"
               << LocalTimeText(l.lastChange) << "\t" << l.records << "\n";
    return kExitOk;
}

int ShowTimeline(Invocation& in, const std::string& root, const std::string& folder) {
    std::vector<RecordEntry> timeline;
    std::string error;
    if (!RecordTimeline(root, folder, timeline, error)) {
        in.err << "brennicsetup-cli history: " << error << "\n";
        return kExitUsage;
    }
    // A serial number without records is an error and not an empty result. The check stands before
    // the JSON branch, so --json prints nothing on standard output in that case, not even [].
    if (timeline.empty()) {
        in.err << "brennicsetup-cli history: no records of " << folder << "\n";
        return kExitUsage;
    }
    if (in.line.Has(Option::Json)) {
        nlohmann::json list = nlohmann::json::array();
        for (const auto& e : timeline)
            list.push_back({{"commit", e.commit},
                            {"time", LocalTimeText(e.time)},
                            {"action", e.action},
                            {"author", e.author},
                            {"email", e.email},
                            {"host", e.host},
                            {"port", e.port},
                            {"changes", e.changes}});
        in.out << list.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
        return kExitOk;
    }
    for (const auto& e : timeline) {
        // The commit is cut to its first 12 characters to keep the row short; the JSON form above
        // gives it in full.
        in.out << LocalTimeText(e.time) << "\t" << Cell(e.action) << "\t" << Cell(e.author) << " <"
               << Cell(e.email) << ">\t" << Cell(e.host) << " via " << Cell(e.port) << "\t"
               << e.commit.substr(0, 12) << "\n";
        // Two leading spaces set the changes apart from the record row they belong to.
        for (const auto& c : e.changes) in.out << "  " << Cell(c) << "\n";
    }
    return kExitOk;
}

}  // namespace

// An empty root is how "do not record" reaches the document: callers pass the result straight to
// SetRecordsRoot. --no-record is checked first and so wins over --records.
std::string RecordsRootOf(const ParsedLine& line) {
    if (line.Has(Option::NoRecord)) return {};
    return ReadRoot(line);
}

void ReportRecord(const TransferOutcome& outcome, std::ostream& err) {
    if (!outcome.recordNote.empty()) err << "brennicsetup-cli: " << outcome.recordNote << "\n";
}

// The first '@' must have text on both sides: "1234@HEAD~1" qualifies, "@HEAD" and "1234@" do not.
// A path that exists wins over the reference reading, so a file really named "1234@HEAD" is still
// loaded as a file.
bool IsRecordReference(const std::string& input) {
    const size_t at = input.find('@');
    if (at == 0 || at == std::string::npos || at + 1 == input.size()) return false;
    struct stat st {};
    return ::stat(input.c_str(), &st) != 0;
}

// Everything that is not a record reference goes to LoadInputs as a list of one, so both kinds of
// input report errors on `err` and return the same exit codes.
int LoadDiffInput(CArdvelSetupDoc& doc, const std::string& input, const ParsedLine& line, std::ostream& err) {
    if (!IsRecordReference(input)) return LoadInputs(doc, {input}, err);
    const size_t at = input.find('@');
    // Split at the first '@', the one IsRecordReference tested; later ones stay in the revision.
    // "1234@HEAD@{1}" gives serial number 1234 and revision HEAD@{1}.
    const std::string folder = FolderOfSerial(input.substr(0, at));
    std::string json, commit, error;
    if (!RecordAt(ReadRoot(line), folder, input.substr(at + 1), json, commit, error)) {
        err << "brennicsetup-cli: " << error << "\n";
        return kExitUsage;
    }
    // The lock is taken after the lookup, so it covers filling the store and not the reading of
    // the records. An empty fault text means the snapshot was taken over.
    auto lock = doc.LockStore();
    if (std::string fault = SnapshotFromJson(json, doc.Store()); !fault.empty()) {
        err << "brennicsetup-cli: the record " << input << " cannot be read: " << fault << "\n";
        return kExitUsage;
    }
    return kExitOk;
}

// The number of inputs and --at choose the result: no serial number lists the loggers, a serial
// number alone shows its timeline, and one with --at prints that single record. --at without a
// serial number is refused, as a revision alone does not say whose record is wanted.
static int History(Invocation& in) {
    const ParsedLine& p = in.line;
    if (p.inputs.size() > 1 || p.Has(Option::Output)) return in.Usage("takes at most one serial number", true);
    const std::string root = ReadRoot(p);
    if (p.inputs.empty()) {
        if (p.Has(Option::At)) return in.Usage("--at needs a serial number", true);
        return ListLoggers(in, root);
    }
    const std::string folder = FolderOfSerial(p.inputs[0]);
    if (!p.Has(Option::At)) return ShowTimeline(in, root, folder);
    std::string json, commit, error;
    if (!RecordAt(root, folder, p.Value(Option::At), json, commit, error)) {
        in.err << "brennicsetup-cli history: " << error << "\n";
        return kExitUsage;
    }
    // Printed just as RecordAt delivered it, without parsing, so the output can be saved as a
    // .json snapshot.
    in.out << json;
    return kExitOk;
}

// The first input is the subcommand word and the number of inputs is part of each match: "sync
// now" matches nothing and ends at the usage message, as does no word at all.
static int Records(Invocation& in) {
    const ParsedLine& p = in.line;
    if (p.Has(Option::Output)) return in.Usage("writes no output file", true);
    const std::string root = ReadRoot(p);
    const std::string what = p.inputs.empty() ? std::string() : p.inputs[0];
    // Checked before the subcommand is looked at, since each of them needs a folder to work on.
    if (root.empty()) {
        in.err << "brennicsetup-cli records: no folder for records (neither XDG_DATA_HOME nor HOME is set)\n";
        return kExitUsage;
    }
    // "remote" alone prints the URL and "remote URL" sets it; with a third word the test fails and
    // the line falls through to the usage message.
    if (what == "remote" && p.inputs.size() <= 2) {
        if (p.inputs.size() == 1) {
            const std::string url = RecordsRemote(root);
            if (url.empty()) {
                in.err << "brennicsetup-cli records: no remote set\n";
                return kExitUsage;
            }
            in.out << url << "\n";
            return kExitOk;
        }
        std::string error;
        if (!SetRecordsRemote(root, p.inputs[1], error)) {
            in.err << "brennicsetup-cli records: " << error << "\n";
            return kExitUsage;
        }
        return kExitOk;
    }
    if (what == "sync" && p.inputs.size() == 1) {
        SyncOptions options;
        options.interactive = in.inputIsTerminal;
        // Steps go to standard error, which leaves the summary as the one thing `sync` prints on
        // standard output. The lambda holds `in` by reference, which is fine as `options` does not
        // outlive this call.
        options.progress = [&in](const std::string& step) { in.err << "records: " << step << "\n"; };
        const SyncResult result = SyncRecords(root, options);
        if (!result.ok) {
            in.err << "brennicsetup-cli records: " << result.error << "\n"
                   << "brennicsetup-cli records: the local records are intact\n";
            // A code of its own, so that a script can tell a failed exchange from a wrong command
            // line.
            return kExitSyncFailed;
        }
        in.out << result.summary << "\n";
        return kExitOk;
    }
    // Reads from the default backup folder; --records changes where the records go, not where the
    // backups come from.
    if (what == "import-backups" && p.inputs.size() == 1) {
        const ImportResult result = ImportBackups(root, DefaultBackupRoot());
        if (!result.error.empty()) {
            in.err << "brennicsetup-cli records: " << result.error << "\n";
            return kExitUsage;
        }
        in.out << "imported " << result.imported << " backups, " << result.skipped << " left out\n";
        return kExitOk;
    }
    return in.Usage("needs remote [URL], sync or import-backups", true);
}

// Built on the first call and kept until the program ends, so callers may hold on to the
// reference. DocumentUse::None fits because History does not touch in.doc.
const CommandDef& HistoryCommand() {
    static const CommandDef command{
        .name = "history",
        .forms =
            {
                {
                    .synopsis = "[SERIAL] [--json] [--at REV|DATE] [--records DIR]",
                    .summary = "the loggers' records: what each held, when, changed by whom",
                    .options = {Option::Json, Option::At, Option::Records},
                    .document = DocumentUse::None,
                },
            },
        .description =
            "Reads the loggers' records (a git repository kept by retrieve, send and reset:\n"
            "$XDG_DATA_HOME/brennicsetup/records, or DIR with --records). Without SERIAL lists\n"
            "the loggers with records: serial number, name, model, last change, number of\n"
            "records. With SERIAL lists that logger's records, newest first: time, action, who,\n"
            "on which computer via which port, commit, then one line per changed field.\n"
            "--json prints a JSON array instead. --at prints the logger's configuration at a\n"
            "revision (a commit, HEAD~1, ...) or the newest record at or before a date\n"
            "(YYYY-MM-DD [HH:MM[:SS]], local time) as a snapshot. Records hold no PIN or\n"
            "password: they read \"(set)\" or \"(empty)\".\n",
        .run = History,
        .inputs = InputKind::Serial,
    };
    return command;
}

// As with `history`, no document is asked for: Records works on the folder and does not touch
// in.doc.
const CommandDef& RecordsCommand() {
    static const CommandDef command{
        .name = "records",
        .forms =
            {
                {
                    .synopsis = "remote [URL] | sync | import-backups [--records DIR]",
                    .summary = "share the loggers' records through a git remote",
                    .options = {Option::Records},
                    .document = DocumentUse::None,
                },
            },
        .description =
            "remote URL sets the git remote the records are shared through (any URL git takes,\n"
            "an SSH host alias of ~/.ssh/config included); remote alone prints it.\n"
            "sync fetches the remote's records, joins them with these (both technicians'\n"
            "records stay; a logger's file shows the one observed last) and pushes the result.\n"
            "It runs the git program, so SSH settings, the agent and credential helpers apply;\n"
            "it never forces a push. When sync fails the local records are left intact (exit\n"
            "code 9).\n"
            "import-backups turns the automatic backups into records, in time order; a backup\n"
            "imported once is never imported again.\n",
        .run = Records,
    };
    return command;
}

}  // namespace brennic::cli
