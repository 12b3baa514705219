/*
 * Turns one command line into a call of a command's handler and returns the exit code. Run answers
 * the words for help, version and completions itself, then looks the first argument up in the
 * command table and reads the rest by the option table. Options and port addresses are checked
 * before a configuration document is made, so a usage error leaves with code 2 without creating
 * one. The handler gets the results in an Invocation, which refers to Run's locals and is good
 * only until the handler returns.
 */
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
#include "cli/PortsCommand.h"
#include "cli/RecordsCommands.h"
#include "cli/ReportCommand.h"
#include "cli/StoreCommands.h"
#include "core/link/PortAddress.h"
#include "core/util/Version.h"
#include "core/util/WindowSettings.h"

namespace brennic::cli {

namespace {

const char* const kMainHeader =
    "usage: brennicsetup-cli COMMAND [ARGS]\n"
    "\n"
    "Edit, convert and inspect data-logger configurations without the window.\n"
    "\n"
    "commands:\n";

// The exit codes are typed out here by hand: a constant changed in Commands.h must be changed in
// this text too.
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

// In the order of the main help; each command's definition sits beside its handler.
const std::vector<CommandDef>& Commands() {
    // Built on the first call and kept for the life of the program, so references and iterators
    // into it stay valid.
    static const std::vector<CommandDef> commands = {
        NewCommand(),     ShowCommand(),     ConvertCommand(), PortsCommand(),
        FindCommand(),    RetrieveCommand(), SendCommand(),    ResetCommand(),
        LiveCommand(),    ConsoleCommand(),  DiffCommand(),    CheckCommand(),
        BackupsCommand(), HistoryCommand(),  RecordsCommand(), ReportCommand(),
    };
    return commands;
}

}  // namespace

// Only Success reaches the last line, where the lines without acknowledgement decide: none gives
// 0, one or more gives 5.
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
    // These fixed words are compared before the table is searched, so a table command with one of
    // these names would not be reached.
    if (name == "-h" || name == "--help" || name == "help") {
        out << mainHelp;
        return kExitOk;
    }
    if (name == "--version" || name == "version") {
        out << VersionText() << "\n";
        return kExitOk;
    }
    const auto& commands = Commands();
    // Not in the help: the shells' completion scripts, made from the tables at build time,
    // and what they ask the program while they complete.
    if (name == "completions") {
        // With no remembered port it prints nothing and still succeeds, so a completing shell just
        // gets no candidate. It has to come before ShellNamed, which does not know this word.
        if (args.size() == 2 && args[1] == "remembered-port") {
            if (const std::optional<std::string> port = RememberedPort(); port && !port->empty())
                out << *port << "\n";
            return kExitOk;
        }
        // Exactly one word must follow: "completions bash" has two arguments and passes,
        // "completions" or "completions bash zsh" falls through to the usage line.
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
    // Reading starts at index 1, after the command's name.
    const ParsedLine line = ParseCommandLine(args, 1);
    // Looked at before line.error, so a --help read ahead of a mistake still prints the help and
    // exits with 0.
    if (line.help) {
        out << help;
        return kExitOk;
    }
    // The terminal is asked only when `err` is std::cerr itself; a string stream given by a test
    // counts as no terminal, whatever descriptor 2 is. Input and output are treated alike below.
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
    // A line that could not be read to its end is refused first, since SelectForm and CheckOptions
    // would judge only the options read so far.
    if (!line.error.empty()) return invocation.Usage(line.error, true);
    const CommandForm& form = SelectForm(*command, line);
    if (auto problem = CheckOptions(form, line)) return invocation.Usage(problem->message, problem->withHelp);
    // Goes through every --port given, not just the last, as some commands work on several
    // loggers. Empty values are not in Values and so are not judged here.
    for (const std::string& port : line.Values(Option::Port)) {
        const PortAddress address = PortAddress::Parse(port);
        if (address.kind() == PortAddress::Kind::Malformed) return invocation.Usage(address.Problem(), false);
    }
    // Such a handler runs with `doc` still nullptr and must not use it.
    if (form.document == DocumentUse::None) return command->run(invocation);

    // Declared before the document that is built on it, so that it is destroyed after it.
    ConfigurationStore store;
    CArdvelSetupDoc doc(store, host);
    // Only ports needs the probe of every serial port; the others know their port.
    doc.SetProbePortsOnNew(form.document == DocumentUse::NewWithPortProbe);
    doc.OnNewDocument();
    invocation.doc = &doc;
    return command->run(invocation);
}

}  // namespace brennic::cli
