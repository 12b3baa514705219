/*
 * Turns the results of a port search and of a fleet transfer into short English phrases. A
 * finished probe passes from ProbeText to FoundPortText, which uses FoundStateWord for terse
 * wording; FleetOutcomeText takes its failure words from OutcomeWord. Nothing is kept between
 * calls, so the text depends on the arguments alone.
 */
#include "core/document/FleetWords.h"

namespace brennic {

namespace {

std::string AtSpeed(const char* what, uint32_t baud) {
    return std::string(what) + " " + std::to_string(baud) + " bps";
}

}  // namespace

const char* FoundStateWord(FoundPort::State state) {
    switch (state) {
        case FoundPort::State::Found:
            return "found";
        case FoundPort::State::Silent:
            return "silent";
        case FoundPort::State::Busy:
            return "busy";
        case FoundPort::State::Failed:
            return "failed";
    }
    // Reached only by a value outside the enumerators; without a default label, compilers can warn
    // about a state left out.
    return "";
}

std::string FoundPortText(const FoundPort& port, Wording wording, bool stopped) {
    // Decided before the wording, so a found port reads the same in both and `stopped` has no
    // effect.
    if (port.state == FoundPort::State::Found) return AtSpeed("found at", port.baud);
    if (wording == Wording::Terse) return FoundStateWord(port.state);
    switch (port.state) {
        case FoundPort::State::Silent:
            return stopped ? "stopped" : "no logger answered";
        case FoundPort::State::Busy:
            return "busy";
        case FoundPort::State::Failed:
        // Already returned above; listed to keep the switch complete.
        case FoundPort::State::Found:
            break;
    }
    return "cannot be opened";
}

std::string ProbeText(const ProbeProgress& progress, Wording wording, bool stopped) {
    // `result` is read only once the probe is done; until then the speed being tried is shown.
    return progress.done ? FoundPortText(progress.result, wording, stopped)
                         : AtSpeed("trying", progress.baud);
}

const char* OutcomeWord(TransferOutcome::Kind kind) {
    switch (kind) {
        case TransferOutcome::Kind::Success:
            return "ok";
        case TransferOutcome::Kind::NoResponse:
            return "no response";
        case TransferOutcome::Kind::PortInUse:
            return "port in use";
        case TransferOutcome::Kind::CommunicationError:
            return "communication error";
    }
    return "";
}

std::string FleetOutcomeText(const FleetResult& result, Wording wording) {
    const bool success = result.outcome.kind == TransferOutcome::Kind::Success;
    // Must come before the success checks: a successful retrieve that left no backup would
    // otherwise read as "ok" or "configured".
    if (result.notSent) {
        if (success) return "not sent: no backup";
        // The retrieve before the send failed: its outcome, said as the backup's.
        return std::string(wording == Wording::Terse ? "not sent: backup " : "not sent: ") +
               OutcomeWord(result.outcome.kind);
    }
    if (!success) return OutcomeWord(result.outcome.kind);
    if (wording == Wording::Terse) return result.outcome.unacknowledged.empty() ? "ok" : "not acknowledged";
    const size_t unacknowledged = result.UnacknowledgedCount();
    if (unacknowledged == 0) return "configured";
    // One gets the singular; two give "2 lines not acknowledged".
    if (unacknowledged == 1) return "1 line not acknowledged";
    return std::to_string(unacknowledged) + " lines not acknowledged";
}

}  // namespace brennic
