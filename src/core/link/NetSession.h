#pragma once

// What runs over a network port's TCP stream (link/TcpStream.h), one kind per URL
// scheme, chosen when the port is made:
//   RawSession     socket://: the logger's bytes and nothing else; the line's speed is
//                  the server's
//   TelnetSession  rfc2217://: Telnet with the COM-PORT-OPTION. The Telnet layer (option
//                  negotiation, doubled 0xFF bytes, subnegotiations) is libtelnet's; the
//                  COM-PORT-OPTION commands on top are ours: the line is set to the
//                  speed asked for and 8N1 at every opening and compared with what the
//                  server acknowledges, a purge has the server drop its input too, and a
//                  speed change keeps the connection.
// Each negotiation waits 2 s at most. Failures are thrown as NetError.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "core/link/TcpStream.h"

struct telnet_t;
union telnet_event_t;

namespace brennic {

inline constexpr int kNetNegotiateMs = 2000;
// How long a raw opening waits for a refusal.
inline constexpr int kNetRefusalWaitMs = 50;

class NetSession {
public:
    explicit NetSession(TcpStream& stream) : m_stream(stream) {}
    virtual ~NetSession() = default;
    NetSession(const NetSession&) = delete;
    NetSession& operator=(const NetSession&) = delete;

    // On a new connection: whatever the kind needs before the logger's bytes flow.
    // Returns the line's speed as the server has it.
    virtual uint32_t Begin(uint32_t baud) = 0;
    // The connection is gone: the protocol's state with it, and the data not read.
    virtual void End();
    // Waits up to `waitMs` (-1: no limit) for what the server sends; the logger's bytes
    // land in Input(). False on a time-out.
    virtual bool Receive(int waitMs) = 0;
    // The logger's bytes to the server.
    virtual void Send(const char* data, size_t size) = 0;
    // Has the server drop what the device sent and it holds; nothing for a raw link.
    virtual void PurgeServer() {}
    // Whatever the session still has to send.
    virtual void SendPending() {}
    virtual bool CanChangeSpeed() const = 0;
    // Sets the line's speed (only where CanChangeSpeed); returns the speed acknowledged.
    virtual uint32_t SetSpeed(uint32_t baud) = 0;

    // The logger's bytes received and not read yet.
    std::string& Input() { return m_in; }
    // The first bytes of the connection, for a refusal's words.
    const std::string& Early() const { return m_early; }

protected:
    void Arrived(const char* data, size_t size);

    TcpStream& m_stream;

private:
    std::string m_in;
    std::string m_early;
};

class RawSession : public NetSession {
public:
    using NetSession::NetSession;
    uint32_t Begin(uint32_t baud) override;
    bool Receive(int waitMs) override;
    void Send(const char* data, size_t size) override { m_stream.SendAll(data, size); }
    bool CanChangeSpeed() const override { return false; }
    uint32_t SetSpeed(uint32_t baud) override;
};

class TelnetSession : public NetSession {
public:
    using NetSession::NetSession;
    ~TelnetSession() override;
    uint32_t Begin(uint32_t baud) override;
    void End() override;
    bool Receive(int waitMs) override;
    void Send(const char* data, size_t size) override;
    void PurgeServer() override;
    void SendPending() override;
    bool CanChangeSpeed() const override { return true; }
    uint32_t SetSpeed(uint32_t baud) override;

private:
    void Negotiate();
    static void OnTelnetEvent(telnet_t* telnet, telnet_event_t* event, void* self);
    void TelnetEvent(const telnet_event_t& event);

    telnet_t* m_telnet = nullptr;
    std::string m_out;  // Telnet bytes waiting to be sent
    // The Telnet state the events leave for the session to act on.
    bool m_comPortAgreed = false;
    bool m_comPortRefused = false;
    bool m_telnetBroken = false;
    std::map<unsigned char, std::string> m_acks;  // COM-PORT-OPTION answers by command
};

// The session for a URL's scheme.
std::unique_ptr<NetSession> MakeNetSession(PortUrl::Kind kind, TcpStream& stream);

}  // namespace brennic
