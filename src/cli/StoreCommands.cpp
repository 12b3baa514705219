// The commands on one configuration and one logger: new, show, convert, ports, retrieve,
// reset, send, live, console and diff. The table in Commands.cpp says which options each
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
#include "core/link/PortDiagnosis.h"
#include "core/link/SystemPorts.h"
#include "core/model/Snapshot.h"
#include "core/script/ScriptWriter.h"
#include "core/util/Text.h"

namespace brennic::cli {

namespace {

bool IsSetupFileName(const std::string& path) {
    return FileKindOfPath(path) == FileKind::SetupFile;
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
    return MakeLinkTarget(p.Value(Option::Port), baud);
}

int RunTransfer(CArdvelSetupDoc& doc, bool (CArdvelSetupDoc::*start)(const LinkTarget&), const ParsedLine& p,
                CliHost& host) {
    doc.SetTimeScale(TestTimeScale());
    // A transfer that never started has no outcome of its own; it counts as a failed
    // link, as in a fleet run, not as the default success.
    if (!(doc.*start)(CommandLineTarget(doc, p))) {
        host.EndBar();
        return kExitCommError;
    }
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
        const std::unique_ptr<Port> port = MakePort(PortAddress::Parse(device, PortAddress::Names::Devices));
        try {
            port->Open(9600);
            port->Close();
        } catch (const PortFailure& e) {
            error = e.Error();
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

}  // namespace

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
    doc.SetRecordsRoot(RecordsRootOf(p));
    int rc = RunTransfer(doc, start, p, in.host);
    if (rc != kExitOk) return rc;
    // The configuration was read: a backup or record that failed is worth a word, not a failure.
    if (backup) ReportBackup(doc.LastOutcome(), in.err);
    ReportRecord(doc.LastOutcome(), in.err);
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
        logger.SetRecordsRoot(RecordsRootOf(p));
        if (int rc = RunTransfer(logger, &CArdvelSetupDoc::StartRetrieve, p, in.host)) return rc;
        // The backup was asked for; without it the logger is not overwritten.
        if (!ReportBackup(logger.LastOutcome(), in.err)) {
            in.err << "brennicsetup-cli send: nothing was sent\n";
            return kExitUsage;
        }
        ReportRecord(logger.LastOutcome(), in.err);
        // The send is recorded under the serial number this read found.
        auto lock = logger.LockStore();
        doc.SetSendOrigin(std::make_shared<ConfigurationStore>(logger.Store()));
    }
    SetLink(doc, p);
    doc.SetRecordsRoot(RecordsRootOf(p));
    const int rc = RunTransfer(doc, &CArdvelSetupDoc::StartSend, p, in.host);
    // A send with lines left unacknowledged is recorded too (as partial).
    if (rc == kExitOk || rc == kExitUnacknowledged) ReportRecord(doc.LastOutcome(), in.err);
    return rc;
}

int Live(Invocation& in) {
    const ParsedLine& p = in.line;
    if (p.Has(Option::Output)) return in.Usage("prints to standard output", true);
    if (int rc = LoadInputs(*in.doc, p.inputs, in.err)) return rc;
    SetLink(*in.doc, p);
    const LiveOptions options{.count = p.Value(Option::Count),
                              .seconds = p.Value(Option::Seconds),
                              .format = p.Value(Option::Format),
                              .verbose = p.Has(Option::Verbose),
                              .target = CommandLineTarget(*in.doc, p),
                              .rawCells = p.Has(Option::RawCells),
                              .rowsOnTerminal = in.outputIsTerminal};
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
    if (int rc = LoadDiffInput(doc, p.inputs[0], p, in.err)) return rc;
    ConfigurationStore rightStore;
    CArdvelSetupDoc right(rightStore, in.host);
    right.SetProbePortsOnNew(false);
    right.OnNewDocument();
    bool rightIsSetupFile = false;
    if (withLogger) {
        const bool backup = !p.Has(Option::NoBackup);
        SetLink(right, p);
        if (backup) right.SetBackupRoot(DefaultBackupRoot());
        right.SetRecordsRoot(RecordsRootOf(p));
        if (int rc = RunTransfer(right, &CArdvelSetupDoc::StartRetrieve, p, in.host)) return rc;
        if (backup) ReportBackup(right.LastOutcome(), in.err);
        ReportRecord(right.LastOutcome(), in.err);
    } else if (p.inputs.size() == 2) {
        if (int rc = LoadDiffInput(right, p.inputs[1], p, in.err)) return rc;
        rightIsSetupFile = IsSetupFileName(p.inputs[1]) && !IsRecordReference(p.inputs[1]);
    }
    std::vector<FieldComparison> all;
    {
        auto leftLock = doc.LockStore();
        auto rightLock = right.LockStore();
        all = CompareConfigurations(doc.Store(), IsSetupFileName(p.inputs[0]) && !IsRecordReference(p.inputs[0]),
                                    rightStore, rightIsSetupFile);
    }
    in.out << (p.Has(Option::Json) ? DifferencesAsJson(all) : DifferencesAsText(all));
    in.out.flush();
    bool differ = std::any_of(all.begin(), all.end(),
                              [](const FieldComparison& c) { return c.state == FieldState::Different; });
    return differ ? kExitDiffers : kExitOk;
}

}  // namespace brennic::cli
