#include "script/ScriptReader.h"

#include <functional>

#include "util/Text.h"

namespace brennic::script {

namespace {

const wchar_t* const kGains[8] = {L"2500", L"1250", L"625", L"312", L"156", L"78", L"39", L"19"};

int32_t FlagOf(const std::wstring& value) { return value == L"0" ? 0 : 1; }

// The channel index of the current call. It survives from one line to the next within
// one reply; a line that names no valid channel makes its tokens change nothing.
struct ChannelCursor {
    int index = 0;
    bool valid = false;

    void Set(const std::wstring& value, int tableSize) {
        bool found = false;
        int32_t n = ReadInt(value, &found);
        valid = found && n >= 1 && n <= tableSize;
        index = valid ? n - 1 : 0;
    }
};

// Splits a channel line into its tokens and hands each token with its value to
// `apply`. Returns the last token, which is what is left of the line.
std::wstring ForEachToken(std::wstring line,
                          const std::function<void(wchar_t letter, const std::wstring& value)>& apply) {
    for (;;) {
        auto comma = line.find(L',');
        std::wstring token;
        bool last = comma == std::wstring::npos;
        if (last) {
            token = line;
        } else {
            token = line.substr(0, comma);
            line = TrimLeft(line.substr(comma + 1));
        }
        if (!token.empty()) apply(token[0], TrimLeftSet(token.substr(1), L" ="));
        if (last) return line;
    }
}

void ApplyAnalog(ConfigurationStore& s, ChannelCursor& c, wchar_t letter, const std::wstring& v) {
    if (letter == L'a') return c.Set(v, kAnalogCount);
    if (!c.valid) return;
    auto& a = s.Analog[c.index];
    switch (letter) {
        case L'M': a.Measure = FlagOf(v); break;
        case L'V': a.Vect = FlagOf(v); break;
        case L'R': a.Ratio = FlagOf(v); break;
        case L'G': {
            int32_t code = ReadInt(v);
            if (code >= 1 && code <= 8) a.Range = kGains[code - 1];
            break;
        }
        case L'U': a.Polarity = v == L"0" ? L"BIP" : L"UNIP"; break;
        case L'P': a.Poly = L"P" + v; break;
        case L'O': a.Output = L"O" + v; break;
        case L'A': a.Sensor = v; break;
        default: break;
    }
}

void ApplyDigital(ConfigurationStore& s, ChannelCursor& c, wchar_t letter, const std::wstring& v) {
    if (letter == L'd') return c.Set(v, kDigitalCount);
    if (!c.valid) return;
    auto& d = s.Digital[c.index];
    switch (letter) {
        case L'M': d.Measure = FlagOf(v); break;
        case L'F': if (v == L"1") d.Mode = L"FREQ"; break;
        case L'C': if (v == L"1") d.Mode = L"COUNT"; break;
        case L'T': if (v == L"1") d.Mode = L"TIME"; break;
        case L'P': d.Poly = L"P" + v; break;
        case L'O': d.Output = L"O" + v; break;
        case L'A': d.Sensor = v; break;
        default: break;
    }
}

void ApplyInternal(ConfigurationStore& s, ChannelCursor& c, wchar_t letter, const std::wstring& v) {
    if (letter == L'i') return c.Set(v, kInternalSlots);
    if (!c.valid) return;
    auto& ch = s.Internal[c.index];
    switch (letter) {
        case L'B': ch.Input1 = v; break;
        case L'C': ch.Input2 = v; break;
        case L'P': ch.Poly = L"P" + v; break;
        case L'O': ch.Output = L"O" + v; break;
        case L'A': ch.Name = v; break;
        default: break;
    }
}

void ApplySerial(ConfigurationStore& s, ChannelCursor& c, wchar_t letter, const std::wstring& v) {
    if (letter == L's') return c.Set(v, kSerialSlots);
    if (!c.valid) return;
    auto& in = s.Serial[c.index];
    switch (letter) {
        case L'M': in.Measure = FlagOf(v); break;
        case L'C': in.Port = L"COM" + v; break;
        case L'S': in.BaudRate = v; break;
        case L'B': in.DataBits = v; break;
        case L'P': in.Parity = v; break;
        case L'T': in.StopBits = v; break;
        case L'D': in.Driver = v; break;
        case L'A': in.Address = v; break;
        default: break;
    }
}

void ApplyOutput(ConfigurationStore& s, ChannelCursor& c, wchar_t letter, const std::wstring& v) {
    if (letter == L'o') return c.Set(v, kOutputSlots);
    if (!c.valid) return;
    auto& o = s.Output[c.index];
    switch (letter) {
        case L'I': o.Input = v; break;
        case L'N': o.Min = FlagOf(v); break;
        case L'X': o.Max = FlagOf(v); break;
        case L'S': o.SDev = FlagOf(v); break;
        case L'V': o.Vect = FlagOf(v); break;
        case L'P': o.Poly = L"P" + v; break;
        case L'A': o.Alias = v; break;
        default: break;  // 'L' is accepted and changes nothing
    }
}

void ApplyWarning(ConfigurationStore& s, ChannelCursor& c, wchar_t letter, const std::wstring& v) {
    if (letter == L'e') return c.Set(v, kWarningCount);
    if (!c.valid) return;
    auto& w = s.Warning[c.index];
    switch (letter) {
        case L'I': w.Input = v; break;
        case L'T': w.Type = v; break;
        case L'E': w.MeasInterval = v; break;
        case L'L': w.LogInterval = v; break;
        case L'M': w.ModemInterval = v; break;
        case L'A': w.Alarm = v; break;
        case L'U': w.Units = v; break;
        case L'B':
            for (size_t k = 0; k < kRecipientCount && k < v.size(); ++k) {
                if (v[k] == L'1') w.Recipients[15 - k] = 1;
                else if (v[k] == L'0') w.Recipients[15 - k] = 0;
            }
            break;
        default: break;
    }
}

void ApplyPolynomial(ConfigurationStore& s, ChannelCursor& c, wchar_t letter, const std::wstring& v) {
    if (letter == L'p') return c.Set(v, kPolynomialCount);
    if (!c.valid) return;
    auto& p = s.Polynomial[c.index];
    float value = static_cast<float>(ReadReal(v));
    switch (letter) {
        case L'0': p.A0 = value; break;
        case L'1': p.A1 = value; break;
        case L'2': p.A2 = value; break;
        case L'3': p.A3 = value; break;
        default: break;
    }
}

std::wstring Unit(const std::wstring& value, const wchar_t* set) { return TrimRightSet(value, set); }

// "1:2:3" style pieces: the text before the separator, and what follows it. Without a
// separator the piece is empty and the whole text stays.
std::wstring TakePiece(std::wstring& rest, wchar_t sep) {
    auto pos = rest.find(sep);
    if (pos == std::wstring::npos) return {};
    std::wstring piece = rest.substr(0, pos);
    rest = rest.substr(pos + 1);
    return piece;
}

std::wstring MapDataFormat(const std::wstring& v) {
    if (v == L"0") return L"Default";
    if (v == L"1") return L"CSV";
    if (v == L"3") return L"JSON";
    if (v == L"4") return L"InfoClimat";
    if (v == L"5") return L"SPM01";
    return v;
}

// Whether "name " stands anywhere in the line. Every line of a file or reply is tried
// against every key, so this must not build a string per try.
bool HasKeyFollowedBySpace(std::wstring_view line, std::wstring_view name) {
    for (size_t at = line.find(name); at != std::wstring_view::npos; at = line.find(name, at + 1))
        if (at + name.size() < line.size() && line[at + name.size()] == L' ') return true;
    return false;
}

void ApplyKey(ConfigurationStore& s, const std::wstring& line) {
    using Handler = std::function<void(const std::wstring& value)>;
    struct Key {
        const wchar_t* name;
        Handler apply;
    };
    auto& sys = s.System;
    auto& m = s.Modem;
    auto& x = s.Extra;
    auto text = [](std::wstring& field) { return [&field](const std::wstring& v) { field = v; }; };

    // Order matters: a key may stand anywhere in the line, so longer keys that contain
    // shorter ones come first.
    const Key keys[] = {
        {L"SN",
         [&](const std::wstring& v) {
             sys.SerialNumber = v;
             std::wstring first6 = v.substr(0, 6);
             std::wstring code = first6.size() > 2 ? first6.substr(first6.size() - 2) : first6;
             if (const wchar_t* model = DeviceModelForCode(code)) s.Pc.DeviceModel = model;
         }},
        {L"UserName", text(m.UserName)},
        {L"Name", text(sys.Name)},
        {L"MeasInterval", [&](const std::wstring& v) { sys.MeasInterval = ReadInt(Unit(v, L" sec")); }},
        {L"MeasDelay",
         [&](const std::wstring& v) { sys.MeasDelay = static_cast<uint8_t>(ReadInt(Unit(v, L" sec")) & 0xFF); }},
        {L"LogInterval", [&](const std::wstring& v) { sys.LogInterval = ReadInt(Unit(v, L" sec")); }},
        {L"RepInterval", [&](const std::wstring& v) { sys.RepInterval = ReadInt(Unit(v, L" sec")); }},
        {L"Vref", [&](const std::wstring& v) { sys.Vref = static_cast<float>(ReadReal(Unit(v, L" mV"))); }},
        {L"Serial1", [&](const std::wstring& v) { sys.Serial1 = Unit(v, L" bps"); }},
        {L"Serial2", [&](const std::wstring& v) { sys.Serial2 = Unit(v, L" bps"); }},
        {L"DataFormat", [&](const std::wstring& v) { sys.DataFormat = MapDataFormat(v); }},
        {L"DataFormat2", [&](const std::wstring& v) { x.DataFormat2 = MapDataFormat(v); }},
        {L"RS485Address", text(sys.RS485Address)},
        {L"RS485", [&](const std::wstring& v) { sys.RS485 = FlagOf(v); }},
        {L"DisplaySize",
         [&](const std::wstring& v) {
             if (v == L"1") sys.DisplaySize = L"Small (6 lines)";
             else if (v == L"2") sys.DisplaySize = L"Medium (3 lines)";
             else if (v == L"3") sys.DisplaySize = L"Large (1 line)";
             else sys.DisplaySize = v;
         }},
        {L"ModemInterval", [&](const std::wstring& v) { m.ModemInterval = static_cast<float>(ReadReal(Unit(v, L" hr"))); }},
        {L"ModemOnTime",
         [&](const std::wstring& v) {
             m.ModemOnHour = static_cast<uint32_t>(ReadInt(v));
             auto pos = v.find(L':');
             std::wstring rest = pos == std::wstring::npos ? v : v.substr(pos + 1);
             m.ModemOnMinute = static_cast<uint32_t>(ReadInt(rest));
         }},
        {L"ModemOnDuration",
         [&](const std::wstring& v) { m.ModemOnDuration = static_cast<uint32_t>(ReadInt(Unit(v, L" min"))); }},
        {L"ModemPIN", text(m.ModemPIN)},
        {L"ModemNumber", text(m.ModemNumber)},
        {L"APN", text(m.APN)},
        {L"IP", text(m.IP)},
        {L"Password", text(m.Password)},
        {L"EmailFrom", text(m.EmailFrom)},
        {L"EmailTo", text(m.EmailTo)},
        {L"TimeServer", text(m.TimeServer)},
        {L"TimeZone", [&](const std::wstring& v) { m.TimeZone = ReadInt(v); }},
        {L"Ftp",
         [&](const std::wstring& v) {
             if (v == L"0") m.ModemMode = L"EMAIL";
             else if (v == L"1") m.ModemMode = L"FTP";
         }},
        {L"SystemOnTime", [](const std::wstring&) {}},
        {L"Version",
         [&](const std::wstring&) { sys.Version = TrimLeft(line.substr(line.find(L"Version"))); }},
        {L"Time",
         [&](const std::wstring& v) {
             std::wstring rest = v;
             sys.LoggerClock.Hour = TakePiece(rest, L':');
             sys.LoggerClock.Minute = TakePiece(rest, L':');
             sys.LoggerClock.Second = rest;
         }},
        {L"Date",
         [&](const std::wstring& v) {
             std::wstring rest = v;
             sys.LoggerClock.Day = TakePiece(rest, L'.');
             sys.LoggerClock.Month = TakePiece(rest, L'.');
             sys.LoggerClock.Year = rest;
         }},
        {L"EWS",
         [&](const std::wstring& v) {
             if (v == L"1") sys.EwsEnabled = 1;
             else if (v == L"0") sys.EwsEnabled = 0;
         }},
        {L"SmsCenter", text(m.SmsCenter)},
        {L"SmsNumber",
         [&](const std::wstring& v) {
             int32_t n = ReadInt(v);
             size_t skip = n > 9 ? 2 : 1;
             std::wstring rest = v.size() > skip ? v.substr(skip) : std::wstring();
             if (n >= 1 && n <= kSmsCount) m.SmsNumbers[n - 1] = TrimLeft(rest);
         }},
        {L"IPConnect", text(m.IPConnect)},
        {L"IPConfig", text(m.IPConfig)},
        {L"UserNameConfig", text(m.UserNameConfig)},
        {L"PasswordConfig", text(m.PasswordConfig)},
        {L"UserNameApn", text(m.UserNameApn)},
        {L"PasswordApn", text(m.PasswordApn)},
        {L"Latitude", [&](const std::wstring& v) { x.Latitude = Unit(v, L"deg"); }},
        {L"Longitude", [&](const std::wstring& v) { x.Longitude = Unit(v, L"deg"); }},
        {L"Altitude", [&](const std::wstring& v) { x.Altitude = Unit(v, L"m"); }},
        {L"PSLevel", [&](const std::wstring& v) { x.PSLevel = Unit(v, L"m"); }},
        {L"ReportFile", text(x.ReportFile)},
        {L"ModemDebug", text(x.ModemDebug)},
        {L"IP2", text(x.IP2)},
        {L"UserName2", text(x.UserName2)},
        {L"Password2", text(x.Password2)},
        {L"WmoId", text(x.WmoId)},
        {L"IPReport", text(x.IPReport)},
        {L"ReportServerType", text(x.ReportServerType)},
        {L"NetworkType", text(x.NetworkType)},
    };

    for (const auto& key : keys) {
        const std::wstring_view name(key.name);
        if (!HasKeyFollowedBySpace(line, name)) continue;
        // The value is taken from the start of the line, as long as the key is.
        key.apply(TrimLeft(line.size() > name.size() ? line.substr(name.size()) : std::wstring()));
        return;
    }
}

}  // namespace

void ParseScriptText(ConfigurationStore& store, std::string_view text) {
    auto zero = text.find('\0');
    if (zero != std::string_view::npos) text = text.substr(0, zero);
    const std::wstring buffer = WidenBytes(text);

    ChannelCursor cursor;
    size_t pos = 0;
    for (;;) {
        auto cr = buffer.find(L'\r', pos);
        if (cr == std::wstring::npos) break;  // text after the last CR is not processed
        std::wstring line;
        line.reserve(cr - pos);
        for (size_t i = pos; i < cr; ++i)
            if (buffer[i] >= 31 && buffer[i] <= 127) line.push_back(buffer[i]);
        pos = cr + 1;

        using Apply = void (*)(ConfigurationStore&, ChannelCursor&, wchar_t, const std::wstring&);
        struct Kind {
            wchar_t letter;
            Apply apply;
        };
        static constexpr Kind kKinds[] = {{L'a', ApplyAnalog},   {L'd', ApplyDigital}, {L'i', ApplyInternal},
                                          {L's', ApplySerial},   {L'o', ApplyOutput},  {L'e', ApplyWarning}};
        // Each test looks at what is left of the line after the earlier ones.
        for (const auto& kind : kKinds) {
            if (line.empty() || line[0] != kind.letter) continue;
            line = ForEachToken(line, [&](wchar_t letter, const std::wstring& value) {
                kind.apply(store, cursor, letter, value);
            });
        }
        if (!line.empty() && line[0] == L'p') {
            ForEachToken(line, [&](wchar_t letter, const std::wstring& value) {
                ApplyPolynomial(store, cursor, letter, value);
            });
        } else {
            ApplyKey(store, line);
        }
    }
}

}  // namespace brennic::script
