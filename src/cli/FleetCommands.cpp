/*
 * Runs one command against several loggers at once and reports on them together. FleetTransfer and
 * FleetDiff fill a FleetJob, LoggersOf turns the command line into its targets, and RunFleet runs
 * the job to its end before a result is read. Find uses the probing alone, through Search, which
 * LoggersOf shares for --found. Results go to standard output as a table, tab-separated lines or
 * JSON, while live lines and messages go to standard error, so a program can read the output
 * undisturbed. The transfer commands return the highest exit code among their loggers.
 */
#include "cli/FleetCommands.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>

#include "cli/CliHost.h"
#include "cli/Commands.h"
#include "cli/ProgressLines.h"
#include "cli/RecordsCommands.h"
#include "cli/TimeScale.h"
#include "core/backup/Backups.h"
#include "core/compare/Compare.h"
#include "core/document/ArdvelSetupDoc.h"
#include "core/document/FleetWords.h"
#include "core/link/Finder.h"
#include "core/util/Text.h"

namespace brennic::cli {

namespace fs = std::filesystem;

namespace {

using Kind = TransferOutcome::Kind;

// Texts from a logger, on one line of a table: "-" for none.
std::string Cell(const std::wstring& text) {
    // The "-" keeps a column from vanishing: the tab-separated lines of find and the tables keep
    // their number of fields when a logger has no serial number or model.
    std::string s = ListingText(text);
    return s.empty() ? "-" : s;
}

// A logger's message, its port in front, continued lines indented.
void ReportLines(std::ostream& err, const std::string& port, const std::string& text) {
    // Only the first non-empty line carries the port: "a\nb" from port P becomes
    // "brennicsetup-cli: P: a" and then "  b". A text with no such line prints nothing.
    bool first = true;
    for (const std::string& line : NonEmptyLines(text)) {
        err << (first ? "brennicsetup-cli: " + port + ": " : std::string("  ")) << line << "\n";
        first = false;
    }
}

// Takes two passes, because a column's width is known only once the last row has been measured.
// The header is simply the first row and counts towards the widths.
void PrintTable(std::ostream& out, const std::vector<std::vector<std::string>>& rows) {
    std::vector<size_t> widths;
    for (const auto& row : rows)
        for (size_t c = 0; c < row.size(); ++c) {
            // Widths grow with the longest row seen, so rows of unequal length are allowed and the
            // second pass finds a width for each of their cells.
            if (widths.size() <= c) widths.push_back(0);
            widths[c] = std::max(widths[c], row[c].size());
        }
    for (const auto& row : rows) {
        std::string line;
        for (size_t c = 0; c < row.size(); ++c) {
            line += row[c];
            // Pads to the widest cell plus two blanks: "PORT" above "/dev/ttyUSB0" gets 12 - 4 + 2
            // = 10 blanks. The last cell of a row gets none, so lines have no trailing padding.
            if (c + 1 < row.size()) line += std::string(widths[c] - row[c].size() + 2, ' ');
        }
        out << line << "\n";
    }
    out.flush();
}

// The end of a run on several loggers: the list for programs, or the table for people.
void PrintResults(std::ostream& out, bool json, const nlohmann::json& list,
                  const std::vector<std::vector<std::string>>& rows) {
    if (json) {
        out << list.dump(2) << "\n";
        out.flush();
    } else {
        PrintTable(out, rows);
    }
}

// The speeds to try: the one --baud names, else those of the PC COM group.
bool SearchSpeeds(const ParsedLine& p, std::vector<uint32_t>& speeds) {
    if (!p.Has(Option::Baud)) {
        speeds.assign(kFindSpeeds.begin(), kFindSpeeds.end());
        return true;
    }
    const std::string& text = p.Value(Option::Baud);
    // The digit test turns away signs, blanks and trailing letters, which std::stoul would partly
    // accept. Seven digits at most means 9999999 at most, so neither stoul nor the cast to
    // uint32_t can overflow. "115200" gives that one speed; "0" is refused.
    const bool digits = std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (!digits || text.size() > 7 || std::stoul(text) == 0) return false;
    speeds = {static_cast<uint32_t>(std::stoul(text))};
    return true;
}

// Probes the ports a command line names, with a live line per port on a terminal.
std::vector<FoundPort> Search(Invocation& in, const std::vector<uint32_t>& speeds, bool all) {
    FindOptions options;
    options.speeds = speeds;
    options.timeScale = TestTimeScale();
    std::vector<std::string> notes;
    const std::vector<std::string> ports =
        FindCandidates(in.line.Values(Option::Port), all, options.env, AnnouncedSimulatorFolder(), &notes);
    if (in.line.Has(Option::Verbose))
        for (const std::string& note : notes)
            in.err << "brennicsetup-cli " << in.command << ": " << note << "\n";
    // The live lines are made from the same `ports` that FindLoggers gets, which is what lets a
    // probe's index choose its line. The list must not be reordered between the two.
    ProgressLines lines(in.err, in.host.Drawing(), ports, TerminalSizeOf(STDERR_FILENO));
    // FindLoggers needs a stop flag, but nothing here sets it: the search runs until the probes
    // are done.
    std::atomic<bool> stop{false};
    // A port's line shows its result as soon as its probe ends, whatever the others do.
    std::vector<FoundPort> results = FindLoggers(ports, options, stop, [&](const ProbeProgress& p) {
        lines.Set(p.index, ProbeText(p, Wording::Terse));
    });
    // The live lines are closed before messages are written, since both use standard error and
    // would otherwise mix.
    lines.End();
    for (const FoundPort& f : results)
        if (!f.message.empty()) ReportLines(in.err, f.port, f.message);
    if (ports.empty()) {
        // Only find searches the built-in ports; the others are told to name them.
        const bool canAddAll = !all && std::string(in.command) == "find";
        in.err << "brennicsetup-cli " << in.command << ": "
               << (all ? "no serial port" : "no USB serial adapter") << " found; name ports with --port"
               << (canAddAll ? " or add --all" : "") << "\n";
    }
    return results;
}

// The loggers a command line names: those --found finds (on the ports named too), or
// each --port at --baud (else `baud`). kExitOk, or the command's exit code when there is
// nothing to work on (a --baud that is no speed, no logger answering the search).
int LoggersOf(Invocation& in, const std::wstring& baud, std::vector<FleetTarget>& loggers) {
    const ParsedLine& p = in.line;
    if (!p.Has(Option::Found)) {
        const std::wstring speed = p.Has(Option::Baud) ? Utf8ToWide(p.Value(Option::Baud)) : baud;
        // Holds the keys of the ports already taken. The first spelling of a port wins and later
        // ones are dropped, so two transfers never compete for one serial line. An address that
        // names no port is compared by its text.
        std::set<std::string> seen;
        for (const std::string& port : p.Values(Option::Port)) {
            LinkTarget link = MakeLinkTarget(port, speed);
            // One transfer per logger, however its port is spelled (COM1 and /dev/ttyS0,
            // a by-id link and its device).
            if (!seen.insert(link.address.NamesPort() ? link.address.Key() : port).second) continue;
            // The link is moved only after its key was taken from it. Serial number and model stay
            // empty here, as no logger has been asked yet.
            loggers.push_back({std::move(link), {}, {}});
        }
        return kExitOk;
    }
    std::vector<uint32_t> speeds;
    if (!SearchSpeeds(p, speeds)) return in.Usage("--baud " + p.Value(Option::Baud) + " is no speed", false);
    // Passes false for `all`, so --found does not reach out to the computer's other serial ports.
    // Ports in a state other than Found are skipped, and each logger keeps the speed it answered
    // at: one at 9600 and one at 115200 can share a run.
    for (const FoundPort& f : Search(in, speeds, false)) {
        if (f.state != FoundPort::State::Found) continue;
        loggers.push_back(
            {MakeLinkTarget(f.port, std::to_wstring(f.baud)), f.serialNumber, f.model});
    }
    if (loggers.empty()) {
        in.err << "brennicsetup-cli " << in.command << ": no logger answered\n";
        return kExitNoResponse;
    }
    return kExitOk;
}

// One logger's exit code: its transfer's outcome, except that a send held back because
// the backup before it was not written ends as a single send does then.
int LoggerExitCode(const FleetResult& r) {
    // The success here is that of the backup step, as nothing was sent; reporting it as such would
    // hide that from a script. A transfer that failed keeps the code of its own failure.
    if (r.notSent && r.outcome.kind == Kind::Success) return kExitUsage;
    return ExitCodeOf(r.outcome);
}

// The progress of each logger on its live line.
class FleetLines : public FleetObserver {
public:
    // Relies on a logger's index in the job being the index of its live line; RunFleet builds both
    // in the same order. Only a reference is kept, so the ProgressLines must outlive this
    // observer.
    explicit FleetLines(ProgressLines& lines) : m_lines(lines) {}
    void Progress(size_t logger, int position) override { m_lines.Set(logger, ProgressBarText(position)); }
    void Ended(size_t logger, const FleetResult& r) override {
        m_lines.Set(logger, FleetOutcomeText(r, Wording::Terse));
    }

private:
    ProgressLines& m_lines;
};

// Runs the job with a live line per logger and says on standard error what each logger
// would have shown in a box.
std::unique_ptr<FleetRun> RunFleet(Invocation& in, FleetJob job) {
    // The labels are collected before the job is moved into the run, after which job.loggers can
    // no longer be relied on.
    std::vector<std::string> ports;
    for (const FleetTarget& t : job.loggers) ports.push_back(PortLabel(t.link));
    ProgressLines lines(in.err, in.host.Drawing(), ports, TerminalSizeOf(STDERR_FILENO));
    FleetLines observer(lines);
    // Declared after `lines` and `observer`, so if something throws, the run is destroyed first,
    // while the objects it reports to still exist. On the normal path the run outlives both, which
    // is why Wait must come before the return.
    auto owned = std::make_unique<FleetRun>(std::move(job), &observer);
    FleetRun& run = *owned;
    run.Start();
    run.Wait();  // no word reaches the observer after this
    lines.End();
    // Messages come out in the order of the loggers, not in the order they finished, so each
    // logger's texts stay together and do not interleave with another's.
    for (size_t i = 0; i < run.Size(); ++i) {
        const FleetResult& r = run.Result(i);
        ReportLines(in.err, r.port, r.messages);
        if (!r.outcome.unacknowledged.empty()) {
            in.err << kNoResponseListCaption << " (" << r.port << "):\n";
            ReportLines(in.err, r.port, r.outcome.unacknowledged);
        }
        if (!r.backupError.empty())
            ReportLines(in.err, r.port, "the backup was not written: " + r.backupError);
        if (!r.outcome.recordNote.empty()) ReportLines(in.err, r.port, r.outcome.recordNote);
    }
    return owned;
}

// A file name for each logger's configuration: its serial number as the backups' folders
// have it (never a path the logger chose), unique within the run.
std::string LoggerFileName(const std::wstring& serial, std::set<std::string>& used) {
    const std::string base = BackupFolderName(serial);
    std::string name = base + ".json";
    // The insert both tests a name and claims it. Three loggers with the base name "4711" get
    // 4711.json, 4711-2.json and 4711-3.json. Only names of this run are checked, not the files
    // already in the folder.
    for (int n = 2; !used.insert(name).second; ++n) name = base + "-" + std::to_string(n) + ".json";
    return name;
}

// The exit code is passed in because the caller may have raised it, for instance when a file could
// not be saved. "message" appears only when there is one; the other keys are present for each
// logger, empty or not.
nlohmann::json ResultJson(const FleetResult& r, int code) {
    nlohmann::json j;
    j["port"] = r.port;
    j["baud"] = r.baud;
    j["serialNumber"] = WideToUtf8(r.serialNumber);
    j["model"] = WideToUtf8(r.model);
    j["outcome"] = FleetOutcomeText(r, Wording::Terse);
    j["exitCode"] = code;
    j["unacknowledged"] = nlohmann::json(r.UnacknowledgedLines());
    j["backup"] = r.backupPath;
    if (!r.messages.empty()) j["message"] = r.messages;
    return j;
}

// The order of the titles must match the cells of TableRow. FILE comes last because FleetTransfer
// appends that cell to the finished row.
std::vector<std::string> TableHeader(bool withFile) {
    std::vector<std::string> h{"PORT", "SERIAL", "MODEL", "OUTCOME", "NOT ACK", "BACKUP"};
    if (withFile) h.push_back("FILE");
    return h;
}

// The outcome is a parameter since FleetDiff replaces the transfer's wording with the result of
// the comparison.
std::vector<std::string> TableRow(const FleetResult& r, const std::string& outcome) {
    return {r.port,
            Cell(r.serialNumber),
            Cell(r.model),
            outcome,
            std::to_string(r.UnacknowledgedCount()),
            r.backupPath.empty() ? "-" : r.backupPath};
}

}  // namespace

static int Find(Invocation& in) {
    const ParsedLine& p = in.line;
    // These checks come before the search, so a wrong command line sends nothing to a port.
    if (!p.inputs.empty() || p.Has(Option::Output)) return in.Usage("takes no arguments", true);
    std::vector<uint32_t> speeds;
    if (!SearchSpeeds(p, speeds)) return in.Usage("--baud " + p.Value(Option::Baud) + " is no speed", false);
    const std::vector<FoundPort> results = Search(in, speeds, p.Has(Option::All));
    bool any = false;
    nlohmann::json list = nlohmann::json::array();
    for (const FoundPort& f : results) {
        const bool found = f.state == FoundPort::State::Found;
        any = any || found;
        if (p.Has(Option::Json)) {
            nlohmann::json j;
            j["port"] = f.port;
            j["state"] = FoundStateWord(f.state);
            // A port without a logger reports speed 0, so a program need not guess whether the
            // number belongs to an answer. Such ports appear in the JSON list only; the text form
            // leaves them out.
            j["baud"] = found ? f.baud : 0;
            j["serialNumber"] = WideToUtf8(f.serialNumber);
            j["model"] = WideToUtf8(f.model);
            if (!f.message.empty()) j["message"] = f.message;
            list.push_back(j);
        } else if (found) {
            in.out << f.port << "\t" << f.baud << "\t" << Cell(f.serialNumber) << "\t" << Cell(f.model)
                   << "\n";
        }
    }
    if (p.Has(Option::Json)) in.out << list.dump(2) << "\n";
    in.out.flush();
    // With no port to probe, Search has already said so; this line is for ports that were probed
    // in vain.
    if (!any && !results.empty()) in.err << "brennicsetup-cli find: no logger answered\n";
    return any ? kExitOk : kExitNoResponse;
}

// Checks the arguments and the output folder first, then looks for the loggers, then runs the job,
// so a mistake on the command line is reported before a port is touched.
int FleetTransfer(Invocation& in, FleetAction action) {
    const ParsedLine& p = in.line;
    CArdvelSetupDoc& doc = *in.doc;
    const std::string& dir = p.Value(Option::Output);
    FleetJob job;
    job.action = action;
    job.timeScale = TestTimeScale();
    if (action == FleetAction::Send) {
        if (p.Has(Option::Output)) return in.Usage("writes no output file", true);
        if (int rc = LoadInputs(doc, p.inputs, in.err)) return rc;
        // The job gets its own constant copy, taken under the lock, which the transfers can share
        // without locking the document. The lock ends with this block, before the store is locked
        // again for the speed.
        auto lock = doc.LockStore();
        job.configuration = std::make_shared<const ConfigurationStore>(doc.Store());
        job.setSystemTime = p.Has(Option::SetSystemTime);
        job.backupFirst = p.Has(Option::BackupFirst);
        if (job.backupFirst) job.backupRoot = DefaultBackupRoot();
        job.recordsRoot = RecordsRootOf(p);
    } else {
        if (!p.inputs.empty()) return in.Usage("takes no input files", true);
        if (action == FleetAction::Retrieve && dir.empty())
            return in.Usage("with several loggers needs -o DIR, a folder for one file per logger", true);
        if (!p.Has(Option::NoBackup)) job.backupRoot = DefaultBackupRoot();
        job.recordsRoot = RecordsRootOf(p);
    }
    if (!dir.empty()) {
        std::error_code ec;
        fs::create_directories(dir, ec);
        // The error of create_directories is not looked at, because this test decides: an existing
        // folder passes, a plain file of that name does not.
        if (!fs::is_directory(dir, ec)) {
            in.err << "brennicsetup-cli " << in.command << ": " << dir << " is not a folder\n";
            return kExitUsage;
        }
    }
    std::wstring baud;
    {
        auto lock = doc.LockStore();
        // Read after the inputs are loaded, so a send without --baud uses the PC speed of the
        // document as it then stands.
        baud = doc.Store().Pc.PcBaudRate;
    }
    if (int rc = LoggersOf(in, baud, job.loggers)) return rc;
    auto owned = RunFleet(in, std::move(job));
    FleetRun& run = *owned;

    int code = kExitOk;
    std::vector<std::vector<std::string>> rows{TableHeader(!dir.empty())};
    nlohmann::json list = nlohmann::json::array();
    std::set<std::string> names;
    for (size_t i = 0; i < run.Size(); ++i) {
        const FleetResult& r = run.Result(i);
        int rc = LoggerExitCode(r);
        std::string file;
        // Only a successful transfer is saved. Names are claimed in the order of the loggers, so
        // the same numbering results whichever logger finishes first.
        if (!dir.empty() && r.outcome.kind == Kind::Success) {
            file = (fs::path(dir) / LoggerFileName(r.serialNumber, names)).string();
            FileResult saved = run.Document(i).SaveSnapshot(file);
            if (!saved.Ok()) {
                ReportLines(in.err, r.port, saved.message);
                file.clear();
                // A failed save raises the code to at least kExitUsage but never lowers it, and
                // the cleared name shows as "-" in the table and as an empty "file" in JSON.
                rc = std::max(rc, kExitUsage);
            }
        }
        code = std::max(code, rc);
        rows.push_back(TableRow(r, FleetOutcomeText(r, Wording::Terse)));
        if (!dir.empty()) rows.back().push_back(file.empty() ? "-" : file);
        nlohmann::json j = ResultJson(r, rc);
        if (!dir.empty()) j["file"] = file;
        list.push_back(j);
    }
    PrintResults(in.out, p.Has(Option::Json), list, rows);
    return code;
}

// Retrieves every logger's configuration as FleetTransfer does, but writes no files: each
// retrieved store is compared with A, which stays loaded in the document.
int FleetDiff(Invocation& in) {
    const ParsedLine& p = in.line;
    CArdvelSetupDoc& doc = *in.doc;
    if (p.inputs.size() != 1 || p.Has(Option::Output))
        return in.Usage("needs A and --found or --port P for each logger", true);
    if (int rc = LoadInputs(doc, p.inputs, in.err)) return rc;
    const bool leftIsSetupFile = FileKindOfPath(p.inputs[0]) == FileKind::SetupFile;
    FleetJob job;
    job.action = FleetAction::Retrieve;
    job.timeScale = TestTimeScale();
    if (!p.Has(Option::NoBackup)) job.backupRoot = DefaultBackupRoot();
    job.recordsRoot = RecordsRootOf(p);
    // Without --baud, named ports are opened at 115200, not at the speed stored in A.
    if (int rc = LoggersOf(in, L"115200", job.loggers)) return rc;
    auto owned = RunFleet(in, std::move(job));
    FleetRun& run = *owned;

    int code = kExitOk;
    std::vector<std::vector<std::string>> rows{TableHeader(false)};
    nlohmann::json list = nlohmann::json::array();
    for (size_t i = 0; i < run.Size(); ++i) {
        const FleetResult& r = run.Result(i);
        int rc = LoggerExitCode(r);
        std::string outcome = FleetOutcomeText(r, Wording::Terse);
        nlohmann::json j = ResultJson(r, rc);
        // A logger whose transfer failed has nothing to compare; its row and JSON entry keep the
        // transfer's outcome and have no "differences".
        if (r.outcome.kind == Kind::Success) {
            std::vector<FieldComparison> all;
            {
                auto lock = doc.LockStore();
                all = CompareConfigurations(doc.Store(), leftIsSetupFile, run.Store(i), false);
            }
            // Only fields in the state Different count; the other states do not make the result
            // differ.
            const auto differing = std::count_if(all.begin(), all.end(), [](const FieldComparison& c) {
                return c.state == FieldState::Different;
            });
            if (differing > 0) {
                rc = kExitDiffers;
                outcome = std::to_string(differing) + (differing == 1 ? " field differs" : " fields differ");
                // The differences are printed at once, above the closing table. With --json they
                // go into the list instead, as text in between would spoil the JSON.
                if (!p.Has(Option::Json))
                    in.out << "== " << r.port << " (" << Cell(r.serialNumber) << ")\n"
                           << DifferencesAsText(all);
            } else {
                outcome = "equal";
            }
            // Replaces what ResultJson wrote from the transfer, so the list and the table name the
            // same outcome.
            j["outcome"] = outcome;
            j["exitCode"] = rc;
            j["differences"] = nlohmann::json::parse(DifferencesAsJson(all));
        }
        code = std::max(code, rc);
        rows.push_back(TableRow(r, outcome));
        list.push_back(j);
    }
    PrintResults(in.out, p.Has(Option::Json), list, rows);
    return code;
}

const CommandDef& FindCommand() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const CommandDef command{
        .name = "find",
        .forms =
            {
                {
                    .synopsis = "[--port P]... [--all] [--baud B] [--json] [--verbose]",
                    .summary = "find the loggers: which port, what speed",
                    .options = {Option::Port, Option::Baud, Option::All, Option::Json, Option::Verbose},
                    .document = DocumentUse::None,
                },
            },
        .description =
            "Looks for loggers on the USB serial adapters (by their /dev/serial/by-id names)\n"
            "and on simulators started with --announce, or only on the ports P named (URLs of\n"
            "serial servers included; no network is ever scanned); --all\n"
            "adds the computer's other serial ports (ttyS*). Probing sends the logger's wake-up\n"
            "and service-mode bytes (\"\\r\", \"Exit\\r\", \"Service\\r\") at 115200, 57600, 38400,\n"
            "19200, 9600, 2400 and 1200 bps in turn (only B with --baud); a logger that answers\n"
            "is asked for its serial number and model and left with \"Exit\\r\". Ports are probed\n"
            "at the same time; a port held by another program is reported busy and not touched.\n"
            "Nothing is sent to any other port.\n"
            "Prints one line per logger: port, speed, serial number, model (tab-separated);\n"
            "--json lists every port probed with its state instead. Exit code 1 when no logger\n"
            "answers. Only simulators of this user, announced in a folder nobody else can write\n"
            "to, are probed; --verbose says on standard error, a line each, which announcements\n"
            "were passed over and why.\n",
        .run = Find,
    };
    return command;
}

}  // namespace brennic::cli
