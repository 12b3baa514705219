#pragma once

// `report`: the configuration report as the window prints it, as HTML or PDF.

#include "cli/CommandLine.h"

namespace brennic::cli {

int Report(Invocation& in);

}  // namespace brennic::cli
