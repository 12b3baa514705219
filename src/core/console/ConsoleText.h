#pragma once

// What the service console does with the text of a command or a reply line: which
// lines carry a secret (by the field table's secret keys), how they are shown masked and
// how they are kept in the history, and which commands change the logger beyond one
// setting. Plain text in, plain text out: the window, the command-line tool and the
// tests share it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace brennic::console {

// What a masked value shows: always the same length, so the mask does not tell it.
inline constexpr std::string_view kSecretMask = "********";

// Where the value of a secret starts in `line`: after a secret's key (any case, not
// inside a longer word) and the blanks, '=' or ':' that follow it. nullopt when the line
// carries no secret value.
std::optional<size_t> SecretValueStart(std::string_view line);

// The line with a secret's value (to the end of the line) shown as kSecretMask.
std::string MaskSecrets(std::string_view line);

// The line as a history keeps it: a secret's value left out, its key kept so the line
// can be recalled and completed ("ModemPIN 1234" becomes "ModemPIN ").
std::string ForgetSecrets(std::string_view line);

// What the console sends for a typed line: the bytes a command line may carry (32..126),
// a TAB as a blank, blanks at both ends trimmed. Control characters would otherwise end
// the line early and send a second command. Every host decides what it masks on this
// line, never on the typed one: a TAB dropped between a secret's key and its value would
// leave "ModemPIN4711", which no longer reads as a secret.
std::string CleanCommand(std::string_view typed);

// Longest command line the console sends (the logger's line buffer is larger).
inline constexpr size_t kMaxCommandLength = 250;

// Commands the console asks about before sending.
struct CommandEffect {
    enum class Kind { Plain, ResetsDefaults, SavesConfig, ChangesSpeed };
    Kind kind = Kind::Plain;
    int port = 0;       // ChangesSpeed: the logger's serial port (1 or 2)
    uint32_t baud = 0;  // ChangesSpeed: the new speed
};
CommandEffect EffectOf(std::string_view command);

// The speed the link itself moves to after `command`: the logger switches its PC side at
// once on a Serial2 line. 0 for any other command.
uint32_t LinkSpeedAfter(std::string_view command);

}  // namespace brennic::console
