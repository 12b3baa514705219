/*
 * Fills the configuration store with known values and maps logger model codes to names. One
 * function empties what a logger's replies will refill, another sets up a new configuration; both
 * write the caller's store in place. They share many channel defaults but differ in what they
 * spare, so a member added to a record has to be considered in both. Neither takes a lock, so the
 * caller has to guard the store.
 */
#include "core/model/ConfigurationStore.h"

namespace brennic {

// Position decides the slot: the first entry names slot 0. A list that is too short still compiles
// and leaves null pointers at the end, which ResetToDefaults would then assign to a std::wstring.
const std::array<const wchar_t*, kInternalUsed> kInternalDefaultNames = {
    L"V3V",   L"VRTC",     L"VPOWER",   L"VOUT",     L"VMAIN", L"PA",       L"GSM",     L"RG10M",
    L"RG1H",  L"RG6H",     L"RG24H",    L"A-B",      L"IIN13", L"IIN14",    L"TD",      L"QNH",
    L"ACCU",  L"SUM1_24H", L"SUM2_24H", L"SUND",     L"SUND_POT", L"ETO_PEN", L"RAIN_INT"};

// Records replaced as a whole also lose members that are not listed; records set member by member
// keep them.
void BlankForRetrieve(ConfigurationStore& s) {
    // The braces follow the declaration order of AnalogChannel, so reordering its members would
    // send these values to other fields.
    for (auto& a : s.Analog) a = {0, 0, 0, L"2500", L"BIP", L"", L"P1", L"O0"};
    for (auto& d : s.Digital) d = {0, L"FREQ", L"", L"P1", L"O0"};
    // Set member by member so that Name survives.
    for (auto& c : s.Internal) {
        c.Poly = L"P1";
        c.Output = L"O0";
        c.Input1 = L"0";
        c.Input2 = L"0";
    }
    for (auto& in : s.Serial) in = {0, L"COM1", L"115200", L"8", L"None", L"1", L"0", L""};
    for (auto& o : s.Output) o = {L"0", 0, 0, 0, 0, L"P1", L""};
    for (auto& w : s.Warning) {
        // Copied out first, because assigning a fresh WarningRule zeroes the recipients.
        auto recipients = w.Recipients;
        w = WarningRule{};
        w.Input = L"0";
        w.Type = L"NONE";
        w.Recipients = recipients;
    }
    // Every polynomial becomes zero here, P1 included, whereas ResetToDefaults makes P1 the
    // identity.
    for (auto& p : s.Polynomial) p = PolynomialEntry{};

    auto& m = s.Modem;
    // This empties SmsNumbers too, which ResetToDefaults leaves alone.
    m = ModemSettings{};
    m.ModemMode = L"EMAIL";

    // RS485Address, EwsEnabled, Version, DisplaySize, SetLoggerTime and LoggerClock are not listed
    // and keep their values.
    auto& sys = s.System;
    sys.Vref = 0.0f;
    sys.MeasInterval = 0;
    sys.MeasDelay = 0;
    sys.LogInterval = 0;
    sys.RepInterval = 0;
    sys.SerialNumber.clear();
    sys.Name.clear();
    sys.Serial1 = L"115200";
    sys.Serial2 = L"115200";
    sys.RS485 = 0;
    sys.DataFormat = L"Default";

    s.Extra = ExtraSettings{};
    s.Extra.ReportFile = L"0";
    s.Extra.ModemDebug = L"0";
    s.Extra.DataFormat2 = L"Default";
}

void ResetToDefaults(ConfigurationStore& s) {
    for (auto& a : s.Analog) {
        a.Measure = 0;
        a.Ratio = 0;
        a.Vect = 0;
        a.Range = L"2500";
        a.Polarity = L"BIP";
        a.Sensor.clear();
        a.Poly = L"P1";
        a.Output = L"O0";
    }
    for (auto& d : s.Digital) {
        d.Measure = 0;
        d.Mode = L"FREQ";
        d.Sensor.clear();
        d.Poly = L"P1";
        d.Output = L"O0";
    }
    for (int i = 0; i < kInternalSlots; ++i) {
        auto& c = s.Internal[i];
        // The name table is shorter than the slot table, so the test keeps the index inside it: i
        // = 22 takes the last name.
        if (i < kInternalUsed) c.Name = kInternalDefaultNames[i];
        c.Poly = L"P1";
        c.Output = L"O0";
        c.Input1 = L"0";
        c.Input2 = L"0";
    }
    for (auto& in : s.Serial) {
        in.Measure = 0;
        in.Port = L"COM1";
        in.BaudRate = L"115200";
        in.DataBits = L"8";
        in.Parity = L"None";
        in.StopBits = L"1";
        in.Driver.clear();
        in.Address.clear();
    }
    // SIN1 and SIN2 come with sensors of their own; applied after the common loop.
    s.Serial[0].BaudRate = L"9600";
    s.Serial[0].Driver = L"SOLINST";
    s.Serial[1].Address = L"01";
    s.Serial[1].BaudRate = L"19200";
    s.Serial[1].Port = L"COM1";
    s.Serial[1].Driver = L"BDSENSORS_LMP307";
    s.Serial[1].Parity = L"Even";

    for (auto& o : s.Output) {
        o.Input = L"0";
        o.Min = o.Max = o.SDev = o.Vect = 0;
        o.Poly = L"P1";
        o.Alias.clear();
    }
    for (auto& p : s.Polynomial) p = PolynomialEntry{};
    s.Polynomial[0].A1 = 1.0f;  // P1 is the identity

    for (auto& w : s.Warning) {
        w.Input = L"0";
        w.Type = L"NONE";
        w.MeasInterval.clear();
        w.LogInterval.clear();
        w.ModemInterval.clear();
        w.Alarm.clear();
        w.Units.clear();
    }

    auto& sys = s.System;
    sys.SerialNumber.clear();
    sys.Name.clear();
    sys.MeasInterval = 0;
    sys.MeasDelay = 0;
    sys.LogInterval = 0;
    sys.RepInterval = 0;
    sys.Vref = 2500.0f;
    sys.Serial1 = L"115200";
    sys.Serial2 = L"115200";
    sys.DataFormat = L"Default";
    sys.RS485 = 0;
    sys.RS485Address.clear();
    sys.DisplaySize = L"Small (6 lines)";
    sys.SetLoggerTime = 0;

    auto& m = s.Modem;
    m.ModemInterval = 0.0f;
    m.ModemOnHour = m.ModemOnMinute = m.ModemOnDuration = 0;
    m.TimeZone = 0;
    // Cleared one by one, since assigning a fresh ModemSettings would also wipe SmsNumbers. A new
    // text member is reset only if it is added to this list.
    for (auto* t : {&m.ModemPIN, &m.ModemNumber, &m.APN, &m.IP, &m.UserName, &m.Password,
                    &m.EmailFrom, &m.EmailTo, &m.TimeServer, &m.SmsCenter, &m.IPConnect,
                    &m.IPConfig, &m.UserNameConfig, &m.PasswordConfig, &m.UserNameApn,
                    &m.PasswordApn})
        t->clear();
    m.ModemMode = L"EMAIL";

    auto& x = s.Extra;
    x = ExtraSettings{};
    x.ReportFile = L"0";
    x.ModemDebug = L"0";
    x.DataFormat2 = L"Default";

    s.Pc.PcComPort.clear();
    s.Pc.PcBaudRate = L"115200";
    s.Pc.SetSystemTime = 0;

    for (auto& e : s.SensorLibrary) {
        e.Kind.clear();
        e.Name.clear();
        e.Polarity = L"BIP";
        e.Range = L"2500";
        e.Ratio = 0;
        e.Coefficients = {};
        e.Channels = {};
    }
}

// Codes are compared as exact text, so "01" is found but "1" is not, and "11" has no row. The
// names are string literals: the pointer stays valid and the caller frees nothing.
const wchar_t* DeviceModelForCode(std::wstring_view code) {
    struct Row {
        const wchar_t* code;
        const wchar_t* name;
    };
    static constexpr Row kModels[] = {
        {L"01", L"Ardvel"}, {L"02", L"Pellinor"}, {L"03", L"Quorra"}, {L"04", L"Tamsic"},
        {L"05", L"Solvind"}, {L"06", L"Harrowe"}, {L"07", L"Fennark"}, {L"08", L"Dravel"},
        {L"09", L"Ostrin"}, {L"10", L"Kiravo"}, {L"12", L"Nestrel"}, {L"13", L"Quorrex"}};
    for (const auto& r : kModels)
        if (code == r.code) return r.name;
    return nullptr;
}

}  // namespace brennic
