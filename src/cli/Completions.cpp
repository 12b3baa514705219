#include "cli/Completions.h"

#include <algorithm>
#include <cstring>

#include "core/link/Finder.h"

namespace brennic::cli {

namespace {

// Where the window keeps the port of the last transfer that worked: its QSettings file
// (organisation and application "BrennicSetup", INI form) and the key "Link/Port".
const char* const kWindowSettings = "BrennicSetup/BrennicSetup.conf";
const char* const kPortSection = "[Link]";
const char* const kPortKey = "Port=";

enum class ValueKind { Flag, Free, File, Port, Speed, Words };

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
    if (o.shortName) out.insert(out.begin(), o.shortName);
    return out;
}

// Every option some form of the command takes, in the option table's order.
std::vector<const OptionDef*> OptionsOf(const CommandDef& c) {
    std::vector<const OptionDef*> out;
    for (const OptionDef& o : kOptions)
        for (const CommandForm& f : c.forms)
            if (std::find(f.options.begin(), f.options.end(), o.option) != f.options.end()) {
                out.push_back(&o);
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
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// Words one per line, as bash's compgen -W reads them with IFS a newline.
std::string BashList(const std::vector<std::string>& words) {
    std::string out = "$'";
    for (const std::string& w : words) out += (out.size() > 2 ? "\\n" : "") + w;
    return out + "'";
}

std::string Bash(const std::vector<CommandDef>& commands) {
    std::vector<std::string> first;
    for (const CommandDef& c : commands) first.push_back(c.name);
    first.insert(first.end(), {"--help", "--version"});

    std::string s =
        "# bash completion for brennicsetup-cli (made by 'brennicsetup-cli completions bash')\n"
        "\n"
        "_brennicsetup_cli_ports() {\n"
        "    local f line section= conf\n"
        "    for f in /dev/serial/by-id/* /dev/ttyUSB* /dev/ttyACM*; do\n"
        "        [[ -e $f ]] && printf '%s\\n' \"$f\"\n"
        "    done\n"
        "    # The port the window last completed a transfer on.\n"
        "    conf=${XDG_CONFIG_HOME:-$HOME/.config}/" +
        std::string(kWindowSettings) +
        "\n"
        "    [[ -r $conf ]] || return 0\n"
        "    while IFS= read -r line; do\n"
        "        line=${line%$'\\r'}\n"
        "        case $line in\n"
        "            \\[*\\]) section=$line ;;\n"
        "            " +
        std::string(kPortKey) +
        "*)\n"
        "                if [[ $section == '" +
        kPortSection +
        "' ]]; then\n"
        "                    line=${line#" +
        kPortKey +
        "}; line=${line#\\\"}; printf '%s\\n' \"${line%\\\"}\"\n"
        "                fi ;;\n"
        "        esac\n"
        "    done < \"$conf\"\n"
        "}\n"
        "\n"
        "# Setup files (.txt), snapshots (.json) and the folders on the way to them.\n"
        "_brennicsetup_cli_files() {\n"
        "    local IFS=$'\\n'\n"
        "    compopt -o filenames 2>/dev/null\n"
        "    COMPREPLY=($(compgen -d -- \"$1\") $(compgen -f -X '!*.[tT][xX][tT]' -- \"$1\")\n"
        "               $(compgen -f -X '!*.[jJ][sS][oO][nN]' -- \"$1\"))\n"
        "}\n"
        "\n"
        "_brennicsetup_cli() {\n"
        "    local IFS=$'\\n' cur=${COMP_WORDS[COMP_CWORD]} prev= options=\n"
        "    (( COMP_CWORD > 0 )) && prev=${COMP_WORDS[COMP_CWORD-1]}\n"
        "    # --port=P: bash splits the word at the '='.\n"
        "    if [[ $cur == = ]]; then\n"
        "        cur=\n"
        "    elif [[ $prev == = ]] && (( COMP_CWORD > 1 )); then\n"
        "        prev=${COMP_WORDS[COMP_CWORD-2]}\n"
        "    fi\n"
        "    COMPREPLY=()\n"
        "    if (( COMP_CWORD == 1 )); then\n"
        "        COMPREPLY=($(compgen -W " +
        BashList(first) +
        " -- \"$cur\"))\n"
        "        return 0\n"
        "    fi\n"
        "    case $prev in\n";
    s += "        " + PatternOf(ValueKind::File) + ") _brennicsetup_cli_files \"$cur\"; return 0 ;;\n";
    s += "        " + PatternOf(ValueKind::Port) +
         ") COMPREPLY=($(compgen -W \"$(_brennicsetup_cli_ports)\" -- \"$cur\")); return 0 ;;\n";
    s += "        " + PatternOf(ValueKind::Speed) + ") COMPREPLY=($(compgen -W " + BashList(Speeds()) +
         " -- \"$cur\")); return 0 ;;\n";
    for (const OptionDef& o : kOptions)
        if (KindOf(o) == ValueKind::Words)
            s += "        " + Joined(NamesOf(o), "|") + ") COMPREPLY=($(compgen -W " +
                 BashList(WordsOf(o.valueName)) + " -- \"$cur\")); return 0 ;;\n";
    s += "        " + PatternOf(ValueKind::Free) + ") return 0 ;;\n";
    s += "    esac\n"
         "    if [[ $cur == -* ]]; then\n"
         "        case ${COMP_WORDS[1]} in\n";
    for (const CommandDef& c : commands)
        s += "            " + std::string(c.name) + ") options=" + BashList(OptionWords(c)) + " ;;\n";
    s += "        esac\n"
         "        COMPREPLY=($(compgen -W \"$options\" -- \"$cur\"))\n"
         "        return 0\n"
         "    fi\n"
         "    case ${COMP_WORDS[1]} in\n"
         "        " +
         Joined(CommandsTaking(commands, InputKind::Files), "|") +
         ") _brennicsetup_cli_files \"$cur\" ;;\n"
         "        " +
         Joined(CommandsTaking(commands, InputKind::Serial), "|") +
         ")\n"
         "            (( COMP_CWORD == 2 )) &&\n"
         "                COMPREPLY=($(compgen -W \"$(command \"${COMP_WORDS[0]}\" backups 2>/dev/null | cut "
         "-f1)\" "
         "-- \"$cur\")) ;;\n"
         "    esac\n"
         "    return 0\n"
         "}\n"
         "\n"
         "complete -F _brennicsetup_cli brennicsetup-cli\n";
    return s;
}

// zsh's _describe reads "word:description"; a colon in the word would end it.
std::string Described(const CommandDef& c) {
    std::string summary = c.forms.empty() || !c.forms[0].summary ? "" : c.forms[0].summary;
    return Quoted(std::string(c.name) + ":" + summary);
}

std::string Zsh(const std::vector<CommandDef>& commands) {
    std::string s =
        "#compdef brennicsetup-cli\n"
        "# zsh completion for brennicsetup-cli (made by 'brennicsetup-cli completions zsh')\n"
        "\n"
        "_brennicsetup_cli_ports() {\n"
        "    local -a ports\n"
        "    local line section conf=${XDG_CONFIG_HOME:-$HOME/.config}/" +
        std::string(kWindowSettings) +
        "\n"
        "    ports=(/dev/serial/by-id/*(N) /dev/ttyUSB*(N) /dev/ttyACM*(N))\n"
        "    # The port the window last completed a transfer on.\n"
        "    if [[ -r $conf ]]; then\n"
        "        while IFS= read -r line; do\n"
        "            line=${line%$'\\r'}\n"
        "            case $line in\n"
        "                (\\[*\\]) section=$line ;;\n"
        "                (" +
        kPortKey +
        "*)\n"
        "                    if [[ $section == '" +
        kPortSection +
        "' ]]; then\n"
        "                        line=${line#" +
        kPortKey +
        "}; line=${line#\\\"}; ports+=(\"${line%\\\"}\")\n"
        "                    fi ;;\n"
        "            esac\n"
        "        done < $conf\n"
        "    fi\n"
        "    compadd -a ports\n"
        "}\n"
        "\n"
        "# Setup files (.txt), snapshots (.json) and the folders on the way to them.\n"
        "_brennicsetup_cli_files() {\n"
        "    _files -g '*.(txt|TXT|json|JSON)'\n"
        "}\n"
        "\n"
        "_brennicsetup-cli() {\n"
        "    local prev=${words[CURRENT-1]}\n"
        "    if (( CURRENT == 2 )); then\n"
        "        local -a commands\n"
        "        commands=(\n";
    for (const CommandDef& c : commands) s += "            " + Described(c) + "\n";
    s += "        )\n"
         "        _describe -t commands command commands\n"
         "        compadd -- --help --version\n"
         "        return\n"
         "    fi\n"
         "    case $prev in\n";
    s += "        (" + PatternOf(ValueKind::File) + ") _brennicsetup_cli_files; return ;;\n";
    s += "        (" + PatternOf(ValueKind::Port) + ") _brennicsetup_cli_ports; return ;;\n";
    s +=
        "        (" + PatternOf(ValueKind::Speed) + ") compadd -- " + Joined(Speeds(), " ") + "; return ;;\n";
    for (const OptionDef& o : kOptions)
        if (KindOf(o) == ValueKind::Words)
            s += "        (" + Joined(NamesOf(o), "|") + ") compadd -- " + Joined(WordsOf(o.valueName), " ") +
                 "; return ;;\n";
    s += "        (" + PatternOf(ValueKind::Free) + ") return ;;\n";
    s += "    esac\n"
         "    if [[ $PREFIX == -* ]]; then\n"
         "        case ${words[2]} in\n";
    for (const CommandDef& c : commands)
        s += "            (" + std::string(c.name) + ") compadd -- " + Joined(OptionWords(c), " ") + " ;;\n";
    s += "        esac\n"
         "        return\n"
         "    fi\n"
         "    case ${words[2]} in\n"
         "        (" +
         Joined(CommandsTaking(commands, InputKind::Files), "|") +
         ") _brennicsetup_cli_files ;;\n"
         "        (" +
         Joined(CommandsTaking(commands, InputKind::Serial), "|") +
         ")\n"
         "            (( CURRENT == 3 )) &&\n"
         "                compadd -- ${(f)\"$(command ${words[1]} backups 2>/dev/null | cut -f1)\"} ;;\n"
         "    esac\n"
         "}\n"
         "\n"
         "if [[ $zsh_eval_context[-1] == loadautofunc ]]; then\n"
         "    _brennicsetup-cli \"$@\"\n"
         "else\n"
         "    compdef _brennicsetup-cli brennicsetup-cli\n"
         "fi\n";
    return s;
}

std::string Fish(const std::vector<CommandDef>& commands) {
    std::string s =
        "# fish completion for brennicsetup-cli (made by 'brennicsetup-cli completions fish')\n"
        "\n"
        "function __brennicsetup_cli_ports\n"
        "    for f in /dev/serial/by-id/* /dev/ttyUSB* /dev/ttyACM*\n"
        "        test -e $f; and echo $f\n"
        "    end\n"
        "    # The port the window last completed a transfer on.\n"
        "    set -l config $HOME/.config\n"
        "    set -q XDG_CONFIG_HOME; and set config $XDG_CONFIG_HOME\n"
        "    set -l conf $config/" +
        std::string(kWindowSettings) +
        "\n"
        "    test -r $conf; or return 0\n"
        "    set -l section\n"
        "    while read -l line\n"
        "        set line (string trim --right --chars=\\r -- $line)\n"
        "        switch $line\n"
        "            case '[*]'\n"
        "                set section $line\n"
        "            case '" +
        kPortKey +
        "*'\n"
        "                test \"$section\" = '" +
        kPortSection + "'; and string replace --regex '^" + kPortKey +
        "\"?(.*?)\"?$' '$1' -- $line\n"
        "        end\n"
        "    end < $conf\n"
        "end\n"
        "\n"
        "# Setup files (.txt), snapshots (.json) and the folders on the way to them.\n"
        "function __brennicsetup_cli_files\n"
        "    set -l token (commandline -ct)\n"
        "    for f in $token*\n"
        "        if test -d $f\n"
        "            echo $f/\n"
        "        else if string match -qri '\\.(txt|json)$' -- $f\n"
        "            echo $f\n"
        "        end\n"
        "    end\n"
        "end\n"
        "\n"
        "# The serial numbers that have backups, as the completed program lists them.\n"
        "function __brennicsetup_cli_serials\n"
        "    set -l program (commandline -opc)[1]\n"
        "    command $program backups 2>/dev/null | string split -f1 \\t\n"
        "end\n"
        "\n"
        "complete -c brennicsetup-cli -f\n";
    for (const CommandDef& c : commands) {
        const std::string summary = c.forms.empty() || !c.forms[0].summary ? "" : c.forms[0].summary;
        s += "complete -c brennicsetup-cli -n __fish_use_subcommand -a " + std::string(c.name) + " -d " +
             Quoted(summary) + "\n";
    }
    s += "complete -c brennicsetup-cli -n __fish_use_subcommand -s h -l help -d 'help'\n";
    s += "complete -c brennicsetup-cli -n __fish_use_subcommand -l version -d 'the version'\n";
    for (const CommandDef& c : commands) {
        const std::string when = " -n '__fish_seen_subcommand_from " + std::string(c.name) + "'";
        s += "complete -c brennicsetup-cli" + when + " -s h -l help\n";
        for (const OptionDef* o : OptionsOf(c)) {
            std::string line = "complete -c brennicsetup-cli" + when;
            if (o->shortName) line += " -s " + std::string(o->shortName + 1);
            line += " -l " + std::string(o->name + 2);
            switch (KindOf(*o)) {
                case ValueKind::Flag:
                    break;
                case ValueKind::Free:
                    line += " -x";
                    break;
                case ValueKind::File:
                    line += " -r -a '(__brennicsetup_cli_files)'";
                    break;
                case ValueKind::Port:
                    line += " -x -a '(__brennicsetup_cli_ports)'";
                    break;
                case ValueKind::Speed:
                    line += " -x -a " + Quoted(Joined(Speeds(), " "));
                    break;
                case ValueKind::Words:
                    line += " -x -a " + Quoted(Joined(WordsOf(o->valueName), " "));
                    break;
            }
            s += line + "\n";
        }
    }
    s += "complete -c brennicsetup-cli -n '__fish_seen_subcommand_from " +
         Joined(CommandsTaking(commands, InputKind::Files), " ") + "' -a '(__brennicsetup_cli_files)'\n";
    s += "complete -c brennicsetup-cli -n '__fish_seen_subcommand_from " +
         Joined(CommandsTaking(commands, InputKind::Serial), " ") + "' -a '(__brennicsetup_cli_serials)'\n";
    return s;
}

}  // namespace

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
    return {};
}

}  // namespace brennic::cli
