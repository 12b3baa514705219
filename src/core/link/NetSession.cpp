/*
 * Implements the two protocols a network port can speak over its stream. Incoming chunks pass
 * through Receive and end in Arrived, which fills the buffer the port reads from. In the Telnet
 * session libtelnet sits between: its callback only stores data, outgoing bytes, flags and
 * acknowledgements, and the session then sends or throws outside the library. Begin must run on a
 * new connection before anything else, as it creates the Telnet state that sending and receiving
 * use. End discards that state, so the next connection starts afresh.
 */
#include "core/link/NetSession.h"

#include <libtelnet.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <utility>

namespace brennic {

namespace {

using Clock = std::chrono::steady_clock;

// The COM-PORT-OPTION (RFC 2217): its option code and the client's commands; a server
// answers each with the command plus 100.
constexpr unsigned char kComPortOption = 44;
constexpr unsigned char kSetBaudRate = 1;
constexpr unsigned char kSetDataSize = 2;
constexpr unsigned char kSetParity = 3;
constexpr unsigned char kSetStopSize = 4;
constexpr unsigned char kPurgeData = 12;
constexpr unsigned char kServerReply = 100;
constexpr unsigned char kParityNone = 1;
constexpr unsigned char kOneStopBit = 1;
constexpr unsigned char kPurgeServerInput = 1;  // the server's buffer of what the device sent

// Binary both ways, so a CR crosses as it is; the COM-PORT-OPTION on our side; SGA as
// every serial server offers it. Everything else (ECHO above all) is refused.
const telnet_telopt_t kTelopts[] = {
    {TELNET_TELOPT_BINARY, TELNET_WILL, TELNET_DO},
    {TELNET_TELOPT_SGA, TELNET_WILL, TELNET_DO},
    {kComPortOption, TELNET_WILL, TELNET_DONT},
    {-1, 0, 0},
};

constexpr size_t kEarlyBytes = 256;


// Most significant byte first, as the option's speed value is sent: 9600 is 0x2580 and becomes 00
// 00 25 80.
std::string Value32(uint32_t value) {
    std::string out(4, '\0');
    for (int i = 0; i < 4; ++i) out[static_cast<size_t>(i)] = static_cast<char>((value >> (24 - 8 * i)) & 0xFF);
    return out;
}

// The inverse of Value32. An empty answer gives 0, which SetSpeed then reports as a different
// speed.
uint32_t Read32(const std::string& bytes) {
    uint32_t value = 0;
    for (size_t i = 0; i < 4 && i < bytes.size(); ++i) value = (value << 8) | static_cast<unsigned char>(bytes[i]);
    return value;
}

// The false marks the connection as not ended, so the port passes on this code and text instead of
// judging a refusal or loss.
[[noreturn]] void Throw(int error, std::string detail) { throw NetError{error, std::move(detail), false}; }

}  // namespace

void NetSession::End() {
    m_in.clear();
    m_early.clear();
}

void NetSession::Arrived(const char* data, size_t size) {
    m_in.append(data, size);
    // The size is tested before the append, so the early bytes can grow past 256, to 511 at most.
    if (m_early.size() < kEarlyBytes) m_early.append(data, std::min(size, kEarlyBytes));
}

// An opening that succeeds takes the full 50 ms, even if bytes arrive sooner. Those bytes stay in
// the input for the first read. The speed is returned as asked, since nothing here can check it.
uint32_t RawSession::Begin(uint32_t baud) {
    // A raw accepter has nothing to negotiate; one that turns us away does it at once.
    const auto until = Clock::now() + std::chrono::milliseconds(kNetRefusalWaitMs);
    while (Clock::now() < until) Receive(MillisecondsLeft(until));
    return baud;
}

bool RawSession::Receive(int waitMs) {
    std::string chunk;
    if (!m_stream.Receive(waitMs, chunk)) return false;
    Arrived(chunk.data(), chunk.size());
    return true;
}

uint32_t RawSession::SetSpeed(uint32_t) { Throw(EOPNOTSUPP, {}); }

// The base destructor does not call End, so the libtelnet state has to be freed here.
TelnetSession::~TelnetSession() { End(); }

void TelnetSession::End() {
    // The pointer is null before the first Begin and after an earlier End, so repeated calls are
    // harmless.
    if (m_telnet) {
        ::telnet_free(m_telnet);
        m_telnet = nullptr;
    }
    m_out.clear();
    m_acks.clear();
    m_comPortAgreed = m_comPortRefused = m_telnetBroken = false;
    NetSession::End();
}

uint32_t TelnetSession::Begin(uint32_t baud) {
    Negotiate();
    // The line commands are subnegotiations of the option, so the server must have agreed to it
    // first.
    return SetSpeed(baud);
}

// libtelnet takes a plain function, so the session travels as the user pointer given to
// telnet_init.
void TelnetSession::OnTelnetEvent(telnet_t*, telnet_event_t* event, void* self) {
    static_cast<TelnetSession*>(self)->TelnetEvent(*event);
}

// Called from inside libtelnet: it only records, the session acts once the call returned.
void TelnetSession::TelnetEvent(const telnet_event_t& event) {
    switch (event.type) {
        case TELNET_EV_DATA:
            Arrived(event.data.buffer, event.data.size);
            break;
        case TELNET_EV_SEND:
            // Queued rather than sent: a failing send throws, and an exception must not unwind
            // through the C library.
            m_out.append(event.data.buffer, event.data.size);
            break;
        case TELNET_EV_DO:
            if (event.neg.telopt == kComPortOption) m_comPortAgreed = true;
            break;
        case TELNET_EV_DONT:
            if (event.neg.telopt == kComPortOption) m_comPortRefused = true;
            break;
        case TELNET_EV_SUBNEGOTIATION:
            // The size test protects the command byte. An answer is kept under the server's own
            // code, so the reply to command 1 is found under 101, and a later one replaces it.
            if (event.sub.telopt == kComPortOption && event.sub.size >= 1) {
                const auto command = static_cast<unsigned char>(event.sub.buffer[0]);
                m_acks[command] = std::string(event.sub.buffer + 1, event.sub.size - 1);
            }
            break;
        case TELNET_EV_ERROR:
            m_telnetBroken = true;
            break;
        default:
            break;  // other commands, warnings: nothing the logger's bytes depend on
    }
}

void TelnetSession::Negotiate() {
    m_telnet = ::telnet_init(kTelopts, &TelnetSession::OnTelnetEvent, 0, this);
    if (!m_telnet) Throw(ENOMEM, {});
    ::telnet_negotiate(m_telnet, TELNET_WILL, kComPortOption);
    SendPending();
    const auto until = Clock::now() + std::chrono::milliseconds(kNetNegotiateMs);
    // Bounded by the clock, not by silence: a logger that keeps talking through a raw
    // accepter must not hold the negotiation open.
    while (!m_comPortAgreed && !m_comPortRefused && !m_telnetBroken && Clock::now() < until)
        Receive(MillisecondsLeft(until));
    // A refusal and a time-out both end here. Without the option the speed can't be set or
    // checked, so the opening fails rather than going on with an unknown speed.
    if (!m_comPortAgreed) {
        const std::string server = m_stream.Url().HostPort();
        Throw(EPROTO, "The server at " + server +
                          " does not speak RFC 2217 (it did not take the COM-PORT-OPTION within 2 s); if it is a "
                          "raw TCP port, use socket://" + server + ".");
    }
}

uint32_t TelnetSession::SetSpeed(uint32_t baud) {
    const std::string server = m_stream.Url().HostPort();
    // Answers to an earlier setting must not count as answers to this one.
    m_acks.clear();
    // The values are raw bytes, not digits: std::string(1, 8) is one byte of value 8. For 9600 the
    // first payload is 01 00 00 25 80.
    const std::pair<unsigned char, std::string> asked[] = {
        {kSetBaudRate, Value32(baud)},
        {kSetDataSize, std::string(1, 8)},
        {kSetParity, std::string(1, static_cast<char>(kParityNone))},
        {kSetStopSize, std::string(1, static_cast<char>(kOneStopBit))},
    };
    for (const auto& [command, value] : asked) {
        const std::string payload = std::string(1, static_cast<char>(command)) + value;
        ::telnet_subnegotiation(m_telnet, kComPortOption, payload.data(), payload.size());
    }
    // The four commands have gathered in the queue and leave together; their answers may come in
    // any order.
    SendPending();
    auto answered = [&] {
        return std::all_of(std::begin(asked), std::end(asked),
                           [&](const auto& a) { return m_acks.count(static_cast<unsigned char>(a.first + kServerReply)); });
    };
    const auto until = Clock::now() + std::chrono::milliseconds(kNetNegotiateMs);
    while (!answered() && !m_telnetBroken && Clock::now() < until) Receive(MillisecondsLeft(until));
    if (!answered())
        Throw(EPROTO, "The server at " + server +
                          " did not confirm the line settings within 2 s (RFC 2217); if it is a raw TCP port, use "
                          "socket://" + server + ".");

    // All four keys exist by now, but an answer may still carry no value. Such a size, parity or
    // stop answer becomes -1, which matches no setting and so counts as a difference.
    const auto ack = [&](unsigned char command) { return m_acks[static_cast<unsigned char>(command + kServerReply)]; };
    const uint32_t gotBaud = Read32(ack(kSetBaudRate));
    const int gotSize = ack(kSetDataSize).empty() ? -1 : static_cast<unsigned char>(ack(kSetDataSize)[0]);
    const int gotParity = ack(kSetParity).empty() ? -1 : static_cast<unsigned char>(ack(kSetParity)[0]);
    const int gotStop = ack(kSetStopSize).empty() ? -1 : static_cast<unsigned char>(ack(kSetStopSize)[0]);
    // Differences are collected so that one message names them all, such as "4800 bps where 9600
    // was asked for, 7 data bits where 8 were asked for".
    std::string differences;
    auto differ = [&](const std::string& what) { differences += (differences.empty() ? "" : ", ") + what; };
    if (gotBaud != baud) differ(std::to_string(gotBaud) + " bps where " + std::to_string(baud) + " was asked for");
    if (gotSize != 8) differ(std::to_string(gotSize) + " data bits where 8 were asked for");
    if (gotParity != kParityNone) differ("parity code " + std::to_string(gotParity) + " where 1 (none) was asked for");
    if (gotStop != kOneStopBit) differ("stop bit code " + std::to_string(gotStop) + " where 1 was asked for");
    if (!differences.empty()) Throw(EINVAL, "The serial server at " + server + " set " + differences + ".");
    return gotBaud;
}

bool TelnetSession::Receive(int waitMs) {
    std::string chunk;
    if (!m_stream.Receive(waitMs, chunk)) return false;
    ::telnet_recv(m_telnet, chunk.data(), chunk.size());
    // Checked once telnet_recv has returned, since the callback may only set the flag. True from
    // this method means that something arrived, not that the input grew: a chunk may hold
    // negotiation alone.
    if (m_telnetBroken) Throw(EPROTO, "The server at " + m_stream.Url().HostPort() + " broke the Telnet protocol.");
    SendPending();  // the answers to its negotiation
    return true;
}

void TelnetSession::SendPending() {
    if (m_out.empty()) return;
    // The queue is emptied before sending, so bytes of a failed send are not sent again later. The
    // clear is needed because a moved-from string has no guaranteed content.
    const std::string pending = std::move(m_out);
    m_out.clear();
    m_stream.SendAll(pending.data(), pending.size());
}

void TelnetSession::Send(const char* data, size_t size) {
    // libtelnet doubles every 0xFF of the data.
    ::telnet_send(m_telnet, data, size);
    SendPending();
}

void TelnetSession::PurgeServer() {
    const char payload[] = {static_cast<char>(kPurgeData), static_cast<char>(kPurgeServerInput)};
    ::telnet_subnegotiation(m_telnet, kComPortOption, payload, sizeof payload);
    // The answer is not awaited. It arrives during some later Receive under code 112, which
    // SetSpeed does not look for.
    SendPending();
}

std::unique_ptr<NetSession> MakeNetSession(PortUrl::Kind kind, TcpStream& stream) {
    // Any kind other than Rfc2217 gets the raw session. The session keeps a reference to the
    // stream, which must outlive it.
    if (kind == PortUrl::Kind::Rfc2217) return std::make_unique<TelnetSession>(stream);
    return std::make_unique<RawSession>(stream);
}

}  // namespace brennic
