#pragma once

// The computer's serial ports, as `ports` lists them.

#include "cli/CommandLine.h"
#include "cli/Commands.h"

namespace brennic::cli {

const CommandDef& PortsCommand();

}  // namespace brennic::cli
