/*
 * Turns a port's errno into the system's text and picks the kind of port an address calls for.
 */
#include "core/link/Port.h"

#include <cstring>

#include "core/link/NetPort.h"
#include "core/link/SerialPort.h"

namespace brennic {

std::string PortFailure::GetErrorMessage() const {
    if (m_error == 0) return {};
    char buf[4096];
    // The GNU strerror_r returns the text and may leave buf unused, so only the returned pointer
    // is read.
    const char* text = strerror_r(static_cast<int>(m_error), buf, sizeof buf);
    std::string s = text ? text : "";
    if (s.rfind("Unknown error", 0) == 0) return {};
    return s;
}

std::unique_ptr<Port> MakePort(const PortAddress& address, Port::TraceSink trace) {
    if (address.IsNetwork()) return std::make_unique<CNetPort>(address, std::move(trace));
    return std::make_unique<CSerialPort>(address.Text(), std::move(trace));
}

}  // namespace brennic
