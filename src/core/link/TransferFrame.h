#pragma once

// The one frame every transfer runs in: open the port, wake the logger, enter service
// mode, the transfer's own body, leave service mode, release the port and hand the
// outcome back to the link's owner (LinkEnd), which writes what follows a transfer (the
// backup, the record), has the outcome shown (ShowLinkEnd) and frees the link. The live reading
// and the console share the opening and the ending. Internal to the link.

#include <cstdint>
#include <functional>
#include <string>

#include "core/link/LinkContext.h"
#include "core/link/ServiceLink.h"

namespace brennic {

// The frame's steps as each transfer has always taken them: they differ slightly, so
// they are data.
struct ServiceFrame {
    int progressBeforeOpen = -1;  // -1: none
    int progressAfterOpen = 0;
    int sleepAfterWake = 0;
    int progressBeforeEntry = -1;  // -1: none
    int serviceLimit = 0;
    int progressAfterEntry = 0;
    int sleepAfterEntry = 0;
    // False: an unanswered service entry ends the transfer at once, nothing sent.
    bool bodyAfterFailedEntry = true;
    int sleepBeforeFlush = 0;
    // The host reloads its pages after the end.
    bool refreshPages = false;
};

// The retrieve's steps; the service console wakes and enters the same way.
inline constexpr ServiceFrame kRetrieveFrame{.progressBeforeOpen = 3,
                                             .progressAfterOpen = 5,
                                             .sleepAfterWake = 3,
                                             .progressBeforeEntry = -1,
                                             .serviceLimit = 10,
                                             .progressAfterEntry = 10,
                                             .sleepAfterEntry = 2,
                                             .bodyAfterFailedEntry = true,
                                             .sleepBeforeFlush = 2,
                                             .refreshPages = true};

// How a transfer ends beyond its outcome, shared by the transfers, the live reader and
// the console.
struct LinkEnding {
    bool linkWorked = true;  // a success tells the host which port and speed worked
    bool refreshPages = false;
    // A success hands back a copy of the store: what the logger now holds.
    bool handsBackStore = false;
    // Runs once the port is released, before anything is shown (the send's last word
    // on the store and its list of unacknowledged lines).
    std::function<void(TransferOutcome&)> afterRelease;
};

struct TransferSteps {
    ServiceFrame frame;
    // In service mode (or not, when `good` is false): returns whether all went well.
    std::function<bool(ServiceLink&, bool good)> body;
    std::function<void(TransferOutcome&)> afterRelease;
};

// What the user is told of a failed outcome: the message's first line as it always was,
// then the device and the cause when they can be found. Empty for a success.
// `detail`, when given, says more than the port diagnosis could.
std::string OutcomeMessage(const PortEnvironment& env, TransferOutcome::Kind kind, uint32_t error,
                           const PortAddress& address, const std::string& detail = {});

// A transfer's whole life on the calling thread, inside the port-failure handler, up to
// the port's release.
LinkEnd RunTransfer(LinkContext& link, const LinkTarget& target, const TransferSteps& steps);

// On an open port: wake the logger ("\r"), leave any service mode left open ("Exit\r"),
// ask for service mode ("Service\r"). `progress` gets the frame's progress points.
// Returns whether the logger answered "Service mode started".
bool WakeAndEnterService(ServiceLink& service, const ServiceFrame& f,
                         const std::function<void(int)>& progress);

// Opens a logger port with the read time-outs of every transfer. An address that names
// no port fails as a missing one.
void OpenPort(Port& port, uint32_t baud);
// The same with the context's port.
void OpenLink(LinkContext& link, uint32_t baud);

// The logger takes a new speed at once when it is given a Serial2 line: the port is
// flushed and its line goes down (a serial device is closed), stays down for half a
// second and comes up again at `baud` (the send's reconnection, the console's speed
// change). `whileDown` runs while it is down.
void ReconnectAt(LinkContext& link, ServiceLink& service, uint32_t baud, const std::function<void()>& whileDown = {});

// Writes the trace line of a caught port failure and names its outcome.
TransferOutcome::Kind OutcomeOf(LinkContext& link, const PortFailure& e);

// The one ending of every transfer, of the live reading and of the console: releases the
// port (flushed, bounded, and closed), tells the host which link worked and hands the
// outcome back, with a copy of the store when the ending asks for it. It writes nothing
// and shows nothing: the owner does, still holding the link.
LinkEnd EndLink(LinkContext& link, const LinkTarget& target, TransferOutcome outcome, uint32_t error,
                const LinkEnding& ending);

}  // namespace brennic
