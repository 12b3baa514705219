#include "cli/Commands.h"

#include <unistd.h>

#include <algorithm>
#include <iostream>

#include "cli/BackupsCommand.h"
#include "cli/CheckCommand.h"
#include "cli/CliHost.h"
#include "cli/CommandLine.h"
#include "cli/Completions.h"
#include "cli/FleetCommands.h"
#include "cli/RecordsCommands.h"
#include "cli/ReportCommand.h"
#include "cli/StoreCommands.h"
#include "core/link/PortAddress.h"
#include "core/util/Version.h"

namespace brennic::cli {

namespace {

const char* const kMainHeader =
    "usage: brennicsetup-cli COMMAND [ARGS]\n"
    "\n"
    "Edit, convert and inspect data-logger configurations without the window.\n"
    "\n"
    "commands:\n";

const char* const kMainFooter =
    "\n"
    "Inputs ending in .json are snapshots, anything else a setup file. A port is COMn\n"
    "(/dev/ttyS<n-1>), a device path such as /dev/ttyUSB0, or a serial server on the\n"
    "network: socket://HOST:PORT (raw TCP; the line's speed is the server's) or\n"
    "rfc2217://HOST:PORT (Telnet with RFC 2217; the speed is set from here). These links\n"
    "carry every line, the PIN and passwords included, unencrypted: use an SSH tunnel.\n"
    "\n"
    "exit codes: 0 success, 1 no response from the logger, 2 usage or unreadable input,\n"
    "3 port in use, 4 communication error, 5 sent but some lines were not acknowledged,\n"
    "6 diff found differences, 7 the logger answered ERROR (console), 8 check found values\n"
    "a page would refuse, 9 records sync failed\n"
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
         Show,
         InputKind::Files},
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
         Convert,
         InputKind::Files},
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
         {{"[--port P]... [--all] [--baud B] [--json] [--verbose]",
           "find the loggers: which port, what speed",
           std::nullopt,
           {Option::Port, Option::Baud, Option::All, Option::Json, Option::Verbose},
           {},
           {},
           DocumentUse::None}},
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
         Find},
        {"retrieve",
         {{"--port P [--baud B] [-o OUT] [--no-backup] [--records DIR|--no-record]",
           "read the logger's whole configuration",
           std::nullopt,
           {Option::Port, Option::Baud, Option::Output, Option::NoBackup, Option::Records, Option::NoRecord},
           {Option::Port},
           {},
           DocumentUse::New},
          {"--found|--port P... [--baud B] -o DIR [--no-backup] [--json]\n[--records DIR|--no-record]",
           "read several loggers at once, one file each",
           std::nullopt,
           {Option::Port, Option::Baud, Option::Output, Option::NoBackup, Option::Json, Option::Found,
            Option::Records, Option::NoRecord},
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
         "What the logger holds is recorded in the loggers' records (a git repository,\n"
         "$XDG_DATA_HOME/brennicsetup/records, or DIR with --records) when it differs from\n"
         "that logger's last record; --no-record leaves them alone. See history and records.\n"
         "\n"
         "With --port given more than once, or --found (every logger find finds), reads them\n"
         "all at the same time into DIR, one snapshot per logger named by its serial number.\n"
         "A table (port, serial number, model, outcome, lines not acknowledged, backup; --json:\n"
         "a list) ends the output; the exit code is the highest any logger ended with.\n",
         Retrieve},
        {"send",
         {{"[IN...] --port P [--baud B] [--set-system-time] [--backup-first]\n[--records DIR|--no-record]",
           "send a configuration to the logger and have it saved",
           std::nullopt,
           {Option::Port, Option::Baud, Option::SetSystemTime, Option::BackupFirst, Option::Records,
            Option::NoRecord},
           {Option::Port},
           {},
           DocumentUse::New},
          {"[IN...] --found|--port P... [--baud B] [--set-system-time]\n[--backup-first] [--json] "
           "[--records DIR|--no-record]",
           "send a configuration to several loggers at once",
           std::nullopt,
           {Option::Port, Option::Baud, Option::SetSystemTime, Option::BackupFirst, Option::Json,
            Option::Found, Option::Records, Option::NoRecord},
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
         Send,
         InputKind::Files},
        {"reset",
         {{"--port P [--baud B] [-o OUT] [--no-backup] [--records DIR|--no-record]",
           "reset the logger to its default configuration",
           std::nullopt,
           {Option::Port, Option::Baud, Option::Output, Option::NoBackup, Option::Records, Option::NoRecord},
           {Option::Port},
           {},
           DocumentUse::New},
          {"--found|--port P... [--baud B] [-o DIR] [--no-backup] [--json]\n[--records DIR|--no-record]",
           "reset several loggers at once",
           std::nullopt,
           {Option::Port, Option::Baud, Option::Output, Option::NoBackup, Option::Json, Option::Found,
            Option::Records, Option::NoRecord},
           {},
           {},
           DocumentUse::New,
           true}},
         "Resets the logger to its default configuration and writes what it reports as\n"
         "retrieve does, and keeps a backup and a record of it as retrieve does.\n"
         "\n"
         "With --port given more than once, or --found, resets all at the same time (writing\n"
         "what each reports into DIR, named by its serial number) and ends with a table as\n"
         "send does.\n",
         Reset},
        {"live",
         {{"[IN...] --port P [--baud B] [--count N] [--seconds S]\n[--format csv|tsv] [--raw-cells] "
           "[--verbose]",
           "print the logger's measurement lines as rows",
           std::nullopt,
           {Option::Port, Option::Baud, Option::Count, Option::Seconds, Option::Format, Option::RawCells,
            Option::Verbose},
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
         "--verbose the lines that are not measurements go to standard error.\n"
         "\n"
         "A cell that a spreadsheet would run as a formula (one that starts with =, +, -, @,\n"
         "a TAB or a CR and is no number) gets a leading apostrophe, as in the window's\n"
         "Save CSV; --raw-cells leaves every cell as the logger sent it. On a terminal, and\n"
         "in the --verbose lines, control characters are shown as '?'.\n",
         Live,
         InputKind::Files},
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
         {{"A [B] [--json] [--records DIR]",
           "compare two configurations field by field",
           std::nullopt,
           {Option::Json, Option::Records},
           {},
           {},
           DocumentUse::New},
          {"A --port P [--baud B] [--json] [--no-backup] [--records DIR|--no-record]",
           "compare a configuration with the logger's",
           Option::Port,
           {Option::Port, Option::Baud, Option::Json, Option::NoBackup, Option::Records, Option::NoRecord},
           {Option::Port},
           {},
           DocumentUse::New},
          {"A --found|--port P... [--baud B] [--json] [--no-backup]\n[--records DIR|--no-record]",
           "compare a configuration with several loggers'",
           std::nullopt,
           {Option::Port, Option::Baud, Option::Json, Option::NoBackup, Option::Found, Option::Records,
            Option::NoRecord},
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
         "A or B may also be SERIAL@REV or SERIAL@DATE: the logger's record at a revision of\n"
         "the records (a commit, HEAD~1, ...) or the newest at or before a date (YYYY-MM-DD\n"
         "[HH:MM[:SS]], local time); see history.\n"
         "A logger read for the comparison is backed up and recorded as retrieve does.\n"
         "Exit code 0 when equal, 6 when they differ, the link codes when the logger cannot\n"
         "be read.\n"
         "\n"
         "With --port given more than once, or --found, reads every logger at the same time,\n"
         "prints the differences of each under its port and ends with a table as send does.\n",
         Diff,
         InputKind::Files},
        {"check",
         {{"FILE... [--json]",
           "the values the pages would refuse, without the window",
           std::nullopt,
           {Option::Json},
           {},
           {},
           DocumentUse::None}},
         "Opens each FILE over the defaults, as the window's File Open does (.json: snapshot,\n"
         "anything else a setup file), and runs the field checks of the pages on the values\n"
         "they would show. Prints one line per message a page would show,\n"
         "  FILE: Page > Field: message\n"
         "with the page and field as the window names them; --json prints a JSON array of\n"
         "{file, page, field, record, index, name, value, messages} instead. Nothing is\n"
         "printed for a file whose values all pass.\n"
         "Exit code 0 when every value passes, 8 when a page would refuse one, 2 when a FILE\n"
         "cannot be read (the others are still checked).\n",
         Check,
         InputKind::Files},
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
         Backups,
         InputKind::Serial},
        {"history",
         {{"[SERIAL] [--json] [--at REV|DATE] [--records DIR]",
           "the loggers' records: what each held, when, changed by whom",
           std::nullopt,
           {Option::Json, Option::At, Option::Records},
           {},
           {},
           DocumentUse::None}},
         "Reads the loggers' records (a git repository kept by retrieve, send and reset:\n"
         "$XDG_DATA_HOME/brennicsetup/records, or DIR with --records). Without SERIAL lists\n"
         "the loggers with records: serial number, name, model, last change, number of\n"
         "records. With SERIAL lists that logger's records, newest first: time, action, who,\n"
         "on which computer via which port, commit, then one line per changed field.\n"
         "--json prints a JSON array instead. --at prints the logger's configuration at a\n"
         "revision (a commit, HEAD~1, ...) or the newest record at or before a date\n"
         "(YYYY-MM-DD [HH:MM[:SS]], local time) as a snapshot. Records hold no PIN or\n"
         "password: they read \"(set)\" or \"(empty)\".\n",
         History,
         InputKind::Serial},
        {"records",
         {{"remote [URL] | sync | import-backups [--records DIR]",
           "share the loggers' records through a git remote",
           std::nullopt,
           {Option::Records},
           {},
           {},
           DocumentUse::None}},
         "remote URL sets the git remote the records are shared through (any URL git takes,\n"
         "an SSH host alias of ~/.ssh/config included); remote alone prints it.\n"
         "sync fetches the remote's records, joins them with these (both technicians'\n"
         "records stay; a logger's file shows the one observed last) and pushes the result.\n"
         "It runs the git program, so SSH settings, the agent and credential helpers apply;\n"
         "it never forces a push. When sync fails the local records are left intact (exit\n"
         "code 9).\n"
         "import-backups turns the automatic backups into records, in time order; a backup\n"
         "imported once is never imported again.\n",
         Records},
        {"report",
         {{"[IN...] -o OUT [--paper a4|letter]",
           "a report of the configuration to file or print (PDF or HTML)",
           std::nullopt,
           {Option::Output, Option::Paper},
           {Option::Output},
           {},
           DocumentUse::New}},
         "Starts from a new configuration, loads each IN in order (setup files or .json\n"
         "snapshots) and writes the report the window prints to OUT: a PDF when OUT ends in\n"
         ".pdf (A4, or Letter with --paper letter), an HTML page when it ends in .html. The\n"
         "report names the logger, the inputs, when and by whom it was made, and lists each\n"
         "page's settings as the window shows them, channels in use first. The PIN and the\n"
         "passwords only show as \"(set)\" or \"(empty)\".\n",
         Report,
         InputKind::Files},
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
    // Not in the help: the shells' completion scripts, made from the tables at build time.
    if (name == "completions") {
        std::optional<Shell> shell = args.size() == 2 ? ShellNamed(args[1]) : std::nullopt;
        if (!shell) {
            err << "usage: brennicsetup-cli completions bash|zsh|fish\n";
            return kExitUsage;
        }
        out << CompletionScript(commands, *shell);
        return kExitOk;
    }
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
                          !in && ::isatty(STDIN_FILENO),
                          &out == &std::cout && ::isatty(STDOUT_FILENO)};
    if (!line.error.empty()) return invocation.Usage(line.error, true);
    const CommandForm& form = SelectForm(*command, line);
    if (auto problem = CheckOptions(form, line)) return invocation.Usage(problem->message, problem->withHelp);
    for (const std::string& port : line.Values(Option::Port)) {
        const PortAddress address = PortAddress::Parse(port);
        if (address.kind() == PortAddress::Kind::Malformed) return invocation.Usage(address.Problem(), false);
    }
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
