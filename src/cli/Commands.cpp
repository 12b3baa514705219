#include "cli/Commands.h"

#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <iostream>

#include "backup/Backups.h"
#include "cli/BackupsCommand.h"
#include "cli/CliHost.h"
#include "cli/CommandLine.h"
#include "cli/ConsoleCommand.h"
#include "cli/FleetCommands.h"
#include "cli/LiveCommand.h"
#include "cli/TimeScale.h"
#include "compare/Compare.h"
#include "document/ArdvelSetupDoc.h"
#include "link/PortDiagnosis.h"
#include "model/Snapshot.h"
#include "script/ScriptWriter.h"
#include "util/Text.h"
#include "util/Version.h"

namespace brennic::cli {

namespace {

bool IsSetupFileName(const std::string& path) {
    return FileKindOfPath(path) == FileKind::SetupFile;
}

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

// OUT in the form given, or standard output for no OUT or "-".
int WriteOutput(CArdvelSetupDoc& doc, const std::string& output, FileKind form, std::ostream& out,
                std::ostream& err) {
    const bool snapshot = form == FileKind::Snapshot;
    if (output.empty() || output == "-") {
        auto lock = doc.LockStore();
        out << (snapshot ? SnapshotToJson(doc.Store()) : script::SetupFileBytes(doc.Store()));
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
    auto lock = doc.LockStore();
    auto& pc = doc.Store().Pc;
    pc.PcComPort = Utf8ToWide(p.Value(Option::Port));
    if (p.Has(Option::Baud)) pc.PcBaudRate = Utf8ToWide(p.Value(Option::Baud));
    if (p.Has(Option::SetSystemTime)) pc.SetSystemTime = 1;
}

// --port and --baud; without --baud the configuration's PC speed.
LinkTarget CommandLineTarget(CArdvelSetupDoc& doc, const ParsedLine& p) {
    std::wstring baud = Utf8ToWide(p.Value(Option::Baud));
    if (baud.empty()) {
        auto lock = doc.LockStore();
        baud = doc.Store().Pc.PcBaudRate;
    }
    return MakeLinkTarget(Utf8ToWide(p.Value(Option::Port)), baud);
}

int RunTransfer(CArdvelSetupDoc& doc, bool (CArdvelSetupDoc::*start)(const LinkTarget&), const ParsedLine& p,
                CliHost& host) {
    doc.SetTimeScale(TestTimeScale());
    (doc.*start)(CommandLineTarget(doc, p));
    doc.WaitForTransfer();
    host.EndBar();
    return ExitCodeOf(doc.LastOutcome());
}

// Every serial device with what stands in its way, for the technician who wonders why
// a port is not offered.
int ListPortsVerbose(std::ostream& out, std::ostream& err) {
    PortEnvironment env;
    auto ports = ExistingSerialPorts(env);
    if (ports.empty()) err << "brennicsetup-cli: no serial ports were found on this computer\n";
    for (const auto& device : ports) {
        uint32_t error = 0;
        CSerialPort port;
        try {
            port.Open(device, 9600);
            port.Close();
        } catch (const CSerialException& e) {
            error = e.m_dwError;
        }
        out << DescribePortState(device, error, env) << "\n";
    }
    return kExitOk;
}

// False (and a word on standard error) when the backup the transfer was to leave is missing.
bool ReportBackup(const TransferOutcome& outcome, std::ostream& err) {
    if (!outcome.backupPath.empty()) return true;
    std::string why = outcome.backupError;
    if (why.empty()) why = "neither XDG_DATA_HOME nor HOME names a folder";
    err << "brennicsetup-cli: the backup was not written: " << why << "\n";
    return false;
}

// ---- the commands ----

int New(Invocation& in) {
    if (!in.line.inputs.empty()) return in.Usage("takes no input files", true);
    // Always a setup file, whatever OUT is called.
    return WriteOutput(*in.doc, in.line.Value(Option::Output), FileKind::SetupFile, in.out, in.err);
}

int Show(Invocation& in) {
    if (in.line.Has(Option::Output))
        return in.Usage("prints to standard output; use convert to write a file", false);
    if (int rc = LoadInputs(*in.doc, in.line.inputs, in.err)) return rc;
    return WriteOutput(*in.doc, "", FileKind::Snapshot, in.out, in.err);
}

int Convert(Invocation& in) {
    const std::string& output = in.line.Value(Option::Output);
    if (in.line.inputs.empty() || output.empty())
        return in.Usage("needs at least one input and -o OUT", true);
    if (int rc = LoadInputs(*in.doc, in.line.inputs, in.err)) return rc;
    return WriteOutput(*in.doc, output, FileKindOfPath(output), in.out, in.err);
}

int Ports(Invocation& in) {
    if (!in.line.inputs.empty() || in.line.Has(Option::Output)) return in.Usage("takes no arguments", false);
    if (in.line.Has(Option::Verbose)) return ListPortsVerbose(in.out, in.err);
    auto lock = in.doc->LockStore();
    const auto& pc = in.doc->Store().Pc;
    for (int n = 1; n < kComPortSlots; ++n)
        if (pc.ComPortAvailable[n] == 1) in.out << "COM" << n << "\t" << ComPortDevicePath(n) << "\n";
    for (const auto& device : pc.SerialDevices) in.out << WideToUtf8(device) << "\n";
    return kExitOk;
}

// Retrieve and reset read the logger's configuration back the same way.
int ReadBack(Invocation& in, bool (CArdvelSetupDoc::*start)(const LinkTarget&)) {
    const ParsedLine& p = in.line;
    CArdvelSetupDoc& doc = *in.doc;
    if (!p.inputs.empty()) return in.Usage("takes no input files", true);
    const bool backup = !p.Has(Option::NoBackup);
    SetLink(doc, p);
    if (backup) doc.SetBackupRoot(DefaultBackupRoot());
    int rc = RunTransfer(doc, start, p, in.host);
    if (rc != kExitOk) return rc;
    // The configuration was read: a backup that failed is worth a word, not a failure.
    if (backup) ReportBackup(doc.LastOutcome(), in.err);
    const std::string& output = p.Value(Option::Output);
    return WriteOutput(doc, output, output.empty() ? FileKind::Snapshot : FileKindOfPath(output), in.out,
                       in.err);
}

int Retrieve(Invocation& in) {
    if (in.line.ManyLoggers()) return FleetTransfer(in, FleetAction::Retrieve);
    return ReadBack(in, &CArdvelSetupDoc::StartRetrieve);
}
int Reset(Invocation& in) {
    if (in.line.ManyLoggers()) return FleetTransfer(in, FleetAction::SetDefault);
    return ReadBack(in, &CArdvelSetupDoc::StartSetDefault);
}

int Send(Invocation& in) {
    const ParsedLine& p = in.line;
    CArdvelSetupDoc& doc = *in.doc;
    if (p.ManyLoggers()) return FleetTransfer(in, FleetAction::Send);
    if (p.Has(Option::Output)) return in.Usage("writes no output file", true);
    if (int rc = LoadInputs(doc, p.inputs, in.err)) return rc;
    if (p.Has(Option::BackupFirst)) {
        ConfigurationStore loggerStore;
        CArdvelSetupDoc logger(loggerStore, in.host);
        logger.SetProbePortsOnNew(false);
        logger.OnNewDocument();
        SetLink(logger, p);
        logger.SetBackupRoot(DefaultBackupRoot());
        if (int rc = RunTransfer(logger, &CArdvelSetupDoc::StartRetrieve, p, in.host)) return rc;
        // The backup was asked for; without it the logger is not overwritten.
        if (!ReportBackup(logger.LastOutcome(), in.err)) {
            in.err << "brennicsetup-cli send: nothing was sent\n";
            return kExitUsage;
        }
    }
    SetLink(doc, p);
    return RunTransfer(doc, &CArdvelSetupDoc::StartSend, p, in.host);
}

int Live(Invocation& in) {
    const ParsedLine& p = in.line;
    if (p.Has(Option::Output)) return in.Usage("prints to standard output", true);
    if (int rc = LoadInputs(*in.doc, p.inputs, in.err)) return rc;
    SetLink(*in.doc, p);
    const LiveOptions options{p.Value(Option::Count), p.Value(Option::Seconds), p.Value(Option::Format),
                              p.Has(Option::Verbose), CommandLineTarget(*in.doc, p)};
    return RunLive(*in.doc, options, in.out, in.err);
}

int Console(Invocation& in) {
    const ParsedLine& p = in.line;
    if (p.Has(Option::Output) || !p.inputs.empty())
        return in.Usage("takes commands with -c or on standard input", true);
    SetLink(*in.doc, p);
    const ConsoleOptions options{p.Values(Option::Command), p.Has(Option::ShowSecrets),
                                 CommandLineTarget(*in.doc, p), in.input, in.inputIsTerminal};
    return RunConsole(*in.doc, options, in.out, in.err);
}

int Diff(Invocation& in) {
    const ParsedLine& p = in.line;
    CArdvelSetupDoc& doc = *in.doc;
    if (p.ManyLoggers()) return FleetDiff(in);
    const bool withLogger = p.Has(Option::Port);
    if (p.inputs.empty() || p.inputs.size() > (withLogger ? 1u : 2u) || p.Has(Option::Output))
        return in.Usage("needs A and at most one of B or --port P", true);
    if (int rc = LoadInputs(doc, {p.inputs[0]}, in.err)) return rc;
    ConfigurationStore rightStore;
    CArdvelSetupDoc right(rightStore, in.host);
    right.SetProbePortsOnNew(false);
    right.OnNewDocument();
    bool rightIsSetupFile = false;
    if (withLogger) {
        const bool backup = !p.Has(Option::NoBackup);
        SetLink(right, p);
        if (backup) right.SetBackupRoot(DefaultBackupRoot());
        if (int rc = RunTransfer(right, &CArdvelSetupDoc::StartRetrieve, p, in.host)) return rc;
        if (backup) ReportBackup(right.LastOutcome(), in.err);
    } else if (p.inputs.size() == 2) {
        if (int rc = LoadInputs(right, {p.inputs[1]}, in.err)) return rc;
        rightIsSetupFile = IsSetupFileName(p.inputs[1]);
    }
    std::vector<FieldComparison> all;
    {
        auto leftLock = doc.LockStore();
        auto rightLock = right.LockStore();
        all = CompareConfigurations(doc.Store(), IsSetupFileName(p.inputs[0]), rightStore, rightIsSetupFile);
    }
    in.out << (p.Has(Option::Json) ? DifferencesAsJson(all) : DifferencesAsText(all));
    in.out.flush();
    bool differ = std::any_of(all.begin(), all.end(),
                              [](const FieldComparison& c) { return c.state == FieldState::Different; });
    return differ ? kExitDiffers : kExitOk;
}

// ---- the table ----

const char* const kMainHeader =
    "usage: brennicsetup-cli COMMAND [ARGS]\n"
    "\n"
    "Edit, convert and inspect data-logger configurations without the window.\n"
    "\n"
    "commands:\n";

const char* const kMainFooter =
    "\n"
    "Inputs ending in .json are snapshots, anything else a setup file. A port is COMn\n"
    "(/dev/ttyS<n-1>) or a device path such as /dev/ttyUSB0.\n"
    "\n"
    "exit codes: 0 success, 1 no response from the logger, 2 usage or unreadable input,\n"
    "3 port in use, 4 communication error, 5 sent but some lines were not acknowledged,\n"
    "6 diff found differences, 7 the logger answered ERROR (console)\n"
    "Run 'brennicsetup-cli COMMAND --help' for a command's options; 'brennicsetup-cli --version'\n"
    "prints the version.\n";

// In the order of the main help. A form lists the options it takes; which of them are
// required, and what ports --verbose has always let pass unused.
const std::vector<CommandDef>& Commands() {
    static const std::vector<CommandDef> commands = {
        {"new",
         {{"[-o OUT]",
           "a new configuration with all defaults, as a setup file",
           std::nullopt,
           {Option::Output},
           {},
           {},
           DocumentUse::New}},
         "Writes a new configuration (all defaults, sensor library from sensor.ini) as a\n"
         "setup file to OUT, or to standard output.\n",
         New},
        {"show",
         {{"[IN...]",
           "load the inputs over the defaults, print the whole store as JSON",
           std::nullopt,
           {},
           {},
           {},
           DocumentUse::New}},
         "Starts from a new configuration, opens each IN in order as File Open does (a .json\n"
         "IN is a snapshot, anything else a setup file) and prints the whole store as a JSON\n"
         "snapshot on standard output.\n",
         Show},
        {"convert",
         {{"IN... -o OUT",
           "load the inputs over the defaults, write OUT",
           std::nullopt,
           {Option::Output},
           {},
           {},
           DocumentUse::New}},
         "Starts from a new configuration, opens each IN in order, then writes OUT: a JSON\n"
         "snapshot when OUT ends in .json, a setup file otherwise.\n",
         Convert},
        {"ports",
         {{"[--verbose]",
           "list the serial ports that can be opened",
           std::nullopt,
           {Option::Verbose},
           {},
           {},
           DocumentUse::NewWithPortProbe},
          {nullptr,
           nullptr,
           Option::Verbose,
           {Option::Verbose},
           {},
           {Option::NoBackup, Option::BackupFirst, Option::Json},
           DocumentUse::None}},
         "Lists the serial ports that could be opened just now: COMn names and device paths.\n"
         "--verbose lists every serial device instead, one per line with tab-separated fields:\n"
         "the device, its state (ready, busy by which process, no permission, ...) and, for\n"
         "USB adapters, vendor and product ids and names, serial number and the stable\n"
         "/dev/serial/by-id name.\n",
         Ports},
        {"find",
         {{"[--port P]... [--all] [--baud B] [--json]",
           "find the loggers: which port, what speed",
           std::nullopt,
           {Option::Port, Option::Baud, Option::All, Option::Json},
           {},
           {},
           DocumentUse::None}},
         "Looks for loggers on the USB serial adapters (by their /dev/serial/by-id names)\n"
         "and on simulators started with --announce, or only on the ports P named; --all\n"
         "adds the computer's other serial ports (ttyS*). Probing sends the logger's wake-up\n"
         "and service-mode bytes (\"\\r\", \"Exit\\r\", \"Service\\r\") at 115200, 57600, 38400,\n"
         "19200, 9600, 2400 and 1200 bps in turn (only B with --baud); a logger that answers\n"
         "is asked for its serial number and model and left with \"Exit\\r\". Ports are probed\n"
         "at the same time; a port held by another program is reported busy and not touched.\n"
         "Nothing is sent to any other port.\n"
         "Prints one line per logger: port, speed, serial number, model (tab-separated);\n"
         "--json lists every port probed with its state instead. Exit code 1 when no logger\n"
         "answers.\n",
         Find},
        {"retrieve",
         {{"--port P [--baud B] [-o OUT] [--no-backup]",
           "read the logger's whole configuration",
           std::nullopt,
           {Option::Port, Option::Baud, Option::Output, Option::NoBackup},
           {Option::Port},
           {},
           DocumentUse::New},
          {"--found|--port P... [--baud B] -o DIR [--no-backup] [--json]",
           "read several loggers at once, one file each",
           std::nullopt,
           {Option::Port, Option::Baud, Option::Output, Option::NoBackup, Option::Json, Option::Found},
           {},
           {},
           DocumentUse::New,
           true}},
         "Reads the logger's whole configuration over port P (COMn or a device path) at B bps\n"
         "(default 115200) and writes it to OUT: a setup file, or a snapshot when OUT ends in\n"
         ".json. Without -o the snapshot goes to standard output. Nothing is written when the\n"
         "transfer fails.\n"
         "A backup snapshot is kept under $XDG_DATA_HOME/brennicsetup/backups/SERIAL/\n"
         "(the newest 100 per logger) unless --no-backup is given.\n"
         "\n"
         "With --port given more than once, or --found (every logger find finds), reads them\n"
         "all at the same time into DIR, one snapshot per logger named by its serial number.\n"
         "A table (port, serial number, model, outcome, lines not acknowledged, backup; --json:\n"
         "a list) ends the output; the exit code is the highest any logger ended with.\n",
         Retrieve},
        {"send",
         {{"[IN...] --port P [--baud B] [--set-system-time] [--backup-first]",
           "send a configuration to the logger and have it saved",
           std::nullopt,
           {Option::Port, Option::Baud, Option::SetSystemTime, Option::BackupFirst},
           {Option::Port},
           {},
           DocumentUse::New},
          {"[IN...] --found|--port P... [--baud B] [--set-system-time]\n[--backup-first] [--json]",
           "send a configuration to several loggers at once",
           std::nullopt,
           {Option::Port, Option::Baud, Option::SetSystemTime, Option::BackupFirst, Option::Json,
            Option::Found},
           {},
           {},
           DocumentUse::New,
           true}},
         "Starts from a new configuration, loads each IN in order (setup files or .json\n"
         "snapshots), and sends it to the logger, which saves it. --set-system-time sets the\n"
         "logger clock from this computer's clock (unless the configuration sets it itself).\n"
         "Without --baud the configuration's PC speed is used (115200 unless a snapshot says\n"
         "otherwise).\n"
         "Lines the logger did not acknowledge are listed on standard error (exit code 5).\n"
         "--backup-first retrieves the logger's configuration and keeps it as a backup before\n"
         "sending; when that retrieve fails nothing is sent.\n"
         "\n"
         "With --port given more than once, or --found (every logger find finds, at the speed\n"
         "it answered at), sends to all at the same time, each as with one logger, with a\n"
         "progress line per logger on a terminal; --backup-first backs up each one first. A\n"
         "table (port, serial number, model, outcome, lines not acknowledged, backup; --json:\n"
         "a list) ends the output; the exit code is the highest any logger ended with.\n",
         Send},
        {"reset",
         {{"--port P [--baud B] [-o OUT] [--no-backup]",
           "reset the logger to its default configuration",
           std::nullopt,
           {Option::Port, Option::Baud, Option::Output, Option::NoBackup},
           {Option::Port},
           {},
           DocumentUse::New},
          {"--found|--port P... [--baud B] [-o DIR] [--no-backup] [--json]",
           "reset several loggers at once",
           std::nullopt,
           {Option::Port, Option::Baud, Option::Output, Option::NoBackup, Option::Json, Option::Found},
           {},
           {},
           DocumentUse::New,
           true}},
         "Resets the logger to its default configuration and writes what it reports as\n"
         "retrieve does, and keeps a backup of it as retrieve does.\n"
         "\n"
         "With --port given more than once, or --found, resets all at the same time (writing\n"
         "what each reports into DIR, named by its serial number) and ends with a table as\n"
         "send does.\n",
         Reset},
        {"live",
         {{"[IN...] --port P [--baud B] [--count N] [--seconds S]\n[--format csv|tsv] [--verbose]",
           "print the logger's measurement lines as rows",
           std::nullopt,
           {Option::Port, Option::Baud, Option::Count, Option::Seconds, Option::Format, Option::Verbose},
           {Option::Port},
           {},
           DocumentUse::New}},
         "Listens to the measurement lines the logger prints outside service mode and prints\n"
         "one row per line on standard output, in arrival order, after a header row: Date,\n"
         "Time and one column per logged value. The configuration (a new one, or the INs\n"
         "loaded over it) gives the value columns and the separator, as in the window.\n"
         "Nothing is sent to the logger.\n"
         "\n"
         "Ends after N rows, after S seconds, or at Ctrl-C (exit code 0); the port is closed\n"
         "in every case. --format picks comma- (default) or tab-separated output. With\n"
         "--verbose the lines that are not measurements go to standard error.\n",
         Live},
        {"console",
         {{"--port P [--baud B] [-c CMD]... [--show-secrets]",
           "talk to the logger in service mode",
           std::nullopt,
           {Option::Port, Option::Baud, Option::Command, Option::ShowSecrets},
           {Option::Port},
           {},
           DocumentUse::New}},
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
         Console},
        {"diff",
         {{"A [B] [--json]",
           "compare two configurations field by field",
           std::nullopt,
           {Option::Json},
           {},
           {},
           DocumentUse::New},
          {"A --port P [--baud B] [--json] [--no-backup]",
           "compare a configuration with the logger's",
           Option::Port,
           {Option::Port, Option::Baud, Option::Json, Option::NoBackup},
           {Option::Port},
           {},
           DocumentUse::New},
          {"A --found|--port P... [--baud B] [--json] [--no-backup]",
           "compare a configuration with several loggers'",
           std::nullopt,
           {Option::Port, Option::Baud, Option::Json, Option::NoBackup, Option::Found},
           {},
           {},
           DocumentUse::New,
           true}},
         "Compares configuration A with B (or with the defaults when B is left out), or with\n"
         "the logger's on port P. Each input is loaded over the defaults (.json: snapshot,\n"
         "anything else a setup file). Prints one line per differing field,\n"
         "  Record[index].Field: left -> right\n"
         "with texts quoted; --json prints a JSON array instead. PIN and passwords show only\n"
         "\"(changed)\". Fields a setup file does not carry (warning rules, SMS numbers, clock,\n"
         "extra settings, ...) are not compared when either side is a setup file.\n"
         "A logger read for the comparison is backed up as retrieve does.\n"
         "Exit code 0 when equal, 6 when they differ, the link codes when the logger cannot\n"
         "be read.\n"
         "\n"
         "With --port given more than once, or --found, reads every logger at the same time,\n"
         "prints the differences of each under its port and ends with a table as send does.\n",
         Diff},
        {"backups",
         {{"[SERIAL]",
           "list the automatic backups (of one logger)",
           std::nullopt,
           {},
           {},
           {},
           DocumentUse::None}},
         "Without SERIAL lists the loggers that have backups (folder, number of backups,\n"
         "serial number, name, model). With SERIAL lists that logger's backups, newest first:\n"
         "file, local time, firmware, name. Backups are kept in\n"
         "$XDG_DATA_HOME/brennicsetup/backups (~/.local/share/brennicsetup/backups).\n",
         Backups},
    };
    return commands;
}

}  // namespace

int ExitCodeOf(const TransferOutcome& outcome) {
    switch (outcome.kind) {
        case TransferOutcome::Kind::NoResponse:
            return kExitNoResponse;
        case TransferOutcome::Kind::PortInUse:
            return kExitPortInUse;
        case TransferOutcome::Kind::CommunicationError:
            return kExitCommError;
        case TransferOutcome::Kind::Success:
            break;
    }
    return outcome.unacknowledged.empty() ? kExitOk : kExitUnacknowledged;
}

int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, std::istream* in) {
    const std::string mainHelp = MainHelp(Commands(), kMainHeader, kMainFooter);
    if (args.empty()) {
        err << mainHelp;
        return kExitUsage;
    }
    const std::string& name = args[0];
    if (name == "-h" || name == "--help" || name == "help") {
        out << mainHelp;
        return kExitOk;
    }
    if (name == "--version" || name == "version") {
        out << VersionText() << "\n";
        return kExitOk;
    }
    const auto& commands = Commands();
    auto command =
        std::find_if(commands.begin(), commands.end(), [&](const CommandDef& c) { return name == c.name; });
    if (command == commands.end()) {
        err << "brennicsetup-cli: unknown command '" << name << "'\n\n" << mainHelp;
        return kExitUsage;
    }
    const std::string help = CommandHelp(*command);
    const ParsedLine line = ParseCommandLine(args, 1);
    if (line.help) {
        out << help;
        return kExitOk;
    }
    CliHost host(err, &err == &std::cerr && ::isatty(STDERR_FILENO));
    Invocation invocation{line,
                          command->name,
                          help,
                          out,
                          err,
                          nullptr,
                          host,
                          in ? in : &std::cin,
                          !in && ::isatty(STDIN_FILENO)};
    if (!line.error.empty()) return invocation.Usage(line.error, true);
    const CommandForm& form = SelectForm(*command, line);
    if (auto problem = CheckOptions(form, line)) return invocation.Usage(problem->message, problem->withHelp);
    if (form.document == DocumentUse::None) return command->run(invocation);

    ConfigurationStore store;
    CArdvelSetupDoc doc(store, host);
    // Only ports needs the probe of every serial port; the others know their port.
    doc.SetProbePortsOnNew(form.document == DocumentUse::NewWithPortProbe);
    doc.OnNewDocument();
    invocation.doc = &doc;
    return command->run(invocation);
}

}  // namespace brennic::cli
