#pragma once

// A record of what reached the logger, one JSON object per line, for tests that check
// what the PC side sent:
//   {"rx":"<the command's bytes with its CR>","baud":115200,"garbled":false}
//   {"speed":19200}
// Bytes outside printable ASCII are written as \u00XX, so a reader gets the byte value
// back as the code point. The values of secret lines (PIN, passwords) are replaced by
// "***": the transcript is a trace, and secrets stay out of traces.

#include <ostream>
#include <string>
#include <string_view>

namespace brennic::sim {

std::string JsonBytes(std::string_view bytes);  // quoted JSON string
std::string RedactSecrets(std::string_view line);

class Transcript {
public:
    explicit Transcript(std::ostream* out = nullptr) : m_out(out) {}

    void Received(std::string_view line, int baud, bool garbled);
    void SpeedChanged(int baud);

private:
    void Write(const std::string& record);
    std::ostream* m_out;
};

}  // namespace brennic::sim
