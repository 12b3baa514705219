#include "script/ScriptWriter.h"

#include "util/Text.h"

namespace brennic::script {

namespace {

using fields::ChannelLine;
using fields::KeyedField;

// The key lines of a setup file between its opening and its channel lines; the empty
// entry is the modem number, which a file never carries.
constexpr std::wstring_view kFileKeys[] = {
    L"Name",      L"MeasInterval", L"MeasDelay",      L"LogInterval",    L"RepInterval",
    L"Vref",      L"Serial1",      L"Serial2",        L"DataFormat",     L"RS485Address",
    L"RS485",     L"ModemInterval", L"ModemOnTime",   L"ModemOnDuration", L"ModemPIN",
    L"",          L"APN",          L"IP",             L"EmailFrom",      L"EmailTo",
    L"UserName",  L"Password",     L"TimeServer",     L"TimeZone",       L"Ftp",
    L"SmsCenter", L"IPConnect",    L"IPConfig",       L"UserNameConfig", L"PasswordConfig",
    L"UserNameApn", L"PasswordApn",
};

// Looked up once: the fuzzer writes a whole file for every input it reads.
const std::vector<const KeyedField*>& FileKeyFields() {
    static const std::vector<const KeyedField*> fields = [] {
        std::vector<const KeyedField*> out;
        for (std::wstring_view key : kFileKeys) out.push_back(key.empty() ? nullptr : fields::FindKey(key));
        return out;
    }();
    return fields;
}

}  // namespace

std::wstring RecipientsValue(const WarningRule& rule) { return fields::TokenValue(rule, L'B'); }

std::wstring AnalogLine(const ConfigurationStore& s, int n) {
    return ChannelLine(s.Analog[n - 1], L'a', n, n <= 8 ? kAnalogPlainLetters : kAnalogRangedLetters);
}
std::wstring DigitalLine(const ConfigurationStore& s, int n) {
    return ChannelLine(s.Digital[n - 1], L'd', n, kDigitalLetters);
}
std::wstring InternalLine(const ConfigurationStore& s, int n) {
    return ChannelLine(s.Internal[n - 1], L'i', n, kInternalLetters);
}
std::wstring SerialLine(const ConfigurationStore& s, int n) {
    return ChannelLine(s.Serial[n - 1], L's', n, kSerialLetters);
}
std::wstring OutputLine(const ConfigurationStore& s, int n) {
    return ChannelLine(s.Output[n - 1], L'o', n, kOutputLetters);
}
std::wstring PolynomialLine(const ConfigurationStore& s, int n) {
    return ChannelLine(s.Polynomial[n - 1], L'p', n, kPolynomialLetters);
}
std::wstring WarningLine(const ConfigurationStore& s, int n) {
    return ChannelLine(s.Warning[n - 1], L'e', n, kWarningLetters);
}

std::vector<std::wstring> KeyLines(const ConfigurationStore& s, std::initializer_list<std::wstring_view> keys,
                                   Form form) {
    std::vector<std::wstring> lines;
    lines.reserve(keys.size());
    for (std::wstring_view key : keys) lines.push_back(fields::KeyLine(s, key, form));
    return lines;
}

std::vector<std::wstring> SetupFileLines(const ConfigurationStore& s) {
    std::vector<std::wstring> lines = {L"EWS 0", L"SaveConfig"};
    lines.reserve(142);
    for (const KeyedField* field : FileKeyFields())
        lines.push_back(field ? fields::KeyLine(s, *field) : std::wstring(L"ModemNumber   "));
    for (int n = 1; n <= kAnalogCount; ++n) lines.push_back(AnalogLine(s, n));
    for (int n = 1; n <= kDigitalCount; ++n) lines.push_back(DigitalLine(s, n));
    for (int n = 1; n <= kInternalUsed; ++n) lines.push_back(InternalLine(s, n));
    for (int n = 1; n <= kSerialUsed; ++n) lines.push_back(SerialLine(s, n));
    for (int n = 1; n <= kOutputUsed; ++n) lines.push_back(OutputLine(s, n));
    for (int n = 1; n <= kPolynomialCount; ++n) lines.push_back(PolynomialLine(s, n));
    lines.push_back(L"SaveConfig");
    return lines;
}

std::string SetupFileBytes(const ConfigurationStore& s) {
    std::string out;
    for (const auto& line : SetupFileLines(s)) {
        auto bytes = NarrowToBytes(line);
        if (!bytes) continue;
        out += *bytes;
        out += "\r\n";
    }
    return out;
}

}  // namespace brennic::script
