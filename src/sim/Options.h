#pragma once

// The simulator's command line. Other programs' tests start the simulator with these
// switches, so their names and meanings stay as they are.

#include <string>
#include <vector>

namespace brennic::sim {

struct SimOptions {
    std::string snapshotPath;
    std::string transcriptPath;
    int baud = 115200;
    int intervalMs = 1000;  // 0: no measurement lines
    std::string format;     // "default", "csv", or empty: follow the configuration's DataFormat
    int statusEvery = 10;   // a status line (not a measurement) after every Nth line; 0: never
    int splitEvery = 4;     // every Nth line written in two pieces with a pause; 0: never
    bool echo = false;
    int chunk = 0;  // 0: each reply in one write
    bool noise = false;
    int serviceOnAttempt = 1;
    bool silentAfterService = false;
    std::vector<std::string> silentOn;
    std::vector<std::string> noAck;  // ECMAScript patterns
    int hangupAfter = 0;             // 0: never
    int replyDelayMs = 0;
    bool announce = false;  // leave a link where the tool's search for loggers looks
    bool help = false;
    bool version = false;
};

// Reads argv[1..argc-1] into `options`. Returns an empty text on success, otherwise what
// is wrong with the command line.
std::string ParseOptions(int argc, const char* const* argv, SimOptions& options);

std::string UsageText();

}  // namespace brennic::sim
