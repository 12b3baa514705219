#pragma once

// The commands on one configuration and one logger. Each takes the command line the
// table has checked; retrieve, send and reset hand several loggers to FleetCommands.

#include "cli/CommandLine.h"
#include "cli/Commands.h"

namespace brennic::cli {

const CommandDef& NewCommand();
const CommandDef& ShowCommand();
const CommandDef& ConvertCommand();
const CommandDef& RetrieveCommand();
const CommandDef& SendCommand();
const CommandDef& ResetCommand();
const CommandDef& LiveCommand();
const CommandDef& ConsoleCommand();
const CommandDef& DiffCommand();

}  // namespace brennic::cli
