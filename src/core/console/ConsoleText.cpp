/*
 * Examines single console lines as text: it finds where a secret's value begins, cleans what was
 * typed, and tells which commands have wider effects. Masking and forgetting both cut the line at
 * the position SecretValueStart finds, so they agree on what is secret. The effect functions read
 * the first word and the number after it, and expect a line that CleanCommand has already trimmed.
 * The only state is the list of secret keys, built on first use.
 */
#include "core/console/ConsoleText.h"

#include <vector>

#include "core/model/FieldCodec.h"
#include "core/util/Text.h"

namespace brennic::console {

namespace {

// Folds ASCII letters only, so matching does not depend on the locale.
char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
bool IsWordChar(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
bool IsSeparator(char c) {
    return c == ' ' || c == '\t' || c == '=' || c == ':';
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

// The secret keys of the field table, read once.
const std::vector<std::string>& SecretKeys() {
    static const std::vector<std::string> keys = [] {
        std::vector<std::string> out;
        // A secret field without a key is passed over, as there would be no word to look for in a
        // line.
        for (const auto& keyed : fields::KeyedFields())
            if (keyed.info->secret && keyed.info->key) out.push_back(WideToUtf8(keyed.info->key));
        return out;
    }();
    return keys;
}

// The first word of `command` and the number that follows it.
std::string_view FirstWord(std::string_view command) {
    size_t end = 0;
    while (end < command.size() && !IsSeparator(command[end])) ++end;
    return command.substr(0, end);
}

// Gives 0 when no digit follows the separators. Stopping after nine digits keeps the result at
// 999999999 or less, which fits uint32_t.
uint32_t NumberAfterFirstWord(std::string_view command) {
    size_t pos = FirstWord(command).size();
    while (pos < command.size() && IsSeparator(command[pos])) ++pos;
    uint64_t value = 0;
    size_t digits = 0;
    for (; pos < command.size() && command[pos] >= '0' && command[pos] <= '9' && digits < 9; ++pos, ++digits)
        value = value * 10 + static_cast<uint64_t>(command[pos] - '0');
    return static_cast<uint32_t>(value);
}

}  // namespace

std::optional<size_t> SecretValueStart(std::string_view line) {
    for (size_t at = 0; at < line.size(); ++at) {
        // A key may only begin where a word begins, so one that is the tail of a longer word does
        // not match.
        if (at > 0 && IsWordChar(line[at - 1])) continue;
        for (const auto& key : SecretKeys()) {
            const size_t end = at + key.size();
            if (end > line.size() || !EqualsIgnoringCase(line.substr(at, key.size()), key)) continue;
            // "Password2" is a key of its own, not "Password" followed by a value.
            if (end < line.size() && !IsSeparator(line[end])) continue;
            size_t value = end;
            while (value < line.size() && IsSeparator(line[value])) ++value;
            // For "ModemPIN 1234" the key ends at 8 and the value starts at 9. A key with only
            // separators after it has no value, and the search goes on.
            if (value < line.size()) return value;
        }
    }
    return std::nullopt;
}

std::string MaskSecrets(std::string_view line) {
    auto start = SecretValueStart(line);
    if (!start) return std::string(line);
    return std::string(line.substr(0, *start)) + std::string(kSecretMask);
}

std::string ForgetSecrets(std::string_view line) {
    auto start = SecretValueStart(line);
    return std::string(start ? line.substr(0, *start) : line);
}

std::string CleanCommand(std::string_view typed) {
    std::string out;
    for (char c : typed) {
        if (c == '\t')
            out.push_back(' ');
        else if (c >= 32 && c <= 126)
            out.push_back(c);
    }
    // Trimming follows the replacement of TABs, so a TAB at either end goes too; blanks inside the
    // line stay.
    const size_t first = out.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    const size_t last = out.find_last_not_of(' ');
    return out.substr(first, last - first + 1);
}

CommandEffect EffectOf(std::string_view command) {
    // A leading blank would make this word empty and the command Plain.
    const std::string_view word = FirstWord(command);
    if (EqualsIgnoringCase(word, "SetDefaultConfig")) return {CommandEffect::Kind::ResetsDefaults};
    if (EqualsIgnoringCase(word, "SaveConfig")) return {CommandEffect::Kind::SavesConfig};
    for (int port : {1, 2}) {
        const std::string key = "Serial" + std::to_string(port);
        // A query ("Serial2?") changes nothing.
        if (EqualsIgnoringCase(word, key) && word.size() < command.size())
            return {CommandEffect::Kind::ChangesSpeed, port, NumberAfterFirstWord(command)};
    }
    return {};
}

// "Serial2 9600" gives 9600, while "Serial1 9600" gives 0 because that port does not carry the
// link.
uint32_t LinkSpeedAfter(std::string_view command) {
    const CommandEffect effect = EffectOf(command);
    return effect.kind == CommandEffect::Kind::ChangesSpeed && effect.port == 2 ? effect.baud : 0;
}

}  // namespace brennic::console
