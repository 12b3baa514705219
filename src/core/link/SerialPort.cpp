#include "core/link/SerialPort.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <thread>

#include "core/util/Text.h"

namespace brennic {

namespace {

using Clock = std::chrono::steady_clock;

// A write that the line cannot take within this time is a failure rather than a hang
// (a peer that stopped reading, an adapter that stalled).
constexpr int kWriteStallMs = 2000;
// Long enough for a few hundred bytes at the slowest speed a logger is set to.
constexpr int kFlushLimitMs = 5000;

speed_t SpeedFor(uint32_t baud) {
    switch (baud) {
        case 50: return B50;
        case 75: return B75;
        case 110: return B110;
        case 134: return B134;
        case 150: return B150;
        case 200: return B200;
        case 300: return B300;
        case 600: return B600;
        case 1200: return B1200;
        case 1800: return B1800;
        case 2400: return B2400;
        case 4800: return B4800;
        case 9600: return B9600;
        case 19200: return B19200;
        case 38400: return B38400;
        case 57600: return B57600;
        case 115200: return B115200;
        case 230400: return B230400;
        case 460800: return B460800;
        case 500000: return B500000;
        case 576000: return B576000;
        case 921600: return B921600;
        case 1000000: return B1000000;
        case 1152000: return B1152000;
        case 1500000: return B1500000;
        case 2000000: return B2000000;
        default: return B0;  // none: 0 would drop the modem lines, so it is refused
    }
}

}  // namespace

CSerialPort::~CSerialPort() { Close(); }

void CSerialPort::Fail(const char* traceFormat, int error) {
    if (error == 0) error = errno ? errno : EIO;
    Trace(FormatC(traceFormat, error));
    Trace(FormatC("Warning: throwing CSerialException for error %d\n", error));
    throw CSerialException(static_cast<uint32_t>(error));
}

void CSerialPort::Open(uint32_t baud) {
    Close();
    if (m_path.empty()) Fail("CSerialPort::Open, No device to open, Error:%d\n", ENOENT);

    int fd = ::open(m_path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        int e = errno;
        Fail("CSerialPort::Open, Failed in call to open, Error:%d\n", e);
    }
    // Another process (another instance of this program included) holding the port:
    // flock catches it even for root, TIOCEXCL keeps later openers out.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        int e = errno == EWOULDBLOCK ? EBUSY : errno;
        ::close(fd);
        Fail("CSerialPort::Open, Failed in call to flock, Error:%d\n", e);
    }
    if (::ioctl(fd, TIOCEXCL) != 0) {
        int e = errno;
        ::close(fd);
        Fail("CSerialPort::Open, Failed in call to ioctl(TIOCEXCL), Error:%d\n", e);
    }
    m_fd = fd;

    termios tio{};
    if (::tcgetattr(fd, &tio) != 0) Fail("CSerialPort::Open, Failed in call to tcgetattr, Error:%d\n", errno);
    // Put back at Close: a probe of a terminal that is no logger must not leave it raw.
    m_saved = tio;
    m_hasSaved = true;

    cfmakeraw(&tio);
    tio.c_cflag |= CLOCAL | CREAD;
    speed_t speed = SpeedFor(baud);
    if (speed == B0) Fail("CSerialPort::Open, No such speed for cfsetspeed, Error:%d\n", EINVAL);
    cfsetispeed(&tio, speed);
    cfsetospeed(&tio, speed);

    // 8N1 without flow control of either kind: the logger's line has no handshake.
    tio.c_cflag &= ~(PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
    tio.c_cflag = (tio.c_cflag & ~CSIZE) | CS8;
    tio.c_iflag &= ~(IXON | IXOFF | IXANY);
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    if (::tcsetattr(fd, TCSANOW, &tio) != 0)
        Fail("CSerialPort::Open, Failed in call to tcsetattr, Error:%d\n", errno);
}

void CSerialPort::Close() {
    if (m_fd < 0) return;
    // TCSANOW: a peer that stopped reading must not hold up the close. A line that is gone
    // refuses, which leaves nothing to put back.
    if (m_hasSaved) ::tcsetattr(m_fd, TCSANOW, &m_saved);
    m_hasSaved = false;
    ::ioctl(m_fd, TIOCNXCL);  // the exclusive mark outlives us on a pty the peer keeps
    ::flock(m_fd, LOCK_UN);
    if (::close(m_fd) != 0) Trace(FormatC("CSerialPort::Close, Failed in call to close, Error:%d\n", errno));
    m_fd = -1;
}

void CSerialPort::ReleaseAfterTransfer(uint32_t failure) {
    if (m_fd < 0) return;
    // A pulled cable leaves nothing to wait for: the output can never leave, and a
    // hung-up line fails every call anyway. A stop request means the program is exiting.
    bool gone = failure == EIO || failure == ENXIO || failure == ENODEV || failure == ECANCELED ||
                ::access(m_path.c_str(), F_OK) != 0;
    if (!gone) {
        try {
            Flush();
        } catch (const PortFailure&) {
            // its trace line is written; closing is all that is left to do
        }
    }
    Close();
}

size_t CSerialPort::Read(void* buffer, size_t count) {
    const char* trace = "CSerialPort::Read, Failed in call to read, Error:%d\n";
    const char* pollTrace = "CSerialPort::Read, Failed in call to poll, Error:%d\n";
    if (m_fd < 0) Fail(trace, EBADF);
    if (count == 0) return 0;

    auto* out = static_cast<unsigned char*>(buffer);
    size_t got = 0;
    const auto start = Clock::now();
    const bool hasTotal = m_timeouts.totalMs > 0;
    const bool hasInterval = m_timeouts.intervalMs > 0;
    const auto deadline = start + std::chrono::milliseconds(m_timeouts.totalMs);

    while (got < count) {
        int waitMs = -1;  // no time-outs at all: wait for the full count
        auto now = Clock::now();
        if (hasTotal) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count();
            if (left <= 0) break;
            waitMs = static_cast<int>(left);
        }
        if (got > 0 && hasInterval) {
            int gap = static_cast<int>(m_timeouts.intervalMs);
            waitMs = waitMs < 0 ? gap : std::min(waitMs, gap);
        }
        pollfd p{m_fd, POLLIN, 0};
        int r = ::poll(&p, 1, waitMs);
        if (r < 0) {
            if (errno == EINTR) continue;
            Fail(pollTrace, errno);
        }
        if (r == 0) break;  // time-out: whatever arrived is the result
        if (p.revents & POLLIN) {
            ssize_t n = ::read(m_fd, out + got, count - got);
            if (n > 0) {
                got += static_cast<size_t>(n);
                continue;
            }
            if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
            // Readable yet nothing to read: the other end is gone.
            Fail(trace, n == 0 ? EIO : errno);
        }
        if (p.revents & (POLLHUP | POLLERR | POLLNVAL)) Fail(pollTrace, (p.revents & POLLNVAL) ? EBADF : EIO);
    }
    return got;
}

void CSerialPort::Write(const void* buffer, size_t count) {
    const char* trace = "CSerialPort::Write, Failed in call to write, Error:%d\n";
    const char* pollTrace = "CSerialPort::Write, Failed in call to poll, Error:%d\n";
    if (m_fd < 0) Fail(trace, EBADF);
    auto* in = static_cast<const unsigned char*>(buffer);
    size_t done = 0;
    while (done < count) {
        ssize_t n = ::write(m_fd, in + done, count - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN) Fail(trace, errno);
        pollfd p{m_fd, POLLOUT, 0};
        int r = ::poll(&p, 1, kWriteStallMs);
        if (r == 0) Fail(pollTrace, ETIMEDOUT);
        if (r < 0 && errno != EINTR) Fail(pollTrace, errno);
        if (r > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL))) Fail(pollTrace, EIO);
    }
}

void CSerialPort::PurgeInput() {
    const char* trace = "CSerialPort::PurgeInput, Failed in call to tcflush, Error:%d\n";
    if (m_fd < 0) Fail(trace, EBADF);
    if (::tcflush(m_fd, TCIFLUSH) != 0) Fail(trace, errno);
}

void CSerialPort::Flush() {
    const char* trace = "CSerialPort::Flush, Failed in call to ioctl(TIOCOUTQ), Error:%d\n";
    if (m_fd < 0) Fail(trace, EBADF);
    // tcdrain would wait for ever on a peer that stopped reading; wait for the output
    // queue to empty instead, for a bounded time.
    const auto until = Clock::now() + std::chrono::milliseconds(kFlushLimitMs);
    for (;;) {
        int queued = 0;
        if (::ioctl(m_fd, TIOCOUTQ, &queued) != 0) Fail(trace, errno);
        if (queued <= 0) return;
        if (Clock::now() >= until) Fail(trace, ETIMEDOUT);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

}  // namespace brennic
