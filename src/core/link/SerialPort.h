#pragma once

// The port over a serial device through termios: a USB adapter, one of the PC's own
// ports, the simulator's pseudo-terminal. Raw bytes, 8N1, no flow control; opened for
// this program alone (flock and TIOCEXCL); the line settings it found are put back when
// it closes. Every failed call writes one trace line, which names the system call that
// failed, and throws CSerialException with its errno.

#include <termios.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/link/Port.h"

namespace brennic {

class CSerialPort : public Port {
public:
    // `path`: the device, its bytes as the file system has them; empty names no device.
    explicit CSerialPort(std::string path, TraceSink trace = {})
        : m_path(std::move(path)), m_trace(std::move(trace)) {}
    ~CSerialPort() override;
    CSerialPort(const CSerialPort&) = delete;
    CSerialPort& operator=(const CSerialPort&) = delete;

    void Open(uint32_t baud) override;
    void Close() override;
    bool IsOpen() const override { return m_fd >= 0; }
    void ReleaseAfterTransfer(uint32_t failure) override;

    void SetReadTimeouts(const ReadTimeouts& timeouts) override { m_timeouts = timeouts; }
    // poll() on a non-blocking descriptor, so no read outlasts its time-outs.
    size_t Read(void* buffer, size_t count) override;
    void Write(const void* buffer, size_t count) override;
    void PurgeInput() override;
    void Flush() override;

private:
    [[noreturn]] void Fail(const char* traceFormat, int error);
    void Trace(const std::string& line) const {
        if (m_trace) m_trace(line);
    }

    std::string m_path;
    int m_fd = -1;
    termios m_saved{};  // the line settings before Open changed them
    bool m_hasSaved = false;
    ReadTimeouts m_timeouts;
    TraceSink m_trace;
};

}  // namespace brennic
