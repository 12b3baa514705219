// The shell completion scripts that brennicsetup-cli prints: bash's run in a bash
// process as bash runs it on Tab (COMP_WORDS, COMP_CWORD), zsh's and fish's read by
// their shells when those are installed, fish's asked for candidates too.

#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>

#include "../support/TempDir.h"
#include "CliTestSupport.h"
#include "core/backup/Backups.h"
#include "core/model/ConfigurationStore.h"

using testing_cli::Cli;
using testing_cli::Lines;
namespace fs = std::filesystem;

namespace {

// Wraps the text in single quotes for the shell and turns each quote inside into '\'', which
// closes the string, adds an escaped quote and opens it again: it's becomes 'it'\''s'. Paths and
// words go through here before they join a command line, so blanks, commas and $ reach the program
// unchanged.
std::string Quoted(const std::string& text) {
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

bool Installed(const char* program) {
    // command -v succeeds only when the shell finds the program, so an exit status of 0 means it
    // is there. Its output is discarded to keep the test log readable.
    return std::system((std::string("command -v ") + program + " >/dev/null 2>&1").c_str()) == 0;
}

struct ShellRun {
    // Stays -1 when the command could not be started or did not exit by itself, such as when a
    // signal ended it. No check for 0 can then pass by accident.
    int status = -1;
    std::string out;
};

// Runs the command through popen, which captures standard output only. A caller that wants error
// messages in `out` appends 2>&1 itself.
ShellRun Shell(const std::string& command) {
    ShellRun r;
    FILE* p = ::popen(command.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    // Reads up to the end of the output before pclose waits for the child. A child that still had
    // output to write could otherwise find the pipe closed.
    for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) r.out.append(buf, n);
    const int status = ::pclose(p);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

const char* const kRemembered = "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0";

// Builds a small home in a temporary folder: the three scripts, a work folder with files to offer,
// window settings and backups. Env() points a shell at it, so the expected candidates don't depend
// on the user's own settings or backups.
class CompletionTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* shell : {"bash", "zsh", "fish"}) {
            testing_cli::Result r = Cli({"completions", shell});
            // A fatal failure in SetUp keeps the test body from running, so no test goes on with a
            // script that was never printed.
            ASSERT_EQ(r.code, 0) << shell;
            // Every {{NAME}} of the template was filled.
            EXPECT_EQ(r.out.find("{{"), std::string::npos) << shell;
            // The temporary stream closes at the end of the statement, so the script is complete
            // on disk before a shell reads it.
            std::ofstream(dir / (std::string("script.") + shell)) << r.out;
        }
        fs::create_directories(dir / "work" / "folder");
        // The first three should be offered as inputs, lake.TXT for its upper-case extension.
        // rows.csv and notes must stay out of the candidates.
        for (const char* f : {"river.txt", "lake.TXT", "river.json", "rows.csv", "notes"})
            std::ofstream(dir / "work" / f) << "x";
        // The window's settings with the port of its last transfer.
        fs::create_directories(dir / "config" / "BrennicSetup");
        // The Port under [MainFrame] is a decoy: a reader that ignores sections would return it,
        // because it comes before the one under [Link].
        std::ofstream(dir / "config" / "BrennicSetup" / "BrennicSetup.conf")
            << "[MainFrame]\nPort=/dev/not-this-one\n\n[Link]\nBaud=9600\nPort=" << kRemembered << "\n";
        // Backups of two loggers.
        const std::string root = (dir / "data" / "brennicsetup" / "backups").string();
        // Both backups can share one time because each serial number gets its own folder. The root
        // is the one the program derives from the XDG_DATA_HOME that Env() sets.
        for (const wchar_t* serial : {L"2405010042", L"2311020007"}) {
            brennic::ConfigurationStore store;
            brennic::ResetToDefaults(store);
            store.System.SerialNumber = serial;
            ASSERT_TRUE(brennic::WriteBackup(root, store, 1700000000).Ok());
        }
    }

    // The start of a command line that enters the work folder, so relative file names complete
    // from there, and sets the variables for the child alone. It ends inside the arguments of env,
    // so a caller may add another assignment, such as PATH, before the program.
    std::string Env() const {
        return "cd " + Quoted((dir / "work").string()) + " && env HOME=" + Quoted(dir.string()) +
               " XDG_CONFIG_HOME=" + Quoted((dir / "config").string()) +
               " XDG_DATA_HOME=" + Quoted((dir / "data").string()) + " ";
    }

    // What bash offers for the last of `words` (the program first), sorted.
    std::set<std::string> Bash(const std::vector<std::string>& words) {
        // In bash -c the word after the script becomes $0, so the script file is $1 and shift
        // leaves just the words to complete. COMP_CWORD is the index of the last one: for
        // "brennicsetup-cli c" there are two words and it is 1.
        std::string command = Env() +
                              "bash --norc --noprofile -c 'source \"$1\"; shift; COMP_WORDS=(\"$@\"); "
                              "COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); _brennicsetup_cli; "
                              "printf \"%s\\n\" \"${COMPREPLY[@]}\"' bash " +
                              Quoted((dir / "script.bash").string());
        for (const std::string& w : words) command += " " + Quoted(w);
        // With the error output merged in, a complaint from the script turns up as an unexpected
        // candidate and fails the comparison.
        ShellRun r = Shell(command + " 2>&1");
        EXPECT_EQ(r.status, 0) << r.out;
        std::set<std::string> out;
        // For an empty COMPREPLY printf still prints one blank line. Dropping blank lines makes
        // "no candidates" an empty set.
        for (const std::string& line : Lines(r.out))
            if (!line.empty()) out.insert(line);
        return out;
    }

    testsupport::TempDir tmp{"completion"};
    // Set from tmp, so it must stay declared after it: members are initialised in the order of
    // their declaration.
    fs::path dir = tmp.Path();
};

// The candidates that are serial ports on this machine, as the script finds them.
std::set<std::string> MachinePorts() {
    std::set<std::string> out;
    for (const char* folder : {"/dev/serial/by-id", "/dev"}) {
        std::error_code ec;
        // With the error code a missing folder gives an empty range instead of an exception, so a
        // machine without serial ports adds nothing.
        for (const auto& e : fs::directory_iterator(folder, ec)) {
            const std::string name = e.path().filename().string();
            // Every entry of the by-id folder counts, but /dev holds far more than serial ports,
            // so there the name must start with ttyUSB or ttyACM. rfind with position 0 is a plain
            // test of the start.
            if (std::string(folder) == "/dev/serial/by-id" || name.rfind("ttyUSB", 0) == 0 ||
                name.rfind("ttyACM", 0) == 0)
                out.insert(e.path().string());
        }
    }
    return out;
}

}  // namespace

TEST_F(CompletionTest, BashOffersWhatTheTablesSay) {
    std::set<std::string> ports = MachinePorts();
    // The remembered port is offered whether or not it is plugged in. In a set it counts once even
    // if this machine really has it.
    ports.insert(kRemembered);
    struct Case {
        const char* what;
        std::vector<std::string> words;
        std::set<std::string> want;
    };
    // The last word is the one being completed, and an empty one stands for Tab after a blank.
    // "--port=" appears as two words, "--port" and "=", because bash splits words at the equals
    // sign. The speeds show the narrowing: "1" leaves 115200, 19200 and 1200.
    const std::vector<Case> cases{
        {"commands by their start", {"brennicsetup-cli", "c"}, {"check", "console", "convert"}},
        {"options of the main line", {"brennicsetup-cli", "--"}, {"--help", "--version"}},
        {"a command's options", {"brennicsetup-cli", "new", "-"}, {"-o", "--output", "--help"}},
        {"options by their start", {"brennicsetup-cli", "live", "--r"}, {"--raw-cells"}},
        {"check takes --json", {"brennicsetup-cli", "check", "a.txt", "--j"}, {"--json"}},
        {"format words", {"brennicsetup-cli", "live", "--port", "COM1", "--format", ""}, {"csv", "tsv"}},
        {"speeds", {"brennicsetup-cli", "send", "--baud", "1"}, {"115200", "19200", "1200"}},
        {"no candidates for a count", {"brennicsetup-cli", "live", "--count", ""}, {}},
        {"inputs: setup files, snapshots and folders",
         {"brennicsetup-cli", "show", ""},
         {"folder", "lake.TXT", "river.json", "river.txt"}},
        {"inputs by their start",
         {"brennicsetup-cli", "diff", "river.txt", "r"},
         {"river.json", "river.txt"}},
        {"an output file",
         {"brennicsetup-cli", "convert", "river.txt", "-o", "ri"},
         {"river.json", "river.txt"}},
        {"ports", {"brennicsetup-cli", "retrieve", "--port", ""}, ports},
        {"ports after --port=", {"brennicsetup-cli", "retrieve", "--port", "=", ""}, ports},
        {"the remembered port by its start",
         {"brennicsetup-cli", "find", "--port", "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A"},
         {kRemembered}},
        {"serial numbers of the backups", {"brennicsetup-cli", "backups", ""}, {"2311020007", "2405010042"}},
        {"one serial number only", {"brennicsetup-cli", "backups", "2311020007", ""}, {}},
        {"no files where none are read", {"brennicsetup-cli", "ports", ""}, {}},
    };
    // Taken by value because the program's name in the words is replaced below.
    for (Case c : cases) {
        SCOPED_TRACE(c.what);
        // The backups listing runs the program that is being completed.
        c.words[0] = CLI_PATH;
        EXPECT_EQ(Bash(c.words), c.want);
    }
}

// The remembered port is read as the window's QSettings wrote it (quoted, escaped), not
// as the text of its line.
TEST_F(CompletionTest, TheRememberedPortIsTheWindowsAsItWroteIt) {
    // Replaces the settings SetUp wrote. The doubled backslash puts the escape \xe9 itself into
    // the file, while the expected port holds the same letter as the two UTF-8 bytes c3 a9.
    std::ofstream(dir / "config" / "BrennicSetup" / "BrennicSetup.conf")
        << "[Link]\nPort=\"/tmp/links/caf\\xe9, a link\"\n";
    const std::string port = "/tmp/links/caf\xc3\xa9, a link";
    // The blanks and the comma must not split the port: exactly one candidate is expected.
    EXPECT_EQ(Bash({CLI_PATH, "retrieve", "--port", "/tmp/links/"}), std::set<std::string>{port});
    ShellRun r = Shell(Env() + Quoted(CLI_PATH) + " completions remembered-port");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, port + "\n");
    // Without the window's settings: nothing, and no error.
    fs::remove(dir / "config" / "BrennicSetup" / "BrennicSetup.conf");
    // Error output is included here, so the empty result below also proves that no message was
    // printed.
    r = Shell(Env() + Quoted(CLI_PATH) + " completions remembered-port 2>&1");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
}

TEST_F(CompletionTest, EveryCommandOfTheHelpIsOfferedAndNoHiddenOne) {
    std::set<std::string> listed;
    // A command's line in the help is indented by exactly two blanks, and the name runs to the
    // next blank. A third blank marks a line that names no command, so it is skipped.
    for (const std::string& line : Lines(Cli({"--help"}).out))
        if (line.rfind("  ", 0) == 0 && line.size() > 2 && line[2] != ' ')
            listed.insert(line.substr(2, line.find(' ', 2) - 2));
    // Makes sure the help was really parsed: two empty sets would also be equal below.
    ASSERT_TRUE(listed.count("check")) << Cli({"--help"}).out;
    std::set<std::string> offered = Bash({CLI_PATH, ""});
    // An empty first word offers the main options next to the commands. They are taken out because
    // only commands were collected from the help.
    offered.erase("--help");
    offered.erase("--version");
    EXPECT_EQ(offered, listed);
    // An unknown shell and a missing one both end with exit status 2.
    EXPECT_EQ(Cli({"completions", "tcsh"}).code, 2);
    EXPECT_EQ(Cli({"completions"}).code, 2);
}

TEST_F(CompletionTest, ZshAndFishReadTheirScripts) {
    if (Installed("zsh")) {
        // With -n zsh parses the script without running it, so this finds syntax errors only. The
        // calls below run the function.
        ShellRun r = Shell("zsh -n " + Quoted((dir / "script.zsh").string()) + " 2>&1");
        EXPECT_EQ(r.status, 0) << r.out;
        // Outside a completion the completion system's builtins are stand-ins that print
        // what they were given.
        const std::string stubs =
            "compdef() {}; compadd() { [[ $1 == -a ]] && print -l -- ${(P)2} || print -l -- \"$@\" }; "
            "_files() { print -l -- FILES \"$@\" }; "
            "_describe() { print -l -- ${(P)4} }; source " +
            Quoted((dir / "script.zsh").string()) + "; ";
        struct Case {
            const char* what;
            std::string call;
            std::vector<std::string> want;
        };
        // zsh counts words from 1, so CURRENT=4 is the fourth word. The "--" in the results is the
        // script's own argument to compadd, printed by the stub. The stub doesn't narrow by PREFIX
        // either, so --help appears beside --json for "--j". For the remembered port grep keeps
        // just its line, since the other ports vary by machine, and "true" leaves a missing line
        // to the comparison of output.
        const std::vector<Case> cases{
            {"format words",
             "words=(brennicsetup-cli live --format ''); CURRENT=4; PREFIX=''; _brennicsetup-cli",
             {"--", "csv", "tsv"}},
            {"check's options",
             "words=(brennicsetup-cli check --j); CURRENT=3; PREFIX=--j; _brennicsetup-cli",
             {"--", "--json", "--help"}},
            {"files by extension",
             "words=(brennicsetup-cli show ''); CURRENT=3; PREFIX=''; _brennicsetup-cli",
             {"FILES", "-g", "*.(txt|TXT|json|JSON)"}},
            {"the remembered port",
             "words=(" + Quoted(CLI_PATH) +
                 " find --port /dev/serial/by-id/usb-FTDI); CURRENT=4; "
                 "PREFIX=/dev/serial/by-id/usb-FTDI; _brennicsetup-cli | grep -x -- " +
                 Quoted(kRemembered) + "; true",
             {kRemembered}},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            // -f keeps the user's startup files out, which could define functions or options of
            // their own.
            r = Shell(Env() + "zsh -f -c " + Quoted(stubs + c.call) + " 2>&1");
            EXPECT_EQ(r.status, 0) << r.out;
            EXPECT_EQ(Lines(r.out), c.want) << r.out;
        }
    }
    // Skipping returns from the test only here, after the zsh checks have run; a failure among
    // them still counts.
    if (!Installed("fish")) GTEST_SKIP() << "fish is not installed";
    ShellRun r = Shell("fish --no-execute " + Quoted((dir / "script.fish").string()) + " 2>&1");
    ASSERT_EQ(r.status, 0) << r.out;
    // fish says what it would offer for a command line.
    struct Case {
        const char* line;
        std::set<std::string> want;
    };
    // Here fish does the narrowing itself, so each set holds only what fits the last word: "24"
    // leaves one of the two serial numbers.
    const std::vector<Case> cases{
        {"brennicsetup-cli live --format ", {"csv", "tsv"}},
        {"brennicsetup-cli retrieve --port /dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A", {kRemembered}},
        {"brennicsetup-cli show riv", {"river.json", "river.txt"}},
        {"brennicsetup-cli backups 24", {"2405010042"}},
        {"brennicsetup-cli check --j", {"--json"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // fish runs the completed program by the name on the line: a folder with it first
        // in PATH stands in for an installed one.
        fs::create_directories(dir / "bin");
        // create_symlink throws when the name already exists, and from the second case on it does.
        fs::remove(dir / "bin" / "brennicsetup-cli");
        fs::create_symlink(CLI_PATH, dir / "bin" / "brennicsetup-cli");
        // The script's path is quoted twice, once for fish and once for the shell that starts
        // fish. "$PATH" stays outside the single quotes so that shell expands it, which keeps fish
        // itself findable.
        r = Shell(
            Env() + "PATH=" + Quoted((dir / "bin").string()) + ":\"$PATH\" fish --no-config -c " +
            Quoted("source " + Quoted((dir / "script.fish").string()) + "; complete -C " + Quoted(c.line)) +
            " 2>&1");
        EXPECT_EQ(r.status, 0) << r.out;
        std::set<std::string> got;
        // fish puts a description after a tab. Without a tab find returns npos and the whole line
        // is taken.
        for (const std::string& line : Lines(r.out)) got.insert(line.substr(0, line.find('\t')));
        EXPECT_EQ(got, c.want) << r.out;
    }
}
