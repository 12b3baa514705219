/*
 * Runs the pages' field checks on configuration files and reports the refused values as text lines
 * or as one JSON array. Check loads each file into a document of its own, collects its
 * RefusedValue list and prints it at once, or adds it to the array that is printed after the last
 * file. Two flags gathered over the files decide the exit code at the end.
 */
#include "cli/CheckCommand.h"

#include <nlohmann/json.hpp>

#include "cli/CliHost.h"
#include "core/document/ArdvelSetupDoc.h"
#include "core/model/PageChecks.h"
#include "core/util/Text.h"

namespace brennic::cli {

namespace {

// A page's message on one line: its line breaks become blanks.
std::string OneLine(const std::string& message) {
    // The CR of a CR LF is dropped and the LF becomes the blank, so "a\r\nb" gives "a b" with a
    // single blank; a CR alone becomes a blank too.
    std::string out;
    for (size_t i = 0; i < message.size(); ++i) {
        if (message[i] == '\r' && i + 1 < message.size() && message[i + 1] == '\n') continue;
        out += message[i] == '\n' || message[i] == '\r' ? ' ' : message[i];
    }
    return out;
}

nlohmann::json AsJson(const std::string& file, const RefusedValue& v) {
    const CheckedField& f = v.field;
    nlohmann::json messages = nlohmann::json::array();
    for (const std::string& m : v.messages) messages.push_back(OneLine(m));
    // The text of a secret field is left out, with the key kept as an empty string, so each object
    // has the same keys.
    return {{"file", file},
            {"page", f.page},
            {"field", f.name},
            {"record", f.place.record},
            {"index", f.place.index},
            {"name", f.place.info->name},
            {"value", f.place.info->secret ? std::string() : WideToUtf8(f.text)},
            {"messages", messages}};
}

}  // namespace

static int Check(Invocation& in) {
    const ParsedLine& p = in.line;
    if (p.Has(Option::Output)) return in.Usage("prints to standard output", true);
    if (p.inputs.empty()) return in.Usage("needs at least one FILE", true);
    const bool json = p.Has(Option::Json);
    nlohmann::json list = nlohmann::json::array();
    bool unreadable = false;
    bool refused = false;
    for (const std::string& file : p.inputs) {
        // Each file over the defaults of a document of its own, as the window opens it
        // after a New: what one file leaves out never takes another's values.
        ConfigurationStore store;
        // Declared after the store it works on, so it is destroyed first.
        CArdvelSetupDoc doc(store, in.host);
        // Has to come before OnNewDocument, the call it applies to; checking files needs no serial
        // port.
        doc.SetProbePortsOnNew(false);
        doc.OnNewDocument();
        if (LoadInputs(doc, {file}, in.err) != kExitOk) {
            unreadable = true;
            // The remaining files are still checked; this one adds no values.
            continue;
        }
        std::vector<RefusedValue> values;
        {
            // The lock covers only the reading of the store. The list is declared outside the
            // block, so it outlives the lock and the printing runs without it.
            auto lock = doc.LockStore();
            values = RefusedValues(doc.Store());
        }
        refused = refused || !values.empty();
        for (const RefusedValue& v : values) {
            if (json) {
                list.push_back(AsJson(file, v));
                continue;
            }
            for (const std::string& m : v.messages)
                in.out << file << ": " << v.field.page << " > " << v.field.name << ": " << OneLine(m) << "\n";
        }
    }
    // Printed even when nothing was refused, as an empty array, so a reader always gets valid
    // JSON. With the replace handler, bytes that are not UTF-8, which a file name may hold, become
    // replacement characters; the default handler would throw.
    if (json) in.out << list.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
    in.out.flush();
    // An unreadable file outranks a refused value: with one of each, the refusal is printed but
    // the code is kExitUsage.
    if (unreadable) return kExitUsage;
    return refused ? kExitRefused : kExitOk;
}

const CommandDef& CheckCommand() {
    static const CommandDef command{
        .name = "check",
        .forms =
            {
                {
                    .synopsis = "FILE... [--json]",
                    .summary = "the values the pages would refuse, without the window",
                    .options = {Option::Json},
                    .document = DocumentUse::None,
                },
            },
        .description =
            "Opens each FILE over the defaults, as the window's File Open does (.json: snapshot,\n"
            "anything else a setup file), and runs the field checks of the pages on the values\n"
            "they would show. Prints one line per message a page would show,\n"
            "  FILE: Page > Field: message\n"
            "with the page and field as the window names them; --json prints a JSON array of\n"
            "{file, page, field, record, index, name, value, messages} instead. Nothing is\n"
            "printed for a file whose values all pass.\n"
            "Exit code 0 when every value passes, 8 when a page would refuse one, 2 when a FILE\n"
            "cannot be read (the others are still checked).\n",
        .run = Check,
        .inputs = InputKind::Files,
    };
    return command;
}

}  // namespace brennic::cli
