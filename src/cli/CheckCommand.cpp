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

int Check(Invocation& in) {
    const ParsedLine& p = in.line;
    if (p.inputs.empty()) return in.Usage("needs at least one FILE", true);
    const bool json = p.Has(Option::Json);
    nlohmann::json list = nlohmann::json::array();
    bool unreadable = false;
    bool refused = false;
    for (const std::string& file : p.inputs) {
        // Each file over the defaults of a document of its own, as the window opens it
        // after a New: what one file leaves out never takes another's values.
        ConfigurationStore store;
        CArdvelSetupDoc doc(store, in.host);
        doc.SetProbePortsOnNew(false);
        doc.OnNewDocument();
        if (LoadInputs(doc, {file}, in.err) != kExitOk) {
            unreadable = true;
            continue;
        }
        std::vector<RefusedValue> values;
        {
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
    if (json) in.out << list.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
    in.out.flush();
    if (unreadable) return kExitUsage;
    return refused ? kExitRefused : kExitOk;
}

}  // namespace brennic::cli
