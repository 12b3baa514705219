/*
 * Builds a ConfigurationStore from nothing but an index, in up to three layers. GeneratedStore
 * starts with the reset defaults, Sweep overwrites fields by arithmetic on the index and the
 * channel number, and Scramble then replaces some of them with draws from a Picker. Scramble
 * shares one Picker across all its edits, so the order and number of draws are part of the result.
 * The constant tables are read by position, which makes their order and length part of it too.
 */
#pragma once

// Varied configurations for the golden files: the defaults, each enumerated value of
// every listed field, odd texts, extreme numbers, empty fields, and texts the field
// checks would refuse. The generator is seeded and uses the engine's raw output only
// (the distributions' results differ between standard libraries), so every machine
// builds the same stores.

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "core/model/ConfigurationStore.h"
#include "core/util/Text.h"

namespace golden {

using namespace brennic;

// The number of generated stores; the golden files are named after their index.
inline constexpr int kStoreCount = 36;

// The C++ standard fixes the number sequence of std::mt19937, so a seed stands for the same draws
// everywhere. A copy of a Picker would repeat the draws of its source, which is why Scramble takes
// it by reference.
class Picker {
public:
    explicit Picker(uint32_t seed) : m_engine(seed) {}
    uint32_t Next() { return static_cast<uint32_t>(m_engine()); }
    template <typename T, size_t N>
    const T& From(const std::array<T, N>& values) {
        // Uses up one draw and returns a reference into the table itself. The table must not be
        // empty, since N would then be a zero divisor.
        return values[Next() % N];
    }
    // Uses up one draw whatever the answer; 0 is never true, and 100 or more is true every time.
    bool Chance(uint32_t percent) { return Next() % 100 < percent; }

private:
    std::mt19937 m_engine;
};

// Reordering this table or changing its length moves the values that Sweep gives to the channels,
// and so changes the stores behind existing golden files. The same holds for the tables below. The
// longest ones Sweep uses have 8 entries, so indexes 1 to 8 bring each of their values to a given
// field once.
inline const std::array<std::wstring, 8> kRanges = {L"2500", L"1250", L"625", L"312",
                                                    L"156",  L"78",   L"39",  L"19"};
inline const std::array<std::wstring, 3> kPolarities = {L"UNIP", L"BIP", L""};
inline const std::array<std::wstring, 5> kDigitalModes = {L"FREQ", L"COUNT", L"TIME", L"", L"PULSE"};
inline const std::array<std::wstring, 8> kDataFormats = {L"Default",    L"CSV",   L"2", L"JSON",
                                                         L"InfoClimat", L"SPM01", L"",  L"7"};
inline const std::array<std::wstring, 3> kModemModes = {L"EMAIL", L"FTP", L""};
inline const std::array<std::wstring, 8> kSpeeds = {L"1200",  L"2400",  L"4800",  L"9600",
                                                    L"19200", L"38400", L"57600", L"115200"};
inline const std::array<std::wstring, 3> kParities = {L"None", L"Odd", L"Even"};
inline const std::array<std::wstring, 3> kDisplaySizes = {L"Small (6 lines)", L"Medium (3 lines)",
                                                          L"Large (1 line)"};
inline const std::array<std::wstring, 6> kNetworkTypes = {L"2G", L"3G", L"4G", L"CATM", L"NBIOT", L"ALL"};
inline const std::array<std::wstring, 3> kReportServers = {L"UDP", L"TCPIP", L"HTTP"};
inline const std::array<std::wstring, 5> kWarningTypes = {L"NONE", L"HIGH", L"LOW", L"MORE", L"LESS"};

// Texts a user or a logger might leave in a field: empty, long, with the script's own
// separators, with Latin-1 letters (one byte in a setup file), with a character that has
// no single-byte form (its line is left out of the file), with blanks around.
inline const std::array<std::wstring, 16> kOddTexts = {
    L"",
    L"A",
    L"LOG 7",
    L"  padded  ",
    L"comma, inside",
    L"key=value",
    L"M\u00fchlbach \u00e4\u00f6\u00fc\u00df",
    L"price \u20ac",
    L"tab\there",
    L"0123456789012345678901234567890123456789",
    L"semi;colon",
    L"quote\"and\\back",
    L"P",
    L"O",
    L"-12.5",
    L"x\u00ff",
};

// Numeric texts for fields the checks look at: some pass, some do not.
inline const std::array<std::wstring, 10> kNumberTexts = {L"0",   L"60",  L"3600", L"3601", L"-1",
                                                          L"1.5", L"abc", L"",     L"12a",  L"99999999999"};

// The lowest int32_t is written as a subtraction because 2147483648 does not fit an int, and the
// minus sign is applied only after the literal has been read.
inline const std::array<int32_t, 9> kInts = {0, 1, -1, 60, 3600, 86400, 2147483647, -2147483647 - 1, 255};
inline const std::array<uint32_t, 6> kUnsigned = {0, 1, 23, 59, 4294967295u, 2147483648u};
// Zero with both signs, the largest finite values, the smallest normal one, infinity and NaN.
// 123456789 has no exact float and is held as 123456792. NaN is unequal to itself, so a store
// holding it cannot be checked by comparing floats with ==.
inline const std::array<float, 12> kFloats = {0.0f,
                                              -0.0f,
                                              1.0f,
                                              -1.25e-05f,
                                              2400.5f,
                                              1e-7f,
                                              3.4028235e38f,
                                              -3.4028235e38f,
                                              1.17549435e-38f,
                                              123456789.0f,
                                              std::numeric_limits<float>::infinity(),
                                              std::numeric_limits<float>::quiet_NaN()};

inline std::wstring Numbered(const wchar_t* prefix, uint32_t n) {
    return prefix + WidenBytes(std::to_string(n));
}

inline ConfigurationStore DefaultStore() {
    ConfigurationStore s;
    ResetToDefaults(s);
    return s;
}

// Store `index` sweeps one enumerated value per channel (cycling with the channel
// number), so together the first stores hold every listed value of every field.
inline void Sweep(ConfigurationStore& s, int index) {
    // The three flags are the lowest three bits of n + index. With n = 3 and index = 3 the sum is
    // 6, so Measure is 0, Ratio 1, Vect 1, and Range is entry 6, "39". Range also repeats after 8,
    // so a given range comes with the same three flags each time.
    for (int n = 0; n < kAnalogCount; ++n) {
        auto& a = s.Analog[n];
        a.Measure = (n + index) % 2;
        a.Ratio = (n + index) / 2 % 2;
        a.Vect = (n + index) / 4 % 2;
        a.Range = kRanges[(n + index) % kRanges.size()];
        a.Polarity = kPolarities[(n + index) % kPolarities.size()];
        a.Poly = Numbered(L"P", 1 + (n + index) % kPolynomialCount);
        // The factor 3 sets neighbouring channels three outputs apart before the wrap. The modulus
        // is one above kOutputUsed, so both O0 and the last used output occur.
        a.Output = Numbered(L"O", (n * 3 + index) % (kOutputUsed + 1));
    }
    for (int n = 0; n < kDigitalCount; ++n) {
        auto& d = s.Digital[n];
        d.Measure = (n + index) % 2;
        d.Mode = kDigitalModes[(n + index) % kDigitalModes.size()];
        d.Poly = Numbered(L"P", 1 + (n + 2 * index) % kPolynomialCount);
        d.Output = Numbered(L"O", 20 + n);
    }
    for (int n = 0; n < kInternalUsed; ++n) {
        auto& c = s.Internal[n];
        c.Input1 = Numbered(L"AIN", 1 + (n + index) % kAnalogCount);
        c.Input2 = (n + index) % 3 == 0 ? L"0" : Numbered(L"DIN", 1 + n % kDigitalCount);
        c.Poly = Numbered(L"P", 1 + (n + index) % kPolynomialCount);
        c.Output = Numbered(L"O", (n + index) % (kOutputUsed + 1));
    }
    // Measure, DataBits, StopBits and Driver all follow whether n + index is odd, so 7 data bits
    // come with 2 stop bits and MODBUS_RTU. Parity repeats after 3 instead, so each of the two
    // groups meets every parity.
    for (int n = 0; n < kSerialUsed; ++n) {
        auto& in = s.Serial[n];
        in.Measure = (n + index) % 2;
        in.Port = Numbered(L"COM", 1 + (n + index) % 4);
        in.BaudRate = kSpeeds[(n + index) % kSpeeds.size()];
        in.DataBits = (n + index) % 2 ? L"7" : L"8";
        in.Parity = kParities[(n + index) % kParities.size()];
        in.StopBits = (n + index) % 2 ? L"2" : L"1";
        in.Driver = (n + index) % 2 ? L"MODBUS_RTU" : L"SOLINST";
        in.Address = Numbered(L"", n + index);
    }
    for (int n = 0; n < kOutputUsed; ++n) {
        auto& o = s.Output[n];
        // The four forms of input rotate with n + index: for n = 0, index 1 gives "AIN1_RAW" and
        // index 2 gives "S1_LEVEL".
        switch ((n + index) % 4) {
            case 0:
                o.Input = L"0";
                break;
            case 1:
                o.Input = Numbered(L"AIN", 1 + n % kAnalogCount) + L"_RAW";
                break;
            case 2:
                o.Input = Numbered(L"S", 1 + n % kSerialUsed) + L"_LEVEL";
                break;
            default:
                o.Input = Numbered(L"DIN", 1 + n % kDigitalCount);
                break;
        }
        // The different divisors keep the flags from moving together: a sum of 7 gives Min 1, Max
        // 1, SDev 0 and Vect 1.
        o.Min = (n + index) % 2;
        o.Max = (n + index) / 2 % 2;
        o.SDev = (n + index) / 3 % 2;
        o.Vect = (n + index) / 5 % 2;
        o.Poly = Numbered(L"P", 1 + (n + index) % kPolynomialCount);
        o.Alias = Numbered(L"OUT", n + 1);
    }
    for (int n = 0; n < kWarningCount; ++n) {
        auto& w = s.Warning[n];
        w.Type = kWarningTypes[(n + index) % kWarningTypes.size()];
        // These names match the aliases OUT1 up to OUT followed by kOutputUsed that the loop above
        // has set, so after a sweep each warning refers to an existing alias. Change both
        // together.
        w.Input = Numbered(L"OUT", 1 + (n + index) % kOutputUsed);
        for (int k = 0; k < kRecipientCount; ++k) w.Recipients[k] = (k + n + index) % 3 == 0;
    }
    // These fields exist once per store, so only the index varies them. The offsets below keep
    // paired fields different: index 1 gives Serial1 "2400" and Serial2 "19200".
    auto& sys = s.System;
    sys.Serial1 = kSpeeds[index % kSpeeds.size()];
    sys.Serial2 = kSpeeds[(index + 3) % kSpeeds.size()];
    sys.DataFormat = kDataFormats[index % kDataFormats.size()];
    sys.DisplaySize = kDisplaySizes[index % kDisplaySizes.size()];
    sys.RS485 = index % 2;
    s.Modem.ModemMode = kModemModes[index % kModemModes.size()];
    s.Extra.NetworkType = kNetworkTypes[index % kNetworkTypes.size()];
    s.Extra.ReportServerType = kReportServers[index % kReportServers.size()];
    s.Extra.DataFormat2 = kDataFormats[(index + 2) % kDataFormats.size()];
    s.Extra.ReportFile = index % 2 ? L"1" : L"0";
    s.Extra.ModemDebug = index / 2 % 2 ? L"1" : L"0";
}

// Random edits over the whole store: odd texts, extreme numbers, empty fields.
inline void Scramble(ConfigurationStore& s, Picker& pick) {
    // A miss uses one draw and a hit two, so adding, removing or moving any call shifts every
    // later edit in the same store.
    auto text = [&](std::wstring& field) {
        if (pick.Chance(35)) field = pick.From(kOddTexts);
    };
    auto number = [&](std::wstring& field) {
        if (pick.Chance(35)) field = pick.From(kNumberTexts);
    };
    for (auto& a : s.Analog) {
        if (pick.Chance(20)) a.Measure = pick.From(kInts);
        text(a.Range);
        text(a.Polarity);
        text(a.Poly);
        text(a.Output);
    }
    for (auto& d : s.Digital) {
        text(d.Mode);
        text(d.Poly);
        text(d.Output);
    }
    // This loop and those below run over whole arrays, where Sweep stops at the used counts, so
    // any entries beyond those counts are edited as well.
    for (auto& c : s.Internal) {
        text(c.Name);
        text(c.Input1);
        text(c.Input2);
        text(c.Poly);
    }
    for (auto& in : s.Serial) {
        text(in.Port);
        number(in.BaudRate);
        text(in.Driver);
        text(in.Address);
    }
    for (auto& o : s.Output) {
        text(o.Input);
        text(o.Alias);
        if (pick.Chance(10)) o.Vect = pick.From(kInts);
    }
    for (auto& p : s.Polynomial) {
        if (pick.Chance(50)) p.A0 = pick.From(kFloats);
        if (pick.Chance(50)) p.A1 = pick.From(kFloats);
        if (pick.Chance(50)) p.A2 = pick.From(kFloats);
        if (pick.Chance(50)) p.A3 = pick.From(kFloats);
    }
    for (auto& w : s.Warning) {
        number(w.MeasInterval);
        number(w.LogInterval);
        number(w.ModemInterval);
        number(w.Alarm);
        text(w.Units);
    }
    auto& sys = s.System;
    text(sys.Name);
    text(sys.RS485Address);
    if (pick.Chance(60)) sys.MeasInterval = pick.From(kInts);
    // The cast keeps the low 8 bits of the draw, so any value from 0 to 255 can occur.
    if (pick.Chance(60)) sys.MeasDelay = static_cast<uint8_t>(pick.Next());
    if (pick.Chance(60)) sys.LogInterval = pick.From(kInts);
    if (pick.Chance(60)) sys.RepInterval = pick.From(kInts);
    if (pick.Chance(60)) sys.Vref = pick.From(kFloats);
    number(sys.Serial1);
    auto& m = s.Modem;
    if (pick.Chance(60)) m.ModemInterval = pick.From(kFloats);
    if (pick.Chance(60)) m.ModemOnHour = pick.From(kUnsigned);
    if (pick.Chance(60)) m.ModemOnMinute = pick.From(kUnsigned);
    if (pick.Chance(60)) m.ModemOnDuration = pick.From(kUnsigned);
    if (pick.Chance(60)) m.TimeZone = pick.From(kInts);
    for (std::wstring* field :
         {&m.ModemPIN, &m.ModemNumber, &m.APN, &m.IP, &m.UserName, &m.Password, &m.EmailFrom, &m.EmailTo,
          &m.TimeServer, &m.SmsCenter, &m.IPConnect, &m.IPConfig, &m.UserNameConfig, &m.PasswordConfig,
          &m.UserNameApn, &m.PasswordApn})
        text(*field);
    // Inside this loop the name number is the list entry and hides the lambda above, so the
    // entries get odd texts; after the loop it means the lambda again.
    for (auto& number : m.SmsNumbers) text(number);
    auto& x = s.Extra;
    for (std::wstring* field : {&x.Latitude, &x.Longitude, &x.Altitude, &x.PSLevel, &x.IP2, &x.UserName2,
                                &x.Password2, &x.WmoId, &x.IPReport})
        number(*field);
}

// Store 0 holds the defaults, stores 1..12 sweep the enumerated values over the
// defaults, and the rest sweep and then scramble.
inline ConfigurationStore GeneratedStore(int index) {
    ConfigurationStore s = DefaultStore();
    if (index == 0) return s;
    Sweep(s, index);
    if (index <= 12) return s;
    // Each index has its own seed, so a store can be built alone and does not depend on which
    // others were built before it. Index 20 gives 46567 + 158380 = 204947.
    Picker pick(0xB5E7u + static_cast<uint32_t>(index) * 7919u);
    Scramble(s, pick);
    return s;
}

}  // namespace golden
