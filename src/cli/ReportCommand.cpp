/*
 * Turns the loaded configuration into a report file, PDF or HTML by the ending of the output name.
 * Report checks the command line first, then loads the inputs into the document, builds a
 * ConfigReport from the store under its lock, and finally hands that report to the PDF or the HTML
 * writer. Both writers answer with an error text that is empty on success, so one check at the end
 * serves both.
 */
#include "cli/ReportCommand.h"

#include <cctype>
#include <ctime>
#include <optional>

#include "cli/Commands.h"
#include "core/document/ArdvelSetupDoc.h"
#include "core/report/ConfigReport.h"
#include "core/util/Files.h"
#include "print/ReportPaper.h"

namespace brennic::cli {

namespace {

// Ignores case in `text` but not in `end`, which must be given in lower case: "Report.PDF" ends in
// ".pdf". The cast to unsigned char is needed because tolower is undefined for negative char
// values, as bytes of a UTF-8 name can be.
bool EndsWith(const std::string& text, const std::string& end) {
    if (text.size() < end.size()) return false;
    for (size_t i = 0; i < end.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[text.size() - end.size() + i])) != end[i])
            return false;
    return true;
}

// The inputs as the report names its file: in the order they were loaded.
std::string SourceText(const std::vector<std::string>& inputs) {
    // Two inputs read as "a.json, b.json".
    if (inputs.empty()) return "(defaults)";
    std::string out;
    for (const std::string& in : inputs) out += (out.empty() ? "" : ", ") + in;
    return out;
}

}  // namespace

static int Report(Invocation& in) {
    const std::string& output = in.line.Value(Option::Output);
    const bool pdf = EndsWith(output, ".pdf");
    if (!pdf && !EndsWith(output, ".html") && !EndsWith(output, ".htm"))
        return in.Usage("OUT must end in .pdf or .html", true);
    // A4 stands unless --paper is given, and an unknown name returns below, so `paper` holds a
    // value by the time the PDF writer dereferences it.
    std::optional<QPageSize::PageSizeId> paper = QPageSize::A4;
    if (in.line.Has(Option::Paper)) {
        paper = print::PaperByName(in.line.Value(Option::Paper));
        if (!paper) return in.Usage("--paper takes a4 or letter", true);
        if (!pdf) return in.Usage("--paper is for a PDF report", true);
    }
    if (int rc = LoadInputs(*in.doc, in.line.inputs, in.err)) return rc;

    ConfigReport report;
    {
        // The block limits the lock to building the report; the slower writing below works from
        // `report` alone.
        auto lock = in.doc->LockStore();
        report = MakeConfigReport(in.doc->Store(), {SourceText(in.line.inputs),
                                                    ReportTimeText(std::time(nullptr)), ReportUserName()});
    }
    std::string error;
    if (pdf) {
        // Qt needs a GUI application object before it can lay out text with fonts, so this comes
        // before the PDF is written. The HTML branch does not ask for one.
        print::EnsureGuiApplication();
        error = print::WriteReportPdf(output, report, *paper);
    } else {
        error = WriteFileAtomically(output, ReportHtml(report), FileSecrets::None);
    }
    if (!error.empty()) {
        in.err << "brennicsetup-cli: " << error << "\n";
        return kExitUsage;
    }
    return kExitOk;
}

// Output is required by the form, as Report takes the kind of report from its ending and has no
// standard output variant.
const CommandDef& ReportCommand() {
    static const CommandDef command{
        .name = "report",
        .forms =
            {
                {
                    .synopsis = "[IN...] -o OUT [--paper a4|letter]",
                    .summary = "a report of the configuration to file or print (PDF or HTML)",
                    .options = {Option::Output, Option::Paper},
                    .required = {Option::Output},
                },
            },
        .description =
            "Starts from a new configuration, loads each IN in order (setup files or .json\n"
            "snapshots) and writes the report the window prints to OUT: a PDF when OUT ends in\n"
            ".pdf (A4, or Letter with --paper letter), an HTML page when it ends in .html. The\n"
            "report names the logger, the inputs, when and by whom it was made, and lists each\n"
            "page's settings as the window shows them, channels in use first. The PIN and the\n"
            "passwords only show as \"(set)\" or \"(empty)\".\n",
        .run = Report,
        .inputs = InputKind::Files,
    };
    return command;
}

}  // namespace brennic::cli
