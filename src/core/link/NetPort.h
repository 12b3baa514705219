#pragma once

// The port over a serial device server on the network (link/PortUrl.h): raw TCP for
// socket://, Telnet with the COM-PORT-OPTION for rfc2217://. The Telnet layer (option
// negotiation, doubled 0xFF bytes, subnegotiations) is libtelnet's; the COM-PORT-OPTION
// commands on top are ours: the line is set to the speed asked for and 8N1 at every
// opening and compared with what the server acknowledges, PurgeInput has the server drop
// its input too, and a speed change keeps the connection. Every wait is bounded: the
// connection 5 s, each negotiation 2 s, reads by their time-outs, writes and the flush as
// on a serial device. A server that ends the connection at once (one that refuses a
// second client) is a port in use; later, it is a lost connection, like a pulled cable.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "core/link/Port.h"
#include "core/link/PortUrl.h"

struct telnet_t;
union telnet_event_t;

namespace brennic {

// How long the network waits are.
inline constexpr int kNetConnectMs = 5000;
inline constexpr int kNetNegotiateMs = 2000;
// A connection the server ends within this time of its opening was refused, not lost.
inline constexpr int kNetClosedAtOnceMs = 1500;
// How long a raw opening waits for a refusal, and how long (in steps of a pause) a
// refused opening is tried again.
inline constexpr int kNetRefusalWaitMs = 50;
inline constexpr int kNetBusyRetryMs = 1000;
inline constexpr int kNetBusyPauseMs = 100;

class CNetPort : public Port {
public:
    // `url` is the port's name; a text that is no URL fails at Open.
    explicit CNetPort(const std::string& url, TraceSink trace = {});
    ~CNetPort() override;
    CNetPort(const CNetPort&) = delete;
    CNetPort& operator=(const CNetPort&) = delete;

    void Open(const std::string& device, uint32_t baud) override;
    void Close() override;
    bool IsOpen() const override { return m_socket >= 0; }
    void ReleaseAfterTransfer(uint32_t failure) override;

    void SetReadTimeouts(const ReadTimeouts& timeouts) override { m_timeouts = timeouts; }
    size_t Read(void* buffer, size_t count) override;
    void Write(const void* buffer, size_t count) override;
    void PurgeInput() override;
    void Flush() override;

    bool CanChangeSpeed() const override;
    void LineDown() override {}
    void LineUpAt(const std::string& device, uint32_t baud) override;
    std::string FailureDetail() const override { return m_detail; }

    // The line settings the server acknowledged last (rfc2217), for tests and the bench.
    uint32_t AcknowledgedBaud() const { return m_baud; }

private:
    using Clock = std::chrono::steady_clock;

    [[noreturn]] void Fail(const char* traceFormat, int error, std::string detail);
    void Trace(const std::string& line) const {
        if (m_trace) m_trace(line);
    }
    void Connect(const char* trace);
    void Negotiate(const char* trace);
    void SetLine(uint32_t baud, const char* trace);
    void AwaitRefusal(const char* trace);
    // Reads what the socket holds (waiting up to `waitMs`, -1 for no limit) through the
    // Telnet layer into m_in. False on a time-out.
    bool Receive(int waitMs, const char* trace);
    void SendAll(const char* data, size_t size, const char* trace);
    void SendPending(const char* trace);
    // The connection ended under us: refused when it was young, else lost.
    [[noreturn]] void Lost(const char* trace, int error);

    static void OnTelnetEvent(telnet_t* telnet, telnet_event_t* event, void* self);
    void TelnetEvent(const telnet_event_t& event);

    std::string m_name;             // the URL as named
    std::optional<PortUrl> m_url;   // empty when the name is no URL
    int m_socket = -1;
    telnet_t* m_telnet = nullptr;
    uint32_t m_baud = 0;            // the line's speed as the server has it (raw: as asked)
    Clock::time_point m_openedAt{};
    std::string m_in;               // data received and not read yet
    std::string m_out;              // Telnet bytes waiting to be sent
    std::string m_early;            // the first bytes of a connection, for a refusal's words
    // The Telnet state the events leave for the port to act on.
    bool m_comPortAgreed = false;
    bool m_comPortRefused = false;
    bool m_telnetBroken = false;
    std::map<unsigned char, std::string> m_acks;  // COM-PORT-OPTION answers by command
    ReadTimeouts m_timeouts;
    std::string m_detail;
    TraceSink m_trace;
};

}  // namespace brennic
