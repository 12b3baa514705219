#pragma once

// The command line of brennicsetup-cli as tables: the options every command knows, and
// per command its forms (which options each takes), its help and its handler. One
// parser reads a command line by the option table; the usage lines and the main help's
// list of commands are made from the command table.

#include <array>
#include <cstddef>
#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace brennic {
class CArdvelSetupDoc;
}

namespace brennic::cli {

class CliHost;

// In the order their misplacement is reported.
enum class Option {
    Output,
    Port,
    Baud,
    SetSystemTime,
    Count,
    Seconds,
    Format,
    Verbose,
    NoBackup,
    BackupFirst,
    Json,
    Command,
    ShowSecrets,
    Found,
    All,
    RawCells,
    Paper,
    Records,
    NoRecord,
    At
};
inline constexpr size_t kOptionCount = 20;

// Options that only make sense together: a command that takes none of a group is told
// so for the whole group, before any single option is.
enum class OptionGroup { None, Link, Live };

struct OptionDef {
    Option option;
    const char* name;       // "--port"; a value may also follow as "--port=P"
    const char* shortName;  // or nullptr
    const char* valueName;  // "P" in "--port P"; nullptr for a flag
    // What is said when the value is missing ("needs a value").
    const char* missingValue;
    OptionGroup group;
    // Said when the command's form does not take it; nullptr when its group's message
    // or the command's own checks answer for it.
    const char* misplaced;
};

// Every option may be given more than once: of a value the last one counts (an empty
// value counts as not given), a flag is given once or more. The commands that work on
// several loggers read every --port given, the console every -c (Values).
extern const std::array<OptionDef, kOptionCount> kOptions;

// A command line after the command's name.
class ParsedLine {
public:
    std::vector<std::string> inputs;  // the words that are no option, in order
    bool help = false;                // -h or --help before any error
    std::string error;                // the first thing that could not be read

    bool Has(Option option) const;
    const std::string& Value(Option option) const { return m_values[Index(option)]; }
    // Every non-empty value given, in order.
    const std::vector<std::string>& Values(Option option) const { return m_allValues[Index(option)]; }
    // Several loggers: --found, or --port more than once.
    bool ManyLoggers() const;

private:
    friend ParsedLine ParseCommandLine(const std::vector<std::string>& args, size_t from);
    static size_t Index(Option option) { return static_cast<size_t>(option); }

    std::array<std::string, kOptionCount> m_values;
    std::array<std::vector<std::string>, kOptionCount> m_allValues;
    std::array<bool, kOptionCount> m_flags{};
};

// Reads args[from...] by kOptions; stops at the first error.
ParsedLine ParseCommandLine(const std::vector<std::string>& args, size_t from);

// What a form needs made before its handler runs.
enum class DocumentUse { None, New, NewWithPortProbe };

// Written with named fields; what is left out keeps the default below.
struct CommandForm {
    // After the command's name in its usage line; '\n' is where the command's own help
    // wraps it. nullptr: the form shares the usage line of the form before it.
    const char* synopsis = nullptr;
    const char* summary = nullptr;       // its line in the main help
    std::optional<Option> selectedBy{};  // this form applies when the option is given
    std::vector<Option> options{};       // the options it takes: the table or the handler refuses others
    std::vector<Option> required{};      // refused with the command's help without them
    DocumentUse document = DocumentUse::New;
    bool manyLoggers = false;  // this form applies to --found, or --port given twice
};

// Everything a handler gets.
struct Invocation {
    const ParsedLine& line;
    const char* command;
    const std::string& help;  // the command's help, for usage errors
    std::ostream& out;
    std::ostream& err;
    CArdvelSetupDoc* doc;  // per the form's DocumentUse, else nullptr
    CliHost& host;
    std::istream* input = nullptr;  // standard input, or what a test gives instead
    bool inputIsTerminal = false;
    bool outputIsTerminal = false;  // `out` is standard output on a terminal

    // "brennicsetup-cli COMMAND: " + text, and the command's help when asked; exit code 2.
    int Usage(const std::string& text, bool withHelp) const;
};

// What the words that are no option name, for shell completion.
enum class InputKind { None, Files, Serial };

// A command's definition, beside its handler in the command's own file; Commands.cpp
// lists them in the order of the main help.
struct CommandDef {
    const char* name = nullptr;
    std::vector<CommandForm> forms{};   // the first one unless another is selected
    const char* description = nullptr;  // its help after the usage lines
    int (*run)(Invocation&) = nullptr;
    InputKind inputs = InputKind::None;
};

// The form the line selects: the last whose option is given, else the first.
const CommandForm& SelectForm(const CommandDef& command, const ParsedLine& line);

struct OptionProblem {
    std::string message;  // after "brennicsetup-cli COMMAND: "
    bool withHelp;
};
// The first option the form is missing or does not take.
std::optional<OptionProblem> CheckOptions(const CommandForm& form, const ParsedLine& line);

std::string CommandHelp(const CommandDef& command);
// header, one line per usage (wrapped after long synopses), footer.
std::string MainHelp(const std::vector<CommandDef>& commands, const char* header, const char* footer);

// A text from a logger or a file, on one line of a listing or table: control characters
// (C0, DEL and C1, which a terminal may take as the start of an escape) become '?', so a
// name cannot move the cursor, retitle the window or break the line.
std::string ListingText(const std::wstring& text);
// The same, kept wide (the cells of a live row before they are written).
std::wstring ListingCharacters(std::wstring text);

}  // namespace brennic::cli
