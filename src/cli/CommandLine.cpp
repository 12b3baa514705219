/*
 * Turns arguments into a ParsedLine, checks them against the chosen form of a command, and builds
 * the usage and help texts. The kOptions table drives both parsing and checking. Parsing knows
 * nothing of the command, so an option that does not belong is only found later, when SelectForm
 * has picked a form and CheckOptions compares the line with it. The listing functions at the end
 * clean text for the rows that commands print.
 */
#include "cli/CommandLine.h"

#include <algorithm>

#include "cli/Commands.h"
#include "core/util/Text.h"

namespace brennic::cli {

namespace {

constexpr const char* kProgram = "brennicsetup-cli";
// Summaries in the main help start in this column.
constexpr size_t kSummaryColumn = 26;

bool Contains(const std::vector<Option>& options, Option option) {
    return std::find(options.begin(), options.end(), option) != options.end();
}

// Null only for None, a group CheckOptions skips before it asks for a message.
const char* GroupMessage(OptionGroup group) {
    switch (group) {
        case OptionGroup::Link:
            return "takes no --port, --baud or --set-system-time";
        case OptionGroup::Live:
            return "--count, --seconds and --format belong to live";
        case OptionGroup::None:
            break;
    }
    return nullptr;
}

// The synopsis on one line, or wrapped where it says, continued under its first word.
std::string Synopsis(const char* synopsis, const std::string& indent) {
    std::string out;
    for (const char* c = synopsis; *c; ++c) {
        if (*c == '\n') {
            out += "\n" + indent;
        } else {
            out.push_back(*c);
        }
    }
    return out;
}

}  // namespace

// A null valueName makes an option a flag. An option with a value also needs its missing-value
// text, which the parser appends to the error. A new entry goes at the place of its enum value, or
// the check below stops the build.
constexpr std::array<OptionDef, kOptionCount> kOptions{{
    {Option::Output, "--output", "-o", "OUT", "needs a file name", OptionGroup::None, nullptr},
    {Option::Port, "--port", nullptr, "P", "needs a value", OptionGroup::Link, nullptr},
    {Option::Baud, "--baud", nullptr, "B", "needs a value", OptionGroup::Link, nullptr},
    {Option::SetSystemTime, "--set-system-time", nullptr, nullptr, nullptr, OptionGroup::Link,
     "--set-system-time belongs to send"},
    {Option::Count, "--count", nullptr, "N", "needs a value", OptionGroup::Live, nullptr},
    {Option::Seconds, "--seconds", nullptr, "S", "needs a value", OptionGroup::Live, nullptr},
    {Option::Format, "--format", nullptr, "csv|tsv", "needs a value", OptionGroup::Live, nullptr},
    {Option::Verbose, "--verbose", "-v", nullptr, nullptr, OptionGroup::None,
     "--verbose belongs to ports, find and live"},
    {Option::NoBackup, "--no-backup", nullptr, nullptr, nullptr, OptionGroup::None,
     "--no-backup belongs to retrieve, reset and diff --port"},
    {Option::BackupFirst, "--backup-first", nullptr, nullptr, nullptr, OptionGroup::None,
     "--backup-first belongs to send"},
    {Option::Json, "--json", nullptr, nullptr, nullptr, OptionGroup::None, "--json belongs to diff"},
    {Option::Command, "--command", "-c", "CMD", "needs a command", OptionGroup::None,
     "-c belongs to console"},
    {Option::ShowSecrets, "--show-secrets", nullptr, nullptr, nullptr, OptionGroup::None,
     "--show-secrets belongs to console"},
    {Option::Found, "--found", nullptr, nullptr, nullptr, OptionGroup::None,
     "--found belongs to retrieve, send, reset and diff"},
    {Option::All, "--all", nullptr, nullptr, nullptr, OptionGroup::None, "--all belongs to find"},
    {Option::RawCells, "--raw-cells", nullptr, nullptr, nullptr, OptionGroup::None,
     "--raw-cells belongs to live"},
    {Option::Paper, "--paper", nullptr, "a4|letter", "needs a value", OptionGroup::None,
     "--paper belongs to report"},
    {Option::Records, "--records", nullptr, "DIR", "needs a folder", OptionGroup::None,
     "--records belongs to retrieve, send, reset, diff, history and records"},
    {Option::NoRecord, "--no-record", nullptr, nullptr, nullptr, OptionGroup::None,
     "--no-record belongs to retrieve, send, reset and diff"},
    {Option::At, "--at", nullptr, "REV|DATE", "needs a revision or date", OptionGroup::None,
     "--at belongs to history"},
}};

// kOptions is looked up by an Option's value.
static_assert([] {
    for (size_t i = 0; i < kOptionCount; ++i)
        if (static_cast<size_t>(kOptions[i].option) != i) return false;
    return true;
}());

// An empty value counts as not given: after "--output=" this is false for Output.
bool ParsedLine::Has(Option option) const {
    return m_flags[Index(option)] || !m_values[Index(option)].empty();
}

bool ParsedLine::ManyLoggers() const {
    return Has(Option::Found) || Values(Option::Port).size() > 1;
}

// Stops at the first error, leaving what was read so far in the result. Help does not stop it, so
// a later unknown option can still set the error beside the help flag.
ParsedLine ParseCommandLine(const std::vector<std::string>& args, size_t from) {
    ParsedLine p;
    for (size_t i = from; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "-h" || a == "--help") {
            p.help = true;
            continue;
        }
        const OptionDef* def = nullptr;
        std::optional<std::string> attached;
        for (const OptionDef& o : kOptions) {
            if (a == o.name || (o.shortName && a == o.shortName)) {
                // The "=" is part of the compared prefix, so "--port=X" matches with X attached
                // but "--ports=X" does not. Flags take no "=" form: "--json=1" matches nothing and
                // is reported as unknown. A short name takes its value only from the next
                // argument, so "-oX" is unknown too.
                def = &o;
            } else if (o.valueName && a.rfind(std::string(o.name) + "=", 0) == 0) {
                def = &o;
                attached = a.substr(std::string(o.name).size() + 1);
            }
            if (def) break;
        }
        if (!def) {
            // A lone "-" passes as an input. A file name that starts with "-" has to be given as
            // "./-name", since there is no "--" to end the options.
            if (a.size() > 1 && a[0] == '-') {
                p.error = "unknown option " + a;
                return p;
            }
            p.inputs.push_back(a);
            continue;
        }
        const size_t index = ParsedLine::Index(def->option);
        if (!def->valueName) {
            p.m_flags[index] = true;
        } else if (attached) {
            p.m_values[index] = *attached;
        } else if (i + 1 < args.size()) {
            // The next argument is taken whatever it looks like: "-o -h" names a file "-h" and
            // asks for no help.
            p.m_values[index] = args[++i];
        } else {
            p.error = a + " " + def->missingValue;
            return p;
        }
        // When an option is repeated, m_values keeps the last value while m_allValues collects
        // each non-empty one in order.
        if (def->valueName && !p.m_values[index].empty()) p.m_allValues[index].push_back(p.m_values[index]);
    }
    return p;
}

// The first form is the default, so a command needs at least one. The loop does not stop at a
// match: when several forms fit, the last one wins.
const CommandForm& SelectForm(const CommandDef& command, const ParsedLine& line) {
    const CommandForm* chosen = &command.forms.front();
    for (const CommandForm& form : command.forms)
        if ((form.selectedBy && line.Has(*form.selectedBy)) || (form.manyLoggers && line.ManyLoggers()))
            chosen = &form;
    return *chosen;
}

std::optional<OptionProblem> CheckOptions(const CommandForm& form, const ParsedLine& line) {
    for (Option option : form.required) {
        if (line.Has(option)) continue;
        const OptionDef& def = kOptions[static_cast<size_t>(option)];
        // A required option must be one with a value, because its valueName is appended here, as
        // in "needs --port P".
        return OptionProblem{std::string("needs ") + def.name + " " + def.valueName, true};
    }
    // Listing one option of a group admits the group. A form with --port thus lets --baud through
    // as well, while --set-system-time is still caught by the last loop, as it has a misplaced
    // text of its own.
    auto takesAnyOf = [&](OptionGroup group) {
        return std::any_of(form.options.begin(), form.options.end(),
                           [&](Option o) { return kOptions[static_cast<size_t>(o)].group == group; });
    };
    for (const OptionDef& def : kOptions)
        if (def.group != OptionGroup::None && line.Has(def.option) && !takesAnyOf(def.group))
            return OptionProblem{GroupMessage(def.group), false};
    for (const OptionDef& def : kOptions) {
        // Options without a misplaced text are not judged here. That includes --output, which
        // commands such as Backups and Check refuse themselves.
        if (!def.misplaced || !line.Has(def.option)) continue;
        // Looks only in the form's options, so a required option that has a misplaced text must be
        // listed there as well.
        if (!Contains(form.options, def.option)) return OptionProblem{def.misplaced, false};
    }
    return std::nullopt;
}

int Invocation::Usage(const std::string& text, bool withHelp) const {
    err << kProgram << " " << command << ": " << text << "\n";
    if (withHelp) err << "\n" << help;
    return kExitUsage;
}

std::string CommandHelp(const CommandDef& command) {
    std::string out;
    for (const CommandForm& form : command.forms) {
        // A form without a synopsis stays out of both help texts but can still be selected.
        if (!form.synopsis) continue;
        const std::string start = std::string(kProgram) + " " + command.name + " ";
        out += (out.empty() ? "usage: " : "       ") + start;
        // The 7 is the width of "usage: ". For backups, start has 25 characters, so a wrapped
        // synopsis continues after 32 blanks.
        out += Synopsis(form.synopsis, std::string(start.size() + 7, ' ')) + "\n";
    }
    return out + "\n" + command.description;
}

std::string MainHelp(const std::vector<CommandDef>& commands, const char* header, const char* footer) {
    std::string out = header;
    for (const CommandDef& command : commands) {
        for (const CommandForm& form : command.forms) {
            if (!form.synopsis) continue;
            std::string usage = std::string("  ") + command.name + " " + form.synopsis;
            std::replace(usage.begin(), usage.end(), '\n', ' ');
            // Two blanks at least between a usage and its summary, else the summary goes
            // on a line of its own.
            if (usage.size() + 2 <= kSummaryColumn) {
                // "  check FILE... [--json]" has 24 characters and just fits, with two blanks up
                // to column 26; one more character would move the summary to the next line.
                usage.resize(kSummaryColumn, ' ');
            } else {
                usage += "\n" + std::string(kSummaryColumn, ' ');
            }
            out += usage + form.summary + "\n";
        }
    }
    return out + footer;
}

// Replaces control characters one for one, so the length stays the same. A tab or line break in a
// logger's name can then not add a column or a row to a listing.
std::wstring ListingCharacters(std::wstring text) {
    for (wchar_t& c : text)
        if (c < 0x20 || (c >= 0x7f && c <= 0x9f)) c = L'?';
    return text;
}

std::string ListingText(const std::wstring& text) {
    // The replacement comes before the encoding: in UTF-8 the bytes 0x80 to 0x9f are also parts of
    // ordinary letters, such as À (C3 80), which a pass over the bytes would break.
    return WideToUtf8(ListingCharacters(text));
}

}  // namespace brennic::cli
