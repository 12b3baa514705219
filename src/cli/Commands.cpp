#include "cli/Commands.h"

#include <cstring>
#include <map>

#include "document/ArdvelSetupDoc.h"
#include "model/Snapshot.h"
#include "script/ScriptWriter.h"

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
    "\n"
    "Inputs ending in .json are snapshots, anything else a setup file.\n"
    "Run 'brennicsetup-cli COMMAND --help' for a command's options.\n";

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
};

bool EndsWith(const std::string& s, const char* suffix) {
    size_t n = std::strlen(suffix);
    return s.size() >= n && s.compare(s.size() - n, n, suffix) == 0;
}

bool IsSnapshotName(const std::string& path) { return EndsWith(path, ".json") || EndsWith(path, ".JSON"); }

struct Parsed {
    std::vector<std::string> inputs;
    std::string output;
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
        } else if (a.size() > 1 && a[0] == '-') {
            p.error = "unknown option " + a;
            return p;
        } else {
            p.inputs.push_back(a);
        }
    }
    return p;
}

// A host with no window: pages do not exist, messages go to standard error.
class CliHost : public DocumentHost {
public:
    explicit CliHost(std::ostream& err) : m_err(err) {}
    void ShowMessage(const std::string& caption, const std::string& text, MessageIcon) override {
        m_err << caption << ": " << text << "\n";
    }

private:
    std::ostream& m_err;
};

int LoadInputs(CArdvelSetupDoc& doc, const std::vector<std::string>& inputs, std::ostream& err) {
    for (const auto& in : inputs) {
        FileResult r = IsSnapshotName(in) ? doc.OpenSnapshot(in) : doc.OpenSetupFile(in);
        if (!r.Ok()) {
            err << "brennicsetup-cli: " << r.message << "\n";
            return kExitUsage;
        }
    }
    return kExitOk;
}

int WriteOutput(CArdvelSetupDoc& doc, const std::string& output, bool snapshot, std::ostream& out,
                std::ostream& err) {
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

}  // namespace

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

    ConfigurationStore store;
    CliHost host(err);
    CArdvelSetupDoc doc(store, host);
    doc.OnNewDocument();

    if (command == "new") {
        if (!p.inputs.empty()) {
            err << "brennicsetup-cli new: takes no input files\n\n" << help->second;
            return kExitUsage;
        }
        return WriteOutput(doc, p.output, false, out, err);
    }
    if (command == "show") {
        if (!p.output.empty()) {
            err << "brennicsetup-cli show: prints to standard output; use convert to write a file\n";
            return kExitUsage;
        }
        if (int rc = LoadInputs(doc, p.inputs, err)) return rc;
        return WriteOutput(doc, "", true, out, err);
    }
    // convert
    if (p.inputs.empty() || p.output.empty()) {
        err << "brennicsetup-cli convert: needs at least one input and -o OUT\n\n" << help->second;
        return kExitUsage;
    }
    if (int rc = LoadInputs(doc, p.inputs, err)) return rc;
    return WriteOutput(doc, p.output, IsSnapshotName(p.output), out, err);
}

}  // namespace brennic::cli
