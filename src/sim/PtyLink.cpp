/*
 * Carries bytes between the simulator and whichever process opens the slave of a pseudo-terminal.
 * Open creates the pair, prepares the slave's settings and keeps just the master descriptor, which
 * Read, Write and PeerBaud then share; a negative descriptor means closed. The speed table
 * translates between baud numbers and termios codes in both directions, for setting the slave's
 * speed and for reading back what the peer chose.
 */
#include "sim/PtyLink.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace brennic::sim {

namespace {

struct SpeedRow {
    int baud;
    speed_t code;
};

// Both lookups search this table, so a speed added here becomes valid for the --baud option, for
// Open and for PeerBaud together. B0 is left out because it serves as the "no code" result.
constexpr SpeedRow kSpeeds[] = {
    {50, B50},           {75, B75},           {110, B110},         {134, B134},         {150, B150},
    {200, B200},         {300, B300},         {600, B600},         {1200, B1200},       {1800, B1800},
    {2400, B2400},       {4800, B4800},       {9600, B9600},       {19200, B19200},     {38400, B38400},
    {57600, B57600},     {115200, B115200},   {230400, B230400},   {460800, B460800},   {500000, B500000},
    {576000, B576000},   {921600, B921600},   {1000000, B1000000}, {1152000, B1152000}, {1500000, B1500000},
    {2000000, B2000000}, {2500000, B2500000}, {3000000, B3000000}, {3500000, B3500000}, {4000000, B4000000},
};

// Reads errno, so it has to run before any cleanup call: a close in between could replace the
// reason.
std::string Failed(const char* what) {
    return std::string(what) + ": " + std::strerror(errno);
}

}  // namespace

bool IsLineSpeed(int baud) {
    return SpeedCodeForBaud(baud) != B0;
}

speed_t SpeedCodeForBaud(int baud) {
    for (const auto& row : kSpeeds)
        if (row.baud == baud) return row.code;
    return B0;
}

int BaudForSpeedCode(speed_t code) {
    for (const auto& row : kSpeeds)
        if (row.code == code) return row.baud;
    return 0;
}

PtyLink::~PtyLink() {
    Close();
}

// The members are set only after every step has succeeded. A failed Open therefore leaves the link
// closed, and each early return closes the master itself.
std::string PtyLink::Open(int baud) {
    Close();
    int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0) return Failed("posix_openpt");
    // The slave cannot be opened until it has been unlocked, so this comes before the open below.
    if (grantpt(master) != 0 || unlockpt(master) != 0) {
        std::string error = Failed("grantpt/unlockpt");
        ::close(master);
        return error;
    }
    char name[128];
    if (ptsname_r(master, name, sizeof name) != 0) {
        std::string error = Failed("ptsname");
        ::close(master);
        return error;
    }

    // A fresh pseudo-terminal echoes and translates line ends; a logger's port does not.
    // The settings stay with the slave after this close, for every later opener.
    int slave = ::open(name, O_RDWR | O_NOCTTY);
    if (slave < 0) {
        std::string error = Failed("open slave");
        ::close(master);
        return error;
    }
    termios tio{};
    bool ok = tcgetattr(slave, &tio) == 0;
    if (ok) {
        cfmakeraw(&tio);
        // CLOCAL ignores modem control lines, which a pseudo-terminal does not have, and CREAD
        // keeps the receiver enabled.
        tio.c_cflag |= CLOCAL | CREAD;
        speed_t code = SpeedCodeForBaud(baud);
        // A baud without a code leaves the speed the slave already had; setting B0 would mean
        // hanging up the line.
        if (code != B0) cfsetspeed(&tio, code);
        ok = tcsetattr(slave, TCSANOW, &tio) == 0;
    }
    std::string error = ok ? std::string() : Failed("raw mode on slave");
    ::close(slave);
    if (!ok) {
        ::close(master);
        return error;
    }

    // Non-blocking, so a PC that stops reading can never wedge the logger in a write.
    int flags = fcntl(master, F_GETFL);
    if (flags < 0 || fcntl(master, F_SETFL, flags | O_NONBLOCK) < 0) {
        error = Failed("fcntl");
        ::close(master);
        return error;
    }
    m_master = master;
    m_slavePath = name;
    return {};
}

// Safe to repeat, since the descriptor is reset to -1. The slave path is kept, so IsOpen, not the
// path, tells whether the link is up.
void PtyLink::Close() {
    if (m_master >= 0) ::close(m_master);
    m_master = -1;
}

PtyLink::ReadResult PtyLink::Read(int timeoutMs) {
    ReadResult result;
    if (m_master < 0) return result;
    pollfd pfd{m_master, POLLIN, 0};
    int n = ::poll(&pfd, 1, timeoutMs);
    if (n <= 0) {
        // Timed out or interrupted: nobody wrote, but someone may hold the slave.
        result.peerPresent = n == 0;
        return result;
    }
    // Input is tried before a hang-up is considered, so bytes the peer wrote just before closing
    // are still delivered. One call returns at most 4096 bytes; the rest waits for the next.
    if (pfd.revents & POLLIN) {
        char buffer[4096];
        ssize_t got = ::read(m_master, buffer, sizeof buffer);
        if (got > 0) {
            result.bytes.assign(buffer, static_cast<size_t>(got));
            result.peerPresent = true;
            return result;
        }
    }
    // POLLHUP, or EIO from the read: the last holder of the slave has closed it. That is
    // the PC between two transfers, not the end of the simulation.
    result.peerPresent = false;
    return result;
}

int PtyLink::PeerBaud() const {
    termios tio{};
    // The 0 returned here is the value Logger::Receive takes as an unknown speed, which it treats
    // as matching.
    if (m_master < 0 || tcgetattr(m_master, &tio) != 0) return 0;
    return BaudForSpeedCode(cfgetospeed(&tio));
}

// A false result may follow a partial write, and the number of bytes sent is not reported. Empty
// input succeeds even on a closed link.
bool PtyLink::Write(std::string_view bytes) {
    constexpr int kStallLimitMs = 2000;
    int stalledMs = 0;
    while (!bytes.empty() && m_master >= 0) {
        ssize_t n = ::write(m_master, bytes.data(), bytes.size());
        if (n > 0) {
            bytes.remove_prefix(static_cast<size_t>(n));
            stalledMs = 0;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return false;
        // The stall is counted in waits, not measured: each adds 50 however soon poll returns, so
        // 40 waits in a row without progress reach 2000 and the next refused write gives up. Any
        // byte accepted starts the count again.
        if (stalledMs >= kStallLimitMs) return false;
        pollfd pfd{m_master, POLLOUT, 0};
        ::poll(&pfd, 1, 50);
        if (pfd.revents & (POLLHUP | POLLERR)) return false;
        stalledMs += 50;
    }
    return bytes.empty();
}

}  // namespace brennic::sim
