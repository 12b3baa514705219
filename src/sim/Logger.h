#pragma once

// The logger's side of the service-mode dialogue, without any device: bytes from the PC
// go in, what the logger sends back comes out. The pseudo-terminal loop feeds it, and
// tests drive it directly.

#include <ostream>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "core/model/ConfigurationStore.h"
#include "sim/Options.h"
#include "sim/Replies.h"
#include "sim/SimClock.h"
#include "sim/Transcript.h"

namespace brennic::sim {

struct LoggerOutput {
    enum class Kind {
        Echo,    // the received bytes sent back at once
        Reply,   // an answer; the line faults (delay, noise, chunks) apply to it
        HangUp,  // the cable goes away: nothing more is read or written
    };
    Kind kind;
    std::string bytes;

    bool operator==(const LoggerOutput&) const = default;
};

class Logger {
public:
    Logger(ConfigurationStore store, const SimOptions& options, std::ostream* transcript = nullptr,
           SimClock::Source clock = {});

    // `bytes` arrived while the PC side's line was at `lineBaud` (0: unknown, taken as
    // matching). Bytes sent at a speed other than the logger's are garbled: recorded,
    // never understood.
    std::vector<LoggerOutput> Receive(std::string_view bytes, int lineBaud);

    // Outside service mode the logger prints one of these (with CR LF) every interval.
    std::string MeasurementLine() const;

    bool InServiceMode() const { return m_inService; }
    bool HungUp() const { return m_hungUp; }
    int Baud() const { return m_baud; }
    const ConfigurationStore& Store() const { return m_store; }

private:
    void HandleLine(std::string raw, bool garbled, std::vector<LoggerOutput>& out);
    void HandleServiceCommand(const std::string& command, std::vector<LoggerOutput>& out);
    void ApplyConfigurationLine(const std::string& command);
    bool Silent(const std::string& command) const;
    bool Acknowledged(const std::string& command) const;
    void EchoByte(char c, std::string& echo);

    ConfigurationStore m_store;
    SimOptions m_options;
    std::vector<std::regex> m_noAck;
    Transcript m_transcript;
    SimClock m_clock;

    int m_baud;
    bool m_inService = false;
    bool m_hungUp = false;
    int m_serviceRequests = 0;
    int m_linesReceived = 0;
    std::string m_line;
    bool m_lineGarbled = false;
    bool m_lastWasCr = false;
};

}  // namespace brennic::sim
