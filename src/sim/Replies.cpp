/*
 * Turns a configuration store into the text a logger would send, and prepares that store at start,
 * from a snapshot or on a reset. QueryLines picks the line builder for a command, wide text from
 * the shared script writer is narrowed to single bytes, and QueryReplyText adds the line ends and
 * the closing OK. Nothing is kept here between calls but the constant driver list. Channel numbers
 * run from 1 in the lines and from 0 in the store's arrays.
 */
#include "sim/Replies.h"

#include <cmath>

#include "core/model/Snapshot.h"
#include "core/script/ScriptWriter.h"
#include "core/util/Text.h"

namespace brennic::sim {

namespace {

using namespace brennic::script;

// The logger's line buffer is single-byte; what has no byte form prints as '?'.
std::string Bytes(const std::wstring& text) {
    std::string out;
    out.reserve(text.size());
    // wchar_t can be signed; as unsigned, a negative value turns large and prints as '?' too.
    // U+00E9 becomes byte 0xE9, U+20AC becomes '?'.
    for (wchar_t c : text) out.push_back(static_cast<unsigned>(c) <= 255 ? static_cast<char>(c) : '?');
    return out;
}

std::vector<std::string> Lines(const ConfigurationStore& s, std::initializer_list<std::wstring_view> keys) {
    std::vector<std::string> lines;
    for (const std::wstring& line : KeyLines(s, keys, Form::Reply)) lines.push_back(Bytes(line));
    return lines;
}

// The full state of an analog input, both line forms' fields together: a logger reports
// range and polarity of AIN1..AIN8 too, even though the PC sends them only for AIN9 on.
std::string AnalogReplyLine(const ConfigurationStore& s, int n) {
    const std::wstring plain = std::wstring(kAnalogPlainLetters) + L"UGR";
    const std::wstring ranged = std::wstring(kAnalogRangedLetters) + L"V";
    return Bytes(fields::ChannelLine(s.Analog[n - 1], L'a', n, n <= 8 ? plain : ranged));
}

std::string InternalReplyLine(const ConfigurationStore& s, int n) {
    return Bytes(fields::ChannelLine(s.Internal[n - 1], L'i', n, std::wstring(kInternalLetters) + L"A"));
}

// The logger holds the output's input as it was given; the PC's shortening of "AIN3_X"
// to "AIN3" happens on the way in, so the reply carries the stored text whole.
std::string OutputReplyLine(const ConfigurationStore& s, int n) {
    return Bytes(fields::ChannelLine(s.Output[n - 1], L'o', n, kOutputLetters, Form::Reply));
}

struct BuiltInDriver {
    const wchar_t* name;
    std::vector<const wchar_t*> values;
};

// Built once, on the first call. A driver's place in the list becomes its number in
// FillBuiltInDrivers (SOLINST 1, NMEA_WIND 5), so inserting one in the middle renumbers those
// behind it.
const std::vector<BuiltInDriver>& BuiltInDrivers() {
    static const std::vector<BuiltInDriver> kDrivers = {
        {L"SOLINST", {L"LEVEL", L"TEMP", L"COND"}},
        {L"BDSENSORS_LMP307", {L"LEVEL", L"TEMP"}},
        {L"SDI12_GENERIC", {L"VALUE1", L"VALUE2", L"VALUE3"}},
        {L"MODBUS_RTU", {L"VALUE1", L"VALUE2"}},
        {L"NMEA_WIND", {L"SPEED", L"DIRECTION"}},
    };
    return kDrivers;
}

}  // namespace

std::vector<std::string> IdentityLines(const ConfigurationStore& s) {
    if (s.System.Version.empty()) return Lines(s, {L"SN", L"Date", L"Time", L"EWS"});
    return Lines(s, {L"SN", L"Version", L"Date", L"Time", L"EWS"});
}

std::vector<std::string> DriverLines(const ConfigurationStore& s) {
    std::vector<std::string> lines;
    for (const auto& e : s.SerialDriverTable) {
        // Number 0 marks the end of the table; entries behind it may be leftovers of a longer
        // list.
        if (e.Number == 0) break;
        lines.push_back(FormatC("%d,%d,", e.Number, e.Kind) + Bytes(e.Name));
    }
    return lines;
}

std::vector<std::string> ConfigLines(const ConfigurationStore& s, int part) {
    std::vector<std::string> lines;
    switch (part) {
        case 1:
            for (int n = 1; n <= kAnalogCount; ++n) lines.push_back(AnalogReplyLine(s, n));
            break;
        case 2:
            for (int n = 1; n <= kDigitalCount; ++n) lines.push_back(Bytes(DigitalLine(s, n)));
            break;
        case 3:
            for (int n = 1; n <= kInternalUsed; ++n) lines.push_back(InternalReplyLine(s, n));
            break;
        case 4:
            for (int n = 1; n <= kSerialUsed; ++n) lines.push_back(Bytes(SerialLine(s, n)));
            for (int n = 1; n <= kPolynomialCount; ++n) lines.push_back(Bytes(PolynomialLine(s, n)));
            break;
        case 5:
            for (int n = 1; n <= kOutputUsed; ++n) lines.push_back(OutputReplyLine(s, n));
            break;
        default:
            break;
    }
    return lines;
}

std::vector<std::string> EarlyWarningLines(const ConfigurationStore& s) {
    std::vector<std::string> lines;
    for (int n = 1; n <= kWarningCount; ++n) lines.push_back(Bytes(WarningLine(s, n)));
    // The SMS numbers are stored with the modem settings but answered here, after the warnings.
    for (int n = 1; n <= kSmsCount; ++n)
        lines.push_back(Bytes(fields::SmsNumberLine(s.Modem, n)));
    return lines;
}

std::vector<std::string> ModemLines(const ConfigurationStore& s) {
    return Lines(s, {L"ModemInterval", L"ModemOnTime", L"ModemOnDuration", L"ModemPIN", L"ModemNumber", L"APN",
                     L"IP", L"UserName", L"Password", L"EmailFrom", L"EmailTo", L"TimeServer", L"TimeZone", L"Ftp",
                     L"SmsCenter", L"IPConnect", L"IPConfig", L"UserNameConfig", L"PasswordConfig", L"UserNameApn",
                     L"PasswordApn"});
}

std::vector<std::string> SystemLines(const ConfigurationStore& s) {
    return Lines(s, {L"Name", L"MeasInterval", L"MeasDelay", L"LogInterval", L"RepInterval", L"Vref", L"Serial1",
                     L"Serial2", L"DataFormat", L"RS485", L"RS485Address", L"DisplaySize", L"DataFormat2",
                     L"Latitude", L"Longitude", L"Altitude", L"PSLevel", L"ReportFile", L"ModemDebug", L"IP2",
                     L"UserName2", L"Password2", L"WmoId", L"IPReport", L"ReportServerType", L"NetworkType"});
}

std::vector<std::string> SetDefaultLines(const ConfigurationStore& s) {
    return Lines(s, {L"Name", L"MeasInterval", L"MeasDelay", L"LogInterval", L"RepInterval", L"Serial1",
                     L"DataFormat"});
}

std::optional<std::vector<std::string>> QueryLines(const ConfigurationStore& s, std::string_view command) {
    if (command == "?") return IdentityLines(s);
    if (command == "SerialDriver?") return DriverLines(s);
    if (command == "EarlyWarning?") return EarlyWarningLines(s);
    if (command == "Modem?") return ModemLines(s);
    if (command == "System?") return SystemLines(s);
    // The size test comes first so that the reads at 6 and 7 stay inside the text. "Config3?" has
    // 8 characters and gives '3' - '0' = 3; "Config6?" falls through to nullopt.
    if (command.size() == 8 && command.substr(0, 6) == "Config" && command[7] == '?' && command[6] >= '1' &&
        command[6] <= '5')
        return ConfigLines(s, command[6] - '0');
    return std::nullopt;
}

// Lines "A" and "B" become "A\r\nB\r\n\r\nOK\r\n"; an empty list still gives "\r\nOK\r\n".
std::string QueryReplyText(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& line : lines) out += line + "\r\n";
    return out + "\r\nOK\r\n";
}

// Writes each driver as an entry of kind 1, then its values as kind 0, all under the driver's
// number: {1, 1, SOLINST}, {1, 0, LEVEL} and so on. The 5 drivers and 12 values take entries 0 to
// 16 and the end mark takes 17, so the table must hold at least 18.
void FillBuiltInDrivers(ConfigurationStore& s) {
    size_t k = 0;
    int number = 0;
    for (const auto& driver : BuiltInDrivers()) {
        ++number;
        s.SerialDriverTable[k++] = {number, 1, driver.name};
        for (const wchar_t* value : driver.values) s.SerialDriverTable[k++] = {number, 0, value};
    }
    s.SerialDriverTable[k] = SerialDriverEntry{};
}

bool HasDrivers(const ConfigurationStore& s) {
    return s.SerialDriverTable[0].Number != 0;
}

ConfigurationStore InitialStore() {
    ConfigurationStore s;
    // The reset goes first so that it cannot overwrite the identity and drivers set below.
    ResetToDefaults(s);
    s.System.SerialNumber = kDefaultSerialNumber;
    s.System.Version = kDefaultVersion;
    FillBuiltInDrivers(s);
    return s;
}

// Reads into a separate store and moves it to the caller's only once the snapshot was read without
// error, so a failure halfway leaves no mixed state.
std::string StoreFromSnapshot(const std::string& json, ConfigurationStore& store) {
    ConfigurationStore loaded = InitialStore();
    std::string error = SnapshotFromJson(json, loaded);
    if (!error.empty()) return error;
    if (!HasDrivers(loaded)) FillBuiltInDrivers(loaded);
    // A snapshot made from a setup file carries no serial number: a real logger has one.
    if (loaded.System.SerialNumber.empty()) loaded.System.SerialNumber = kDefaultSerialNumber;
    store = std::move(loaded);
    return {};
}

void ApplyFactoryDefaults(ConfigurationStore& s) {
    // Kept aside to be put back after the reset. The measuring interval must follow the reset too,
    // or the general default could replace it.
    std::wstring serialNumber = s.System.SerialNumber;
    ResetToDefaults(s);
    s.System.SerialNumber = serialNumber;
    s.System.MeasInterval = kFactoryMeasInterval;
}

MeasurementForm FormOfDataFormat(const std::wstring& dataFormat) {
    // The match is exact: "csv" or an empty text gives the blank form.
    return dataFormat == L"CSV" ? MeasurementForm::Csv : MeasurementForm::Blanks;
}

int MeasurementColumns(const ConfigurationStore& s) {
    int columns = 0;
    for (int n = 0; n < kOutputUsed; ++n) {
        const auto& o = s.Output[n];
        // Each comparison counts as 0 or 1, so an input with Min and Max at 1 gives 3 columns, and
        // Input "0" with Max at 1 still gives one. The tests must stay the same as in
        // MeasurementLine, or the count no longer fits the line.
        columns += (o.Input != L"0") + (o.Min == 1) + (o.Max == 1) + (o.SDev == 1);
    }
    return columns;
}

std::string MeasurementLine(const ConfigurationStore& s, const ClockFields& clock, int64_t seconds,
                            MeasurementForm form) {
    const bool csv = form == MeasurementForm::Csv;
    std::string line = SimClock::DateText(clock) + (csv ? "," : " ") + SimClock::TimeText(clock);
    auto add = [&](double value) {
        // Right-aligned in a field, so the blank form has a varying run of blanks.
        line += csv ? FormatC(",%.3f", value) : FormatC(" %9.3f", value);
    };
    for (int n = 0; n < kOutputUsed; ++n) {
        const auto& o = s.Output[n];
        // A slow swing around a level of its own for each output, like a gauge on a river.
        double level = 1.0 + 0.75 * n + 0.05 * std::sin(static_cast<double>(seconds) / 60.0 + n);
        // For OUT1 (n = 0) at second 0 the sine is 0 and the level 1.000; Min, Max and SDev then
        // print 0.988, 1.015 and 0.004. One swing takes 60 * 2 pi, about 377 seconds.
        if (o.Input != L"0") add(level);
        if (o.Min == 1) add(level - 0.012);
        if (o.Max == 1) add(level + 0.015);
        if (o.SDev == 1) add(0.004 + 0.001 * n);
    }
    return line;
}

std::string StatusLine(int64_t seconds) {
    // The voltage swings between 12.5 and 12.7 over about 3770 seconds. The caller adds the line
    // end.
    return FormatC("Status: battery %.2f V, memory %d%% free", 12.6 + 0.1 * std::sin(static_cast<double>(seconds) / 600.0),
                   87);
}

}  // namespace brennic::sim
