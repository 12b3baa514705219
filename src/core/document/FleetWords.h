#pragma once

// The words a search for loggers and a run on several loggers end in, for every host.
// The CLI prints the terse ones (its lines and tables are read by scripts too); the
// window shows the plain ones, translated through its core-texts table like every other
// text of the core. English here, nowhere else.

#include <string>

#include "core/document/Fleet.h"
#include "core/link/Finder.h"

namespace brennic {

enum class Wording {
    Terse,  // "silent", "failed", "ok", "not sent: backup no response"
    Plain,  // "no logger answered", "cannot be opened", "configured", "not sent: no response"
};

// A port's state as a program reads it: found, silent, busy or failed.
const char* FoundStateWord(FoundPort::State state);

// A port's result: "found at 9600 bps", else what kept the logger from answering.
// `stopped`: the search was stopped before this port had an answer (plain words only).
std::string FoundPortText(const FoundPort& port, Wording wording, bool stopped = false);

// Where a port's search stands: "trying 9600 bps" while it runs, then its result.
std::string ProbeText(const ProbeProgress& progress, Wording wording, bool stopped = false);

// A transfer's outcome in a word or two: "no response", "port in use", "communication
// error"; a success is "ok".
const char* OutcomeWord(TransferOutcome::Kind kind);

// How one logger of a run ended: its outcome, the send's lines not acknowledged, and
// whether a send was held back because no backup was written before it.
std::string FleetOutcomeText(const FleetResult& result, Wording wording);

}  // namespace brennic
