#pragma once

// brennicsetup-cli console: command lines to the logger in service mode, each reply on
// standard output.

#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "core/document/ArdvelSetupDoc.h"

namespace brennic::cli {

struct ConsoleOptions {
    std::vector<std::string> commands;  // -c, in order; none: read them from `input`
    bool showSecrets = false;           // --show-secrets
    LinkTarget target;                  // --port and --baud
    std::istream* input = nullptr;      // the commands when no -c is given
    bool interactive = false;           // `input` is a terminal: a prompt, and questions
};

// Enters service mode, runs the commands, leaves service mode and releases the port in
// every case. Returns the command's exit code.
int RunConsole(CArdvelSetupDoc& doc, const ConsoleOptions& options, std::ostream& out, std::ostream& err);

}  // namespace brennic::cli
