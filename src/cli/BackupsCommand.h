#pragma once

// brennicsetup-cli backups: the loggers with automatic backups, or one logger's backups.

#include "cli/CommandLine.h"
#include "cli/Commands.h"

namespace brennic::cli {

const CommandDef& BackupsCommand();

}  // namespace brennic::cli
