/*
 * Writes commands and speed changes as JSON lines to a stream the caller owns. A received line
 * first has its secret value masked, then is escaped, then goes out through Write, which does
 * nothing without a stream.
 */
#include "sim/Transcript.h"

#include <cstdio>

namespace brennic::sim {

namespace {

// The blank belongs to the key: it keeps "Password " from matching "Password2 " and marks where
// the value starts.
constexpr std::string_view kSecretKeys[] = {"ModemPIN ", "Password ", "PasswordConfig ", "PasswordApn ",
                                            "Password2 "};

}  // namespace

std::string JsonBytes(std::string_view bytes) {
    std::string out = "\"";
    for (char ch : bytes) {
        auto c = static_cast<unsigned char>(ch);
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20 || c >= 0x7F) {
                    char escape[8];
                    std::snprintf(escape, sizeof escape, "\\u%04x", c);
                    out += escape;
                } else {
                    out.push_back(ch);
                }
        }
    }
    return out + "\"";
}

std::string RedactSecrets(std::string_view line) {
    // The LF of the previous line's CR LF may lead the line; the key follows it.
    size_t start = line.find_first_not_of('\n');
    if (start == std::string_view::npos) return std::string(line);
    std::string_view body = line.substr(start);
    for (auto key : kSecretKeys) {
        if (body.substr(0, key.size()) != key) continue;
        // "\nModemPIN 1234\r" becomes "\nModemPIN ***\r": the value ends at the first CR or LF, or
        // at the end of the line.
        size_t valueEnd = body.find_first_of("\r\n", key.size());
        if (valueEnd == std::string_view::npos) valueEnd = body.size();
        if (valueEnd == key.size()) break;  // nothing to hide
        return std::string(line.substr(0, start + key.size())) + "***" + std::string(body.substr(valueEnd));
    }
    return std::string(line);
}

void Transcript::Received(std::string_view line, int baud, bool garbled) {
    // Masking must come before escaping, which turns the CR that ends the value into a backslash
    // and an 'r'.
    Write("{\"rx\":" + JsonBytes(RedactSecrets(line)) + ",\"baud\":" + std::to_string(baud) +
          ",\"garbled\":" + (garbled ? "true" : "false") + "}");
}

void Transcript::SpeedChanged(int baud) {
    Write("{\"speed\":" + std::to_string(baud) + "}");
}

void Transcript::Write(const std::string& record) {
    if (!m_out) return;
    *m_out << record << '\n';
    // Flushed per record, so a test can read it while the simulator still runs.
    m_out->flush();
}

}  // namespace brennic::sim
