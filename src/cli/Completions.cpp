/*
 * Writes the bash, zsh and fish completion scripts from the command and option tables.
 * CompletionScript picks one builder per shell; each sorts the options by the kind of value they
 * take, renders the commands, values and options as lines of that shell's syntax and puts them
 * into the shell's template. The helpers return plain strings and word lists and keep no state, so
 * the script depends only on the tables, the speeds and the template.
 */
#include "cli/Completions.h"

#include <algorithm>
#include <cstring>

#include "cli/CompletionTemplates.h"
#include "core/link/Finder.h"

namespace brennic::cli {

namespace {

// What can be offered after an option: Flag takes no value, Free takes one that cannot be
// suggested, and Words has its choices written in the table.
enum class ValueKind { Flag, Free, File, Port, Speed, Words };

// The missing value name is tested first, then the three options with candidates of their own, and
// only then the '|' that marks a list of choices. A new option therefore becomes Flag, Words or
// Free by its table entry alone.
ValueKind KindOf(const OptionDef& o) {
    if (!o.valueName) return ValueKind::Flag;
    switch (o.option) {
        case Option::Output:
            return ValueKind::File;
        case Option::Port:
            return ValueKind::Port;
        case Option::Baud:
            return ValueKind::Speed;
        default:
            break;
    }
    return std::strchr(o.valueName, '|') ? ValueKind::Words : ValueKind::Free;
}

// "csv|tsv" as its words.
std::vector<std::string> WordsOf(const char* valueName) {
    // Starts with one empty word so that back() is valid for the first character; each '|' opens
    // the next, so "csv|tsv" gives "csv" and "tsv".
    std::vector<std::string> out(1);
    for (const char* c = valueName; *c; ++c) {
        if (*c == '|')
            out.emplace_back();
        else
            out.back().push_back(*c);
    }
    return out;
}

// The speeds of the PC COM group, fastest first as find tries them.
std::vector<std::string> Speeds() {
    std::vector<std::string> out;
    for (auto it = kPcSpeeds.rbegin(); it != kPcSpeeds.rend(); ++it) out.push_back(std::to_string(*it));
    return out;
}

std::vector<std::string> NamesOf(const OptionDef& o) {
    std::vector<std::string> out{o.name};
    // The short name goes in front: "-o", then "--output".
    if (o.shortName) out.insert(out.begin(), o.shortName);
    return out;
}

// Every option some form of the command takes, in the option table's order.
std::vector<const OptionDef*> OptionsOf(const CommandDef& c) {
    // The pointers lead into the global kOptions, so they outlive this call.
    std::vector<const OptionDef*> out;
    for (const OptionDef& o : kOptions)
        for (const CommandForm& f : c.forms)
            if (std::find(f.options.begin(), f.options.end(), o.option) != f.options.end()) {
                out.push_back(&o);
                // Leaves the loop over the forms only: an option that two forms take is listed
                // once.
                break;
            }
    return out;
}

// Names of every option with a value of `kind`, as one shell pattern ("-o|--output").
std::string PatternOf(ValueKind kind) {
    std::string out;
    for (const OptionDef& o : kOptions)
        if (KindOf(o) == kind)
            for (const std::string& n : NamesOf(o)) out += (out.empty() ? "" : "|") + n;
    return out;
}

std::string Joined(const std::vector<std::string>& words, const std::string& separator) {
    std::string out;
    for (const std::string& w : words) out += (out.empty() ? "" : separator) + w;
    return out;
}

std::vector<std::string> OptionWords(const CommandDef& c) {
    std::vector<std::string> out;
    for (const OptionDef* o : OptionsOf(c))
        for (const std::string& n : NamesOf(*o)) out.push_back(n);
    // Help is no entry of kOptions, as the parser reports it in a field of its own, so it is added
    // by hand.
    out.push_back("--help");
    return out;
}

std::vector<std::string> CommandsTaking(const std::vector<CommandDef>& commands, InputKind kind) {
    std::vector<std::string> out;
    for (const CommandDef& c : commands)
        if (c.inputs == kind) out.push_back(c.name);
    return out;
}

// A text in single quotes for any of the three shells.
std::string Quoted(const std::string& text) {
    std::string out = "'";
    // A quote cannot stand inside single quotes, so the text is closed, an escaped quote added and
    // the text reopened: it's becomes 'it'\''s'.
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// Words one per line, as bash's compgen -W reads them with IFS a newline.
std::string BashList(const std::vector<std::string>& words) {
    // The opening $' is two characters long, so a size above 2 means a word is already there.
    // {"a", "b"} becomes $'a\nb', where bash itself turns the \n into a newline. Words go in
    // unescaped and must hold no quote or backslash.
    std::string out = "$'";
    for (const std::string& w : words) out += (out.size() > 2 ? "\\n" : "") + w;
    return out + "'";
}

// The template with each {{NAME}} replaced by its value. The templates name only what
// is given here; CompletionTest checks that no {{ is left in a script.
std::string Filled(const char* templateText, const std::vector<std::pair<const char*, std::string>>& values) {
    std::string out = templateText;
    for (const auto& [name, value] : values) {
        const std::string placeholder = std::string("{{") + name + "}}";
        // The search goes on behind the inserted value; a value that held its own placeholder
        // would otherwise be replaced without end. Later pairs do scan the values put in earlier.
        for (size_t at = out.find(placeholder); at != std::string::npos;
             at = out.find(placeholder, at + value.size()))
            out.replace(at, placeholder.size(), value);
    }
    return out;
}

// Lines, each but the last ending in a newline: a block that stands for a line of its
// template.
std::string Block(const std::vector<std::string>& lines) {
    // The last line gets no newline because the template's line already ends in one.
    return Joined(lines, "\n");
}

std::string Bash(const std::vector<CommandDef>& commands) {
    std::vector<std::string> first;
    for (const CommandDef& c : commands) first.push_back(c.name);
    // Not commands, but Run accepts both as the first word.
    first.insert(first.end(), {"--help", "--version"});

    // Each entry is one arm of a shell `case` on an option's names. The ports are asked for when
    // the user completes, through the program name as typed (COMP_WORDS[0]); the speeds are fixed
    // in the script.
    std::vector<std::string> values{
        "        " + PatternOf(ValueKind::File) + ") _brennicsetup_cli_files \"$cur\"; return 0 ;;",
        "        " + PatternOf(ValueKind::Port) +
            ") COMPREPLY=($(compgen -W \"$(_brennicsetup_cli_ports \"${COMP_WORDS[0]}\")\" -- \"$cur\")); "
            "return 0 ;;",
        "        " + PatternOf(ValueKind::Speed) + ") COMPREPLY=($(compgen -W " + BashList(Speeds()) +
            " -- \"$cur\")); return 0 ;;"};
    // One arm per option here, since each has its own list of choices.
    for (const OptionDef& o : kOptions)
        if (KindOf(o) == ValueKind::Words)
            values.push_back("        " + Joined(NamesOf(o), "|") + ") COMPREPLY=($(compgen -W " +
                             BashList(WordsOf(o.valueName)) + " -- \"$cur\")); return 0 ;;");
    // Offers nothing but still returns, so that option names are not suggested where a value is
    // due.
    values.push_back("        " + PatternOf(ValueKind::Free) + ") return 0 ;;");
    std::vector<std::string> options;
    for (const CommandDef& c : commands)
        options.push_back("            " + std::string(c.name) + ") options=" + BashList(OptionWords(c)) +
                          " ;;");
    return Filled(kBashCompletionTemplate,
                  {{"FIRST_WORDS", BashList(first)},
                   {"VALUE_CASES", Block(values)},
                   {"OPTION_CASES", Block(options)},
                   {"FILE_COMMANDS", Joined(CommandsTaking(commands, InputKind::Files), "|")},
                   {"SERIAL_COMMANDS", Joined(CommandsTaking(commands, InputKind::Serial), "|")}});
}

// zsh's _describe reads "word:description"; a colon in the word would end it.
std::string Described(const CommandDef& c) {
    // The first form stands for the command, as it applies unless another is selected. Without a
    // form or a summary the description is empty.
    std::string summary = c.forms.empty() || !c.forms[0].summary ? "" : c.forms[0].summary;
    return Quoted(std::string(c.name) + ":" + summary);
}

// Same blocks as for bash, but the patterns stand in parentheses and the candidates go to compadd.
// Its "--" ends compadd's own options, so that a candidate such as --port is not taken for one.
// The words are joined by blanks without quoting and must hold no character special to the shell.
std::string Zsh(const std::vector<CommandDef>& commands) {
    std::vector<std::string> described;
    for (const CommandDef& c : commands) described.push_back("            " + Described(c));
    std::vector<std::string> values{
        "        (" + PatternOf(ValueKind::File) + ") _brennicsetup_cli_files; return ;;",
        "        (" + PatternOf(ValueKind::Port) + ") _brennicsetup_cli_ports; return ;;",
        "        (" + PatternOf(ValueKind::Speed) + ") compadd -- " + Joined(Speeds(), " ") + "; return ;;"};
    for (const OptionDef& o : kOptions)
        if (KindOf(o) == ValueKind::Words)
            values.push_back("        (" + Joined(NamesOf(o), "|") + ") compadd -- " +
                             Joined(WordsOf(o.valueName), " ") + "; return ;;");
    values.push_back("        (" + PatternOf(ValueKind::Free) + ") return ;;");
    std::vector<std::string> options;
    for (const CommandDef& c : commands)
        options.push_back("            (" + std::string(c.name) + ") compadd -- " +
                          Joined(OptionWords(c), " ") + " ;;");
    return Filled(kZshCompletionTemplate,
                  {{"COMMAND_DESCRIPTIONS", Block(described)},
                   {"VALUE_CASES", Block(values)},
                   {"OPTION_CASES", Block(options)},
                   {"FILE_COMMANDS", Joined(CommandsTaking(commands, InputKind::Files), "|")},
                   {"SERIAL_COMMANDS", Joined(CommandsTaking(commands, InputKind::Serial), "|")}});
}

// Fish takes one `complete` line per command and per option instead of case arms, so the kind of
// value is expressed by flags on the option's own line.
std::string Fish(const std::vector<CommandDef>& commands) {
    std::vector<std::string> described;
    for (const CommandDef& c : commands) {
        const std::string summary = c.forms.empty() || !c.forms[0].summary ? "" : c.forms[0].summary;
        described.push_back("complete -c brennicsetup-cli -n __fish_use_subcommand -a " +
                            std::string(c.name) + " -d " + Quoted(summary));
    }
    std::vector<std::string> options;
    for (const CommandDef& c : commands) {
        // Limits the line to a command line that already has this command, so its options are not
        // offered for the others.
        const std::string when = " -n '__fish_seen_subcommand_from " + std::string(c.name) + "'";
        options.push_back("complete -c brennicsetup-cli" + when + " -s h -l help");
        for (const OptionDef* o : OptionsOf(c)) {
            std::string line = "complete -c brennicsetup-cli" + when;
            // Fish wants the names without dashes: "-o" is passed as "o", and below "--output" as
            // "output". The table's names must therefore begin with one and two dashes.
            if (o->shortName) line += " -s " + std::string(o->shortName + 1);
            line += " -l " + std::string(o->name + 2);
            switch (KindOf(*o)) {
                case ValueKind::Flag:
                    break;
                case ValueKind::Free:
                    // -x means that a value is required and that fish should not offer file names
                    // for it.
                    line += " -x";
                    break;
                case ValueKind::File:
                    // Uses -r rather than -x: a value is required, but fish's own file completion
                    // is not shut off.
                    line += " -r -a '(__brennicsetup_cli_files)'";
                    break;
                case ValueKind::Port:
                    // The single quotes keep the parentheses from running when the script is
                    // loaded; fish runs the function at each completion, so newly plugged ports
                    // appear.
                    line += " -x -a '(__brennicsetup_cli_ports)'";
                    break;
                case ValueKind::Speed:
                    line += " -x -a " + Quoted(Joined(Speeds(), " "));
                    break;
                case ValueKind::Words:
                    line += " -x -a " + Quoted(Joined(WordsOf(o->valueName), " "));
                    break;
            }
            options.push_back(line);
        }
    }
    // The command lists are joined by blanks here, not by the '|' of the other shells' patterns.
    return Filled(kFishCompletionTemplate,
                  {{"COMMANDS", Block(described)},
                   {"OPTIONS", Block(options)},
                   {"FILE_COMMANDS", Joined(CommandsTaking(commands, InputKind::Files), " ")},
                   {"SERIAL_COMMANDS", Joined(CommandsTaking(commands, InputKind::Serial), " ")}});
}

}  // namespace

// Exact, lower-case names only; for anything else Run prints its usage line.
std::optional<Shell> ShellNamed(std::string_view name) {
    if (name == "bash") return Shell::Bash;
    if (name == "zsh") return Shell::Zsh;
    if (name == "fish") return Shell::Fish;
    return std::nullopt;
}

std::string CompletionScript(const std::vector<CommandDef>& commands, Shell shell) {
    switch (shell) {
        case Shell::Bash:
            return Bash(commands);
        case Shell::Zsh:
            return Zsh(commands);
        case Shell::Fish:
            return Fish(commands);
    }
    // Reached only by a value outside the enum, which gives an empty script.
    return {};
}

}  // namespace brennic::cli
