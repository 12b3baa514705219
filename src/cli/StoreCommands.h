#pragma once

// The commands on one configuration and one logger. Each takes the command line the
// table has checked; retrieve, send and reset hand several loggers to FleetCommands.

#include "cli/CommandLine.h"
#include "cli/Commands.h"

namespace brennic::cli {

int New(Invocation& in);
int Show(Invocation& in);
int Convert(Invocation& in);
int Ports(Invocation& in);
int Retrieve(Invocation& in);
int Reset(Invocation& in);
int Send(Invocation& in);
int Live(Invocation& in);
int Console(Invocation& in);
int Diff(Invocation& in);

}  // namespace brennic::cli
