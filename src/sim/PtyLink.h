#pragma once

// The simulator's end of the "cable": the master side of a pseudo-terminal. The PC side
// opens the slave device like any serial port, may close and reopen it between
// transfers, and sets its line speed there; the master reads that speed back.

#include <termios.h>

#include <string>
#include <string_view>

namespace brennic::sim {

// Line speeds the terminal layer can carry, in baud.
bool IsLineSpeed(int baud);
speed_t SpeedCodeForBaud(int baud);  // B0 when the speed has no code
int BaudForSpeedCode(speed_t code);  // 0 when the code is unknown

class PtyLink {
public:
    PtyLink() = default;
    ~PtyLink();
    PtyLink(const PtyLink&) = delete;
    PtyLink& operator=(const PtyLink&) = delete;

    // Creates the pseudo-terminal and leaves the slave in raw mode at `baud`, so that
    // nothing the logger writes is echoed back before the PC side takes the line over.
    // Returns an empty text on success, else what failed.
    std::string Open(int baud);
    void Close();
    bool IsOpen() const { return m_master >= 0; }
    const std::string& SlavePath() const { return m_slavePath; }

    struct ReadResult {
        std::string bytes;
        bool peerPresent = false;  // some process holds the slave open
    };
    // Waits up to `timeoutMs` for bytes from the PC side. When nobody holds the slave the
    // call returns at once with peerPresent false; the caller decides how long to rest.
    ReadResult Read(int timeoutMs);

    // The speed the PC side has set on the slave, in baud; 0 when it cannot be told.
    int PeerBaud() const;

    // Writes all of `bytes` unless the PC side goes away or stops reading for long.
    bool Write(std::string_view bytes);

private:
    int m_master = -1;
    std::string m_slavePath;
};

}  // namespace brennic::sim
