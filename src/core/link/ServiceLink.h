#pragma once

// The command/reply step of the logger's service-mode dialogue: write one command line,
// collect the reply until its expected text arrives, three attempts at most.

#include <atomic>
#include <cstddef>
#include <string>
#include <string_view>

#include "core/link/Port.h"

namespace brennic {

inline constexpr size_t kReplyBufferSize = 10000;  // with its terminating zero

// The bytes a reply keeps: 32..126, CR and LF. Zero, TAB, DEL and the upper half are
// line noise to the logger's dialogue.
inline bool IsReplyByte(unsigned char c) {
    return (c >= 32 && c <= 126) || c == 13 || c == 10;
}

// Every transfer reads with these: a reply's first byte within 100 ms, and the read ends
// 10 ms after the last byte.
inline constexpr ReadTimeouts kTransferReadTimeouts{10, 100};

class ServiceLink {
public:
    // `timeScale` stretches or shrinks every sleep (1: the logger's own timings).
    ServiceLink(Port& port, const std::atomic<bool>& stopRequested, double timeScale = 1.0)
        : m_port(port), m_stop(stopRequested), m_timeScale(timeScale) {}

    // Returns true when the expected text was seen (an empty one at once). The reply of
    // the last attempt stays in ReplyText(). Throws PortFailure on a port failure,
    // and ECANCELED when a stop was requested.
    bool ExchangeCommand(std::string_view command, std::string_view expected, int pollLimit);

    // Bytes 32..126, CR and LF of the last reply, at most 9999 of them.
    const std::string& ReplyText() const { return m_reply; }
    void ClearReply() { m_reply.clear(); }
    // Keeps the filter and the size limit of the reply: used by the live reader too.
    void AppendFiltered(const unsigned char* bytes, size_t count);

    int RetryDelay() const { return m_retryDelay; }

    // Sleeps (scaled) in small steps so that a stop request ends it early.
    void Sleep(int milliseconds) const;
    // Throws PortFailure(ECANCELED) when a stop was requested.
    void CheckStop() const;

private:

    Port& m_port;
    const std::atomic<bool>& m_stop;
    double m_timeScale;
    std::string m_reply;
    int m_retryDelay = 0;
};

}  // namespace brennic
