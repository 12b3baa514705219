#pragma once

#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "core/document/ArdvelSetupDoc.h"

namespace brennic::cli {

// Exit codes shared by every command.
inline constexpr int kExitOk = 0;
inline constexpr int kExitNoResponse = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitPortInUse = 3;
inline constexpr int kExitCommError = 4;
inline constexpr int kExitUnacknowledged = 5;
inline constexpr int kExitDiffers = 6;      // diff: the configurations differ
inline constexpr int kExitLoggerError = 7;  // console: the logger answered ERROR
inline constexpr int kExitRefused = 8;      // check: a page would refuse a value

// The exit code of a transfer's outcome.
int ExitCodeOf(const TransferOutcome& outcome);

// Loads each input over the document (a setup file, or a snapshot by its .json); the
// first that fails is said on `err` and gives the usage exit code.
int LoadInputs(CArdvelSetupDoc& doc, const std::vector<std::string>& inputs, std::ostream& err);

// Runs one command line (without the program name). `in` stands for standard input
// (console's commands); without it, standard input itself.
int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
        std::istream* in = nullptr);

}  // namespace brennic::cli
