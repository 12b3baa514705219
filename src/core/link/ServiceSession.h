#pragma once

// The service console's session: on the document's link thread, open the logger port,
// wake the logger and enter service mode as a retrieve does, then write the command
// lines its host queues one at a time and hand each reply to a ConsoleSink as it
// arrives, until the host closes it. Closing leaves service mode ("Exit") and releases
// the port, whatever happened before.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "core/link/LinkContext.h"

namespace brennic {

// How one reply ended.
enum class ConsoleReplyEnd {
    Ok,            // an "OK" line, or the query end "\r\nOK"
    Error,         // an "ERROR" line: the logger refused the command
    Quiet,         // text without an end marker, then kConsoleQuietMs of silence
    NoAnswer,      // nothing but the echo within kConsoleAnswerMs
    SpeedChanged,  // a Serial2 line: the link moved to the new speed, no reply awaited
    SpeedRefused,  // a Serial2 line the link cannot follow (a raw network link): not
                   // sent, so no ConsoleSent came before it
    Closing,       // the host closed the console while the reply came in
};

// What the logger's silence means to a technician, said once per unanswered command.
inline constexpr const char* kConsoleNoAnswerText =
    "No answer \xE2\x80\x94 the logger may have left service mode";

// The waits of a reply, in the logger's time (the link's time scale shortens them).
inline constexpr int kConsoleAnswerMs = 3000;       // for the first byte after the echo
inline constexpr int kConsoleQuietMs = 500;         // ends a reply that has no end marker
inline constexpr int kConsoleReplyLimitMs = 30000;  // a logger that never stops talking

class ConsoleSink {
public:
    virtual ~ConsoleSink() = default;
    // The service entry (at the start, and at every EnterAgain) was answered or not.
    virtual void ConsoleEntered(bool entered) = 0;
    // A command line went on the wire (without its CR).
    virtual void ConsoleSent(const std::string& command) = 0;
    // Complete reply lines without their line ends, as they arrive; blank lines and the
    // logger's echo of the command are left out. Raw: the host masks secrets.
    virtual void ConsoleReplyLines(std::vector<std::string> lines) = 0;
    virtual void ConsoleReplyEnded(ConsoleReplyEnd end) = 0;
    // The link runs at this speed from now on.
    virtual void ConsoleSpeedChanged(uint32_t /*baud*/) {}
    // The port is released and the session is over, whatever the outcome.
    virtual void ConsoleEnded() {}
};

// What the host hands to the session: commands, a new service entry, the close. Any
// thread may push; the session's thread pops.
class ConsoleQueue {
public:
    struct Item {
        enum class Kind { Command, EnterAgain, Close };
        Kind kind = Kind::Close;
        std::string line;
    };
    void Push(Item item);
    // Ends the session soon: a reply being collected ends, queued commands are dropped.
    void RequestClose();
    bool Closing() const;
    // Waits for the next item; Close once closing was requested.
    Item Pop();

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Item> m_items;
    bool m_closing = false;
};

// The session's whole life on the calling thread. A port failure is traced and handed
// back to the link's owner, like a transfer's.
LinkEnd RunServiceSession(LinkContext& link, LinkTarget target, ConsoleSink& sink, ConsoleQueue& queue);

}  // namespace brennic
