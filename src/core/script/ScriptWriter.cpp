#include "core/script/ScriptWriter.h"

#include "core/util/Text.h"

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

template <class Line>
void AppendAnalog(Line& out, const ConfigurationStore& s, int n) {
    fields::AppendChannelLine(out, s.Analog[n - 1], L'a', n, n <= 8 ? kAnalogPlainLetters : kAnalogRangedLetters);
}
template <class Line>
void AppendDigital(Line& out, const ConfigurationStore& s, int n) {
    fields::AppendChannelLine(out, s.Digital[n - 1], L'd', n, kDigitalLetters);
}
template <class Line>
void AppendInternal(Line& out, const ConfigurationStore& s, int n) {
    fields::AppendChannelLine(out, s.Internal[n - 1], L'i', n, kInternalLetters);
}
template <class Line>
void AppendSerial(Line& out, const ConfigurationStore& s, int n) {
    fields::AppendChannelLine(out, s.Serial[n - 1], L's', n, kSerialLetters);
}
template <class Line>
void AppendOutput(Line& out, const ConfigurationStore& s, int n) {
    fields::AppendChannelLine(out, s.Output[n - 1], L'o', n, kOutputLetters);
}
template <class Line>
void AppendPolynomial(Line& out, const ConfigurationStore& s, int n) {
    fields::AppendChannelLine(out, s.Polynomial[n - 1], L'p', n, kPolynomialLetters);
}
template <class Line>
void AppendWarning(Line& out, const ConfigurationStore& s, int n) {
    fields::AppendChannelLine(out, s.Warning[n - 1], L'e', n, kWarningLetters);
}

template <class Line>
using AppendLine = void (*)(Line&, const ConfigurationStore&, int);

std::wstring Built(AppendLine<std::wstring> append, const ConfigurationStore& s, int n) {
    std::wstring line;
    append(line, s, n);
    return line;
}

// The channel lines of a setup file, in file order, with how many of each.
template <class Line>
constexpr std::pair<AppendLine<Line>, int> kFileChannels[] = {
    {AppendAnalog<Line>, kAnalogCount},         {AppendDigital<Line>, kDigitalCount},
    {AppendInternal<Line>, kInternalUsed},      {AppendSerial<Line>, kSerialUsed},
    {AppendOutput<Line>, kOutputUsed},          {AppendPolynomial<Line>, kPolynomialCount},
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

namespace {

void StartLine(std::wstring& line) {
    line.clear();
}
void StartLine(fields::ByteLine& line) {
    line.Start();
}

// Builds the setup file's lines one after the other in `line`, handing each to `take`:
// the fuzzer writes a whole file for every input it reads.
template <class Line, class Take>
void ForEachFileLine(const ConfigurationStore& s, Line& line, Take&& take) {
    auto put = [&](auto&& build) {
        StartLine(line);
        build();
        take();
    };
    put([&] { line += L"EWS 0"; });
    put([&] { line += L"SaveConfig"; });
    for (const KeyedField* field : FileKeyFields())
        put([&] { field ? fields::AppendKeyLine(line, s, *field, Form::File) : void(line += L"ModemNumber   "); });
    for (const auto& channel : kFileChannels<Line>)
        for (int n = 1; n <= channel.second; ++n) put([&] { channel.first(line, s, n); });
    put([&] { line += L"SaveConfig"; });
}

}  // namespace

std::vector<std::wstring> SetupFileLines(const ConfigurationStore& s) {
    std::vector<std::wstring> lines;
    lines.reserve(142);
    std::wstring line;
    line.reserve(512);
    ForEachFileLine(s, line, [&] { lines.push_back(line); });
    return lines;
}

std::string SetupFileBytes(const ConfigurationStore& s) {
    std::string out;
    out.reserve(8192);
    {
        fields::ByteLine line(out);
        ForEachFileLine(s, line, [&] {
            if (line.Keep()) line.AppendBytes("\r\n");  // a line without a single-byte form is left out whole
        });
    }  // the line leaves the text trimmed to what it wrote
    return out;
}

}  // namespace brennic::script
