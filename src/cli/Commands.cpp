#include "cli/Commands.h"
#include "cli/LiveCommand.h"

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <ctime>
#include <iostream>
#include <map>
#include <mutex>

#include "backup/Backups.h"
#include "compare/Compare.h"
#include "document/ArdvelSetupDoc.h"
#include "link/PortDiagnosis.h"
#include "model/Snapshot.h"
#include "script/ScriptWriter.h"
#include "util/Text.h"
#include "util/Version.h"

namespace brennic::cli {

namespace {

const char* const kMainHelp =
    "usage: brennicsetup-cli COMMAND [ARGS]\n"
    "\n"
    "Edit, convert and inspect data-logger configurations without the window.\n"
    "\n"
    "commands:\n"
    "  new [-o OUT]            a new configuration with all defaults, as a setup file\n"
    "  show [IN...]            load the inputs over the defaults, print the whole store as JSON\n"
    "  convert IN... -o OUT    load the inputs over the defaults, write OUT\n"
    "  ports [--verbose]       list the serial ports that can be opened\n"
    "  retrieve --port P [--baud B] [-o OUT] [--no-backup]\n"
    "                          read the logger's whole configuration\n"
    "  send [IN...] --port P [--baud B] [--set-system-time] [--backup-first]\n"
    "                          send a configuration to the logger and have it saved\n"
    "  reset --port P [--baud B] [-o OUT] [--no-backup]\n"
    "                          reset the logger to its default configuration\n"
    "  live [IN...] --port P [--baud B] [--count N] [--seconds S] [--format csv|tsv] [--verbose]\n"
    "                          print the logger's measurement lines as rows\n"
    "  diff A [B] [--json]     compare two configurations field by field\n"
    "  diff A --port P [--baud B] [--json] [--no-backup]\n"
    "                          compare a configuration with the logger's\n"
    "  backups [SERIAL]        list the automatic backups (of one logger)\n"
    "\n"
    "Inputs ending in .json are snapshots, anything else a setup file. A port is COMn\n"
    "(/dev/ttyS<n-1>) or a device path such as /dev/ttyUSB0.\n"
    "\n"
    "exit codes: 0 success, 1 no response from the logger, 2 usage or unreadable input,\n"
    "3 port in use, 4 communication error, 5 sent but some lines were not acknowledged,\n"
    "6 diff found differences\n"
    "Run 'brennicsetup-cli COMMAND --help' for a command's options; 'brennicsetup-cli --version'\n"
    "prints the version.\n";

const std::map<std::string, const char*> kCommandHelp = {
    {"new",
     "usage: brennicsetup-cli new [-o OUT]\n"
     "\n"
     "Writes a new configuration (all defaults, sensor library from sensor.ini) as a\n"
     "setup file to OUT, or to standard output.\n"},
    {"show",
     "usage: brennicsetup-cli show [IN...]\n"
     "\n"
     "Starts from a new configuration, opens each IN in order as File Open does (a .json\n"
     "IN is a snapshot, anything else a setup file) and prints the whole store as a JSON\n"
     "snapshot on standard output.\n"},
    {"convert",
     "usage: brennicsetup-cli convert IN... -o OUT\n"
     "\n"
     "Starts from a new configuration, opens each IN in order, then writes OUT: a JSON\n"
     "snapshot when OUT ends in .json, a setup file otherwise.\n"},
    {"ports",
     "usage: brennicsetup-cli ports [--verbose]\n"
     "\n"
     "Lists the serial ports that could be opened just now: COMn names and device paths.\n"
     "--verbose lists every serial device instead, one per line with tab-separated fields:\n"
     "the device, its state (ready, busy by which process, no permission, ...) and, for\n"
     "USB adapters, vendor and product ids and names, serial number and the stable\n"
     "/dev/serial/by-id name.\n"},
    {"retrieve",
     "usage: brennicsetup-cli retrieve --port P [--baud B] [-o OUT] [--no-backup]\n"
     "\n"
     "Reads the logger's whole configuration over port P (COMn or a device path) at B bps\n"
     "(default 115200) and writes it to OUT: a setup file, or a snapshot when OUT ends in\n"
     ".json. Without -o the snapshot goes to standard output. Nothing is written when the\n"
     "transfer fails.\n"
     "A backup snapshot is kept under $XDG_DATA_HOME/brennicsetup/backups/SERIAL/\n"
     "(the newest 100 per logger) unless --no-backup is given.\n"},
    {"send",
     "usage: brennicsetup-cli send [IN...] --port P [--baud B] [--set-system-time] [--backup-first]\n"
     "\n"
     "Starts from a new configuration, loads each IN in order (setup files or .json\n"
     "snapshots), and sends it to the logger, which saves it. --set-system-time sets the\n"
     "logger clock from this computer's clock (unless the configuration sets it itself).\n"
     "Without --baud the configuration's PC speed is used (115200 unless a snapshot says\n"
     "otherwise).\n"
     "Lines the logger did not acknowledge are listed on standard error (exit code 5).\n"
     "--backup-first retrieves the logger's configuration and keeps it as a backup before\n"
     "sending; when that retrieve fails nothing is sent.\n"},
    {"reset",
     "usage: brennicsetup-cli reset --port P [--baud B] [-o OUT] [--no-backup]\n"
     "\n"
     "Resets the logger to its default configuration and writes what it reports as\n"
     "retrieve does, and keeps a backup of it as retrieve does.\n"},
    {"live",
     "usage: brennicsetup-cli live [IN...] --port P [--baud B] [--count N] [--seconds S]\n"
     "                             [--format csv|tsv] [--verbose]\n"
     "\n"
     "Listens to the measurement lines the logger prints outside service mode and prints\n"
     "one row per line on standard output, in arrival order, after a header row: Date,\n"
     "Time and one column per logged value. The configuration (a new one, or the INs\n"
     "loaded over it) gives the value columns and the separator, as in the window.\n"
     "Nothing is sent to the logger.\n"
     "\n"
     "Ends after N rows, after S seconds, or at Ctrl-C (exit code 0); the port is closed\n"
     "in every case. --format picks comma- (default) or tab-separated output. With\n"
     "--verbose the lines that are not measurements go to standard error.\n"},
    {"diff",
     "usage: brennicsetup-cli diff A [B] [--json]\n"
     "       brennicsetup-cli diff A --port P [--baud B] [--json] [--no-backup]\n"
     "\n"
     "Compares configuration A with B (or with the defaults when B is left out), or with\n"
     "the logger's on port P. Each input is loaded over the defaults (.json: snapshot,\n"
     "anything else a setup file). Prints one line per differing field,\n"
     "  Record[index].Field: left -> right\n"
     "with texts quoted; --json prints a JSON array instead. PIN and passwords show only\n"
     "\"(changed)\". Fields a setup file does not carry (warning rules, SMS numbers, clock,\n"
     "extra settings, ...) are not compared when either side is a setup file.\n"
     "A logger read for the comparison is backed up as retrieve does.\n"
     "Exit code 0 when equal, 6 when they differ, the link codes when the logger cannot\n"
     "be read.\n"},
    {"backups",
     "usage: brennicsetup-cli backups [SERIAL]\n"
     "\n"
     "Without SERIAL lists the loggers that have backups (folder, number of backups,\n"
     "serial number, name, model). With SERIAL lists that logger's backups, newest first:\n"
     "file, local time, firmware, name. Backups are kept in\n"
     "$XDG_DATA_HOME/brennicsetup/backups (~/.local/share/brennicsetup/backups).\n"},
};

bool IsSetupFileName(const std::string& path) { return FileKindOfPath(path) == FileKind::SetupFile; }

struct Parsed {
    std::vector<std::string> inputs;
    std::string output;
    std::string port;
    std::string baud;
    bool setSystemTime = false;
    std::string count, seconds, format;
    bool verbose = false;
    bool noBackup = false;
    bool backupFirst = false;
    bool json = false;
    bool help = false;
    std::string error;
};

Parsed ParseArgs(const std::vector<std::string>& args, size_t from) {
    Parsed p;
    for (size_t i = from; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "-h" || a == "--help") {
            p.help = true;
        } else if (a == "-o" || a == "--output") {
            if (i + 1 >= args.size()) {
                p.error = a + " needs a file name";
                return p;
            }
            p.output = args[++i];
        } else if (a.rfind("--output=", 0) == 0) {
            p.output = a.substr(9);
        } else if (a == "--port" || a == "--baud") {
            if (i + 1 >= args.size()) {
                p.error = a + " needs a value";
                return p;
            }
            (a == "--port" ? p.port : p.baud) = args[++i];
        } else if (a.rfind("--port=", 0) == 0) {
            p.port = a.substr(7);
        } else if (a.rfind("--baud=", 0) == 0) {
            p.baud = a.substr(7);
        } else if (a == "--set-system-time") {
            p.setSystemTime = true;
        } else if (a == "--count" || a == "--seconds" || a == "--format") {
            if (i + 1 >= args.size()) {
                p.error = a + " needs a value";
                return p;
            }
            (a == "--count" ? p.count : a == "--seconds" ? p.seconds : p.format) = args[++i];
        } else if (a.rfind("--count=", 0) == 0) {
            p.count = a.substr(8);
        } else if (a.rfind("--seconds=", 0) == 0) {
            p.seconds = a.substr(10);
        } else if (a.rfind("--format=", 0) == 0) {
            p.format = a.substr(9);
        } else if (a == "--verbose" || a == "-v") {
            p.verbose = true;
        } else if (a == "--no-backup") {
            p.noBackup = true;
        } else if (a == "--backup-first") {
            p.backupFirst = true;
        } else if (a == "--json") {
            p.json = true;
        } else if (a.size() > 1 && a[0] == '-') {
            p.error = "unknown option " + a;
            return p;
        } else {
            p.inputs.push_back(a);
        }
    }
    return p;
}

// Line ends of the logger's lines (CR, CR LF) as the terminal's.
std::string TerminalLines(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            out.push_back('\n');
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            out.push_back(text[i]);
        }
    }
    if (!out.empty() && out.back() != '\n') out.push_back('\n');
    return out;
}

// A host with no window: pages do not exist, messages go to standard error, and the
// progress is a bar on standard error when that is a terminal.
class CliHost : public DocumentHost {
public:
    CliHost(std::ostream& err, bool progressBar) : m_err(err), m_progressBar(progressBar) {}
    void ShowMessage(const std::string& caption, const std::string& text, MessageIcon) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        EndBar();
        if (caption == kNoResponseListCaption) {
            m_err << caption << ":\n" << TerminalLines(text);
        } else {
            m_err << "brennicsetup-cli: " << TerminalLines(text);
        }
        m_err.flush();
    }
    void ReportProgress(int position) override {
        if (!m_progressBar) return;
        std::lock_guard<std::mutex> lock(m_mutex);
        if (position == 0 && !m_drawn) return;
        int filled = position * 40 / 100;
        m_err << "\r[" << std::string(filled, '#') << std::string(40 - filled, ' ') << "] " << position << "%";
        m_err.flush();
        m_drawn = position != 0;
        if (position == 0) m_err << "\r" << std::string(48, ' ') << "\r";
    }
    void EndBar() {
        if (m_drawn) m_err << "\n";
        m_drawn = false;
    }

private:
    std::ostream& m_err;
    bool m_progressBar;
    bool m_drawn = false;
    std::mutex m_mutex;
};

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

// Points the link at the port and speed of the command line.
void SetLink(CArdvelSetupDoc& doc, const Parsed& p) {
    auto lock = doc.LockStore();
    auto& pc = doc.Store().Pc;
    pc.PcComPort = Utf8ToWide(p.port);
    if (!p.baud.empty()) pc.PcBaudRate = Utf8ToWide(p.baud);
    if (p.setSystemTime) pc.SetSystemTime = 1;
}

int RunTransfer(CArdvelSetupDoc& doc, bool (CArdvelSetupDoc::*start)(), CliHost& host) {
    (doc.*start)();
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

// Texts from a logger or a file, on one line of a listing: no control characters.
std::string ListingText(const std::wstring& text) {
    std::string s = WideToUtf8(text);
    for (char& c : s)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    return s;
}

std::string LocalTimeText(std::time_t t) {
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
    return buf;
}

int ListBackupsCommand(const Parsed& p, std::ostream& out, std::ostream& err) {
    if (p.inputs.size() > 1 || !p.output.empty()) {
        err << "brennicsetup-cli backups: takes at most one serial number\n";
        return kExitUsage;
    }
    const std::string root = DefaultBackupRoot();
    if (p.inputs.empty()) {
        for (const auto& logger : ListBackupLoggers(root)) {
            const BackupEntry& e = logger.newest;
            out << logger.folder << "\t" << logger.count << "\t" << ListingText(e.serialNumber) << "\t"
                << ListingText(e.name) << "\t" << ListingText(e.model) << "\n";
        }
        return kExitOk;
    }
    const std::string folder = BackupFolderName(Utf8ToWide(p.inputs[0]));
    std::vector<BackupEntry> entries = ListBackups(root, folder);
    if (entries.empty()) err << "brennicsetup-cli backups: no backups of " << folder << "\n";
    for (const auto& e : entries) {
        out << e.path << "\t" << LocalTimeText(e.time) << "\t";
        if (e.readable) out << ListingText(e.firmware) << "\t" << ListingText(e.name) << "\n";
        else out << "(damaged)\t\n";
    }
    return kExitOk;
}

}  // namespace

int ExitCodeOf(const TransferOutcome& outcome) {
    switch (outcome.kind) {
        case TransferOutcome::Kind::NoResponse: return kExitNoResponse;
        case TransferOutcome::Kind::PortInUse: return kExitPortInUse;
        case TransferOutcome::Kind::CommunicationError: return kExitCommError;
        case TransferOutcome::Kind::Success: break;
    }
    return outcome.unacknowledged.empty() ? kExitOk : kExitUnacknowledged;
}

int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.empty()) {
        err << kMainHelp;
        return kExitUsage;
    }
    const std::string& command = args[0];
    if (command == "-h" || command == "--help" || command == "help") {
        out << kMainHelp;
        return kExitOk;
    }
    if (command == "--version" || command == "version") {
        out << VersionText() << "\n";
        return kExitOk;
    }
    auto help = kCommandHelp.find(command);
    if (help == kCommandHelp.end()) {
        err << "brennicsetup-cli: unknown command '" << command << "'\n\n" << kMainHelp;
        return kExitUsage;
    }
    Parsed p = ParseArgs(args, 1);
    if (p.help) {
        out << help->second;
        return kExitOk;
    }
    if (!p.error.empty()) {
        err << "brennicsetup-cli " << command << ": " << p.error << "\n\n" << help->second;
        return kExitUsage;
    }

    const bool diffWithLogger = command == "diff" && !p.port.empty();
    const bool linkCommand = command == "retrieve" || command == "send" || command == "reset" || command == "live";
    if (linkCommand && p.port.empty()) {
        err << "brennicsetup-cli " << command << ": needs --port P\n\n" << help->second;
        return kExitUsage;
    }
    if (!linkCommand && !diffWithLogger && (!p.port.empty() || !p.baud.empty() || p.setSystemTime)) {
        err << "brennicsetup-cli " << command << ": takes no --port, --baud or --set-system-time\n";
        return kExitUsage;
    }
    if (command != "live" && (!p.count.empty() || !p.seconds.empty() || !p.format.empty())) {
        err << "brennicsetup-cli " << command << ": --count, --seconds and --format belong to live\n";
        return kExitUsage;
    }
    if (p.setSystemTime && command != "send") {
        err << "brennicsetup-cli " << command << ": --set-system-time belongs to send\n";
        return kExitUsage;
    }
    if (p.verbose && command != "ports" && command != "live") {
        err << "brennicsetup-cli " << command << ": --verbose belongs to ports and live\n";
        return kExitUsage;
    }
    if (command == "ports" && p.verbose) {
        if (!p.inputs.empty() || !p.output.empty()) {
            err << "brennicsetup-cli ports: takes no arguments\n";
            return kExitUsage;
        }
        return ListPortsVerbose(out, err);
    }
    if (p.noBackup && command != "retrieve" && command != "reset" && !diffWithLogger) {
        err << "brennicsetup-cli " << command << ": --no-backup belongs to retrieve, reset and diff --port\n";
        return kExitUsage;
    }
    if (p.backupFirst && command != "send") {
        err << "brennicsetup-cli " << command << ": --backup-first belongs to send\n";
        return kExitUsage;
    }
    if (p.json && command != "diff") {
        err << "brennicsetup-cli " << command << ": --json belongs to diff\n";
        return kExitUsage;
    }
    if (command == "backups") return ListBackupsCommand(p, out, err);

    ConfigurationStore store;
    CliHost host(err, &err == &std::cerr && ::isatty(STDERR_FILENO));
    CArdvelSetupDoc doc(store, host);
    // Only ports needs the probe of every serial port; the others know their port.
    doc.SetProbePortsOnNew(command == "ports");
    doc.OnNewDocument();

    if (command == "ports") {
        if (!p.inputs.empty() || !p.output.empty()) {
            err << "brennicsetup-cli ports: takes no arguments\n";
            return kExitUsage;
        }
        auto lock = doc.LockStore();
        const auto& pc = doc.Store().Pc;
        for (int n = 1; n < kComPortSlots; ++n)
            if (pc.ComPortAvailable[n] == 1) out << "COM" << n << "\t" << ComPortDevicePath(n) << "\n";
        for (const auto& device : pc.SerialDevices) out << WideToUtf8(device) << "\n";
        return kExitOk;
    }
    if (command == "retrieve" || command == "reset") {
        if (!p.inputs.empty()) {
            err << "brennicsetup-cli " << command << ": takes no input files\n\n" << help->second;
            return kExitUsage;
        }
        SetLink(doc, p);
        if (!p.noBackup) doc.SetBackupRoot(DefaultBackupRoot());
        int rc = RunTransfer(doc, command == "retrieve" ? &CArdvelSetupDoc::StartRetrieve
                                                       : &CArdvelSetupDoc::StartSetDefault, host);
        if (rc != kExitOk) return rc;
        // The configuration was read: a backup that failed is worth a word, not a failure.
        if (!p.noBackup) ReportBackup(doc.LastOutcome(), err);
        return WriteOutput(doc, p.output, p.output.empty() ? FileKind::Snapshot : FileKindOfPath(p.output), out, err);
    }
    if (command == "send") {
        if (!p.output.empty()) {
            err << "brennicsetup-cli send: writes no output file\n\n" << help->second;
            return kExitUsage;
        }
        if (int rc = LoadInputs(doc, p.inputs, err)) return rc;
        if (p.backupFirst) {
            ConfigurationStore loggerStore;
            CArdvelSetupDoc logger(loggerStore, host);
            logger.SetProbePortsOnNew(false);
            logger.OnNewDocument();
            SetLink(logger, p);
            logger.SetBackupRoot(DefaultBackupRoot());
            if (int rc = RunTransfer(logger, &CArdvelSetupDoc::StartRetrieve, host)) return rc;
            // The backup was asked for; without it the logger is not overwritten.
            if (!ReportBackup(logger.LastOutcome(), err)) {
                err << "brennicsetup-cli send: nothing was sent\n";
                return kExitUsage;
            }
        }
        SetLink(doc, p);
        return RunTransfer(doc, &CArdvelSetupDoc::StartSend, host);
    }
    if (command == "diff") {
        if (p.inputs.empty() || p.inputs.size() > (diffWithLogger ? 1u : 2u) || !p.output.empty()) {
            err << "brennicsetup-cli diff: needs A and at most one of B or --port P\n\n" << help->second;
            return kExitUsage;
        }
        if (int rc = LoadInputs(doc, {p.inputs[0]}, err)) return rc;
        ConfigurationStore rightStore;
        CArdvelSetupDoc right(rightStore, host);
        right.SetProbePortsOnNew(false);
        right.OnNewDocument();
        bool rightIsSetupFile = false;
        if (diffWithLogger) {
            SetLink(right, p);
            if (!p.noBackup) right.SetBackupRoot(DefaultBackupRoot());
            if (int rc = RunTransfer(right, &CArdvelSetupDoc::StartRetrieve, host)) return rc;
            if (!p.noBackup) ReportBackup(right.LastOutcome(), err);
        } else if (p.inputs.size() == 2) {
            if (int rc = LoadInputs(right, {p.inputs[1]}, err)) return rc;
            rightIsSetupFile = IsSetupFileName(p.inputs[1]);
        }
        std::vector<FieldComparison> all;
        {
            auto leftLock = doc.LockStore();
            auto rightLock = right.LockStore();
            all = CompareConfigurations(store, IsSetupFileName(p.inputs[0]), rightStore, rightIsSetupFile);
        }
        out << (p.json ? DifferencesAsJson(all) : DifferencesAsText(all));
        out.flush();
        bool differ = std::any_of(all.begin(), all.end(),
                                  [](const FieldComparison& c) { return c.state == FieldState::Different; });
        return differ ? kExitDiffers : kExitOk;
    }

    if (command == "live") {
        if (!p.output.empty()) {
            err << "brennicsetup-cli live: prints to standard output\n\n" << help->second;
            return kExitUsage;
        }
        if (int rc = LoadInputs(doc, p.inputs, err)) return rc;
        SetLink(doc, p);
        return RunLive(doc, LiveOptions{p.count, p.seconds, p.format, p.verbose}, out, err);
    }

    if (command == "new") {
        if (!p.inputs.empty()) {
            err << "brennicsetup-cli new: takes no input files\n\n" << help->second;
            return kExitUsage;
        }
        // Always a setup file, whatever OUT is called.
        return WriteOutput(doc, p.output, FileKind::SetupFile, out, err);
    }
    if (command == "show") {
        if (!p.output.empty()) {
            err << "brennicsetup-cli show: prints to standard output; use convert to write a file\n";
            return kExitUsage;
        }
        if (int rc = LoadInputs(doc, p.inputs, err)) return rc;
        return WriteOutput(doc, "", FileKind::Snapshot, out, err);
    }
    // convert
    if (p.inputs.empty() || p.output.empty()) {
        err << "brennicsetup-cli convert: needs at least one input and -o OUT\n\n" << help->second;
        return kExitUsage;
    }
    if (int rc = LoadInputs(doc, p.inputs, err)) return rc;
    return WriteOutput(doc, p.output, FileKindOfPath(p.output), out, err);
}

}  // namespace brennic::cli
