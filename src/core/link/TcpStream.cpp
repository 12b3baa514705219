/*
 * Carries raw bytes over one TCP connection, with a bound on the lookup, the connecting, stalled
 * sends and the flush. Connect resolves the name on a helper thread, tries the addresses in turn
 * and stores the first socket that connects; Receive, SendAll and Drain then work on that socket
 * until Close. Failures leave as NetError, through Throw for local faults and time-outs and
 * through Ended when the connection itself is gone. The socket is non-blocking, so waiting is done
 * in poll, or in short sleeps while draining.
 */
#include "core/link/TcpStream.h"

#include <arpa/inet.h>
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

// As on a serial device: a write the peer takes none of for this long fails, and the
// flush waits this long at most.
constexpr int kWriteStallMs = 2000;
constexpr int kFlushLimitMs = 5000;


[[noreturn]] void Throw(int error, std::string detail = {}) { throw NetError{error, std::move(detail), false}; }
// Sets `ended`, by which the catcher tells a connection that is gone from a time-out or a failed
// call on this side.
[[noreturn]] void Ended(int error) { throw NetError{error, {}, true}; }

// Name lookup with a bound: getaddrinfo has none of its own (a resolver that does not
// answer holds it for its own time-outs, several times over). A lookup that outlasts the
// bound is left to finish on its own thread, which owns everything it touches.
struct Lookup {
    // Guards the fields below, which the lookup thread may still write after Connect has given up
    // waiting.
    std::mutex mutex;
    std::condition_variable done;
    // Tells a lookup still under way from one that succeeded, since `error` is 0 in both cases.
    bool finished = false;
    int error = 0;
    std::vector<sockaddr_storage> addresses;
    // lengths[i] belongs to addresses[i], so both lists must grow together.
    std::vector<socklen_t> lengths;
};

std::shared_ptr<Lookup> Resolve(const PortUrl& url, int timeoutMs) {
    auto lookup = std::make_shared<Lookup>();
    // The thread is detached and can outlive both the caller and the TcpStream, so it holds its
    // own reference to the Lookup and its own copies of host and port. Capturing `url` by
    // reference would leave it dangling after a time-out.
    std::thread([lookup, host = url.host, port = std::to_string(url.port)] {
        addrinfo hints{};
        hints.ai_family = AF_UNSPEC;
        // Without a socket type getaddrinfo would list an address once for each type, and Connect
        // would try it several times.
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
    // The predicate covers a lookup that finishes before the wait begins as well as spurious
    // wake-ups. After a time-out `finished` is still false, and the caller has to check it under
    // the mutex.
    lookup->done.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return lookup->finished; });
    return lookup;
}

}  // namespace

void TcpStream::Connect() {
    const PortUrl& url = m_url;
    // Set before the lookup, so that name and connection share one budget: a lookup of 2 s leaves
    // 3 s for all the addresses together.
    const auto until = Clock::now() + std::chrono::milliseconds(kNetConnectMs);
    const std::shared_ptr<Lookup> lookup = Resolve(url, kNetConnectMs);
    std::vector<sockaddr_storage> addresses;
    std::vector<socklen_t> lengths;
    {
        std::lock_guard<std::mutex> lock(lookup->mutex);
        if (!lookup->finished)
            Throw(ETIMEDOUT, "The name " + url.host + " was not resolved within 5 s: " + url.Text() + ".");
        if (lookup->error == EAI_NONAME || lookup->error == EAI_NODATA)
            Throw(ENOENT, "The host " + url.host + " is not known: " + url.Text() + ".");
        if (lookup->error != 0)
            Throw(ENOENT, "The name " + url.host + " could not be looked up (" + ::gai_strerror(lookup->error) +
                              "): " + url.Text() + ".");
        // Copied out so that the lock is not held during the connection attempts.
        addresses = lookup->addresses;
        lengths = lookup->lengths;
    }
    // Reported if the lookup succeeded but returned no address.
    int lastError = ENOENT;
    for (size_t i = 0; i < addresses.size(); ++i) {
        // Non-blocking so that connect returns at once with EINPROGRESS and poll can bound the
        // wait; close-on-exec so that a program started meanwhile does not inherit the connection.
        const int fd = ::socket(addresses[i].ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_TCP);
        if (fd < 0) {
            lastError = errno;
            continue;
        }
        int r = ::connect(fd, reinterpret_cast<const sockaddr*>(&addresses[i]), lengths[i]);
        if (r != 0 && errno == EINPROGRESS) {
            pollfd p{fd, POLLOUT, 0};
            // The time left is worked out anew for each try, so signals cannot stretch the wait.
            do r = ::poll(&p, 1, MillisecondsLeft(until));
            while (r < 0 && errno == EINTR);
            if (r == 0) {
                ::close(fd);
                lastError = ETIMEDOUT;
                break;  // the whole connection wait is spent
            }
            // A writable socket only means that the attempt is over; SO_ERROR says how it ended.
            // The result goes back into `r` and errno, so a late refusal takes the same path below
            // as an immediate one.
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
        // An idle connection is probed after 10 s and then every 5 s; with 3 probes unanswered the
        // kernel gives it up after about 10 + 3 * 5 = 25 s, and the next Receive reports the
        // error.
        int idle = 10, interval = 5, count = 3;
        ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &idle, sizeof idle);
        ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &interval, sizeof interval);
        ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPCNT, &count, sizeof count);
        m_socket = fd;
        m_openedAt = Clock::now();
        return;
    }
    // With several addresses the message speaks of the last one tried.
    switch (lastError) {
        case ECONNREFUSED:
            Throw(lastError, url.HostPort() + " refused the connection: no serial server listens there.");
        case ETIMEDOUT:
            Throw(lastError, url.HostPort() + " did not answer within 5 s.");
        default:
            Throw(lastError, url.HostPort() + " cannot be reached: " + ErrnoText(lastError) + ".");
    }
}

int TcpStream::Close() {
    if (m_socket < 0) return 0;
    ::shutdown(m_socket, SHUT_RDWR);
    const int error = ::close(m_socket) != 0 ? errno : 0;
    // Cleared even when close reports an error: Linux has released the descriptor by then, and a
    // second close could hit a file opened since under the same number. It also lets the
    // destructor call Close again without effect.
    m_socket = -1;
    return error;
}

bool TcpStream::Receive(int waitMs, std::string& out) {
    pollfd p{m_socket, POLLIN, 0};
    int r;
    do r = ::poll(&p, 1, waitMs);
    while (r < 0 && errno == EINTR);
    if (r < 0) Throw(errno);
    if (r == 0) return false;
    char chunk[4096];
    const ssize_t n = ::recv(m_socket, chunk, sizeof chunk, MSG_DONTWAIT);
    // Zero bytes after poll reported the socket ready is the server's orderly close. It is given
    // an errno, because recv sets none for it.
    if (n == 0) Ended(ECONNRESET);
    if (n < 0) {
        // Readiness can turn out to be empty. The answer is then true with nothing appended, so
        // callers must look at `out` and not take true for new bytes.
        if (errno == EAGAIN || errno == EINTR) return true;
        Ended(errno);
    }
    out.append(chunk, static_cast<size_t>(n));
    return true;
}

void TcpStream::SendAll(const char* data, size_t size) {
    size_t done = 0;
    while (done < size) {
        // MSG_NOSIGNAL turns a write to a closed connection into EPIPE; otherwise SIGPIPE would
        // end the process. A send may take only part of the data, and the loop goes on from
        // `done`.
        const ssize_t n = ::send(m_socket, data + done, size - done, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            done += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN) Ended(errno);
        pollfd p{m_socket, POLLOUT, 0};
        // Reached when the send buffer is full. The 2 s start over whenever bytes were taken, so a
        // slow server may need far longer in total without failing.
        const int r = ::poll(&p, 1, kWriteStallMs);
        if (r == 0) Throw(ETIMEDOUT, "The server at " + m_url.HostPort() + " took nothing for 2 s.");
        if (r < 0 && errno != EINTR) Throw(errno);
        if (r > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL))) Ended(EPIPE);
    }
}

void TcpStream::Drain() {
    // What the server has not taken yet; what it passes on to its serial line is its own.
    const auto until = Clock::now() + std::chrono::milliseconds(kFlushLimitMs);
    for (;;) {
        int queued = 0;
        // SIOCOUTQ counts the bytes the other side's TCP has not acknowledged, including those
        // already on the wire, so 0 means that everything has arrived there.
        if (::ioctl(m_socket, SIOCOUTQ, &queued) != 0) Throw(errno);
        if (queued <= 0) return;
        if (Clock::now() >= until) Throw(ETIMEDOUT, "The server at " + m_url.HostPort() + " took nothing for 5 s.");
        // poll has no event for an empty output queue, so the queue is looked at every
        // millisecond.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

}  // namespace brennic
