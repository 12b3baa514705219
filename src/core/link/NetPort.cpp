/*
 * Carries the port's calls over a TCP stream and its session, and turns their NetErrors into
 * PortFailure. Connecting, speed changes, reads, writes, purges and flushes run inside Guarded,
 * which tells a refusal from a lost connection before Fail keeps the words, traces and throws.
 * Open connects first and then lets the session settle the speed. Read empties the session's Input
 * buffer before it waits for more. Open closes after its own failed attempt; after other failures
 * closing is left to the caller.
 */
#include "core/link/NetPort.h"

#include <algorithm>
#include <cerrno>
#include <thread>

#include "core/util/Text.h"

namespace brennic {

namespace {


// What a server said before it hung up, as one short printable line.
std::string Printable(const std::string& bytes) {
    // Control and non-ASCII bytes are dropped, and a run of line breaks becomes one space, with
    // none at either end: "\r\nBusy\r\n" gives "Busy". The result is cut at 80 characters.
    std::string out;
    for (unsigned char c : bytes) {
        if (c >= 32 && c < 127) out.push_back(static_cast<char>(c));
        else if ((c == '\r' || c == '\n') && !out.empty() && out.back() != ' ') out.push_back(' ');
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out.size() > 80 ? out.substr(0, 80) : out;
}

const char* kOpenTrace = "CNetPort::Open, Failed to open the network port, Error:%d\n";
const char* kReadTrace = "CNetPort::Read, Failed in call to recv, Error:%d\n";
const char* kWriteTrace = "CNetPort::Write, Failed in call to send, Error:%d\n";
const char* kPurgeTrace = "CNetPort::PurgeInput, Failed to purge, Error:%d\n";
const char* kFlushTrace = "CNetPort::Flush, Failed in call to ioctl(SIOCOUTQ), Error:%d\n";
const char* kSpeedTrace = "CNetPort::LineUpAt, Failed to change the line's speed, Error:%d\n";

}  // namespace

CNetPort::CNetPort(const PortAddress& address, TraceSink trace) : m_address(address), m_trace(std::move(trace)) {
    // A malformed URL leaves both pointers null. IsOpen is then false, and the other methods test
    // for that before they use the stream or session.
    if (const auto& url = address.Url()) {
        m_stream = std::make_unique<TcpStream>(*url);
        m_session = MakeNetSession(url->kind, *m_stream);
    }
}

CNetPort::~CNetPort() { Close(); }

void CNetPort::Fail(const char* traceFormat, int error, std::string detail) {
    // An error of 0 would read as "no error" to the owner, so a failure without a code goes out as
    // EIO.
    if (error == 0) error = EIO;
    m_detail = std::move(detail);
    Trace(FormatC(traceFormat, error));
    Trace(FormatC("Warning: throwing PortFailure for error %d\n", error));
    throw PortFailure(static_cast<uint32_t>(error));
}

void CNetPort::Guarded(const char* traceFormat, const std::function<void()>& step) {
    try {
        step();
    } catch (const NetError& e) {
        // Errors that did not end the connection keep their own code and words. Those that did are
        // judged by age: 200 ms after opening is a port in use, 5 s after is a lost connection.
        if (!e.ended) Fail(traceFormat, e.error, e.detail);
        // The connection ended under us: refused when it was young, else lost.
        const bool atOnce = Clock::now() - m_stream->OpenedAt() < std::chrono::milliseconds(kNetClosedAtOnceMs);
        // Read before any Close, because ending the session clears these early bytes.
        const std::string said = Printable(m_session->Early());
        const std::string server = m_stream->Url().HostPort();
        if (atOnce)
            Fail(traceFormat, kPortInUseError,
                 "another program is connected to this serial server (" + server + ")" +
                     (said.empty() ? std::string(".") : ": it said \"" + said + "\" and closed the connection."));
        Fail(traceFormat, e.error ? e.error : ECONNRESET, "The connection to " + server + " was lost.");
    }
}

void CNetPort::Open(uint32_t baud) {
    Close();
    m_detail.clear();
    // Thrown outside the retry loop, since trying again can't mend a bad address; the same goes
    // for a zero speed.
    if (!m_stream) Fail(kOpenTrace, EINVAL, m_address.Problem() + ".");
    const PortUrl& url = m_stream->Url();
    if (baud == 0) Fail(kOpenTrace, EINVAL, "The PC baud rate names no speed for " + url.Text() + ".");
    // A server still closing our previous connection (a transfer right after another,
    // the finder's next speed) turns the next one away for a moment: a refusal is tried
    // again for a short while before it counts.
    const auto retryUntil = Clock::now() + std::chrono::milliseconds(kNetBusyRetryMs);
    for (;;) {
        try {
            Guarded(kOpenTrace, [&] {
                m_stream->Connect();
                m_baud = baud;
                m_baud = m_session->Begin(baud);
            });
            return;
        } catch (const PortFailure& e) {
            // Nothing half-open is left holding the server.
            Close();
            // Only a refusal is retried, and the time is checked after a failure, so at least one
            // attempt is made. With 1000 ms and pauses of 100 ms, about ten more can follow; the
            // last refusal is the one thrown.
            if (e.Error() != kPortInUseError || Clock::now() >= retryUntil) throw;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(kNetBusyPauseMs));
    }
}

void CNetPort::LineUpAt(uint32_t baud) {
    if (!IsOpen()) {
        Open(baud);
        return;
    }
    // An unchanged speed sends nothing and keeps the unread input, unlike a real change, which
    // clears it.
    if (baud == m_baud) return;
    const PortUrl& url = m_stream->Url();
    if (!CanChangeSpeed())
        Fail(kSpeedTrace, EOPNOTSUPP,
             url.Text() + " carries the bytes at its server's speed and cannot change it to " +
                 std::to_string(baud) + " bps; use rfc2217://" + url.HostPort() + ".");
    if (baud == 0) Fail(kSpeedTrace, EINVAL, "No speed was given for " + url.Text() + ".");
    Guarded(kSpeedTrace, [&] { m_baud = m_session->SetSpeed(baud); });
    // What crossed while the logger and the server were at different speeds is noise.
    m_session->Input().clear();
}

void CNetPort::Close() {
    // Works on a port that was never opened, which Open relies on when it calls this first. A
    // failing close is traced but not thrown, so the destructor can call it too.
    if (m_session) m_session->End();
    if (!m_stream) return;
    if (const int error = m_stream->Close())
        Trace(FormatC("CNetPort::Close, Failed in call to close, Error:%d\n", error));
}

void CNetPort::ReleaseAfterTransfer(uint32_t failure) {
    if (!IsOpen()) return;
    // With these errors the connection is taken as gone, and a flush could only wait or fail
    // again. After other failures the last bytes still get their chance to leave.
    const bool gone = failure == EIO || failure == ECONNRESET || failure == EPIPE || failure == ECANCELED ||
                      failure == ETIMEDOUT || failure == kPortInUseError;
    if (!gone) {
        try {
            Flush();
        } catch (const PortFailure&) {
            // its trace line is written; closing is all that is left to do
        }
    }
    Close();
}

size_t CNetPort::Read(void* buffer, size_t count) {
    if (!IsOpen()) Fail(kReadTrace, EBADF, {});
    if (count == 0) return 0;
    auto* out = static_cast<unsigned char*>(buffer);
    size_t got = 0;
    // A time-out of 0 means that limit is off; with both off, the read waits until `count` bytes
    // have come. A time-out is not a failure: the bytes got so far are returned, possibly none.
    const bool hasTotal = m_timeouts.totalMs > 0;
    const bool hasInterval = m_timeouts.intervalMs > 0;
    const auto deadline = Clock::now() + std::chrono::milliseconds(m_timeouts.totalMs);
    std::string& in = m_session->Input();
    Guarded(kReadTrace, [&] {
        for (;;) {
            const size_t take = std::min(count - got, in.size());
            std::copy_n(in.begin(), take, out + got);
            in.erase(0, take);
            got += take;
            if (got == count) break;
            int waitMs = -1;
            if (hasTotal) {
                waitMs = MillisecondsLeft(deadline);
                if (waitMs <= 0) break;
            }
            // The gap limit starts with the first byte. With 500 ms in total and a gap of 50, the
            // first wait may last 500 ms; after 3 of 10 bytes each wait is 50 ms, or what is left
            // of the total if that is less.
            if (got > 0 && hasInterval) {
                const int gap = static_cast<int>(m_timeouts.intervalMs);
                waitMs = waitMs < 0 ? gap : std::min(waitMs, gap);
            }
            if (!m_session->Receive(waitMs)) break;
        }
    });
    return got;
}

void CNetPort::Write(const void* buffer, size_t count) {
    if (!IsOpen()) Fail(kWriteTrace, EBADF, {});
    Guarded(kWriteTrace, [&] { m_session->Send(static_cast<const char*>(buffer), count); });
}

void CNetPort::PurgeInput() {
    if (!IsOpen()) Fail(kPurgeTrace, EBADF, {});
    Guarded(kPurgeTrace, [&] {
        // What has reached us is dropped here (after the Telnet layer saw it); what the
        // server still holds, it drops itself.
        for (int round = 0; round < 64 && m_session->Receive(0); ++round) {
        }
        // The cap of 64 rounds above ends the purge even when the logger never falls silent. This
        // also drops bytes that earlier reads left behind.
        m_session->Input().clear();
        m_session->PurgeServer();
    });
}

void CNetPort::Flush() {
    if (!IsOpen()) Fail(kFlushTrace, EBADF, {});
    Guarded(kFlushTrace, [&] {
        // Queued Telnet bytes must reach the socket first, or the drain would not cover them.
        m_session->SendPending();
        m_stream->Drain();
    });
}

}  // namespace brennic
