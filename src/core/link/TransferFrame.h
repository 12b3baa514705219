#pragma once

// The one frame every transfer runs in: open the port, wake the logger, enter service
// mode, the transfer's own body, leave service mode, release the port, report the
// outcome (and leave a backup), free the link. The live reading shares the opening and
// the ending. Internal to the link.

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
    // A successful ending leaves a backup; the host reloads its pages after the end.
    bool backup = false;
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
                                             .backup = true,
                                             .refreshPages = true};

// How a transfer ends beyond its outcome, shared by the transfers and the live reader.
struct LinkEnding {
    uint32_t bit = 0;
    bool linkWorked = true;  // a success tells the host which port and speed worked
    bool backup = false;
    bool refreshPages = false;
    // Runs once the port is released, before anything is shown (the send's last word
    // on the store and its list of unacknowledged lines).
    std::function<void(TransferOutcome&)> afterRelease;
};

struct TransferSteps {
    uint32_t bit = 0;
    ServiceFrame frame;
    // In service mode (or not, when `good` is false): returns whether all went well.
    std::function<bool(ServiceLink&, bool good)> body;
    std::function<void(TransferOutcome&)> afterRelease;
};

// What the user is told of a failed outcome: the message's first line as it always was,
// then the device and the cause when they can be found. Empty for a success.
// `detail`, when given, says more than the port diagnosis could.
std::string OutcomeMessage(const PortEnvironment& env, TransferOutcome::Kind kind, uint32_t error,
                           const std::string& device, const std::string& detail = {});

// A transfer's whole life on the calling thread, inside the port-failure handler.
void RunTransfer(LinkContext& link, const LinkTarget& target, const TransferSteps& steps);

// On an open port: wake the logger ("\r"), leave any service mode left open ("Exit\r"),
// ask for service mode ("Service\r"). `progress` gets the frame's progress points.
// Returns whether the logger answered "Service mode started".
bool WakeAndEnterService(ServiceLink& service, const ServiceFrame& f,
                         const std::function<void(int)>& progress);

// Opens a logger port with the read time-outs of every transfer. An empty device fails
// as a missing port.
void OpenPort(Port& port, const std::string& device, uint32_t baud);
// The same with the context's port.
void OpenLink(LinkContext& link, const std::string& device, uint32_t baud);

// The logger takes a new speed at once when it is given a Serial2 line: the port is
// flushed and its line goes down (a serial device is closed), stays down for half a
// second and comes up again at `baud` (the send's reconnection, the console's speed
// change). `whileDown` runs while it is down.
void ReconnectAt(LinkContext& link, ServiceLink& service, const std::string& device, uint32_t baud,
                 const std::function<void()>& whileDown = {});

// Writes the trace line of a caught port failure and names its outcome.
TransferOutcome::Kind OutcomeOf(LinkContext& link, const CSerialException& e);

// The one ending of every transfer and of the live reading: releases the port (flushed,
// bounded, and closed), tells the host which link worked, leaves the backup, shows the
// outcome (not on a stop), then hands the outcome to the owner, which frees the link
// and tells the host that it ended.
void EndLink(LinkContext& link, const LinkTarget& target, TransferOutcome outcome, uint32_t error,
             const LinkEnding& ending);

}  // namespace brennic
