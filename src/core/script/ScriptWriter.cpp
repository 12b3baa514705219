#include "script/ScriptWriter.h"

#include "util/Text.h"

namespace brennic::script {

namespace {

std::wstring W(const std::string& ascii) { return WidenBytes(ascii); }

std::wstring Num(int32_t v) { return W(FormatC("%d", v)); }

}  // namespace

std::wstring FlagValue(int32_t flag) { return flag == 1 ? L"1" : L"0"; }

std::wstring DropFirst(const std::wstring& text, size_t count) {
    return text.size() > count ? text.substr(count) : std::wstring();
}

std::wstring RangeCode(const std::wstring& range) {
    static const wchar_t* kRanges[] = {L"2500", L"1250", L"625", L"312", L"156", L"78", L"39", L"19"};
    for (int i = 0; i < 8; ++i)
        if (range == kRanges[i]) return Num(i + 1);
    return L"1";
}

std::wstring PolarityCode(const std::wstring& polarity) { return polarity == L"UNIP" ? L"1" : L"0"; }

std::wstring DigitalModeField(const std::wstring& mode) {
    if (mode == L"FREQ") return L"F=1";
    if (mode == L"COUNT") return L"C=1";
    if (mode == L"TIME") return L"T=1";
    return L"F=0";
}

std::wstring OutputInputValue(const std::wstring& input) {
    if (StartsWith(input, L"S")) return input;
    auto pos = input.find(L'_');
    return pos == std::wstring::npos ? input : input.substr(0, pos);
}

std::wstring RecipientsValue(const WarningRule& rule) {
    std::wstring out;
    for (int k = kRecipientCount - 1; k >= 0; --k) out.push_back(rule.Recipients[k] == 1 ? L'1' : L'0');
    return out;
}

std::wstring DataFormatCode(const std::wstring& format) {
    if (format == L"Default") return L"0";
    if (format == L"CSV") return L"1";
    if (format == L"JSON") return L"3";
    if (format == L"InfoClimat") return L"4";
    if (format == L"SPM01") return L"5";
    return format;
}

std::wstring TextLine(const wchar_t* key, const std::wstring& value) {
    return std::wstring(key) + L" " + value;
}

std::wstring MeasIntervalLine(const SystemSettings& s) { return W(FormatC("MeasInterval %d", s.MeasInterval)); }
std::wstring MeasDelayLine(const SystemSettings& s) { return W(FormatC("MeasDelay %d", s.MeasDelay)); }
std::wstring LogIntervalLine(const SystemSettings& s) { return W(FormatC("LogInterval %d", s.LogInterval)); }
std::wstring RepIntervalLine(const SystemSettings& s) { return W(FormatC("RepInterval %d", s.RepInterval)); }
std::wstring VrefLine(const SystemSettings& s) {
    return W(FormatC("Vref %4.3f", static_cast<double>(s.Vref)));
}
std::wstring DataFormatLine(const SystemSettings& s) { return TextLine(L"DataFormat", DataFormatCode(s.DataFormat)); }
std::wstring RS485Line(const SystemSettings& s) { return s.RS485 == 1 ? L"RS485 1" : L"RS485 0"; }

std::wstring ModemIntervalLine(const ModemSettings& m) {
    return W(FormatC("ModemInterval %1.3f", static_cast<double>(m.ModemInterval)));
}
// The logger reads these as signed numbers, so unsigned fields are printed as such.
std::wstring ModemOnTimeLine(const ModemSettings& m) {
    return W(FormatC("ModemOnTime %d:%d:00", static_cast<int32_t>(m.ModemOnHour),
                     static_cast<int32_t>(m.ModemOnMinute)));
}
std::wstring ModemOnDurationLine(const ModemSettings& m) {
    return W(FormatC("ModemOnDuration %d", static_cast<int32_t>(m.ModemOnDuration)));
}
std::wstring TimeZoneLine(const ModemSettings& m) { return W(FormatC("TimeZone %d", m.TimeZone)); }
std::wstring FtpLine(const ModemSettings& m) { return m.ModemMode == L"EMAIL" ? L"Ftp 0" : L"Ftp 1"; }

std::wstring AnalogLine(const ConfigurationStore& s, int n) {
    const auto& a = s.Analog[n - 1];
    std::wstring line = L"a " + Num(n) + L", M=" + FlagValue(a.Measure);
    if (n <= 8) {
        line += L", V=" + FlagValue(a.Vect);
    } else {
        line += L", U=" + PolarityCode(a.Polarity) + L", G=" + RangeCode(a.Range) + L", R=" +
                FlagValue(a.Ratio);
    }
    return line + L", P=" + DropFirst(a.Poly, 1) + L", O=" + DropFirst(a.Output, 1);
}

std::wstring DigitalLine(const ConfigurationStore& s, int n) {
    const auto& d = s.Digital[n - 1];
    return L"d " + Num(n) + L", M=" + FlagValue(d.Measure) + L", " + DigitalModeField(d.Mode) +
           L", P=" + DropFirst(d.Poly, 1) + L", O=" + DropFirst(d.Output, 1);
}

std::wstring InternalLine(const ConfigurationStore& s, int n) {
    const auto& c = s.Internal[n - 1];
    return L"i " + Num(n) + L", B=" + c.Input1 + L", C=" + c.Input2 + L", P=" + DropFirst(c.Poly, 1) +
           L", O=" + DropFirst(c.Output, 1);
}

std::wstring SerialLine(const ConfigurationStore& s, int n) {
    const auto& in = s.Serial[n - 1];
    return L"s " + Num(n) + L", M=" + FlagValue(in.Measure) + L", C=" + DropFirst(in.Port, 3) +
           L", S=" + in.BaudRate + L", B=" + in.DataBits + L", P=" + in.Parity + L", T=" + in.StopBits +
           L", D=" + in.Driver + L", A=" + in.Address;
}

std::wstring OutputLine(const ConfigurationStore& s, int n) {
    const auto& o = s.Output[n - 1];
    return L"o " + Num(n) + L", I=" + OutputInputValue(o.Input) + L", N=" + FlagValue(o.Min) +
           L", X=" + FlagValue(o.Max) + L", S=" + FlagValue(o.SDev) + L", V=" + FlagValue(o.Vect) +
           L", P=" + DropFirst(o.Poly, 1) + L", A=" + o.Alias;
}

std::wstring PolynomialLine(const ConfigurationStore& s, int n) {
    const auto& p = s.Polynomial[n - 1];
    return W(FormatC("p %d, 0=%1.7g, 1=%1.7g, 2=%1.7g, 3=%1.7g", n, static_cast<double>(p.A0),
                     static_cast<double>(p.A1), static_cast<double>(p.A2), static_cast<double>(p.A3)));
}

std::wstring WarningLine(const ConfigurationStore& s, int n) {
    const auto& w = s.Warning[n - 1];
    return L"e " + Num(n) + L", I=" + w.Input + L", T=" + w.Type + L", E=" + w.MeasInterval + L", L=" +
           w.LogInterval + L", M=" + w.ModemInterval + L", A=" + w.Alarm + L", U=" + w.Units + L", B=" +
           RecipientsValue(w);
}

std::vector<std::wstring> SetupFileLines(const ConfigurationStore& s) {
    const auto& sys = s.System;
    const auto& m = s.Modem;
    std::vector<std::wstring> lines = {
        L"EWS 0",
        L"SaveConfig",
        TextLine(L"Name", sys.Name),
        MeasIntervalLine(sys),
        MeasDelayLine(sys),
        LogIntervalLine(sys),
        RepIntervalLine(sys),
        VrefLine(sys),
        TextLine(L"Serial1", sys.Serial1),
        TextLine(L"Serial2", sys.Serial2),
        DataFormatLine(sys),
        TextLine(L"RS485Address", sys.RS485Address),
        RS485Line(sys),
        ModemIntervalLine(m),
        ModemOnTimeLine(m),
        ModemOnDurationLine(m),
        TextLine(L"ModemPIN", m.ModemPIN),
        L"ModemNumber   ",
        TextLine(L"APN", m.APN),
        TextLine(L"IP", m.IP),
        TextLine(L"EmailFrom", m.EmailFrom),
        TextLine(L"EmailTo", m.EmailTo),
        TextLine(L"UserName", m.UserName),
        TextLine(L"Password", m.Password),
        TextLine(L"TimeServer", m.TimeServer),
        TimeZoneLine(m),
        FtpLine(m),
        TextLine(L"SmsCenter", m.SmsCenter),
        TextLine(L"IPConnect", m.IPConnect),
        TextLine(L"IPConfig", m.IPConfig),
        TextLine(L"UserNameConfig", m.UserNameConfig),
        TextLine(L"PasswordConfig", m.PasswordConfig),
        TextLine(L"UserNameApn", m.UserNameApn),
        TextLine(L"PasswordApn", m.PasswordApn),
    };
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
