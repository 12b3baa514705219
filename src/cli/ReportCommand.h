#pragma once

// `report`: the configuration report as the window prints it, as HTML or PDF.

#include "cli/CommandLine.h"

namespace brennic::cli {

const CommandDef& ReportCommand();

}  // namespace brennic::cli
