#pragma once

// The TCP connection under a network port (link/NetPort.h): the name looked up and the
// connection made within bounds, bytes sent and received as they are, the output queue
// watched for the flush. What the bytes mean is the session's (link/NetSession.h).
// Failures are thrown as NetError with the words the user is shown; the port turns them
// into its PortFailure.

#include <chrono>
#include <cstddef>
#include <string>

#include "core/link/PortAddress.h"

namespace brennic {

// How long the connection waits.
inline constexpr int kNetConnectMs = 5000;

// What is left of a network wait that ends at `until`, for poll(); 0 once it passed.
inline int MillisecondsLeft(std::chrono::steady_clock::time_point until) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// A failure inside the network port: its errno, the port's words for it, and whether
// the server ended the connection (which the port names a refusal or a loss, by the
// connection's age).
struct NetError {
    int error = 0;
    std::string detail;
    bool ended = false;
};

class TcpStream {
public:
    using Clock = std::chrono::steady_clock;

    explicit TcpStream(PortUrl url) : m_url(std::move(url)) {}
    ~TcpStream() { Close(); }
    TcpStream(const TcpStream&) = delete;
    TcpStream& operator=(const TcpStream&) = delete;

    const PortUrl& Url() const { return m_url; }

    // Looks the host up and connects, each within kNetConnectMs in all; the connection
    // does without Nagle's delay and keeps itself alive.
    void Connect();
    // Shuts the connection down and closes it; returns the errno of a failed close, 0
    // for none or when there was nothing to close.
    int Close();
    bool IsOpen() const { return m_socket >= 0; }
    Clock::time_point OpenedAt() const { return m_openedAt; }

    // Waits up to `waitMs` (-1: no limit) for bytes and appends what arrived to `out`.
    // False on a time-out; a connection the server ended throws (ended set).
    bool Receive(int waitMs, std::string& out);
    // Sends every byte; a server that takes none of them for 2 s fails (ETIMEDOUT).
    void SendAll(const char* data, size_t size);
    // Waits, for up to 5 s, until the server has taken everything sent.
    void Drain();

private:
    PortUrl m_url;
    int m_socket = -1;
    Clock::time_point m_openedAt{};
};

}  // namespace brennic
