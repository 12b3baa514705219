#pragma once

// A thin wrapper over a termios serial device. Every failed call writes one trace line
// and throws CSerialException with the errno of the call.

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <string>

namespace brennic {

// The error of a port that another process holds (our "access denied").
inline constexpr uint32_t kPortInUseError = EBUSY;

class CSerialException : public std::exception {
public:
    explicit CSerialException(uint32_t error) : m_dwError(error) {}
    // The system's text for the error; empty when it has none.
    std::string GetErrorMessage() const;
    const char* what() const noexcept override { return "serial port error"; }
    std::string Dump() const;  // "m_dwError = <code>\n"

    uint32_t m_dwError;
};

// Parity, stop-bit and flow-control codes of Open.
enum SerialParity { kParityNone = 0, kParityOdd = 1, kParityEven = 2, kParityMark = 3, kParitySpace = 4 };
enum SerialStopBits { kStopOne = 0, kStopOneAndHalf = 1, kStopTwo = 2 };
enum SerialFlowControl {
    kFlowNone = 0,
    kFlowCtsRts = 1,
    kFlowCtsDtr = 2,
    kFlowDsrRts = 3,
    kFlowDsrDtr = 4,
    kFlowXonXoff = 5
};

// Milliseconds. With interval 10 and total constant 100 a read returns at the latest
// 100 ms after it starts, or 10 ms after the last byte once one has arrived.
struct SerialTimeouts {
    uint32_t ReadIntervalTimeout = 0;
    uint32_t ReadTotalTimeoutMultiplier = 0;
    uint32_t ReadTotalTimeoutConstant = 0;
    uint32_t WriteTotalTimeoutMultiplier = 0;
    uint32_t WriteTotalTimeoutConstant = 0;
};

inline constexpr uint32_t kPurgeRxClear = 0x0008;
inline constexpr uint32_t kPurgeTxClear = 0x0004;

// "COMn" is /dev/ttyS(n-1); COM0 names no device.
std::string ComPortDevicePath(int portNumber);

class CSerialPort {
public:
    using TraceSink = std::function<void(const std::string&)>;

    explicit CSerialPort(TraceSink trace = {}) : m_trace(std::move(trace)) {}
    ~CSerialPort();
    CSerialPort(const CSerialPort&) = delete;
    CSerialPort& operator=(const CSerialPort&) = delete;

    void SetTraceSink(TraceSink trace) { m_trace = std::move(trace); }

    // Closes the port if open, then opens COM `port` (or a device path) exclusively and
    // sets the line. A baud rate the line cannot take (0 included) fails with EINVAL.
    void Open(int port, uint32_t baud, int parity = kParityNone, uint8_t dataBits = 8,
              int stopBits = kStopOne, int flowControl = kFlowNone, bool overlapped = false);
    void Open(const std::string& devicePath, uint32_t baud, int parity = kParityNone, uint8_t dataBits = 8,
              int stopBits = kStopOne, int flowControl = kFlowNone, bool overlapped = false);
    void Close();
    bool IsOpen() const { return m_hComm >= 0; }
    // The end of every transfer, whatever its outcome: flush (bounded) and close, so the
    // port and its lock are free for other programs at once. `failure` is the errno that
    // ended the transfer, 0 for none; a port that has gone away (or a stop on exit) is
    // closed without waiting for its output. Never throws.
    void ReleaseAfterTransfer(uint32_t failure);

    void SetTimeouts(const SerialTimeouts& timeouts);
    // Reads up to `count` bytes; returns how many arrived. A peer that has gone away
    // (hang-up, end of file, EIO) is a failure, never silence.
    size_t ReadEx(void* buffer, size_t count);
    void WriteEx(const void* buffer, size_t count);
    void Purge(uint32_t flags);
    void Flush();

    const std::string& DevicePath() const { return m_path; }
    std::string Dump() const;  // "m_hComm = <handle>\n"

private:
    [[noreturn]] void Fail(const char* traceFormat, int error);
    void Trace(const std::string& line) const {
        if (m_trace) m_trace(line);
    }

    int m_hComm = -1;
    std::string m_path;
    SerialTimeouts m_timeouts;
    TraceSink m_trace;
};

}  // namespace brennic
