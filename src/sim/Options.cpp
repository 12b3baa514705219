/*
 * Turns the simulator's command line into a SimOptions and supplies its help text. ParseOptions
 * walks the arguments once, splits off an inline "=value", and picks a branch by option name;
 * small lambdas fetch and check the value, and ReadCount does the number work. Errors travel as
 * text: the first non-empty one ends the walk, while whatever was stored before it stays in the
 * struct. Single-valued options keep the last value given, whereas the silent-on texts and no-ack
 * patterns add up.
 */
#include "sim/Options.h"

#include <charconv>
#include <regex>

#include "sim/PtyLink.h"

namespace brennic::sim {

namespace {

bool ReadCount(const std::string& text, int minimum, int& out) {
    int value = 0;
    const char* end = text.data() + text.size();
    auto res = std::from_chars(text.data(), end, value);
    if (text.empty() || res.ec != std::errc() || res.ptr != end || value < minimum) return false;
    out = value;
    return true;
}

// Logger compares commands after taking off their CR, so a text that kept its line end would never
// match one. "Exit\r\n" becomes "Exit", and a text of line ends alone becomes empty.
std::string StripLineEnd(std::string text) {
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.pop_back();
    return text;
}

}  // namespace

// The defaults in parentheses are typed by hand and repeat the initial values in SimOptions, so a
// change to one needs the same change in the other.
std::string UsageText() {
    return "usage: brennicsetup-sim [options]\n"
           "  --snapshot FILE        start from this JSON snapshot\n"
           "  --transcript FILE      append one JSON line per received command and speed change\n"
           "  --baud N               initial serial speed (115200)\n"
           "  --interval MS          measurement line period outside service mode (1000; 0 = none)\n"
           "  --format default|csv   measurement line form (from DataFormat)\n"
           "  --status-every N       a status line after every Nth measurement line (10; 0 = none)\n"
           "  --split-every N        write every Nth line in two pieces, 30 ms apart (4; 0 = none)\n"
           "  --echo                 echo received bytes\n"
           "  --chunk N              write replies in chunks of N bytes\n"
           "  --noise                sprinkle noise bytes into replies\n"
           "  --service-on-attempt N answer \"Service\" from its Nth arrival on\n"
           "  --silent-after-service answer nothing once in service mode\n"
           "  --silent-on TEXT       never answer the command TEXT in service mode\n"
           "  --no-ack REGEX         no OK for configuration lines matching REGEX\n"
           "  --hangup-after N       close the line after N received command lines\n"
           "  --reply-delay MS       wait before every reply (0)\n"
           "  --announce             let the tool's search for loggers find this one\n"
           "  --version              print the version and exit\n";
}

std::string ParseOptions(int argc, const char* const* argv, SimOptions& o) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        std::string value;
        bool hasInlineValue = false;
        // Only the first equals sign splits, so a value may contain more of them: "--silent-on=a
        // 3, M=1" gives the name "--silent-on" and the value "a 3, M=1". Arguments that do not
        // start with two dashes are left whole.
        if (auto eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg.resize(eq);
            hasInlineValue = true;
        }
        // Returns false when a value was attached, as in "--echo=1", because a switch is only ever
        // turned on.
        auto flag = [&](bool& out) {
            if (hasInlineValue) return false;
            out = true;
            return true;
        };
        // An inline value wins; otherwise the following argument is consumed by advancing the
        // loop's own i, whatever it looks like, so a pattern may begin with dashes. It must run at
        // most once per option, or it would swallow a second argument.
        auto next = [&]() {
            if (hasInlineValue) return true;
            if (i + 1 >= argc) return false;
            value = argv[++i];
            return true;
        };
        // Returns the error text, empty on success. The minimum is what separates options where 0
        // switches something off (interval, status-every, split-every) from those that must be at
        // least 1.
        auto count = [&](int minimum, int& out) -> std::string {
            if (!next()) return arg + " needs a value";
            if (!ReadCount(value, minimum, out))
                return arg + " needs a whole number of at least " + std::to_string(minimum) + ", not \"" +
                       value + "\"";
            return {};
        };

        std::string error;
        if (arg == "--help" || arg == "-h") {
            // Parsing goes on after this, so a mistake later on the line is still reported.
            o.help = true;
        } else if (arg == "--version") {
            if (!flag(o.version)) error = "--version takes no value";
        } else if (arg == "--echo") {
            if (!flag(o.echo)) error = "--echo takes no value";
        } else if (arg == "--announce") {
            if (!flag(o.announce)) error = "--announce takes no value";
        } else if (arg == "--noise") {
            if (!flag(o.noise)) error = "--noise takes no value";
        } else if (arg == "--silent-after-service") {
            if (!flag(o.silentAfterService)) error = "--silent-after-service takes no value";
        } else if (arg == "--snapshot" || arg == "--transcript") {
            if (!next() || value.empty()) {
                error = arg + " needs a file name";
            } else {
                (arg == "--snapshot" ? o.snapshotPath : o.transcriptPath) = value;
            }
        } else if (arg == "--baud") {
            error = count(1, o.baud);
            // A whole number is not enough here: 12345 passes count but has no entry in PtyLink's
            // speed table, so the pseudo-terminal could not be set to it.
            if (error.empty() && !IsLineSpeed(o.baud))
                error = "--baud " + value + " is not a serial line speed";
        } else if (arg == "--interval") {
            error = count(0, o.intervalMs);
        } else if (arg == "--format") {
            if (!next() || (value != "default" && value != "csv")) {
                error = "--format needs default or csv";
            } else {
                o.format = value;
            }
        } else if (arg == "--status-every") {
            error = count(0, o.statusEvery);
        } else if (arg == "--split-every") {
            error = count(0, o.splitEvery);
        } else if (arg == "--chunk") {
            error = count(1, o.chunk);
        } else if (arg == "--service-on-attempt") {
            error = count(1, o.serviceOnAttempt);
        } else if (arg == "--hangup-after") {
            error = count(1, o.hangupAfter);
        } else if (arg == "--reply-delay") {
            error = count(0, o.replyDelayMs);
        } else if (arg == "--silent-on") {
            if (!next() || StripLineEnd(value).empty()) {
                error = "--silent-on needs a command text";
            } else {
                o.silentOn.push_back(StripLineEnd(value));
            }
        } else if (arg == "--no-ack") {
            if (!next()) {
                error = "--no-ack needs a pattern";
            } else {
                try {
                    // Compiled only to find a bad pattern while it can still be reported as text.
                    // The string is what gets stored, and Logger's constructor compiles it again
                    // with the same grammar, where a std::regex_error would escape as an
                    // exception.
                    std::regex check(value, std::regex::ECMAScript);
                    o.noAck.push_back(value);
                } catch (const std::regex_error& e) {
                    error = "--no-ack pattern \"" + value + "\" is not valid: " + e.what();
                }
            }
        } else {
            error = "unknown option " + arg;
        }
        if (!error.empty()) return error;
    }
    return {};
}

}  // namespace brennic::sim
