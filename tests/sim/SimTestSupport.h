/*
 * Builds the filled configuration store that simulator tests work from. RichStore takes the
 * simulator's initial store, fills the numbered sections in loops, then sets the single system,
 * modem and extra records and returns the store by value. W and N supply its wide strings: N joins
 * a prefix and a number and hands the bytes to W. Many loop values are computed from the entry
 * number n, so that a mix-up between entries can show.
 */
#pragma once

#include <string>
#include <vector>

#include "core/model/ConfigurationStore.h"
#include "core/util/Text.h"
#include "sim/Replies.h"

namespace simtest {

inline std::wstring W(const std::string& s) {
    return brennic::WidenBytes(s);
}
// The number is written without padding: N("P", 3) gives P3 and N("P", 16) gives P16.
inline std::wstring N(const char* prefix, int n) {
    return W(prefix + std::to_string(n));
}

// A logger configuration in which every field the replies carry differs from the
// defaults, so a field a reply forgets cannot pass by matching a default.
inline brennic::ConfigurationStore RichStore() {
    using namespace brennic;
    // Whatever is not assigned below keeps the value it has here, including any entries past the
    // loop bounds.
    ConfigurationStore s = sim::InitialStore();
    static const wchar_t* kRanges[] = {L"1250", L"625", L"312", L"156", L"78", L"39", L"19"};
    for (int n = 1; n <= kAnalogCount; ++n) {
        // n counts from 1, as the numbers in the names do, while the arrays count from 0; hence n
        // - 1 here and in the loops below.
        auto& a = s.Analog[n - 1];
        a.Measure = a.Ratio = a.Vect = 1;
        // The divisor must not exceed the seven entries of kRanges, or the index could run past
        // its end. n = 1 gives 625; n = 7 wraps to 1250.
        a.Range = kRanges[n % 7];
        a.Polarity = L"UNIP";
        a.Sensor = L"PT100";
        // Cycles through P2 to P16: n = 1 gives P3, n = 14 gives P16, n = 15 gives P2.
        a.Poly = N("P", 2 + n % 15);
        a.Output = N("O", n);
    }
    for (int n = 1; n <= kDigitalCount; ++n) {
        auto& d = s.Digital[n - 1];
        d.Measure = 1;
        d.Mode = n % 2 ? L"COUNT" : L"TIME";
        d.Poly = N("P", n + 2);
        d.Output = N("O", n + 20);
    }
    for (int n = 1; n <= kInternalUsed; ++n) {
        auto& c = s.Internal[n - 1];
        c.Name = N("INT", n);
        c.Poly = N("P", 2 + n % 15);
        c.Output = N("O", n);
        c.Input1 = N("AIN", n);
        // Stays within DIN1 to DIN8: n = 7 gives DIN8 and n = 8 wraps to DIN1.
        c.Input2 = N("DIN", 1 + n % 8);
    }
    for (int n = 1; n <= kSerialUsed; ++n) {
        auto& in = s.Serial[n - 1];
        in.Measure = 1;
        in.Port = N("COM", n + 1);
        in.BaudRate = L"38400";
        in.DataBits = L"7";
        in.Parity = L"Odd";
        in.StopBits = L"2";
        in.Driver = L"MODBUS_RTU";
        in.Address = N("A", n);
    }
    for (int n = 1; n <= kOutputUsed; ++n) {
        // The two kinds of input alternate: n = 1 gives S2_LEVEL, n = 2 gives AIN3_RAW, n = 20
        // gives AIN1_RAW.
        auto& o = s.Output[n - 1];
        // Serial values and inputs with a suffix: the logger reports them whole.
        o.Input = n % 2 ? N("S", 1 + n % 8) + L"_LEVEL" : N("AIN", n % 20 + 1) + L"_RAW";
        o.Min = o.Max = o.SDev = o.Vect = 1;
        o.Poly = N("P", 2 + n % 15);
        o.Alias = N("GAUGE", n);
    }
    for (int n = 1; n <= kPolynomialCount; ++n) {
        auto& p = s.Polynomial[n - 1];
        // n = 4 gives 1, 6, -0.0000125 and 0.004, so one entry mixes whole, tiny negative and
        // fractional coefficients.
        p.A0 = 0.25f * static_cast<float>(n);
        p.A1 = 2.0f + static_cast<float>(n);
        p.A2 = -1.25e-05f;
        p.A3 = static_cast<float>(n) / 1000.0f;
    }
    for (int n = 1; n <= kWarningCount; ++n) {
        auto& w = s.Warning[n - 1];
        w.Input = N("OUT", n);
        w.Type = L"HIGH";
        w.MeasInterval = L"60";
        w.LogInterval = L"300";
        w.ModemInterval = L"0.5";
        w.Alarm = L"2.5";
        w.Units = L"m";
        // Every third recipient is set, plus the one at the warning's own index. Within
        // kRecipientCount, n = 2 sets 0, 1, 3, 6 and so on; n = 1 and n = 4 add nothing to the
        // multiples of 3 and so share a pattern.
        for (int k = 0; k < kRecipientCount; ++k) w.Recipients[k] = (k == n - 1 || k % 3 == 0) ? 1 : 0;
    }
    auto& sys = s.System;
    sys.SerialNumber = L"2311050007";
    sys.Name = L"LOG7";
    sys.MeasInterval = 600;
    sys.MeasDelay = 5;
    sys.LogInterval = 900;
    sys.RepInterval = 3600;
    sys.Vref = 2400.5f;
    sys.Serial1 = L"9600";
    sys.Serial2 = L"19200";
    sys.DataFormat = L"CSV";
    sys.RS485 = 1;
    sys.RS485Address = L"12";
    sys.EwsEnabled = 1;
    sys.Version = L"Version 3.07";
    sys.DisplaySize = L"Medium (3 lines)";
    // These parts are texts, so the leading zeros of 03 and 09 belong to the values.
    sys.LoggerClock = {L"14", L"03", L"2026", L"09", L"26", L"53"};

    auto& m = s.Modem;
    m.ModemInterval = 1.5f;
    m.ModemOnHour = 6;
    m.ModemOnMinute = 30;
    m.ModemOnDuration = 10;
    m.TimeZone = -2;
    m.ModemPIN = L"4711";
    m.ModemNumber = L"+4917000001";
    m.APN = L"internet.example";
    m.IP = L"10.0.0.1";
    m.UserName = L"admin";
    m.Password = L"s3cret";
    m.EmailFrom = L"logger@example.org";
    m.EmailTo = L"ops@example.org";
    m.TimeServer = L"pool.ntp.example";
    m.ModemMode = L"FTP";
    m.SmsCenter = L"+491710760000";
    m.IPConnect = L"10.0.0.9:21";
    m.IPConfig = L"10.0.0.10";
    m.UserNameConfig = L"cfg";
    m.PasswordConfig = L"cfgpw";
    m.UserNameApn = L"apnuser";
    m.PasswordApn = L"apnpw";
    for (int n = 1; n <= kSmsCount; ++n) m.SmsNumbers[n - 1] = N("+4917100", n);

    auto& x = s.Extra;
    x.Latitude = L"49.5";
    x.Longitude = L"8.25";
    x.Altitude = L"250";
    x.PSLevel = L"3";
    x.ReportFile = L"1";
    x.ModemDebug = L"2";
    x.DataFormat2 = L"InfoClimat";
    x.IP2 = L"10.0.0.2";
    x.UserName2 = L"u2";
    x.Password2 = L"p2";
    x.WmoId = L"10513";
    x.IPReport = L"10.0.0.3";
    x.ReportServerType = L"FTP";
    x.NetworkType = L"4G";
    return s;
}

}  // namespace simtest
