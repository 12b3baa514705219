#pragma once

// The port over a serial device server on the network (link/PortAddress.h): a TCP
// stream (link/TcpStream.h) with the session its URL's scheme asks for
// (link/NetSession.h), both chosen when the port is made. Every wait is bounded: the
// connection 5 s, each negotiation 2 s, reads by their time-outs, writes and the flush as
// on a serial device. A server that ends the connection at once (one that refuses a
// second client) is a port in use; later, it is a lost connection, like a pulled cable.
// A failed call writes its trace lines and throws PortFailure; FailureDetail has the
// words for the user.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/link/NetSession.h"
#include "core/link/Port.h"
#include "core/link/PortAddress.h"
#include "core/link/TcpStream.h"

namespace brennic {

// A connection the server ends within this time of its opening was refused, not lost.
inline constexpr int kNetClosedAtOnceMs = 1500;
// How long (in steps of a pause) a refused opening is tried again.
inline constexpr int kNetBusyRetryMs = 1000;
inline constexpr int kNetBusyPauseMs = 100;

class CNetPort : public Port {
public:
    // `address` is a network address; a malformed URL fails at Open with its reason.
    explicit CNetPort(const PortAddress& address, TraceSink trace = {});
    ~CNetPort() override;
    CNetPort(const CNetPort&) = delete;
    CNetPort& operator=(const CNetPort&) = delete;

    void Open(uint32_t baud) override;
    void Close() override;
    bool IsOpen() const override { return m_stream && m_stream->IsOpen(); }
    void ReleaseAfterTransfer(uint32_t failure) override;

    void SetReadTimeouts(const ReadTimeouts& timeouts) override { m_timeouts = timeouts; }
    size_t Read(void* buffer, size_t count) override;
    void Write(const void* buffer, size_t count) override;
    void PurgeInput() override;
    void Flush() override;

    bool CanChangeSpeed() const override { return m_session && m_session->CanChangeSpeed(); }
    void LineDown() override {}
    void LineUpAt(uint32_t baud) override;
    std::string FailureDetail() const override { return m_detail; }

    // The line settings the server acknowledged last (rfc2217), for tests and the bench.
    uint32_t AcknowledgedBaud() const { return m_baud; }

private:
    using Clock = std::chrono::steady_clock;

    [[noreturn]] void Fail(const char* traceFormat, int error, std::string detail);
    // Runs `step`, turning a NetError into the port's failure with `traceFormat`.
    void Guarded(const char* traceFormat, const std::function<void()>& step);
    void Trace(const std::string& line) const {
        if (m_trace) m_trace(line);
    }

    PortAddress m_address;
    std::unique_ptr<TcpStream> m_stream;     // none for a malformed URL
    std::unique_ptr<NetSession> m_session;  // the scheme's session over m_stream
    uint32_t m_baud = 0;  // the line's speed as the server has it (raw: as asked)
    ReadTimeouts m_timeouts;
    std::string m_detail;
    TraceSink m_trace;
};

}  // namespace brennic
