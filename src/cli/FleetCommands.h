#pragma once

// The commands that work on many loggers at once: find, and retrieve, send, reset and
// diff with --found or --port given more than once.

#include "cli/CommandLine.h"
#include "core/document/Fleet.h"

namespace brennic::cli {

const CommandDef& FindCommand();
// Retrieve, send or reset on every logger of the command line at the same time.
int FleetTransfer(Invocation& in, FleetAction action);
// Compares configuration A with every logger of the command line.
int FleetDiff(Invocation& in);

}  // namespace brennic::cli
