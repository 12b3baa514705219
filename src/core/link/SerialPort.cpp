#include "link/SerialPort.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "util/Text.h"

namespace brennic {

namespace {

using Clock = std::chrono::steady_clock;

// A write that the line cannot take within this time is a failure rather than a hang
// (a peer that stopped reading, a stuck flow control).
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

std::string CSerialException::GetErrorMessage() const {
    if (m_dwError == 0) return {};
    char buf[4096];
    const char* text = strerror_r(static_cast<int>(m_dwError), buf, sizeof buf);
    std::string s = text ? text : "";
    if (s.rfind("Unknown error", 0) == 0) return {};
    return s;
}

std::string CSerialException::Dump() const { return FormatC("m_dwError = %u\n", m_dwError); }

std::string ComPortDevicePath(int portNumber) {
    if (portNumber < 1) return {};
    return "/dev/ttyS" + std::to_string(portNumber - 1);
}

CSerialPort::~CSerialPort() { Close(); }

std::string CSerialPort::Dump() const { return FormatC("m_hComm = %d\n", m_hComm); }

void CSerialPort::Fail(const char* traceFormat, int error) {
    if (error == 0) error = errno ? errno : EIO;
    Trace(FormatC(traceFormat, error));
    Trace(FormatC("Warning: throwing CSerialException for error %d\n", error));
    throw CSerialException(static_cast<uint32_t>(error));
}

void CSerialPort::Open(int port, uint32_t baud, int parity, uint8_t dataBits, int stopBits, int flowControl,
                       bool overlapped) {
    std::string path = ComPortDevicePath(port);
    if (path.empty()) {
        Close();
        Fail("CSerialPort::Open, Failed to open the comms port, Error:%d\n", ENOENT);
    }
    Open(path, baud, parity, dataBits, stopBits, flowControl, overlapped);
}

void CSerialPort::Open(const std::string& devicePath, uint32_t baud, int parity, uint8_t dataBits, int stopBits,
                       int flowControl, bool /*overlapped*/) {
    Close();
    const char* openTrace = "CSerialPort::Open, Failed to open the comms port, Error:%d\n";
    if (devicePath.empty()) Fail(openTrace, ENOENT);

    int fd = ::open(devicePath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        int e = errno;
        Fail(openTrace, e);
    }
    // Another process (another instance of this program included) holding the port:
    // flock catches it even for root, TIOCEXCL keeps later openers out.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        int e = errno == EWOULDBLOCK ? EBUSY : errno;
        ::close(fd);
        Fail(openTrace, e);
    }
    if (::ioctl(fd, TIOCEXCL) != 0) {
        int e = errno;
        ::close(fd);
        Fail(openTrace, e);
    }
    m_hComm = fd;
    m_path = devicePath;

    termios tio{};
    if (::tcgetattr(fd, &tio) != 0) Fail("CSerialPort::GetState, Failed in call to GetCommState, Error:%d\n", errno);

    cfmakeraw(&tio);
    tio.c_cflag |= CLOCAL | CREAD;
    speed_t speed = SpeedFor(baud);
    if (speed == B0) Fail("CSerialPort::SetState, Failed in call to SetCommState, Error:%d\n", EINVAL);
    cfsetispeed(&tio, speed);
    cfsetospeed(&tio, speed);

    switch (parity) {
        case kParityNone: tio.c_cflag &= ~(PARENB | PARODD | CMSPAR); break;
        case kParityOdd: tio.c_cflag = (tio.c_cflag & ~CMSPAR) | PARENB | PARODD; break;
        case kParityEven: tio.c_cflag = (tio.c_cflag & ~(CMSPAR | PARODD)) | PARENB; break;
        case kParityMark: tio.c_cflag |= PARENB | PARODD | CMSPAR; break;
        case kParitySpace: tio.c_cflag = (tio.c_cflag & ~PARODD) | PARENB | CMSPAR; break;
        default: break;  // an unknown code leaves the port's own setting
    }
    tcflag_t size = dataBits == 5 ? CS5 : dataBits == 6 ? CS6 : dataBits == 7 ? CS7 : CS8;
    tio.c_cflag = (tio.c_cflag & ~CSIZE) | size;
    // termios has no one-and-a-half stop bits; two is the nearest it has.
    if (stopBits == kStopOne) tio.c_cflag &= ~CSTOPB;
    else if (stopBits == kStopOneAndHalf || stopBits == kStopTwo) tio.c_cflag |= CSTOPB;

    switch (flowControl) {
        case kFlowNone:
        case kFlowDsrRts:  // no DSR handshake in termios: the line runs without one
        case kFlowDsrDtr:
            tio.c_cflag &= ~CRTSCTS;
            tio.c_iflag &= ~(IXON | IXOFF | IXANY);
            break;
        case kFlowCtsRts:
        case kFlowCtsDtr:
            tio.c_cflag |= CRTSCTS;
            tio.c_iflag &= ~(IXON | IXOFF | IXANY);
            break;
        case kFlowXonXoff:
            tio.c_cflag &= ~CRTSCTS;
            tio.c_iflag |= IXON | IXOFF;
            tio.c_cc[VSTART] = 0x11;
            tio.c_cc[VSTOP] = 0x13;
            break;
        default: break;
    }
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    if (::tcsetattr(fd, TCSANOW, &tio) != 0)
        Fail("CSerialPort::SetState, Failed in call to SetCommState, Error:%d\n", errno);
}

void CSerialPort::Close() {
    if (m_hComm < 0) return;
    ::ioctl(m_hComm, TIOCNXCL);  // the exclusive mark outlives us on a pty the peer keeps
    ::flock(m_hComm, LOCK_UN);
    if (::close(m_hComm) != 0) Trace(FormatC("CSerialPort::Close, Failed to close up the comms port, Error:%d\n", errno));
    m_hComm = -1;
    m_path.clear();
}

void CSerialPort::ReleaseAfterTransfer(uint32_t failure) {
    if (m_hComm < 0) return;
    // A pulled cable leaves nothing to wait for: the output can never leave, and a
    // hung-up line fails every call anyway. A stop request means the program is exiting.
    bool gone = failure == EIO || failure == ENXIO || failure == ENODEV || failure == ECANCELED ||
                ::access(m_path.c_str(), F_OK) != 0;
    if (!gone) {
        try {
            Flush();
        } catch (const CSerialException&) {
            // its trace line is written; closing is all that is left to do
        }
    }
    Close();
}

void CSerialPort::SetTimeouts(const SerialTimeouts& timeouts) {
    if (m_hComm < 0) Fail("CSerialPort::SetTimeouts, Failed in call to SetCommTimeouts, Error:%d\n", EBADF);
    m_timeouts = timeouts;
}

size_t CSerialPort::ReadEx(void* buffer, size_t count) {
    const char* trace = "CSerialPort::ReadEx, Failed in call to ReadFileEx, Error:%d\n";
    if (m_hComm < 0) Fail(trace, EBADF);
    if (count == 0) return 0;

    auto* out = static_cast<unsigned char*>(buffer);
    size_t got = 0;
    const auto start = Clock::now();
    const uint32_t totalMs = m_timeouts.ReadTotalTimeoutConstant +
                             m_timeouts.ReadTotalTimeoutMultiplier * static_cast<uint32_t>(count);
    const bool hasTotal = totalMs > 0;
    const bool hasInterval = m_timeouts.ReadIntervalTimeout > 0;
    const auto deadline = start + std::chrono::milliseconds(totalMs);

    while (got < count) {
        int waitMs = -1;  // no time-outs at all: wait for the full count
        auto now = Clock::now();
        if (hasTotal) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count();
            if (left <= 0) break;
            waitMs = static_cast<int>(left);
        }
        if (got > 0 && hasInterval) {
            int gap = static_cast<int>(m_timeouts.ReadIntervalTimeout);
            waitMs = waitMs < 0 ? gap : std::min(waitMs, gap);
        }
        pollfd p{m_hComm, POLLIN, 0};
        int r = ::poll(&p, 1, waitMs);
        if (r < 0) {
            if (errno == EINTR) continue;
            Fail(trace, errno);
        }
        if (r == 0) break;  // time-out: whatever arrived is the result
        if (p.revents & POLLIN) {
            ssize_t n = ::read(m_hComm, out + got, count - got);
            if (n > 0) {
                got += static_cast<size_t>(n);
                continue;
            }
            if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
            // Readable yet nothing to read: the other end is gone.
            Fail(trace, n == 0 ? EIO : errno);
        }
        if (p.revents & (POLLHUP | POLLERR | POLLNVAL)) Fail(trace, (p.revents & POLLNVAL) ? EBADF : EIO);
    }
    return got;
}

void CSerialPort::WriteEx(const void* buffer, size_t count) {
    const char* trace = "CSerialPort::WriteEx, Failed in call to WriteFileEx, Error:%d\n";
    if (m_hComm < 0) Fail(trace, EBADF);
    auto* in = static_cast<const unsigned char*>(buffer);
    size_t done = 0;
    while (done < count) {
        ssize_t n = ::write(m_hComm, in + done, count - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN) Fail(trace, errno);
        pollfd p{m_hComm, POLLOUT, 0};
        int r = ::poll(&p, 1, kWriteStallMs);
        if (r == 0) Fail(trace, ETIMEDOUT);
        if (r < 0 && errno != EINTR) Fail(trace, errno);
        if (r > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL))) Fail(trace, EIO);
    }
}

void CSerialPort::Purge(uint32_t flags) {
    if (m_hComm < 0) Fail("CSerialPort::Purge, Failed in call to PurgeComm, Error:%d\n", EBADF);
    int which = -1;
    bool rx = flags & kPurgeRxClear, tx = flags & kPurgeTxClear;
    if (rx && tx) which = TCIOFLUSH;
    else if (rx) which = TCIFLUSH;
    else if (tx) which = TCOFLUSH;
    if (which >= 0 && ::tcflush(m_hComm, which) != 0)
        Fail("CSerialPort::Purge, Failed in call to PurgeComm, Error:%d\n", errno);
}

void CSerialPort::Flush() {
    const char* trace = "CSerialPort::Flush, Failed in call to FlushFileBuffers, Error:%d\n";
    if (m_hComm < 0) Fail(trace, EBADF);
    // tcdrain would wait for ever on a peer that stopped reading; wait for the output
    // queue to empty instead, for a bounded time.
    const auto until = Clock::now() + std::chrono::milliseconds(kFlushLimitMs);
    for (;;) {
        int queued = 0;
        if (::ioctl(m_hComm, TIOCOUTQ, &queued) != 0) Fail(trace, errno);
        if (queued <= 0) return;
        if (Clock::now() >= until) Fail(trace, ETIMEDOUT);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

}  // namespace brennic
