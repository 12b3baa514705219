/*
 * Writes a command to the port and gathers the filtered reply, pausing in sleeps that a stop
 * request can cut short. ExchangeCommand empties the reply buffer for each attempt, and
 * AppendFiltered refills it from every read.
 */
#include "core/link/ServiceLink.h"

#include <chrono>
#include <thread>

namespace brennic {

void ServiceLink::CheckStop() const {
    if (m_stop.load()) throw PortFailure(ECANCELED);
}

void ServiceLink::Sleep(int milliseconds) const {
    using namespace std::chrono;
    const auto length = m_timeScale == 1.0 ? duration_cast<microseconds>(std::chrono::milliseconds(milliseconds))
                                           : microseconds(static_cast<long long>(milliseconds * 1000.0 * m_timeScale));
    // The end is one fixed point on the steady clock, so the 20 ms slices add no drift, and a stop
    // is noticed after about one slice.
    const auto until = steady_clock::now() + length;
    for (auto now = steady_clock::now(); now < until; now = steady_clock::now()) {
        CheckStop();
        std::this_thread::sleep_until(std::min(until, now + std::chrono::milliseconds(20)));
    }
}

void ServiceLink::AppendFiltered(const unsigned char* bytes, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        unsigned char c = bytes[i];
        if (IsReplyByte(c)) {
            // The text before an overflow stays intact; the excess is dropped.
            if (m_reply.size() < kReplyBufferSize - 1) m_reply.push_back(static_cast<char>(c));
        }
    }
}

bool ServiceLink::ExchangeCommand(std::string_view command, std::string_view expected, int pollLimit) {
    // A command is a zero-terminated text: nothing after a zero goes on the wire.
    command = command.substr(0, command.find('\0'));
    m_retryDelay = 0;
    for (int attempt = 0; attempt < 3; ++attempt) {
        CheckStop();
        int polls = 0;
        m_port.PurgeInput();
        m_port.Write(command.data(), command.size());
        m_reply.clear();
        Sleep(50 + m_retryDelay);
        // An empty expected text is found at once, so the command is written once and no read is
        // made.
        while (m_reply.find(expected) == std::string::npos) {
            Sleep(1);
            unsigned char chunk[128] = {};
            size_t n = m_port.Read(chunk, sizeof chunk);
            AppendFiltered(chunk, n);
            // A limit of 0 still allows one read. Text completed by that last read counts as
            // success below, though the next wait has already been set to 100 (50 + 100 = 150 ms).
            if (++polls > pollLimit) {
                m_retryDelay = 100;
                break;
            }
        }
        m_port.PurgeInput();
        if (m_reply.find(expected) != std::string::npos) return true;
    }
    return false;
}

}  // namespace brennic
