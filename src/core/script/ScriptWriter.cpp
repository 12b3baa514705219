#include "script/ScriptWriter.h"

#include <cstring>

#include "util/Text.h"

namespace brennic::script {

namespace {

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

namespace {

void AppendAnalog(std::wstring& out, const ConfigurationStore& s, int n) {
    fields::AppendChannelLine(out, s.Analog[n - 1], L'a', n, n <= 8 ? kAnalogPlainLetters : kAnalogRangedLetters);
}
void AppendDigital(std::wstring& out, const ConfigurationStore& s, int n) {
    fields::AppendChannelLine(out, s.Digital[n - 1], L'd', n, kDigitalLetters);
}
void AppendInternal(std::wstring& out, const ConfigurationStore& s, int n) {
    fields::AppendChannelLine(out, s.Internal[n - 1], L'i', n, kInternalLetters);
}
void AppendSerial(std::wstring& out, const ConfigurationStore& s, int n) {
    fields::AppendChannelLine(out, s.Serial[n - 1], L's', n, kSerialLetters);
}
void AppendOutput(std::wstring& out, const ConfigurationStore& s, int n) {
    fields::AppendChannelLine(out, s.Output[n - 1], L'o', n, kOutputLetters);
}
void AppendPolynomial(std::wstring& out, const ConfigurationStore& s, int n) {
    fields::AppendChannelLine(out, s.Polynomial[n - 1], L'p', n, kPolynomialLetters);
}
void AppendWarning(std::wstring& out, const ConfigurationStore& s, int n) {
    fields::AppendChannelLine(out, s.Warning[n - 1], L'e', n, kWarningLetters);
}

using AppendLine = void (*)(std::wstring&, const ConfigurationStore&, int);

std::wstring Built(AppendLine append, const ConfigurationStore& s, int n) {
    std::wstring line;
    append(line, s, n);
    return line;
}

// The channel lines of a setup file, in file order, with how many of each.
constexpr std::pair<AppendLine, int> kFileChannels[] = {
    {AppendAnalog, kAnalogCount}, {AppendDigital, kDigitalCount}, {AppendInternal, kInternalUsed},
    {AppendSerial, kSerialUsed},  {AppendOutput, kOutputUsed},    {AppendPolynomial, kPolynomialCount},
};

}  // namespace

std::wstring AnalogLine(const ConfigurationStore& s, int n) { return Built(AppendAnalog, s, n); }
std::wstring DigitalLine(const ConfigurationStore& s, int n) { return Built(AppendDigital, s, n); }
std::wstring InternalLine(const ConfigurationStore& s, int n) { return Built(AppendInternal, s, n); }
std::wstring SerialLine(const ConfigurationStore& s, int n) { return Built(AppendSerial, s, n); }
std::wstring OutputLine(const ConfigurationStore& s, int n) { return Built(AppendOutput, s, n); }
std::wstring PolynomialLine(const ConfigurationStore& s, int n) { return Built(AppendPolynomial, s, n); }
std::wstring WarningLine(const ConfigurationStore& s, int n) { return Built(AppendWarning, s, n); }

std::vector<std::wstring> KeyLines(const ConfigurationStore& s, std::initializer_list<std::wstring_view> keys,
                                   Form form) {
    std::vector<std::wstring> lines;
    lines.reserve(keys.size());
    for (std::wstring_view key : keys) lines.push_back(fields::KeyLine(s, key, form));
    return lines;
}

// Builds the setup file's lines one after the other in one buffer, handing each to
// `take`: the fuzzer writes a whole file for every input it reads.
template <class Take>
void ForEachFileLine(const ConfigurationStore& s, Take&& take) {
    std::wstring line;
    line.reserve(512);
    auto put = [&](auto&& build) {
        line.clear();
        build();
        take(line);
    };
    put([&] { line += L"EWS 0"; });
    put([&] { line += L"SaveConfig"; });
    for (const KeyedField* field : FileKeyFields())
        put([&] { field ? fields::AppendKeyLine(line, s, *field, Form::File) : void(line += L"ModemNumber   "); });
    for (const auto& channel : kFileChannels)
        for (int n = 1; n <= channel.second; ++n) put([&] { channel.first(line, s, n); });
    put([&] { line += L"SaveConfig"; });
}

std::vector<std::wstring> SetupFileLines(const ConfigurationStore& s) {
    std::vector<std::wstring> lines;
    lines.reserve(142);
    ForEachFileLine(s, [&](const std::wstring& line) { lines.push_back(line); });
    return lines;
}

namespace {

// Appends `line` as single bytes; false (and nothing appended) when a character has no
// single-byte form. The checked builds (sanitizers, fuzzing) pay per loop step and per
// address computed, so eight characters go per step from one base address each.
bool AppendBytes(std::string& out, std::wstring_view line) {
    const size_t start = out.size();
    size_t n = line.size();
    out.resize(start + n);
    const wchar_t* from = line.data();
    char* to = out.data() + start;
    uint32_t all = 0;
    for (; n >= 8; n -= 8, from += 8, to += 8) {
        uint32_t c[8];
        static_assert(sizeof(wchar_t) == sizeof(uint32_t));
        std::memcpy(c, from, sizeof c);
        all |= c[0] | c[1] | c[2] | c[3] | c[4] | c[5] | c[6] | c[7];
        const char bytes[8] = {static_cast<char>(c[0]), static_cast<char>(c[1]), static_cast<char>(c[2]),
                               static_cast<char>(c[3]), static_cast<char>(c[4]), static_cast<char>(c[5]),
                               static_cast<char>(c[6]), static_cast<char>(c[7])};
        std::memcpy(to, bytes, 8);
    }
    for (size_t i = 0; i < n; ++i) {
        const auto c = static_cast<uint32_t>(from[i]);
        all |= c;
        to[i] = static_cast<char>(c);
    }
    if (all <= 255) return true;
    out.resize(start);
    return false;
}

}  // namespace

std::string SetupFileBytes(const ConfigurationStore& s) {
    std::string out;
    out.reserve(8192);
    ForEachFileLine(s, [&](const std::wstring& line) {
        if (AppendBytes(out, line)) out += "\r\n";  // a line without a single-byte form is left out whole
    });
    return out;
}

}  // namespace brennic::script
