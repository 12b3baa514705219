// The command line read by the option table, and what the command table makes of it.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "cli/CommandLine.h"
#include "CliTestSupport.h"

using namespace brennic::cli;
using testing_cli::Cli;
using testing_cli::Result;
using testing_cli::Slurp;
namespace fs = std::filesystem;

// Checks the parser alone, without running a command: each case lists the inputs, the error, the
// help flag and the option values that one set of arguments must give.
TEST(CommandLine, OptionsByTheTable) {
    // In values, "yes" marks a flag that is on and an empty string an option that counts as not
    // given. Options left out of the list are not checked.
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::vector<std::string> inputs;
        std::string error;
        bool help;
        std::vector<std::pair<Option, std::string>> values;
    };
    // In the first case --port=COM2 is replaced by the later --port COM3, while "a" between them
    // is kept as an input. The two help cases differ only in order: --help before the unknown
    // option is still noted, but -h after it is never reached, and neither is the "x" behind it.
    const Case cases[] = {
        {"the last value counts",
         {"--port=COM2", "a", "--port", "COM3"},
         {"a"},
         "",
         false,
         {{Option::Port, "COM3"}}},
        {"an empty value is no value", {"--port", "COM3", "--port="}, {}, "", false, {{Option::Port, ""}}},
        {"short and long names, either spelling",
         {"-o", "a", "--output=b.json"},
         {},
         "",
         false,
         {{Option::Output, "b.json"}}},
        {"a flag twice is a flag",
         {"-v", "--verbose", "--json", "--json"},
         {},
         "",
         false,
         {{Option::Verbose, "yes"}, {Option::Json, "yes"}}},
        {"a value is taken as it is, even one like an option",
         {"-o", "--help", "--format", "-x"},
         {},
         "",
         false,
         {{Option::Output, "--help"}, {Option::Format, "-x"}}},
        {"a lone dash is an input", {"-", "x"}, {"-", "x"}, "", false, {}},
        {"a flag takes no value", {"--verbose=1"}, {}, "unknown option --verbose=1", false, {}},
        {"a short name takes no '='", {"-o=x"}, {}, "unknown option -o=x", false, {}},
        {"a double dash is no end of options", {"--", "a"}, {}, "unknown option --", false, {}},
        {"a missing file name", {"a", "-o"}, {"a"}, "-o needs a file name", false, {}},
        {"a missing value, by the name used", {"--output"}, {}, "--output needs a file name", false, {}},
        {"a missing value", {"--count"}, {}, "--count needs a value", false, {}},
        {"help counts before an error", {"--help", "--bogus"}, {}, "unknown option --bogus", true, {}},
        {"reading stops at the first error", {"--bogus", "-h", "x"}, {}, "unknown option --bogus", false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ParsedLine line = ParseCommandLine(c.args, 0);
        // Compared in the error cases too: with "a", "-o" the input read before the mistake is
        // still there.
        EXPECT_EQ(line.inputs, c.inputs);
        EXPECT_EQ(line.error, c.error);
        EXPECT_EQ(line.help, c.help);
        for (const auto& [option, value] : c.values) {
            // Has goes by the value and not by the option's presence: after --port COM3 and then
            // --port= it must be false, because the empty value took the place of COM3.
            EXPECT_EQ(line.Has(option), !value.empty());
            // For a flag only its presence matters, so the text stored for it is not compared.
            if (value != "yes") {
                EXPECT_EQ(line.Value(option), value);
            }
        }
    }
}

// Values keeps each port in the order given, while Value gives the last one. ManyLoggers decides
// whether a command works on one logger or on several.
TEST(CommandLine, EveryPortIsKeptAndTwoOrFoundMeanSeveralLoggers) {
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> ports;
        bool many;
    };
    // An empty --port= adds nothing to the list: A, empty, B leaves A and B. The same port named
    // twice still counts as two, and --found alone means several even with no port in the list.
    const Case cases[] = {
        {{"--port", "A"}, {"A"}, false},
        {{"--port", "A", "--port=", "--port=B"}, {"A", "B"}, true},
        {{"--port", "A", "--port", "A"}, {"A", "A"}, true},
        {{"--found"}, {}, true},
        {{"--found", "--port", "A"}, {"A"}, true},
        {{}, {}, false},
    };
    for (const auto& c : cases) {
        const ParsedLine line = ParseCommandLine(c.args, 0);
        EXPECT_EQ(line.Values(Option::Port), c.ports);
        EXPECT_EQ(line.ManyLoggers(), c.many);
        // The last value still counts where one port is all a command takes.
        EXPECT_EQ(line.Value(Option::Port), c.ports.empty() ? "" : c.ports.back());
    }
}

// Gives commands more than one mistake at a time to pin which is reported first. With --json,
// --count and --baud, new complains about --baud; without --baud it complains about --count, and
// --json is not mentioned in either message.
TEST(CommandLine, OptionProblemsInTheirOrder) {
    // Required first (with the command's help), then options the command takes no kin
    // of, then single options.
    struct Case {
        // At least two arguments are needed in each case, because the trace below reads args[0]
        // and args[1].
        std::vector<std::string> args;
        std::string err;  // the whole first line
        bool withHelp;
    };
    // Some refusals depend on the other arguments. diff with --baud but no --port is told that it
    // takes none of the port options; once --port is there, --set-system-time is instead said to
    // belong to send. For backups an empty --port= counts as not given, so the complaint is about
    // --json. For retrieve, two ports without -o ask for a folder, but a misplaced
    // --set-system-time is reported before that.
    const Case cases[] = {
        {{"send", "--json", "--count", "1"}, "brennicsetup-cli send: needs --port P", true},
        {{"new", "--json", "--count", "1", "--baud", "9600"},
         "brennicsetup-cli new: takes no --port, --baud or --set-system-time",
         false},
        {{"new", "--json", "--count", "1"},
         "brennicsetup-cli new: --count, --seconds and --format belong to live",
         false},
        {{"new", "--set-system-time"},
         "brennicsetup-cli new: takes no --port, --baud or --set-system-time",
         false},
        {{"retrieve", "--port", "X", "--set-system-time", "--count", "1"},
         "brennicsetup-cli retrieve: --count, --seconds and --format belong to live",
         false},
        {{"retrieve", "--port", "X", "--json", "--set-system-time", "--verbose"},
         "brennicsetup-cli retrieve: --set-system-time belongs to send",
         false},
        {{"live", "--port", "X", "--json", "--no-backup"},
         "brennicsetup-cli live: --no-backup belongs to retrieve, reset and diff --port",
         false},
        {{"live", "--port", "X", "--backup-first"},
         "brennicsetup-cli live: --backup-first belongs to send",
         false},
        {{"show", "--verbose"}, "brennicsetup-cli show: --verbose belongs to ports, find and live", false},
        {{"ports", "--json"}, "brennicsetup-cli ports: --json belongs to diff", false},
        {{"diff", "a", "--baud", "9600"},
         "brennicsetup-cli diff: takes no --port, --baud or --set-system-time",
         false},
        {{"diff", "a", "--no-backup"},
         "brennicsetup-cli diff: --no-backup belongs to retrieve, reset and diff --port",
         false},
        {{"diff", "a", "--port", "X", "--set-system-time"},
         "brennicsetup-cli diff: --set-system-time belongs to send",
         false},
        // ports --verbose takes no option of another command.
        {{"ports", "--verbose", "x", "--json"}, "brennicsetup-cli ports: --json belongs to diff", false},
        {{"ports", "--verbose", "--no-backup"},
         "brennicsetup-cli ports: --no-backup belongs to retrieve, reset and diff --port",
         false},
        {{"ports", "--verbose", "--backup-first"}, "brennicsetup-cli ports: --backup-first belongs to send", false},
        {{"ports", "--verbose", "x"}, "brennicsetup-cli ports: takes no arguments", false},
        // -o is refused where nothing is written to a file.
        {{"check", "a.txt", "-o", "x"}, "brennicsetup-cli check: prints to standard output", true},
        {{"records", "sync", "-o", "x"}, "brennicsetup-cli records: writes no output file", true},
        {{"backups", "--port=", "--json"}, "brennicsetup-cli backups: --json belongs to diff", false},
        {{"new", "--bogus"}, "brennicsetup-cli new: unknown option --bogus", true},
        // Several loggers: --found and --all belong to the commands that search.
        {{"new", "--found"},
         "brennicsetup-cli new: --found belongs to retrieve, send, reset and diff",
         false},
        {{"live", "--port", "A", "--found"},
         "brennicsetup-cli live: --found belongs to retrieve, send, reset and diff",
         false},
        {{"show", "--all"}, "brennicsetup-cli show: --all belongs to find", false},
        {{"send", "--found", "--all"}, "brennicsetup-cli send: --all belongs to find", false},
        {{"find", "--no-backup"},
         "brennicsetup-cli find: --no-backup belongs to retrieve, reset and diff --port",
         false},
        {{"find", "x"}, "brennicsetup-cli find: takes no arguments", true},
        {{"find", "--baud", "fast"}, "brennicsetup-cli find: --baud fast is no speed", false},
        {{"retrieve", "--port", "A", "--port", "B", "--set-system-time"},
         "brennicsetup-cli retrieve: --set-system-time belongs to send",
         false},
        {{"retrieve", "--port", "A", "--port", "B"},
         "brennicsetup-cli retrieve: with several loggers needs -o DIR, a folder for one file per logger",
         true},
        {{"retrieve", "--port", "A", "--json"}, "brennicsetup-cli retrieve: --json belongs to diff", false},
        {{"send", "--port", "A", "--port", "B", "-o", "x"},
         "brennicsetup-cli send: writes no output file",
         true},
    };
    for (const auto& c : cases) {
        Result r = Cli(c.args);
        SCOPED_TRACE(c.args[0] + " " + c.args[1]);
        EXPECT_EQ(r.code, 2);
        EXPECT_TRUE(r.out.empty());
        // With help, the message is followed by an empty line and the command's usage. For new
        // --bogus the text must start with the message, a blank line and "usage: brennicsetup-cli
        // new".
        std::string expected = c.err + "\n";
        if (c.withHelp) expected += "\nusage: brennicsetup-cli " + c.args[0];
        // Only the start is compared, so the rest of the usage text can change without touching
        // this table. substr also copes with an error text shorter than expected.
        EXPECT_EQ(r.err.substr(0, expected.size()), expected) << r.err;
        // Without help the message must be all there is: a usage text printed after it would pass
        // the comparison above but fail this one.
        if (!c.withHelp) {
            EXPECT_EQ(r.err, expected);
        }
    }
}

TEST(CommandLine, HelpIsMadeFromTheTable) {
    // This text is the reference for the whole test: the checks below look for pieces of it, line
    // breaks and column spacing included. Changing a usage, a summary or the order of the commands
    // means changing the matching piece here.
    const std::string main = Cli({"--help"}).out;
    // Short usages share a line with their summary, long ones stand alone.
    EXPECT_NE(
        main.find("\ncommands:\n  new [-o OUT]            a new configuration with all defaults, as a setup "
                  "file\n  show [IN...]            load"),
        std::string::npos)
        << main;
    // Summaries start after 26 characters. "  new [-o OUT]" takes 14 and gets 12 spaces, but this
    // usage is longer than the column, so its summary moves to a line of its own behind 26 spaces.
    EXPECT_NE(
        main.find(
            "\n  retrieve --port P [--baud B] [-o OUT] [--no-backup] [--records DIR|--no-record]\n"
            "                          read the "
            "logger's whole configuration\n"),
        std::string::npos);
    // diff has one entry per form, each with its own usage, and the form with a port must come
    // straight after the one for two files.
    EXPECT_NE(
        main.find(
            "\n  diff A [B] [--json] [--records DIR]\n                          compare two configurations "
            "field by field\n  diff A --port P "),
        std::string::npos);
    // Both entries are matched in one string, which also fixes their order: find comes right after
    // ports.
    EXPECT_NE(
        main.find(
            "\n  ports [--verbose]       list the serial ports that can be opened\n  find [--port P]..."),
        std::string::npos);
    // A command's form for several loggers follows its form for one.
    EXPECT_NE(
        main.find(
            "\n  send [IN...] --found|--port P... [--baud B] [--set-system-time] [--backup-first] "
            "[--json] [--records DIR|--no-record]\n                          send a configuration to several "
            "loggers at once\n  reset"),
        std::string::npos);
    // Running with no arguments prints the same text, but as an error on standard error, where
    // --help uses standard output.
    EXPECT_EQ(Cli({}).err, main);

    // The wrapped usage line is indented to stand under the first argument. Ending the match at
    // "Listens" checks that one blank line separates the usage from the description.
    EXPECT_EQ(
        Cli({"live", "-h"})
            .out.rfind("usage: brennicsetup-cli live [IN...] --port P [--baud B] [--count N] "
                       "[--seconds S]\n"
                       "                             [--format csv|tsv] [--raw-cells] [--verbose]\n\nListens",
                       0),
        0u);
    // The three forms share one "usage: " label; the second and third are indented by its 7
    // characters so that the program names line up.
    EXPECT_EQ(Cli({"diff", "--help"})
                  .out.rfind("usage: brennicsetup-cli diff A [B] [--json] [--records DIR]\n"
                             "       brennicsetup-cli diff A --port P [--baud B] [--json] "
                             "[--no-backup] [--records DIR|--no-record]\n"
                             "       brennicsetup-cli diff A --found|--port P... [--baud B] "
                             "[--json] [--no-backup]\n"
                             "                             [--records DIR|--no-record]\n\nCompares",
                             0),
              0u);
}

TEST(CommandLine, RepeatedOutputsWriteTheLastOnly) {
    // The process id in the name keeps test programs running at the same time out of each other's
    // folder. A leftover with the same id is removed first, since an old a.json would fail the
    // checks that it does not exist.
    const fs::path dir = fs::temp_directory_path() / ("brennic-cmdline-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path a = dir / "a.json", b = dir / "b.txt", c = dir / "c.json", in = dir / "in.txt";
    // The two outputs use different spellings, -o and --output=, so this also shows that both set
    // the same option.
    Result r = Cli({"new", "-o", a.string(), "--output=" + c.string()});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_FALSE(fs::exists(a));
    // new writes a setup file whatever the name says.
    EXPECT_EQ(Slurp(c).rfind("EWS 0\r\n", 0), 0u);
    // c.json holds setup text despite its name, so it is copied to a .txt name before convert
    // reads it.
    fs::copy_file(c, in);
    r = Cli({"convert", in.string(), "-o", a.string(), "-o", b.string()});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_FALSE(fs::exists(a));
    // Reading the default setup file and writing it again must give the same bytes, which also
    // shows that the last output, b.txt, was the one written.
    EXPECT_EQ(Slurp(b), Slurp(c));
    fs::remove_all(dir);
}
