#include "core/link/Port.h"

#include <cstring>

#include "core/link/NetPort.h"
#include "core/link/PortUrl.h"
#include "core/link/SerialPort.h"
#include "core/util/Text.h"

namespace brennic {

std::string CSerialException::GetErrorMessage() const {
    if (m_dwError == 0) return {};
    char buf[4096];
    const char* text = strerror_r(static_cast<int>(m_dwError), buf, sizeof buf);
    std::string s = text ? text : "";
    if (s.rfind("Unknown error", 0) == 0) return {};
    return s;
}

std::string CSerialException::Dump() const { return FormatC("m_dwError = %u\n", m_dwError); }

std::unique_ptr<Port> MakePort(const std::string& device, Port::TraceSink trace) {
    if (LooksLikePortUrl(device)) return std::make_unique<CNetPort>(device, std::move(trace));
    return std::make_unique<CSerialPort>(std::move(trace));
}

}  // namespace brennic
