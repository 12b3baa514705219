#include "core/link/NetPort.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <libtelnet.h>
#include <linux/sockios.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "core/util/Text.h"

namespace brennic {

namespace {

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

// As on a serial device: a write the peer takes none of for this long fails, and the
// flush waits this long at most.
constexpr int kWriteStallMs = 2000;
constexpr int kFlushLimitMs = 5000;

// Binary both ways, so a CR crosses as it is; the COM-PORT-OPTION on our side; SGA as
// every serial server offers it. Everything else (ECHO above all) is refused.
const telnet_telopt_t kTelopts[] = {
    {TELNET_TELOPT_BINARY, TELNET_WILL, TELNET_DO},
    {TELNET_TELOPT_SGA, TELNET_WILL, TELNET_DO},
    {kComPortOption, TELNET_WILL, TELNET_DONT},
    {-1, 0, 0},
};

int MillisecondsLeft(std::chrono::steady_clock::time_point until) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// Name lookup with a bound: getaddrinfo has none of its own (a resolver that does not
// answer holds it for its own time-outs, several times over). A lookup that outlasts the
// bound is left to finish on its own thread, which owns everything it touches.
struct Lookup {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    int error = 0;
    std::vector<sockaddr_storage> addresses;
    std::vector<socklen_t> lengths;
};

std::shared_ptr<Lookup> Resolve(const PortUrl& url, int timeoutMs) {
    auto lookup = std::make_shared<Lookup>();
    std::thread([lookup, host = url.host, port = std::to_string(url.port)] {
        addrinfo hints{};
        hints.ai_family = AF_UNSPEC;
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* list = nullptr;
        const int error = ::getaddrinfo(host.c_str(), port.c_str(), &hints, &list);
        std::lock_guard<std::mutex> lock(lookup->mutex);
        lookup->error = error;
        for (addrinfo* a = list; a; a = a->ai_next) {
            sockaddr_storage address{};
            std::memcpy(&address, a->ai_addr, std::min<size_t>(a->ai_addrlen, sizeof address));
            lookup->addresses.push_back(address);
            lookup->lengths.push_back(a->ai_addrlen);
        }
        if (list) ::freeaddrinfo(list);
        lookup->finished = true;
        lookup->done.notify_all();
    }).detach();
    std::unique_lock<std::mutex> lock(lookup->mutex);
    lookup->done.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return lookup->finished; });
    return lookup;
}

std::string Value32(uint32_t value) {
    std::string out(4, '\0');
    for (int i = 0; i < 4; ++i) out[static_cast<size_t>(i)] = static_cast<char>((value >> (24 - 8 * i)) & 0xFF);
    return out;
}

uint32_t Read32(const std::string& bytes) {
    uint32_t value = 0;
    for (size_t i = 0; i < 4 && i < bytes.size(); ++i) value = (value << 8) | static_cast<unsigned char>(bytes[i]);
    return value;
}

// What a server said before it hung up, as one short printable line.
std::string Printable(const std::string& bytes) {
    std::string out;
    for (unsigned char c : bytes) {
        if (c >= 32 && c < 127) out.push_back(static_cast<char>(c));
        else if ((c == '\r' || c == '\n') && !out.empty() && out.back() != ' ') out.push_back(' ');
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out.size() > 80 ? out.substr(0, 80) : out;
}

const char* kOpenTrace = "CNetPort::Open, Failed to open the network port, Error:%d\n";
const char* kReadTrace = "CNetPort::ReadEx, Failed in call to recv, Error:%d\n";
const char* kWriteTrace = "CNetPort::WriteEx, Failed in call to send, Error:%d\n";
const char* kPurgeTrace = "CNetPort::Purge, Failed to purge, Error:%d\n";
const char* kFlushTrace = "CNetPort::Flush, Failed to flush, Error:%d\n";
const char* kSpeedTrace = "CNetPort::SetState, Failed to change the line's speed, Error:%d\n";

}  // namespace

CNetPort::CNetPort(const std::string& url, TraceSink trace)
    : m_name(url), m_url(ParsePortUrl(url)), m_trace(std::move(trace)) {}

CNetPort::~CNetPort() { Close(); }

bool CNetPort::CanChangeSpeed() const { return m_url && m_url->kind == PortUrl::Kind::Rfc2217; }

void CNetPort::Fail(const char* traceFormat, int error, std::string detail) {
    if (error == 0) error = EIO;
    m_detail = std::move(detail);
    Trace(FormatC(traceFormat, error));
    Trace(FormatC("Warning: throwing CSerialException for error %d\n", error));
    throw CSerialException(static_cast<uint32_t>(error));
}

void CNetPort::Open(const std::string& device, uint32_t baud) {
    Close();
    m_detail.clear();
    if (device != m_name) {
        m_name = device;
        m_url = ParsePortUrl(device);
    }
    if (!m_url) {
        std::string why;
        ParsePortUrl(device, &why);
        Fail(kOpenTrace, EINVAL, why + "; " + kPortUrlFormsText + ".");
    }
    if (baud == 0) Fail(kOpenTrace, EINVAL, "The PC baud rate names no speed for " + m_url->Text() + ".");
    // A server still closing our previous connection (a transfer right after another,
    // the finder's next speed) turns the next one away for a moment: a refusal is tried
    // again for a short while before it counts.
    const auto retryUntil = Clock::now() + std::chrono::milliseconds(kNetBusyRetryMs);
    for (;;) {
        try {
            Connect(kOpenTrace);
            m_baud = baud;
            if (m_url->kind == PortUrl::Kind::Rfc2217) {
                Negotiate(kOpenTrace);
                SetLine(baud, kOpenTrace);
            } else {
                AwaitRefusal(kOpenTrace);
            }
            return;
        } catch (const CSerialException& e) {
            // Nothing half-open is left holding the server.
            Close();
            if (e.m_dwError != kPortInUseError || Clock::now() >= retryUntil) throw;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(kNetBusyPauseMs));
    }
}

void CNetPort::AwaitRefusal(const char* trace) {
    // A raw accepter has nothing to negotiate; one that turns us away does it at once.
    const auto until = Clock::now() + std::chrono::milliseconds(kNetRefusalWaitMs);
    while (Clock::now() < until) Receive(MillisecondsLeft(until), trace);
}

void CNetPort::Connect(const char* trace) {
    const PortUrl& url = *m_url;
    const auto until = Clock::now() + std::chrono::milliseconds(kNetConnectMs);
    const std::shared_ptr<Lookup> lookup = Resolve(url, kNetConnectMs);
    std::vector<sockaddr_storage> addresses;
    std::vector<socklen_t> lengths;
    {
        std::lock_guard<std::mutex> lock(lookup->mutex);
        if (!lookup->finished)
            Fail(trace, ETIMEDOUT, "The name " + url.host + " was not resolved within 5 s: " + url.Text() + ".");
        if (lookup->error == EAI_NONAME || lookup->error == EAI_NODATA)
            Fail(trace, ENOENT, "The host " + url.host + " is not known: " + url.Text() + ".");
        if (lookup->error != 0)
            Fail(trace, ENOENT,
                 "The name " + url.host + " could not be looked up (" + ::gai_strerror(lookup->error) +
                     "): " + url.Text() + ".");
        addresses = lookup->addresses;
        lengths = lookup->lengths;
    }
    int lastError = ENOENT;
    for (size_t i = 0; i < addresses.size(); ++i) {
        const int fd = ::socket(addresses[i].ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_TCP);
        if (fd < 0) {
            lastError = errno;
            continue;
        }
        int r = ::connect(fd, reinterpret_cast<const sockaddr*>(&addresses[i]), lengths[i]);
        if (r != 0 && errno == EINPROGRESS) {
            pollfd p{fd, POLLOUT, 0};
            do r = ::poll(&p, 1, MillisecondsLeft(until));
            while (r < 0 && errno == EINTR);
            if (r == 0) {
                ::close(fd);
                lastError = ETIMEDOUT;
                break;  // the whole connection wait is spent
            }
            int soError = 0;
            socklen_t len = sizeof soError;
            if (r < 0 || ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &soError, &len) != 0) soError = errno;
            r = soError == 0 ? 0 : -1;
            errno = soError;
        }
        if (r != 0) {
            lastError = errno;
            ::close(fd);
            continue;
        }
        // Lines are short and each awaits its answer: no Nagle delay. Keepalive notices
        // a server that vanished while the link only listens (the live reading).
        int on = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        ::setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on);
        int idle = 10, interval = 5, count = 3;
        ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &idle, sizeof idle);
        ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &interval, sizeof interval);
        ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPCNT, &count, sizeof count);
        m_socket = fd;
        m_openedAt = Clock::now();
        return;
    }
    switch (lastError) {
        case ECONNREFUSED:
            Fail(trace, lastError, url.HostPort() + " refused the connection: no serial server listens there.");
        case ETIMEDOUT:
            Fail(trace, lastError, url.HostPort() + " did not answer within 5 s.");
        default:
            Fail(trace, lastError, url.HostPort() + " cannot be reached: " + ErrnoText(lastError) + ".");
    }
}

void CNetPort::OnTelnetEvent(telnet_t*, telnet_event_t* event, void* self) {
    static_cast<CNetPort*>(self)->TelnetEvent(*event);
}

// Called from inside libtelnet: it only records, the port acts once the call returned.
void CNetPort::TelnetEvent(const telnet_event_t& event) {
    switch (event.type) {
        case TELNET_EV_DATA:
            m_in.append(event.data.buffer, event.data.size);
            if (m_early.size() < 256) m_early.append(event.data.buffer, std::min<size_t>(event.data.size, 256));
            break;
        case TELNET_EV_SEND:
            m_out.append(event.data.buffer, event.data.size);
            break;
        case TELNET_EV_DO:
            if (event.neg.telopt == kComPortOption) m_comPortAgreed = true;
            break;
        case TELNET_EV_DONT:
            if (event.neg.telopt == kComPortOption) m_comPortRefused = true;
            break;
        case TELNET_EV_SUBNEGOTIATION:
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

void CNetPort::Negotiate(const char* trace) {
    m_telnet = ::telnet_init(kTelopts, &CNetPort::OnTelnetEvent, 0, this);
    if (!m_telnet) Fail(trace, ENOMEM, {});
    ::telnet_negotiate(m_telnet, TELNET_WILL, kComPortOption);
    SendPending(trace);
    const auto until = Clock::now() + std::chrono::milliseconds(kNetNegotiateMs);
    // Bounded by the clock, not by silence: a logger that keeps talking through a raw
    // accepter must not hold the negotiation open.
    while (!m_comPortAgreed && !m_comPortRefused && !m_telnetBroken && Clock::now() < until)
        Receive(MillisecondsLeft(until), trace);
    if (!m_comPortAgreed)
        Fail(trace, EPROTO,
             "The server at " + m_url->HostPort() +
                 " does not speak RFC 2217 (it did not take the COM-PORT-OPTION within 2 s); if it is a raw TCP "
                 "port, use socket://" + m_url->HostPort() + ".");
}

void CNetPort::SetLine(uint32_t baud, const char* trace) {
    m_acks.clear();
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
    SendPending(trace);
    auto answered = [&] {
        return std::all_of(std::begin(asked), std::end(asked),
                           [&](const auto& a) { return m_acks.count(static_cast<unsigned char>(a.first + kServerReply)); });
    };
    const auto until = Clock::now() + std::chrono::milliseconds(kNetNegotiateMs);
    while (!answered() && !m_telnetBroken && Clock::now() < until) Receive(MillisecondsLeft(until), trace);
    if (!answered())
        Fail(trace, EPROTO,
             "The server at " + m_url->HostPort() +
                 " did not confirm the line settings within 2 s (RFC 2217); if it is a raw TCP port, use socket://" +
                 m_url->HostPort() + ".");

    const auto ack = [&](unsigned char command) { return m_acks[static_cast<unsigned char>(command + kServerReply)]; };
    const uint32_t gotBaud = Read32(ack(kSetBaudRate));
    const int gotSize = ack(kSetDataSize).empty() ? -1 : static_cast<unsigned char>(ack(kSetDataSize)[0]);
    const int gotParity = ack(kSetParity).empty() ? -1 : static_cast<unsigned char>(ack(kSetParity)[0]);
    const int gotStop = ack(kSetStopSize).empty() ? -1 : static_cast<unsigned char>(ack(kSetStopSize)[0]);
    std::string differences;
    auto differ = [&](const std::string& what) { differences += (differences.empty() ? "" : ", ") + what; };
    if (gotBaud != baud) differ(std::to_string(gotBaud) + " bps where " + std::to_string(baud) + " was asked for");
    if (gotSize != 8) differ(std::to_string(gotSize) + " data bits where 8 were asked for");
    if (gotParity != kParityNone) differ("parity code " + std::to_string(gotParity) + " where 1 (none) was asked for");
    if (gotStop != kOneStopBit) differ("stop bit code " + std::to_string(gotStop) + " where 1 was asked for");
    if (!differences.empty())
        Fail(trace, EINVAL, "The serial server at " + m_url->HostPort() + " set " + differences + ".");
    m_baud = gotBaud;
}

void CNetPort::LineUpAt(const std::string& device, uint32_t baud) {
    if (!IsOpen()) {
        Open(device, baud);
        return;
    }
    if (baud == m_baud) return;
    if (!CanChangeSpeed())
        Fail(kSpeedTrace, EOPNOTSUPP,
             m_url->Text() + " carries the bytes at its server's speed and cannot change it to " +
                 std::to_string(baud) + " bps; use rfc2217://" + m_url->HostPort() + ".");
    if (baud == 0) Fail(kSpeedTrace, EINVAL, "No speed was given for " + m_url->Text() + ".");
    SetLine(baud, kSpeedTrace);
    // What crossed while the logger and the server were at different speeds is noise.
    m_in.clear();
}

void CNetPort::Close() {
    if (m_telnet) {
        ::telnet_free(m_telnet);
        m_telnet = nullptr;
    }
    if (m_socket >= 0) {
        ::shutdown(m_socket, SHUT_RDWR);
        if (::close(m_socket) != 0)
            Trace(FormatC("CNetPort::Close, Failed to close the network port, Error:%d\n", errno));
    }
    m_socket = -1;
    m_in.clear();
    m_out.clear();
    m_early.clear();
    m_acks.clear();
    m_comPortAgreed = m_comPortRefused = m_telnetBroken = false;
}

void CNetPort::ReleaseAfterTransfer(uint32_t failure) {
    if (m_socket < 0) return;
    const bool gone = failure == EIO || failure == ECONNRESET || failure == EPIPE || failure == ECANCELED ||
                      failure == ETIMEDOUT || failure == kPortInUseError;
    if (!gone) {
        try {
            Flush();
        } catch (const CSerialException&) {
            // its trace line is written; closing is all that is left to do
        }
    }
    Close();
}

void CNetPort::Lost(const char* trace, int error) {
    const bool atOnce = Clock::now() - m_openedAt < std::chrono::milliseconds(kNetClosedAtOnceMs);
    const std::string said = Printable(m_early);
    const std::string server = m_url ? m_url->HostPort() : m_name;
    if (atOnce)
        Fail(trace, kPortInUseError,
             "another program is connected to this serial server (" + server + ")" +
                 (said.empty() ? std::string(".") : ": it said \"" + said + "\" and closed the connection."));
    Fail(trace, error ? error : ECONNRESET, "The connection to " + server + " was lost.");
}

bool CNetPort::Receive(int waitMs, const char* trace) {
    pollfd p{m_socket, POLLIN, 0};
    int r;
    do r = ::poll(&p, 1, waitMs);
    while (r < 0 && errno == EINTR);
    if (r < 0) Fail(trace, errno, {});
    if (r == 0) return false;
    char chunk[4096];
    const ssize_t n = ::recv(m_socket, chunk, sizeof chunk, MSG_DONTWAIT);
    if (n == 0) Lost(trace, ECONNRESET);
    if (n < 0) {
        if (errno == EAGAIN || errno == EINTR) return true;
        Lost(trace, errno);
    }
    if (m_telnet) {
        ::telnet_recv(m_telnet, chunk, static_cast<size_t>(n));
        if (m_telnetBroken) Fail(trace, EPROTO, "The server at " + m_url->HostPort() + " broke the Telnet protocol.");
        SendPending(trace);  // the answers to its negotiation
    } else {
        m_in.append(chunk, static_cast<size_t>(n));
        if (m_early.size() < 256) m_early.append(chunk, std::min<size_t>(static_cast<size_t>(n), 256));
    }
    return true;
}

size_t CNetPort::Read(void* buffer, size_t count) {
    if (m_socket < 0) Fail(kReadTrace, EBADF, {});
    if (count == 0) return 0;
    auto* out = static_cast<unsigned char*>(buffer);
    size_t got = 0;
    const bool hasTotal = m_timeouts.totalMs > 0;
    const bool hasInterval = m_timeouts.intervalMs > 0;
    const auto deadline = Clock::now() + std::chrono::milliseconds(m_timeouts.totalMs);
    for (;;) {
        const size_t take = std::min(count - got, m_in.size());
        std::copy_n(m_in.begin(), take, out + got);
        m_in.erase(0, take);
        got += take;
        if (got == count) break;
        int waitMs = -1;
        if (hasTotal) {
            waitMs = MillisecondsLeft(deadline);
            if (waitMs <= 0) break;
        }
        if (got > 0 && hasInterval) {
            const int gap = static_cast<int>(m_timeouts.intervalMs);
            waitMs = waitMs < 0 ? gap : std::min(waitMs, gap);
        }
        if (!Receive(waitMs, kReadTrace)) break;
    }
    return got;
}

void CNetPort::SendAll(const char* data, size_t size, const char* trace) {
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::send(m_socket, data + done, size - done, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            done += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN) Lost(trace, errno);
        pollfd p{m_socket, POLLOUT, 0};
        const int r = ::poll(&p, 1, kWriteStallMs);
        if (r == 0)
            Fail(trace, ETIMEDOUT, "The server at " + m_url->HostPort() + " took nothing for 2 s.");
        if (r < 0 && errno != EINTR) Fail(trace, errno, {});
        if (r > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL))) Lost(trace, EPIPE);
    }
}

void CNetPort::SendPending(const char* trace) {
    if (m_out.empty()) return;
    const std::string pending = std::move(m_out);
    m_out.clear();
    SendAll(pending.data(), pending.size(), trace);
}

void CNetPort::Write(const void* buffer, size_t count) {
    if (m_socket < 0) Fail(kWriteTrace, EBADF, {});
    if (m_telnet) {
        // libtelnet doubles every 0xFF of the data.
        ::telnet_send(m_telnet, static_cast<const char*>(buffer), count);
        SendPending(kWriteTrace);
    } else {
        SendAll(static_cast<const char*>(buffer), count, kWriteTrace);
    }
}

void CNetPort::PurgeInput() {
    if (m_socket < 0) Fail(kPurgeTrace, EBADF, {});
    // What has reached us is dropped here (after the Telnet layer saw it); what the
    // server still holds, it drops itself.
    for (int round = 0; round < 64 && Receive(0, kPurgeTrace); ++round) {
    }
    m_in.clear();
    if (m_telnet) {
        const char payload[] = {static_cast<char>(kPurgeData), static_cast<char>(kPurgeServerInput)};
        ::telnet_subnegotiation(m_telnet, kComPortOption, payload, sizeof payload);
        SendPending(kPurgeTrace);
    }
}

void CNetPort::Flush() {
    if (m_socket < 0) Fail(kFlushTrace, EBADF, {});
    SendPending(kFlushTrace);
    // What the server has not taken yet; what it passes on to its serial line is its own.
    const auto until = Clock::now() + std::chrono::milliseconds(kFlushLimitMs);
    for (;;) {
        int queued = 0;
        if (::ioctl(m_socket, SIOCOUTQ, &queued) != 0) Fail(kFlushTrace, errno, {});
        if (queued <= 0) return;
        if (Clock::now() >= until)
            Fail(kFlushTrace, ETIMEDOUT, "The server at " + m_url->HostPort() + " took nothing for 5 s.");
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

}  // namespace brennic
