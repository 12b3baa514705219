#pragma once

// brennicsetup-cli check: the pages' field checks on configuration files, without a window.

#include "cli/CommandLine.h"
#include "cli/Commands.h"

namespace brennic::cli {

const CommandDef& CheckCommand();

}  // namespace brennic::cli
