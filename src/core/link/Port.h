#pragma once

// One end of the line to a logger, as the transfers, the finder, the live reader and the
// service console use it: opened at a speed (8 data bits, no parity, one stop bit), read
// within time-outs, written, rid of unread input, flushed, released, closed. Two kinds
// stand behind the same calls: a serial device (link/SerialPort.h) and a serial device
// server on the network (link/NetPort.h); the port's address (link/PortAddress.h) says
// which, once, when MakePort makes it. A failed call throws a PortFailure with an errno,
// which the transfers turn into their outcome and message; the transfers never ask which
// kind they talk through.

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>

#include "core/link/PortAddress.h"

namespace brennic {

// The error of a port that another process holds (our "access denied").
inline constexpr uint32_t kPortInUseError = EBUSY;

// A failed call of either kind of port: the errno that says what went wrong.
class PortFailure : public std::exception {
public:
    explicit PortFailure(uint32_t error) : m_error(error) {}
    uint32_t Error() const { return m_error; }
    // The system's text for the error; empty when it has none.
    std::string GetErrorMessage() const;
    const char* what() const noexcept override { return "port failure"; }

private:
    uint32_t m_error;
};

// The serial device's failure.
class CSerialException : public PortFailure {
public:
    using PortFailure::PortFailure;
    const char* what() const noexcept override { return "serial port error"; }
};

// How long a read waits, in milliseconds; 0 sets no limit. With interval 10 and total
// 100 a read returns at the latest 100 ms after it starts, or 10 ms after the last byte
// once one has arrived. With neither, a read waits for every byte it asks for.
struct ReadTimeouts {
    uint32_t intervalMs = 0;  // the silence after a byte that ends the read
    uint32_t totalMs = 0;     // from the start of the read
};

class Port {
public:
    using TraceSink = std::function<void(const std::string&)>;

    virtual ~Port() = default;

    // Closes the port if open, then opens it for this program alone at `baud`. An
    // address that names no port fails as a missing device (ENOENT), a malformed URL and
    // a speed the line cannot take (0 included) with EINVAL, a port another program holds
    // with kPortInUseError.
    virtual void Open(uint32_t baud) = 0;
    // Does nothing when the port is not open; never throws.
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
    // The end of every transfer, whatever its outcome: flush (bounded) and close, so the
    // port and its lock are free for other programs at once. `failure` is the errno that
    // ended the transfer, 0 for none; a port that has gone away (or a stop on exit) is
    // closed without waiting for its output. Never throws.
    virtual void ReleaseAfterTransfer(uint32_t failure) = 0;

    // Every read from now on, whether the port is open yet or opened again.
    virtual void SetReadTimeouts(const ReadTimeouts& timeouts) = 0;
    // Reads up to `count` bytes; returns how many arrived. A peer that has gone away
    // (hang-up, end of file, EIO) is a failure, never silence.
    virtual size_t Read(void* buffer, size_t count) = 0;
    // Writes every byte; a line that takes none of them for a while fails (ETIMEDOUT).
    virtual void Write(const void* buffer, size_t count) = 0;
    // Drops what has arrived and was not read.
    virtual void PurgeInput() = 0;
    // Waits, for a bounded time, until everything written has left.
    virtual void Flush() = 0;

    // Whether the line's speed can be set from here. A raw network link carries the
    // logger's bytes at whatever speed its server's serial line runs.
    virtual bool CanChangeSpeed() const { return true; }
    // The logger moves to another speed (a Serial2 line): the line goes down while it
    // does and comes up again at `baud`. A serial device is closed and opened again; a
    // network link keeps its connection and has its server change the line's speed.
    virtual void LineDown() { Close(); }
    virtual void LineUpAt(uint32_t baud) { Open(baud); }

    // The port's own words for its last failure beyond the errno (a network port names
    // its server and what went wrong there); empty when the errno says it all.
    virtual std::string FailureDetail() const { return {}; }
};

// The port at `address`, whose failed calls write their lines to `trace`: a network port
// for a URL (a malformed one fails at Open with its reason), a serial device for anything
// else.
std::unique_ptr<Port> MakePort(const PortAddress& address, Port::TraceSink trace = {});

}  // namespace brennic
