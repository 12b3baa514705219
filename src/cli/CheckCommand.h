#pragma once

// brennicsetup-cli check: the pages' field checks on configuration files, without a window.

#include "cli/CommandLine.h"
#include "cli/Commands.h"

namespace brennic::cli {

int Check(Invocation& in);

}  // namespace brennic::cli
