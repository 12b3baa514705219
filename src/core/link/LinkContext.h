#pragma once

// What a transfer (retrieve, send, set-default), the live reading or the service console
// gets from whoever started it: the port, the stop flag, the store with its lock, the
// host. Nothing else of the document reaches the link thread, so two documents can each
// run a transfer of their own at the same time. A transfer hands its outcome back to its
// owner when it returns (TransferFrame's LinkEnd); what follows (a backup, a record,
// freeing the link) is the owner's.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "core/link/LinkHost.h"
#include "core/link/LinkSlot.h"
#include "core/link/Port.h"
#include "core/link/PortAddress.h"
#include "core/link/SystemPorts.h"
#include "core/model/ConfigurationStore.h"

namespace brennic {

// How the last transfer ended, for hosts that report it (the command-line tool's exit
// code). The window shows the messages through its LinkHost instead.
struct TransferOutcome {
    enum class Kind { Success, NoResponse, PortInUse, CommunicationError };
    Kind kind = Kind::Success;
    std::string unacknowledged;  // send: the lines without acknowledgement, secrets as key only
    // A successful retrieve or set-default with backups on: the file written, or why not
    // (the owner writes it once the port is released, while it still holds the link).
    std::string backupPath;
    std::string backupError;
    // What the link knows of a failure beyond its kind (a network port's words, a send
    // refused before it began): the message's second line. Empty: the port diagnosis.
    std::string detail;
    // A successful transfer with records on: the commit it left (empty when nothing
    // changed), and one line for the user when the record failed or a send could not be
    // recorded.
    std::string recordCommit;
    std::string recordNote;
};

// What the link hands back to its owner once the port is released.
struct LinkEnd {
    TransferOutcome outcome;
    uint32_t error = 0;  // the port's error behind a failed outcome; 0: none
    PortAddress address;  // the port the transfer went through
    bool refreshPages = false;  // the owner has its host reload the pages after the end
    // A transfer that ended well (unless stopping): the store as the transfer left it,
    // copied under the store lock while the owner still holds the link.
    std::shared_ptr<const ConfigurationStore> held;
};

// Messages of a transfer, as the user sees them.
inline constexpr const char* kErrorCaption = "Error Message";
inline constexpr const char* kNoResponseText = "No Response from Datalogger";
inline constexpr const char* kPortInUseText = "COM port used by another application";
inline constexpr const char* kCommErrorText = "Communication Error. Check PC baud rate setting, please.";
inline constexpr const char* kNoResponseListCaption = "Commands with no response";

struct LinkContext;
// Shows how the link ended through its host, unless it is stopping (nobody is there to
// read it): a failure's message, then a send's unacknowledged lines. The owner calls it
// after what it writes of the end, before it frees the link.
void ShowLinkEnd(LinkContext& link, const LinkEnd& end);

// Why a link that cannot change its speed (Port::CanChangeSpeed) refuses to move the
// logger from `linkBaud` to `newBaud`, and what to do instead.
std::string FixedSpeedText(const std::string& port, uint32_t linkBaud, uint32_t newBaud);

// The port and speed a transfer uses, as the caller gives them (the window: PcComPort
// and PcBaudRate at the press; the command-line tool: --port and --baud).
struct LinkTarget {
    PortAddress address;  // names no port when the port text names none
    uint32_t baud = 0;
    std::wstring comPort, baudText;  // the texts it came from, for the host that remembers them
};

// The store's texts as a target: the port as PortAddress::FromStored reads it; a speed
// that is no number is 0, which the port refuses.
LinkTarget MakeLinkTarget(const std::wstring& comPort, const std::wstring& baudText);
// The command line's: the port's text (UTF-8, or a path's bytes, which open as they are
// whether or not they are UTF-8) read once, and kept as the store would hold it.
LinkTarget MakeLinkTarget(const std::string& portText, const std::wstring& baudText);

// The scale of the link's pauses: 1 keeps the logger's timings; tests may shorten them.
// Applied to every sleep (settle times, the pacing between lines, the live reader's
// pass), never to a wait for the logger's answer (the read time-out, the console's
// answer and quiet times), the number of polls or a byte on the wire: a machine too busy
// to let a simulated logger answer at once must not turn its answer into silence.
inline int ScaledMilliseconds(int milliseconds, double timeScale) {
    if (timeScale == 1.0 || milliseconds <= 0) return milliseconds;
    const int scaled = static_cast<int>(milliseconds * timeScale + 0.5);
    return scaled > 0 ? scaled : 1;  // a wait never turns into none
}

struct LinkContext {
    Port& port;                     // made for this start alone
    const std::atomic<bool>& stop;  // set when the owner goes away: end at once, show nothing
    ConfigurationStore& store;
    std::mutex& storeMutex;  // every store access from the link thread holds it
    LinkHost& host;
    PortEnvironment portEnv;  // where a failed port's message looks for the cause, and a by-id name
    double timeScale = 1.0;

    std::unique_lock<std::mutex> LockStore() const { return std::unique_lock<std::mutex>(storeMutex); }
    void ReportProgress(int position) const { host.ReportProgress(position); }
    // A logger reply (or script text) into the store, under the store lock.
    void ParseScriptText(std::string_view text) const;
};

}  // namespace brennic
