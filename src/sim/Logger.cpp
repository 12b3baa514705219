#include "sim/Logger.h"

#include <utility>

#include "core/model/FieldCodec.h"
#include "core/script/ScriptReader.h"
#include "core/util/Text.h"

namespace brennic::sim {

namespace {

// A logger's command buffer is small; a run of bytes this long without a CR is line
// noise and is dropped.
constexpr size_t kLineLimit = 512;

constexpr const char* kServiceStarted = "Service mode started\r\n";
constexpr const char* kOk = "OK\r\n";
constexpr const char* kError = "ERROR\r\n";

// A configuration line the logger understands: a channel line ("a 3, M=1"), a key of
// the field table with its value, or the save. Anything else it refuses with ERROR.
bool KnowsLine(const std::string& command) {
    const std::string word = command.substr(0, command.find(' '));
    if (word.size() == 1 && std::string_view("adisoep").find(word[0]) != std::string_view::npos)
        return word.size() < command.size();
    if (word == "SaveConfig") return word.size() == command.size();
    return fields::FindKey(WidenBytes(word)) != nullptr;
}

}  // namespace

Logger::Logger(ConfigurationStore store, const SimOptions& options, std::ostream* transcript,
               SimClock::Source clock)
    : m_store(std::move(store)),
      m_options(options),
      m_transcript(transcript),
      m_clock(std::move(clock)),
      m_baud(options.baud) {
    for (const auto& pattern : options.noAck) m_noAck.emplace_back(pattern, std::regex::ECMAScript);
    m_clock.TakeFrom(m_store.System.LoggerClock);
    m_clock.WriteTo(m_store.System.LoggerClock);
}

std::vector<LoggerOutput> Logger::Receive(std::string_view bytes, int lineBaud) {
    std::vector<LoggerOutput> out;
    std::string echo;
    auto flushEcho = [&] {
        if (!echo.empty()) out.push_back({LoggerOutput::Kind::Echo, std::exchange(echo, {})});
    };
    for (char c : bytes) {
        if (m_hungUp) break;
        // Checked per byte: a Serial2 line moves the logger to its new speed at once, and
        // whatever follows it at the old speed is already noise to the logger.
        const bool garbled = lineBaud != 0 && lineBaud != m_baud;
        if (!garbled && m_options.echo && !(m_inService && m_options.silentAfterService)) EchoByte(c, echo);
        m_lastWasCr = c == '\r';
        m_line.push_back(c);
        m_lineGarbled = m_lineGarbled || garbled;
        if (c == '\r') {
            flushEcho();
            HandleLine(std::exchange(m_line, {}), std::exchange(m_lineGarbled, false), out);
        } else if (m_line.size() >= kLineLimit) {
            m_transcript.Received(m_line, m_baud, true);
            m_line.clear();
            m_lineGarbled = false;
        }
    }
    flushEcho();
    return out;
}

void Logger::EchoByte(char c, std::string& echo) {
    // Echoed the way a terminal does: CR comes back as CR LF, and the LF a PC sends after
    // its CR is swallowed rather than echoed as a second line end.
    if (c == '\r') {
        echo += "\r\n";
    } else if (!(c == '\n' && m_lastWasCr)) {
        echo.push_back(c);
    }
}

void Logger::HandleLine(std::string raw, bool garbled, std::vector<LoggerOutput>& out) {
    m_transcript.Received(raw, m_baud, garbled);
    ++m_linesReceived;
    if (m_options.hangupAfter > 0 && m_linesReceived >= m_options.hangupAfter) {
        // The cable is pulled as the line comes in: nothing answers it.
        m_hungUp = true;
        out.push_back({LoggerOutput::Kind::HangUp, {}});
        return;
    }
    if (garbled) return;

    // A LF right after the previous line's CR belongs to no command.
    size_t start = raw.find_first_not_of('\n');
    std::string command = start == std::string::npos ? std::string() : raw.substr(start);
    if (!command.empty() && command.back() == '\r') command.pop_back();

    if (!m_inService) {
        if (command == "Service" && ++m_serviceRequests >= m_options.serviceOnAttempt) {
            m_inService = true;
            out.push_back({LoggerOutput::Kind::Reply, kServiceStarted});
        }
        return;
    }
    HandleServiceCommand(command, out);
}

void Logger::HandleServiceCommand(const std::string& command, std::vector<LoggerOutput>& out) {
    if (command.empty()) return;
    if (command == "Exit") {
        m_inService = false;
        return;
    }
    const bool silent = Silent(command);
    auto reply = [&](std::string text) {
        if (!silent) out.push_back({LoggerOutput::Kind::Reply, std::move(text)});
    };

    if (command == "Service") return reply(kServiceStarted);
    if (command == "?") m_clock.WriteTo(m_store.System.LoggerClock);
    if (auto lines = QueryLines(m_store, command)) return reply(QueryReplyText(*lines));
    if (command == "SetDefaultConfig") {
        ApplyFactoryDefaults(m_store);
        return reply(QueryReplyText(SetDefaultLines(m_store)));
    }
    if (command.rfind("Serial2 ", 0) == 0) {
        // The PC does not wait for an answer: it closes the port and comes back at the
        // new speed, so the logger switches as soon as the line is in.
        ApplyConfigurationLine(command);
        int baud = ReadInt(m_store.System.Serial2);
        if (baud > 0) {
            m_baud = baud;
            m_transcript.SpeedChanged(baud);
        }
        return;
    }
    // A line the logger does not acknowledge is one it did not take.
    if (!Acknowledged(command)) return;
    if (!KnowsLine(command)) return reply(kError);
    if (command != "SaveConfig") ApplyConfigurationLine(command);
    reply(kOk);
}

void Logger::ApplyConfigurationLine(const std::string& command) {
    // The clock texts are marked with a character no script line can carry, so that a
    // "Date" or "Time" line is noticed even when it repeats what the texts hold.
    LoggerClock& clock = m_store.System.LoggerClock;
    const LoggerClock saved = clock;
    const std::wstring unset(1, L'\x01');
    clock = {unset, unset, unset, unset, unset, unset};
    script::ParseScriptText(m_store, command + "\r");
    const bool dateSet = clock.Day != unset;
    const bool timeSet = clock.Hour != unset;
    if (!dateSet) {
        clock.Day = saved.Day;
        clock.Month = saved.Month;
        clock.Year = saved.Year;
    }
    if (!timeSet) {
        clock.Hour = saved.Hour;
        clock.Minute = saved.Minute;
        clock.Second = saved.Second;
    }
    if (dateSet || timeSet) m_clock.TakeFrom(clock, dateSet, timeSet);
}

bool Logger::Silent(const std::string& command) const {
    if (m_options.silentAfterService) return true;
    for (const auto& text : m_options.silentOn)
        if (command == text) return true;
    return false;
}

bool Logger::Acknowledged(const std::string& command) const {
    for (const auto& pattern : m_noAck)
        if (std::regex_search(command, pattern)) return false;
    return true;
}

std::string Logger::MeasurementLine() const {
    MeasurementForm form = m_options.format.empty()    ? FormOfDataFormat(m_store.System.DataFormat)
                           : m_options.format == "csv" ? MeasurementForm::Csv
                                                       : MeasurementForm::Blanks;
    return sim::MeasurementLine(m_store, m_clock.Fields(), m_clock.Now(), form) + "\r\n";
}

}  // namespace brennic::sim
