#pragma once

// brennicsetup-cli live: the logger's measurement lines as rows on standard output.

#include <ostream>
#include <string>

#include "document/ArdvelSetupDoc.h"

namespace brennic::cli {

struct LiveOptions {
    std::string count;     // --count: rows before the end
    std::string seconds;   // --seconds: time before the end
    std::string format;    // --format: csv (default) or tsv
    bool verbose = false;  // lines that are not measurements to standard error
    LinkTarget target;     // --port and --baud
};

// Reads until the count or time is reached, the reader ends, or Ctrl-C; the port is
// closed in every case. Returns the command's exit code.
int RunLive(CArdvelSetupDoc& doc, const LiveOptions& options, std::ostream& out, std::ostream& err);

}  // namespace brennic::cli
