// The commands on one configuration and one logger: new, show, convert, retrieve, reset,
// send, live, console and diff. The table in Commands.cpp says which options each
// takes; these run them.

#include "cli/StoreCommands.h"

#include <algorithm>
#include <ctime>
#include <memory>

#include "cli/CliHost.h"
#include "cli/ConsoleCommand.h"
#include "cli/FleetCommands.h"
#include "cli/LiveCommand.h"
#include "cli/RecordsCommands.h"
#include "cli/TimeScale.h"
#include "core/backup/Backups.h"
#include "core/compare/Compare.h"
#include "core/document/ArdvelSetupDoc.h"
#include "core/link/Port.h"
#include "core/link/SystemPorts.h"
#include "core/model/Snapshot.h"
#include "core/script/ScriptWriter.h"
#include "core/util/Text.h"

namespace brennic::cli {

namespace {

// Goes by the name alone; the file is not opened. A record reference such as "1234@HEAD" does not
// end in .json and so passes as a setup file name too, which is why Diff also asks
// IsRecordReference.
bool IsSetupFileName(const std::string& path) {
    return FileKindOfPath(path) == FileKind::SetupFile;
}

// OUT in the form given, or standard output for no OUT or "-".
int WriteOutput(CArdvelSetupDoc& doc, const std::string& output, FileKind form, std::ostream& out,
                std::ostream& err) {
    // The caller decides the form and the name is not looked at here. That lets New write a setup
    // file whatever OUT ends in, while Convert and ReadBack derive the form from the name first.
    const bool snapshot = form == FileKind::Snapshot;
    if (output.empty() || output == "-") {
        // Held until the text is written, so the output shows one state of the store.
        auto lock = doc.LockStore();
        out << (snapshot ? SnapshotToJson(doc.Store()) : script::SetupFileBytes(doc.Store()));
        // Without the flush a full disk or a closed pipe might show up only after the exit code
        // was chosen. The stream's state after it decides between kExitOk and kExitCommError.
        out.flush();
        return out ? kExitOk : kExitCommError;
    }
    FileResult r = snapshot ? doc.SaveSnapshot(output) : doc.SaveSetupFile(output);
    if (!r.Ok()) {
        err << "brennicsetup-cli: " << r.message << "\n";
        return kExitUsage;
    }
    return kExitOk;
}

// The configuration names the link of the command line, as the window's names its own:
// a retrieved snapshot or backup tells which port and speed it came over.
void SetLink(CArdvelSetupDoc& doc, const ParsedLine& p) {
    // Must come after the inputs are loaded or the new document is made, or those could replace
    // the link set here. The port is written in every case; the speed only with --baud, so a speed
    // from a loaded snapshot stays. --set-system-time can switch the flag on, while leaving the
    // option out does not switch a loaded flag off.
    auto lock = doc.LockStore();
    auto& pc = doc.Store().Pc;
    pc.PcComPort = Utf8ToWide(p.Value(Option::Port));
    if (p.Has(Option::Baud)) pc.PcBaudRate = Utf8ToWide(p.Value(Option::Baud));
    if (p.Has(Option::SetSystemTime)) pc.SetSystemTime = 1;
}

// --port and --baud; without --baud the configuration's PC speed.
LinkTarget CommandLineTarget(CArdvelSetupDoc& doc, const ParsedLine& p) {
    // With --baud 9600 the target gets 9600 and the store is not read. Without the option the text
    // is empty and PcBaudRate of the store is used, so inputs must be loaded before this is
    // called. The lock lasts for that one read and is released before the target is made.
    std::wstring baud = Utf8ToWide(p.Value(Option::Baud));
    if (baud.empty()) {
        auto lock = doc.LockStore();
        baud = doc.Store().Pc.PcBaudRate;
    }
    return MakeLinkTarget(p.Value(Option::Port), baud);
}

// Makes a transfer, which runs on its own after `start`, into one call that returns an exit code.
// `start` is the document's method for the wanted transfer: StartRetrieve, StartSetDefault or
// StartSend. Backup root, records root and send origin have to be set on the document before this
// call. Callers must not hold the store's lock here, as CommandLineTarget takes it and the
// transfer needs the store.
int RunTransfer(CArdvelSetupDoc& doc, bool (CArdvelSetupDoc::*start)(const LinkTarget&), const ParsedLine& p,
                CliHost& host) {
    // Set before the start, so the whole transfer runs with the same scale.
    doc.SetTimeScale(TestTimeScale());
    // A transfer that never started has no outcome of its own; it counts as a failed
    // link, as in a fleet run, not as the default success.
    if (!(doc.*start)(CommandLineTarget(doc, p))) {
        // The bar is ended on this path as well as after a finished transfer, before the caller
        // writes any message of its own.
        host.EndBar();
        return kExitCommError;
    }
    // LastOutcome belongs to this transfer only once the wait is over; read earlier it could still
    // be that of a previous one.
    doc.WaitForTransfer();
    host.EndBar();
    return ExitCodeOf(doc.LastOutcome());
}

// False (and a word on standard error) when the backup the transfer was to leave is missing.
bool ReportBackup(const TransferOutcome& outcome, std::ostream& err) {
    // An empty path is the sign of a missing backup, so call this only after a transfer that had a
    // backup root set; with --no-backup it would complain about a backup nobody wanted. ReadBack
    // and Diff ignore the result and go on, while Send takes false as a reason to stop.
    if (!outcome.backupPath.empty()) return true;
    std::string why = outcome.backupError;
    // No path and no error text together mean there was no folder to write to, so that reason is
    // filled in here.
    if (why.empty()) why = "neither XDG_DATA_HOME nor HOME names a folder";
    err << "brennicsetup-cli: the backup was not written: " << why << "\n";
    return false;
}

}  // namespace

// Opens the inputs one after the other in the same document, so their order matters. The first
// failure ends the loop and leaves the earlier inputs loaded; the commands here return at once in
// that case. An empty list is a success and leaves the document as it was, which is how `show`
// without inputs prints the defaults.
int LoadInputs(CArdvelSetupDoc& doc, const std::vector<std::string>& inputs, std::ostream& err) {
    for (const auto& in : inputs) {
        FileResult r = doc.OpenFile(in);
        if (!r.Ok()) {
            err << "brennicsetup-cli: " << r.message << "\n";
            return kExitUsage;
        }
    }
    return kExitOk;
}

// Loads nothing, so what is written is the document as it was prepared for the command.
static int New(Invocation& in) {
    if (!in.line.inputs.empty()) return in.Usage("takes no input files", true);
    // Always a setup file, whatever OUT is called.
    return WriteOutput(*in.doc, in.line.Value(Option::Output), FileKind::SetupFile, in.out, in.err);
}

// The empty output name sends WriteOutput to standard output, and the fixed form makes it JSON
// whatever kinds of file were loaded.
static int Show(Invocation& in) {
    if (in.line.Has(Option::Output))
        return in.Usage("prints to standard output; use convert to write a file", false);
    if (int rc = LoadInputs(*in.doc, in.line.inputs, in.err)) return rc;
    return WriteOutput(*in.doc, "", FileKind::Snapshot, in.out, in.err);
}

static int Convert(Invocation& in) {
    const std::string& output = in.line.Value(Option::Output);
    // Checked before loading, so a line without OUT does no work. An OUT of "-" passes the test
    // and WriteOutput then prints to standard output; as "-" does not end in .json, that is a
    // setup file.
    if (in.line.inputs.empty() || output.empty())
        return in.Usage("needs at least one input and -o OUT", true);
    if (int rc = LoadInputs(*in.doc, in.line.inputs, in.err)) return rc;
    return WriteOutput(*in.doc, output, FileKindOfPath(output), in.out, in.err);
}

// Retrieve and reset read the logger's configuration back the same way.
int ReadBack(Invocation& in, bool (CArdvelSetupDoc::*start)(const LinkTarget&)) {
    // `start` is the one difference between the two commands. The order below matters: link,
    // backup root and records root go into the document first, then the transfer runs, then its
    // outcome is reported, and the output comes last.
    const ParsedLine& p = in.line;
    CArdvelSetupDoc& doc = *in.doc;
    if (!p.inputs.empty()) return in.Usage("takes no input files", true);
    const bool backup = !p.Has(Option::NoBackup);
    SetLink(doc, p);
    // Leaving the backup root unset is how --no-backup reaches the document.
    if (backup) doc.SetBackupRoot(DefaultBackupRoot());
    doc.SetRecordsRoot(RecordsRootOf(p));
    // A failed transfer returns before WriteOutput, so an existing OUT keeps its content and
    // standard output stays empty.
    int rc = RunTransfer(doc, start, p, in.host);
    if (rc != kExitOk) return rc;
    // The configuration was read: a backup or record that failed is worth a word, not a failure.
    if (backup) ReportBackup(doc.LastOutcome(), in.err);
    ReportRecord(doc.LastOutcome(), in.err);
    const std::string& output = p.Value(Option::Output);
    // Without -o the form is a snapshot on standard output. An explicit "-o -" goes there too, but
    // its form comes from the name: "-" is no .json name, so it prints a setup file. "-o
    // site.json" writes a snapshot file.
    return WriteOutput(doc, output, output.empty() ? FileKind::Snapshot : FileKindOfPath(output), in.out,
                       in.err);
}

// Several loggers take the fleet path before any check of ReadBack, which is written for one
// document and one port.
static int Retrieve(Invocation& in) {
    if (in.line.ManyLoggers()) return FleetTransfer(in, FleetAction::Retrieve);
    return ReadBack(in, &CArdvelSetupDoc::StartRetrieve);
}
// Differs from Retrieve in the transfer started; what the logger reports afterwards is reported
// and written by the same ReadBack.
static int Reset(Invocation& in) {
    if (in.line.ManyLoggers()) return FleetTransfer(in, FleetAction::SetDefault);
    return ReadBack(in, &CArdvelSetupDoc::StartSetDefault);
}

// Up to two transfers run here, each on a document of its own: with --backup-first a retrieve into
// `logger`, then the send from `doc`. Anything that goes wrong in the first returns before the
// second starts, so the logger keeps its configuration.
static int Send(Invocation& in) {
    const ParsedLine& p = in.line;
    CArdvelSetupDoc& doc = *in.doc;
    if (p.ManyLoggers()) return FleetTransfer(in, FleetAction::Send);
    if (p.Has(Option::Output)) return in.Usage("writes no output file", true);
    // Loading comes before any contact with the logger, so an unreadable input ends the command
    // with the logger untouched.
    if (int rc = LoadInputs(doc, p.inputs, in.err)) return rc;
    if (p.Has(Option::BackupFirst)) {
        // The logger's present configuration goes into a separate store, so that reading it cannot
        // overwrite the one about to be sent. The store is declared before the document that works
        // on it and therefore outlives it.
        ConfigurationStore loggerStore;
        CArdvelSetupDoc logger(loggerStore, in.host);
        // Set before OnNewDocument, so that the new document is made with the switch already off;
        // SetLink comes after it, so that the defaults do not replace the port.
        logger.SetProbePortsOnNew(false);
        logger.OnNewDocument();
        SetLink(logger, p);
        logger.SetBackupRoot(DefaultBackupRoot());
        logger.SetRecordsRoot(RecordsRootOf(p));
        // The retrieve's own exit code is passed on, so a script sees why the link failed and not
        // just that nothing was sent.
        if (int rc = RunTransfer(logger, &CArdvelSetupDoc::StartRetrieve, p, in.host)) return rc;
        // The backup was asked for; without it the logger is not overwritten.
        if (!ReportBackup(logger.LastOutcome(), in.err)) {
            // Reached when the retrieve itself worked but left no backup. ReportBackup has already
            // given the reason; this line adds what it means for the send.
            in.err << "brennicsetup-cli send: nothing was sent\n";
            return kExitUsage;
        }
        ReportRecord(logger.LastOutcome(), in.err);
        // The send is recorded under the serial number this read found.
        auto lock = logger.LockStore();
        // A copy is handed over because `logger` and its store end with this block, while the send
        // below still needs the origin. The lock keeps the store still while it is copied.
        doc.SetSendOrigin(std::make_shared<ConfigurationStore>(logger.Store()));
    }
    // Comes after LoadInputs so that the command line wins over a port or speed in a loaded
    // snapshot, and before RunTransfer, which may take the speed from the store.
    SetLink(doc, p);
    doc.SetRecordsRoot(RecordsRootOf(p));
    const int rc = RunTransfer(doc, &CArdvelSetupDoc::StartSend, p, in.host);
    // A send with lines left unacknowledged is recorded too (as partial).
    if (rc == kExitOk || rc == kExitUnacknowledged) ReportRecord(doc.LastOutcome(), in.err);
    // kExitUnacknowledged is returned as it is, so a partly acknowledged send remains visible to
    // the caller even though its record note was reported.
    return rc;
}

static int Live(Invocation& in) {
    const ParsedLine& p = in.line;
    if (p.Has(Option::Output)) return in.Usage("prints to standard output", true);
    // The inputs describe the lines to expect, so they are loaded before listening starts; without
    // any, the new configuration serves.
    if (int rc = LoadInputs(*in.doc, p.inputs, in.err)) return rc;
    SetLink(*in.doc, p);
    // Count, seconds and format are handed on as typed, without any check here. The target is
    // worked out after SetLink, so a speed given with --baud is the same in the store and in the
    // target.
    const LiveOptions options{.count = p.Value(Option::Count),
                              .seconds = p.Value(Option::Seconds),
                              .format = p.Value(Option::Format),
                              .verbose = p.Has(Option::Verbose),
                              .target = CommandLineTarget(*in.doc, p),
                              .rawCells = p.Has(Option::RawCells),
                              .rowsOnTerminal = in.outputIsTerminal};
    return RunLive(*in.doc, options, in.out, in.err);
}

// No file is loaded, so without --baud the speed is the one the new configuration holds.
static int Console(Invocation& in) {
    const ParsedLine& p = in.line;
    if (p.Has(Option::Output) || !p.inputs.empty())
        return in.Usage("takes commands with -c or on standard input", true);
    SetLink(*in.doc, p);
    // These initialisers have no names, unlike those of LiveOptions: they must follow the order of
    // the members of ConsoleOptions. Commands come first, and an empty list of them means that
    // they are read from in.input.
    const ConsoleOptions options{p.Values(Option::Command), p.Has(Option::ShowSecrets),
                                 CommandLineTarget(*in.doc, p), in.input, in.inputIsTerminal};
    return RunConsole(*in.doc, options, in.out, in.err);
}

// Fills two documents and compares their stores. The left one gets the first input; the right one
// starts as a new configuration and gets the logger's answer, the second input or nothing. In the
// last case A is compared with the defaults.
static int Diff(Invocation& in) {
    const ParsedLine& p = in.line;
    CArdvelSetupDoc& doc = *in.doc;
    if (p.ManyLoggers()) return FleetDiff(in);
    const bool withLogger = p.Has(Option::Port);
    // The logger takes the place of B, so --port lowers the limit from two inputs to one: "a.json
    // b.json" is accepted, "a.json b.json --port COM3" is refused. At least one input is needed in
    // both cases.
    if (p.inputs.empty() || p.inputs.size() > (withLogger ? 1u : 2u) || p.Has(Option::Output))
        return in.Usage("needs A and at most one of B or --port P", true);
    // Done before the logger is read, so a wrong A costs no transfer and leaves no backup or
    // record behind.
    if (int rc = LoadDiffInput(doc, p.inputs[0], p, in.err)) return rc;
    // Declared before `right`, which works on it, and read directly in the comparison below. The
    // document needs OnNewDocument even when an input follows, because inputs are loaded over the
    // defaults.
    ConfigurationStore rightStore;
    CArdvelSetupDoc right(rightStore, in.host);
    right.SetProbePortsOnNew(false);
    right.OnNewDocument();
    // Stays false for a logger, a snapshot, a record and the defaults.
    bool rightIsSetupFile = false;
    if (withLogger) {
        const bool backup = !p.Has(Option::NoBackup);
        SetLink(right, p);
        if (backup) right.SetBackupRoot(DefaultBackupRoot());
        right.SetRecordsRoot(RecordsRootOf(p));
        // A failed read returns its link code here, so an incomplete right side is not compared or
        // shown as differences.
        if (int rc = RunTransfer(right, &CArdvelSetupDoc::StartRetrieve, p, in.host)) return rc;
        // The result is ignored on purpose: the comparison needs what was read, not the backup, so
        // a missing one is worth a word on standard error and nothing more.
        if (backup) ReportBackup(right.LastOutcome(), in.err);
        ReportRecord(right.LastOutcome(), in.err);
    } else if (p.inputs.size() == 2) {
        if (int rc = LoadDiffInput(right, p.inputs[1], p, in.err)) return rc;
        // The flag tells the comparison that this side lacks the fields a setup file does not
        // carry; without it they would show as differences. A record is a full snapshot although
        // its reference has no .json ending, hence the second test.
        rightIsSetupFile = IsSetupFileName(p.inputs[1]) && !IsRecordReference(p.inputs[1]);
    }
    std::vector<FieldComparison> all;
    {
        // Both stores are locked while they are compared, left before right. The result is a list
        // of its own, so printing needs neither lock.
        auto leftLock = doc.LockStore();
        auto rightLock = right.LockStore();
        all = CompareConfigurations(doc.Store(), IsSetupFileName(p.inputs[0]) && !IsRecordReference(p.inputs[0]),
                                    rightStore, rightIsSetupFile);
    }
    in.out << (p.Has(Option::Json) ? DifferencesAsJson(all) : DifferencesAsText(all));
    in.out.flush();
    // Only FieldState::Different counts. Fields in another state may be in the list without making
    // the configurations differ, and an empty list means equal.
    bool differ = std::any_of(all.begin(), all.end(),
                              [](const FieldComparison& c) { return c.state == FieldState::Different; });
    // Differences have their own exit code, so a script can tell them from a failure of the
    // command.
    return differ ? kExitDiffers : kExitOk;
}

// The form names no inputs, and New refuses them as well.
const CommandDef& NewCommand() {
    static const CommandDef command{
        .name = "new",
        .forms =
            {
                {
                    .synopsis = "[-o OUT]",
                    .summary = "a new configuration with all defaults, as a setup file",
                    .options = {Option::Output},
                },
            },
        .description =
            "Writes a new configuration (all defaults, sensor library from sensor.ini) as a\n"
            "setup file to OUT, or to standard output.\n",
        .run = New,
    };
    return command;
}

// No options at all: the result goes to standard output, and New or Convert are there for files.
const CommandDef& ShowCommand() {
    static const CommandDef command{
        .name = "show",
        .forms =
            {
                {
                    .synopsis = "[IN...]",
                    .summary = "load the inputs over the defaults, print the whole store as JSON",
                },
            },
        .description =
            "Starts from a new configuration, opens each IN in order as File Open does (a .json\n"
            "IN is a snapshot, anything else a setup file) and prints the whole store as a JSON\n"
            "snapshot on standard output.\n",
        .run = Show,
        .inputs = InputKind::Files,
    };
    return command;
}

// Output is not marked as required in this form; Convert checks for it itself, together with the
// inputs.
const CommandDef& ConvertCommand() {
    static const CommandDef command{
        .name = "convert",
        .forms =
            {
                {
                    .synopsis = "IN... -o OUT",
                    .summary = "load the inputs over the defaults, write OUT",
                    .options = {Option::Output},
                },
            },
        .description =
            "Starts from a new configuration, opens each IN in order, then writes OUT: a JSON\n"
            "snapshot when OUT ends in .json, a setup file otherwise.\n",
        .run = Convert,
        .inputs = InputKind::Files,
    };
    return command;
}

// The first form is for one logger, where OUT is a file and may be left out. The form with
// manyLoggers is the one FleetTransfer serves, where -o names a folder. A new option for both has
// to be added to both lists.
const CommandDef& RetrieveCommand() {
    static const CommandDef command{
        .name = "retrieve",
        .forms =
            {
                {
                    .synopsis = "--port P [--baud B] [-o OUT] [--no-backup] [--records DIR|--no-record]",
                    .summary = "read the logger's whole configuration",
                    .options = {Option::Port, Option::Baud, Option::Output, Option::NoBackup, Option::Records,
                                Option::NoRecord},
                    .required = {Option::Port},
                },
                {
                    .synopsis = "--found|--port P... [--baud B] -o DIR [--no-backup] [--json]\n[--records "
                                "DIR|--no-record]",
                    .summary = "read several loggers at once, one file each",
                    .options = {Option::Port, Option::Baud, Option::Output, Option::NoBackup, Option::Json,
                                Option::Found, Option::Records, Option::NoRecord},
                    .manyLoggers = true,
                },
            },
        .description =
            "Reads the logger's whole configuration over port P (COMn or a device path) at B bps\n"
            "(default 115200) and writes it to OUT: a setup file, or a snapshot when OUT ends in\n"
            ".json. Without -o the snapshot goes to standard output. Nothing is written when the\n"
            "transfer fails.\n"
            "A backup snapshot is kept under $XDG_DATA_HOME/brennicsetup/backups/SERIAL/\n"
            "(the newest 100 per logger) unless --no-backup is given.\n"
            "What the logger holds is recorded in the loggers' records (a git repository,\n"
            "$XDG_DATA_HOME/brennicsetup/records, or DIR with --records) when it differs from\n"
            "that logger's last record; --no-record leaves them alone. See history and records.\n"
            "\n"
            "With --port given more than once, or --found (every logger find finds), reads them\n"
            "all at the same time into DIR, one snapshot per logger named by its serial number.\n"
            "A table (port, serial number, model, outcome, lines not acknowledged, backup; --json:\n"
            "a list) ends the output; the exit code is the highest any logger ended with.\n",
        .run = Retrieve,
    };
    return command;
}

// Neither form offers Output. BackupFirst is in both, as the send needs the serial number which
// that first read finds to be recorded.
const CommandDef& SendCommand() {
    static const CommandDef command{
        .name = "send",
        .forms =
            {
                {
                    .synopsis = "[IN...] --port P [--baud B] [--set-system-time] "
                                "[--backup-first]\n[--records DIR|--no-record]",
                    .summary = "send a configuration to the logger and have it saved",
                    .options = {Option::Port, Option::Baud, Option::SetSystemTime, Option::BackupFirst,
                                Option::Records, Option::NoRecord},
                    .required = {Option::Port},
                },
                {
                    .synopsis = "[IN...] --found|--port P... [--baud B] "
                                "[--set-system-time]\n[--backup-first] [--json] "
                                "[--records DIR|--no-record]",
                    .summary = "send a configuration to several loggers at once",
                    .options = {Option::Port, Option::Baud, Option::SetSystemTime, Option::BackupFirst,
                                Option::Json, Option::Found, Option::Records, Option::NoRecord},
                    .manyLoggers = true,
                },
            },
        .description =
            "Starts from a new configuration, loads each IN in order (setup files or .json\n"
            "snapshots), and sends it to the logger, which saves it. --set-system-time sets the\n"
            "logger clock from this computer's clock (unless the configuration sets it itself).\n"
            "Without --baud the configuration's PC speed is used (115200 unless a snapshot says\n"
            "otherwise).\n"
            "Lines the logger did not acknowledge are listed on standard error (exit code 5).\n"
            "The logger moves to its Serial2 speed before it saves: over socket:// (which cannot\n"
            "change speed) a Serial2 unlike B is refused before anything is sent (exit code 4).\n"
            "--backup-first retrieves the logger's configuration and keeps it as a backup before\n"
            "sending; when that retrieve fails nothing is sent. The send is then recorded in the\n"
            "loggers' records under the serial number that retrieve read (lines left\n"
            "unacknowledged as a partial send); without --backup-first it is not recorded.\n"
            "\n"
            "With --port given more than once, or --found (every logger find finds, at the speed\n"
            "it answered at), sends to all at the same time, each as with one logger, with a\n"
            "progress line per logger on a terminal; --backup-first backs up each one first. A\n"
            "table (port, serial number, model, outcome, lines not acknowledged, backup; --json:\n"
            "a list) ends the output; the exit code is the highest any logger ended with.\n",
        .run = Send,
        .inputs = InputKind::Files,
    };
    return command;
}

// The same options as `retrieve` in both forms, because both commands end in ReadBack or
// FleetTransfer and differ in the transfer they start.
const CommandDef& ResetCommand() {
    static const CommandDef command{
        .name = "reset",
        .forms =
            {
                {
                    .synopsis = "--port P [--baud B] [-o OUT] [--no-backup] [--records DIR|--no-record]",
                    .summary = "reset the logger to its default configuration",
                    .options = {Option::Port, Option::Baud, Option::Output, Option::NoBackup, Option::Records,
                                Option::NoRecord},
                    .required = {Option::Port},
                },
                {
                    .synopsis = "--found|--port P... [--baud B] [-o DIR] [--no-backup] [--json]\n[--records "
                                "DIR|--no-record]",
                    .summary = "reset several loggers at once",
                    .options = {Option::Port, Option::Baud, Option::Output, Option::NoBackup, Option::Json,
                                Option::Found, Option::Records, Option::NoRecord},
                    .manyLoggers = true,
                },
            },
        .description =
            "Resets the logger to its default configuration and writes what it reports as\n"
            "retrieve does, and keeps a backup and a record of it as retrieve does.\n"
            "\n"
            "With --port given more than once, or --found, resets all at the same time (writing\n"
            "what each reports into DIR, named by its serial number) and ends with a table as\n"
            "send does.\n",
        .run = Reset,
    };
    return command;
}

// One form without manyLoggers: Live has no fleet path and listens on a single port.
const CommandDef& LiveCommand() {
    static const CommandDef command{
        .name = "live",
        .forms =
            {
                {
                    .synopsis = "[IN...] --port P [--baud B] [--count N] [--seconds S]\n[--format csv|tsv] "
                                "[--raw-cells] "
                                "[--verbose]",
                    .summary = "print the logger's measurement lines as rows",
                    .options = {Option::Port, Option::Baud, Option::Count, Option::Seconds, Option::Format,
                                Option::RawCells, Option::Verbose},
                    .required = {Option::Port},
                },
            },
        .description =
            "Listens to the measurement lines the logger prints outside service mode and prints\n"
            "one row per line on standard output, in arrival order, after a header row: Date,\n"
            "Time and one column per logged value. The configuration (a new one, or the INs\n"
            "loaded over it) gives the value columns and the separator, as in the window.\n"
            "Nothing is sent to the logger.\n"
            "\n"
            "Ends after N rows, after S seconds, or at Ctrl-C (exit code 0); the port is closed\n"
            "in every case. --format picks comma- (default) or tab-separated output. With\n"
            "--verbose the lines that are not measurements go to standard error.\n"
            "\n"
            "A cell that a spreadsheet would run as a formula (one that starts with =, +, -, @,\n"
            "a TAB or a CR and is no number) gets a leading apostrophe, as in the window's\n"
            "Save CSV; --raw-cells leaves every cell as the logger sent it. On a terminal, and\n"
            "in the --verbose lines, control characters are shown as '?'.\n",
        .run = Live,
        .inputs = InputKind::Files,
    };
    return command;
}

// Command may be given several times, and Console collects the values with Values where single
// options use Value.
const CommandDef& ConsoleCommand() {
    static const CommandDef command{
        .name = "console",
        .forms =
            {
                {
                    .synopsis = "--port P [--baud B] [-c CMD]... [--show-secrets]",
                    .summary = "talk to the logger in service mode",
                    .options = {Option::Port, Option::Baud, Option::Command, Option::ShowSecrets},
                    .required = {Option::Port},
                },
            },
        .description =
            "Enters the logger's service mode over port P at B bps (default 115200), sends each\n"
            "CMD in order (-c may be repeated) and prints the logger's reply lines on standard\n"
            "output; messages go to standard error. Without -c the commands are read from\n"
            "standard input, one per line; on a terminal with a prompt, and commands that reset,\n"
            "save or change a speed are asked about first. A reply ends with the logger's OK or\n"
            "ERROR, or after half a second of silence. The values of PIN and passwords are\n"
            "shown as ******** unless --show-secrets is given. Service mode is left and the port\n"
            "closed at the end, at Ctrl-D or at Ctrl-C.\n"
            "Commands run until the first that the logger answers with ERROR (exit code 7) or\n"
            "does not answer at all (exit code 1).\n",
        .run = Console,
    };
    return command;
}

// Three forms, told apart by the options given: --port selects the second, and several loggers the
// third. NoBackup and NoRecord are offered in the last two alone, since comparing two inputs reads
// no logger and leaves nothing behind; Records is in all three, as A or B may name a record.
const CommandDef& DiffCommand() {
    static const CommandDef command{
        .name = "diff",
        .forms =
            {
                {
                    .synopsis = "A [B] [--json] [--records DIR]",
                    .summary = "compare two configurations field by field",
                    .options = {Option::Json, Option::Records},
                },
                {
                    .synopsis = "A --port P [--baud B] [--json] [--no-backup] [--records DIR|--no-record]",
                    .summary = "compare a configuration with the logger's",
                    .selectedBy = Option::Port,
                    .options = {Option::Port, Option::Baud, Option::Json, Option::NoBackup, Option::Records,
                                Option::NoRecord},
                    .required = {Option::Port},
                },
                {
                    .synopsis = "A --found|--port P... [--baud B] [--json] [--no-backup]\n[--records "
                                "DIR|--no-record]",
                    .summary = "compare a configuration with several loggers'",
                    .options = {Option::Port, Option::Baud, Option::Json, Option::NoBackup, Option::Found,
                                Option::Records, Option::NoRecord},
                    .manyLoggers = true,
                },
            },
        .description =
            "Compares configuration A with B (or with the defaults when B is left out), or with\n"
            "the logger's on port P. Each input is loaded over the defaults (.json: snapshot,\n"
            "anything else a setup file). Prints one line per differing field,\n"
            "  Record[index].Field: left -> right\n"
            "with texts quoted; --json prints a JSON array instead. PIN and passwords show only\n"
            "\"(changed)\". Fields a setup file does not carry (warning rules, SMS numbers, clock,\n"
            "extra settings, ...) are not compared when either side is a setup file.\n"
            "A or B may also be SERIAL@REV or SERIAL@DATE: the logger's record at a revision of\n"
            "the records (a commit, HEAD~1, ...) or the newest at or before a date (YYYY-MM-DD\n"
            "[HH:MM[:SS]], local time); see history.\n"
            "A logger read for the comparison is backed up and recorded as retrieve does.\n"
            "Exit code 0 when equal, 6 when they differ, the link codes when the logger cannot\n"
            "be read.\n"
            "\n"
            "With --port given more than once, or --found, reads every logger at the same time,\n"
            "prints the differences of each under its port and ends with a table as send does.\n",
        .run = Diff,
        .inputs = InputKind::Files,
    };
    return command;
}

}  // namespace brennic::cli
