/*
 * Holds the constant tables that describe the store's fields, and the lookups that run over them.
 * FieldsOf hands out the table for a record type, and each lookup walks that span from its start.
 * A search by name goes from FindField to FindIn; a search by address goes from FieldAt through
 * InTable or InRecord to MemberAt; HoldsSecret reads the secret marks in the same tables. The
 * FieldInfo pointers handed back point into these tables, so they stay valid while the program
 * runs and are not the caller's to free. A record type joins a lookup only when it is named there.
 */
#include "core/model/Fields.h"

#include <algorithm>

namespace brennic::fields {

namespace {

using C = Codec;
using U = ItemSet::Unknown;

// Code 2 has no name of its own; the pages offer it as it is.
constexpr Item kDataFormatList[] = {{L"Default", L"0"}, {L"CSV", L"1"},        {L"2", L"2"},
                                    {L"JSON", L"3"},    {L"InfoClimat", L"4"}, {L"SPM01", L"5"}};
// The text comes first and the wire code second. Codes start at 1 here, so "0" names no item and
// falls under the rule for unknown codes in kGainItems.
constexpr Item kGainList[] = {{L"2500", L"1"}, {L"1250", L"2"}, {L"625", L"3"}, {L"312", L"4"},
                              {L"156", L"5"},  {L"78", L"6"},   {L"39", L"7"},  {L"19", L"8"}};
constexpr Item kPolarityList[] = {{L"BIP", L"0"}, {L"UNIP", L"1"}};
// The codes are channel letters, not values: with the Letters codec COUNT goes out as "C=1".
constexpr Item kDigitalModeList[] = {{L"FREQ", L"F"}, {L"COUNT", L"C"}, {L"TIME", L"T"}};
constexpr Item kDisplaySizeList[] = {{L"Small (6 lines)", L"1"}, {L"Medium (3 lines)", L"2"}, {L"Large (1 line)", L"3"}};
// The code answers the key "Ftp" that ModemMode uses in kModem, so "1" is FTP and "0" is EMAIL.
constexpr Item kModemModeList[] = {{L"EMAIL", L"0"}, {L"FTP", L"1"}};

}  // namespace

// With the default rules an unknown code is kept as text and an unknown text is written as it
// stands, so a code "9" reads as "9" and goes out as "9" again. DataFormat and DataFormat2 both
// point here, so a change to the list reaches both.
const ItemSet kDataFormatItems{kDataFormatList};
// Codes are compared as numbers, so "03" reads as 625. A code outside the list, such as "9",
// leaves the field as it was, while a text outside the list is written as "1", the code of 2500.
const ItemSet kGainItems{kGainList, U::Ignore, nullptr, L"1", true};
// Anything but "0" is unipolar; anything but "UNIP" goes out bipolar.
const ItemSet kPolarityItems{kPolarityList, U::Else, L"UNIP", L"0"};
// An unknown letter leaves the mode unchanged; a text that is no item is written with the letter
// of FREQ.
const ItemSet kDigitalModeItems{kDigitalModeList, U::Ignore, nullptr, L"F"};
const ItemSet kDisplaySizeItems{kDisplaySizeList};
// The fallback for writing is "1", so an empty or unknown mode goes out as FTP, although EMAIL
// stands first in the list. An unknown code read from a line changes nothing.
const ItemSet kModemModeItems{kModemModeList, U::Ignore, nullptr, L"1"};

// Copies the item texts in list order, so position i in the result is item i of the set. The codes
// are left out, and an empty set gives an empty vector.
std::vector<std::wstring> ItemSet::Texts() const {
    std::vector<std::wstring> out;
    for (const Item& item : items) out.emplace_back(item.text);
    return out;
}

namespace {

constexpr FieldCheck kIdentifier = FieldCheck::Identifier;

// A letter has to be unique only within its own table: P is Poly here but Parity in kSerial. For
// the Prefixed fields the unit is the prefix that the line leaves out, not a unit of measure, so
// Output "O2" travels as "2" under the letter O.
const Field<AnalogChannel> kAnalog[] = {
    F(&AnalogChannel::Measure, {.name = "Measure", .codec = C::Flag, .letter = L'M'}),
    F(&AnalogChannel::Ratio, {.name = "Ratio", .codec = C::Flag, .letter = L'R'}),
    F(&AnalogChannel::Vect, {.name = "Vect", .codec = C::Flag, .letter = L'V'}),
    F(&AnalogChannel::Range, {.name = "Range", .codec = C::Items, .letter = L'G', .items = &kGainItems}),
    F(&AnalogChannel::Polarity, {.name = "Polarity", .codec = C::Items, .letter = L'U', .items = &kPolarityItems}),
    F(&AnalogChannel::Sensor, {.name = "Sensor", .codec = C::Text, .letter = L'A'}),
    F(&AnalogChannel::Poly, {.name = "Poly", .codec = C::Prefixed, .letter = L'P', .unit = L"P"}),
    F(&AnalogChannel::Output, {.name = "Output", .codec = C::Prefixed, .letter = L'O', .unit = L"O"}),
};

// Mode takes up three letters, F, C and T, through the codes of its items, although only F is
// recorded as its own. A field added to this table must therefore avoid all three.
const Field<DigitalChannel> kDigital[] = {
    F(&DigitalChannel::Measure, {.name = "Measure", .codec = C::Flag, .letter = L'M'}),
    F(&DigitalChannel::Mode, {.name = "Mode", .codec = C::Letters, .letter = L'F', .items = &kDigitalModeItems}),
    F(&DigitalChannel::Sensor, {.name = "Sensor", .codec = C::Text, .letter = L'A'}),
    F(&DigitalChannel::Poly, {.name = "Poly", .codec = C::Prefixed, .letter = L'P', .unit = L"P"}),
    F(&DigitalChannel::Output, {.name = "Output", .codec = C::Prefixed, .letter = L'O', .unit = L"O"}),
};

// The record has no Measure flag, and its two inputs are plain texts: unlike OutputChannel::Input
// they go out whole, with nothing cut off.
const Field<InternalChannel> kInternal[] = {
    F(&InternalChannel::Name, {.name = "Name", .codec = C::Text, .letter = L'A'}),
    F(&InternalChannel::Poly, {.name = "Poly", .codec = C::Prefixed, .letter = L'P', .unit = L"P"}),
    F(&InternalChannel::Output, {.name = "Output", .codec = C::Prefixed, .letter = L'O', .unit = L"O"}),
    F(&InternalChannel::Input1, {.name = "Input1", .codec = C::Text, .letter = L'B'}),
    F(&InternalChannel::Input2, {.name = "Input2", .codec = C::Text, .letter = L'C'}),
};

// Port is the one Prefixed field: "COM3" is held in the store and "3" goes on the line. The other
// settings, the baud rate included, are texts sent as they stand, without the "bps" that the
// system's own serial ports carry.
const Field<SerialInput> kSerial[] = {
    F(&SerialInput::Measure, {.name = "Measure", .codec = C::Flag, .letter = L'M'}),
    F(&SerialInput::Port, {.name = "Port", .codec = C::Prefixed, .letter = L'C', .unit = L"COM"}),
    F(&SerialInput::BaudRate, {.name = "BaudRate", .codec = C::Text, .letter = L'S'}),
    F(&SerialInput::DataBits, {.name = "DataBits", .codec = C::Text, .letter = L'B'}),
    F(&SerialInput::Parity, {.name = "Parity", .codec = C::Text, .letter = L'P'}),
    F(&SerialInput::StopBits, {.name = "StopBits", .codec = C::Text, .letter = L'T'}),
    F(&SerialInput::Driver, {.name = "Driver", .codec = C::Text, .letter = L'D'}),
    F(&SerialInput::Address, {.name = "Address", .codec = C::Text, .letter = L'A'}),
};

// Input needs its own codec because the store can hold more than the line may carry: "AIN3_X" is
// cut to "AIN3". Alias is checked as an identifier, the same check the system name gets.
const Field<OutputChannel> kOutput[] = {
    F(&OutputChannel::Input, {.name = "Input", .codec = C::OutputInput, .letter = L'I'}),
    F(&OutputChannel::Min, {.name = "Min", .codec = C::Flag, .letter = L'N'}),
    F(&OutputChannel::Max, {.name = "Max", .codec = C::Flag, .letter = L'X'}),
    F(&OutputChannel::SDev, {.name = "SDev", .codec = C::Flag, .letter = L'S'}),
    F(&OutputChannel::Vect, {.name = "Vect", .codec = C::Flag, .letter = L'V'}),
    F(&OutputChannel::Poly, {.name = "Poly", .codec = C::Prefixed, .letter = L'P', .unit = L"P"}),
    F(&OutputChannel::Alias, {.name = "Alias", .codec = C::Text, .letter = L'A', .check = kIdentifier}),
};

const Field<PolynomialEntry> kPolynomial[] = {
    F(&PolynomialEntry::A0, {.name = "A0", .codec = C::Real, .letter = L'0', .format = "%1.7g"}),
    F(&PolynomialEntry::A1, {.name = "A1", .codec = C::Real, .letter = L'1', .format = "%1.7g"}),
    F(&PolynomialEntry::A2, {.name = "A2", .codec = C::Real, .letter = L'2', .format = "%1.7g"}),
    F(&PolynomialEntry::A3, {.name = "A3", .codec = C::Real, .letter = L'3', .format = "%1.7g"}),
};

// The intervals and the alarm value are texts here, so the line carries exactly what was typed and
// an empty value stays empty; the check on each field is what constrains its content. In
// SystemSettings the intervals of the same name are integers with a unit.
const Field<WarningRule> kWarning[] = {
    F(&WarningRule::Input, {.name = "Input", .codec = C::Text, .letter = L'I'}),
    F(&WarningRule::Type, {.name = "Type", .codec = C::Text, .letter = L'T'}),
    F(&WarningRule::MeasInterval,
      {.name = "MeasInterval", .codec = C::Text, .letter = L'E', .check = FieldCheck::Whole3600}),
    F(&WarningRule::LogInterval,
      {.name = "LogInterval", .codec = C::Text, .letter = L'L', .check = FieldCheck::Whole3600}),
    F(&WarningRule::ModemInterval,
      {.name = "ModemInterval", .codec = C::Text, .letter = L'M', .check = FieldCheck::Whole1440}),
    F(&WarningRule::Alarm, {.name = "Alarm", .codec = C::Text, .letter = L'A', .check = FieldCheck::Real}),
    F(&WarningRule::Units, {.name = "Units", .codec = C::Text, .letter = L'U', .check = FieldCheck::Units}),
    F(&WarningRule::Recipients, {.name = "Recipients", .codec = C::Recipients, .letter = L'B'}),
};

// The order matters. Day carries the whole date and Hour the whole time, and each Part field
// belongs to the line of the field before it, so Month and Year must follow Day, and Minute and
// Second must follow Hour. The keys stand only on the first field of each group.
const Field<LoggerClock> kClock[] = {
    F(&LoggerClock::Day, {.name = "Day", .codec = C::Date, .key = L"Date"}),
    F(&LoggerClock::Month, {.name = "Month", .codec = C::Part}),
    F(&LoggerClock::Year, {.name = "Year", .codec = C::Part}),
    F(&LoggerClock::Hour, {.name = "Hour", .codec = C::Time, .key = L"Time"}),
    F(&LoggerClock::Minute, {.name = "Minute", .codec = C::Part}),
    F(&LoggerClock::Second, {.name = "Second", .codec = C::Part}),
};

// These fields have lines of their own, so they are given a key where channel fields have a
// letter. The key may differ from the name: the line says "SN" or "EWS", while FindField knows
// only SerialNumber and EwsEnabled. SetLoggerTime has neither key nor letter; its codec still
// makes IsFlag treat it as a 0 or 1 value. The logger's clock is a record inside this one with its
// own table, kClock, and is not listed here.
const Field<SystemSettings> kSystem[] = {
    F(&SystemSettings::SerialNumber, {.name = "SerialNumber", .codec = C::SerialNumber, .key = L"SN"}),
    F(&SystemSettings::Name, {.name = "Name", .codec = C::Text, .key = L"Name", .check = kIdentifier}),
    F(&SystemSettings::MeasInterval, {.name = "MeasInterval",
                                      .codec = C::Integer,
                                      .key = L"MeasInterval",
                                      .unit = L"sec",
                                      .check = FieldCheck::Whole3600}),
    F(&SystemSettings::MeasDelay,
      {.name = "MeasDelay", .codec = C::Integer, .key = L"MeasDelay", .unit = L"sec", .check = FieldCheck::Whole60}),
    F(&SystemSettings::LogInterval, {.name = "LogInterval",
                                     .codec = C::Integer,
                                     .key = L"LogInterval",
                                     .unit = L"sec",
                                     .check = FieldCheck::Whole3600}),
    F(&SystemSettings::RepInterval, {.name = "RepInterval", .codec = C::Integer, .key = L"RepInterval", .unit = L"sec"}),
    F(&SystemSettings::Vref, {.name = "Vref", .codec = C::Real, .key = L"Vref", .unit = L"mV", .format = "%4.3f"}),
    F(&SystemSettings::Serial1, {.name = "Serial1", .codec = C::TextUnit, .key = L"Serial1", .unit = L"bps"}),
    F(&SystemSettings::Serial2, {.name = "Serial2", .codec = C::TextUnit, .key = L"Serial2", .unit = L"bps"}),
    F(&SystemSettings::DataFormat,
      {.name = "DataFormat", .codec = C::Items, .key = L"DataFormat", .items = &kDataFormatItems}),
    F(&SystemSettings::RS485, {.name = "RS485", .codec = C::Flag, .key = L"RS485"}),
    F(&SystemSettings::RS485Address, {.name = "RS485Address", .codec = C::Text, .key = L"RS485Address"}),
    F(&SystemSettings::EwsEnabled, {.name = "EwsEnabled", .codec = C::StrictFlag, .key = L"EWS"}),
    F(&SystemSettings::Version, {.name = "Version", .codec = C::Version, .key = L"Version"}),
    F(&SystemSettings::DisplaySize,
      {.name = "DisplaySize", .codec = C::Items, .key = L"DisplaySize", .items = &kDisplaySizeItems}),
    F(&SystemSettings::SetLoggerTime, {.name = "SetLoggerTime", .codec = C::Flag}),
};

// ModemOnMinute must stay right after ModemOnHour, whose line carries both. ModemInterval is
// printed with three decimals, so half an hour is "0.500". A new PIN or password has to be marked
// secret here, since HoldsSecret goes by that mark and not by the name. SmsNumbers is one array
// field, but it is spread over one line per number.
const Field<ModemSettings> kModem[] = {
    F(&ModemSettings::ModemInterval, {.name = "ModemInterval",
                                      .codec = C::Real,
                                      .key = L"ModemInterval",
                                      .unit = L"hr",
                                      .format = "%1.3f",
                                      .check = FieldCheck::Hours24}),
    F(&ModemSettings::ModemOnHour, {.name = "ModemOnHour", .codec = C::ModemOnTime, .key = L"ModemOnTime"}),
    F(&ModemSettings::ModemOnMinute, {.name = "ModemOnMinute", .codec = C::Part}),
    F(&ModemSettings::ModemOnDuration,
      {.name = "ModemOnDuration", .codec = C::Integer, .key = L"ModemOnDuration", .unit = L"min"}),
    F(&ModemSettings::TimeZone, {.name = "TimeZone", .codec = C::Integer, .key = L"TimeZone"}),
    F(&ModemSettings::ModemPIN, {.name = "ModemPIN", .codec = C::Text, .key = L"ModemPIN", .secret = true}),
    F(&ModemSettings::ModemNumber, {.name = "ModemNumber", .codec = C::Text, .key = L"ModemNumber"}),
    F(&ModemSettings::APN, {.name = "APN", .codec = C::Text, .key = L"APN"}),
    F(&ModemSettings::IP, {.name = "IP", .codec = C::Text, .key = L"IP"}),
    F(&ModemSettings::UserName, {.name = "UserName", .codec = C::Text, .key = L"UserName"}),
    F(&ModemSettings::Password, {.name = "Password", .codec = C::Text, .key = L"Password", .secret = true}),
    F(&ModemSettings::EmailFrom, {.name = "EmailFrom", .codec = C::Text, .key = L"EmailFrom"}),
    F(&ModemSettings::EmailTo, {.name = "EmailTo", .codec = C::Text, .key = L"EmailTo"}),
    F(&ModemSettings::TimeServer, {.name = "TimeServer", .codec = C::Text, .key = L"TimeServer"}),
    F(&ModemSettings::ModemMode, {.name = "ModemMode", .codec = C::Items, .key = L"Ftp", .items = &kModemModeItems}),
    F(&ModemSettings::SmsCenter, {.name = "SmsCenter", .codec = C::Text, .key = L"SmsCenter"}),
    F(&ModemSettings::IPConnect, {.name = "IPConnect", .codec = C::Text, .key = L"IPConnect"}),
    F(&ModemSettings::IPConfig, {.name = "IPConfig", .codec = C::Text, .key = L"IPConfig"}),
    F(&ModemSettings::UserNameConfig, {.name = "UserNameConfig", .codec = C::Text, .key = L"UserNameConfig"}),
    F(&ModemSettings::PasswordConfig,
      {.name = "PasswordConfig", .codec = C::Text, .key = L"PasswordConfig", .secret = true}),
    F(&ModemSettings::UserNameApn, {.name = "UserNameApn", .codec = C::Text, .key = L"UserNameApn"}),
    F(&ModemSettings::PasswordApn, {.name = "PasswordApn", .codec = C::Text, .key = L"PasswordApn", .secret = true}),
    F(&ModemSettings::SmsNumbers, {.name = "SmsNumbers", .codec = C::SmsNumber, .key = L"SmsNumber"}),
};

// The Measured fields are kept as text and reported with their unit, so a latitude held as "47.5"
// comes back as "47.5 deg". Password2 is the only secret outside ModemSettings.
const Field<ExtraSettings> kExtra[] = {
    F(&ExtraSettings::Latitude, {.name = "Latitude", .codec = C::Measured, .key = L"Latitude", .unit = L"deg"}),
    F(&ExtraSettings::Longitude, {.name = "Longitude", .codec = C::Measured, .key = L"Longitude", .unit = L"deg"}),
    F(&ExtraSettings::Altitude, {.name = "Altitude", .codec = C::Measured, .key = L"Altitude", .unit = L"m"}),
    F(&ExtraSettings::PSLevel, {.name = "PSLevel", .codec = C::Measured, .key = L"PSLevel", .unit = L"m"}),
    F(&ExtraSettings::ReportFile, {.name = "ReportFile", .codec = C::Text, .key = L"ReportFile"}),
    F(&ExtraSettings::ModemDebug, {.name = "ModemDebug", .codec = C::Text, .key = L"ModemDebug"}),
    F(&ExtraSettings::DataFormat2,
      {.name = "DataFormat2", .codec = C::Items, .key = L"DataFormat2", .items = &kDataFormatItems}),
    F(&ExtraSettings::IP2, {.name = "IP2", .codec = C::Text, .key = L"IP2"}),
    F(&ExtraSettings::UserName2, {.name = "UserName2", .codec = C::Text, .key = L"UserName2"}),
    F(&ExtraSettings::Password2, {.name = "Password2", .codec = C::Text, .key = L"Password2", .secret = true}),
    F(&ExtraSettings::WmoId, {.name = "WmoId", .codec = C::Text, .key = L"WmoId"}),
    F(&ExtraSettings::IPReport, {.name = "IPReport", .codec = C::Text, .key = L"IPReport"}),
    F(&ExtraSettings::ReportServerType, {.name = "ReportServerType", .codec = C::Text, .key = L"ReportServerType"}),
    F(&ExtraSettings::NetworkType, {.name = "NetworkType", .codec = C::Text, .key = L"NetworkType"}),
};

// Entries without a codec default to None and have no line to the logger. SetSystemTime is marked
// as a flag so that IsFlag recognises it, but without a key or letter it has no line either.
const Field<PcLink> kPc[] = {
    F(&PcLink::PcComPort, {.name = "PcComPort"}),
    F(&PcLink::PcBaudRate, {.name = "PcBaudRate"}),
    F(&PcLink::SetSystemTime, {.name = "SetSystemTime", .codec = C::Flag}),
    F(&PcLink::DeviceModel, {.name = "DeviceModel"}),
    F(&PcLink::ComPortAvailable, {.name = "ComPortAvailable"}),
    F(&PcLink::SerialDevices, {.name = "SerialDevices"}),
};

// Only names are needed, plus the flag codec for the two 0 or 1 fields. This record and
// SerialDriverEntry can be walked through FieldsOf, but FindField and FieldAt do not cover them.
const Field<SensorEntry> kSensor[] = {
    F(&SensorEntry::Kind, {.name = "Kind"}),
    F(&SensorEntry::Name, {.name = "Name"}),
    F(&SensorEntry::Polarity, {.name = "Polarity"}),
    F(&SensorEntry::Range, {.name = "Range"}),
    F(&SensorEntry::Mode, {.name = "Mode"}),
    F(&SensorEntry::Ratio, {.name = "Ratio", .codec = C::Flag}),
    F(&SensorEntry::Vect, {.name = "Vect", .codec = C::Flag}),
    F(&SensorEntry::Coefficients, {.name = "Coefficients"}),
    F(&SensorEntry::Channels, {.name = "Channels"}),
};

const Field<SerialDriverEntry> kDriver[] = {
    F(&SerialDriverEntry::Number, {.name = "Number"}),
    F(&SerialDriverEntry::Kind, {.name = "Kind"}),
    F(&SerialDriverEntry::Name, {.name = "Name"}),
};

// Compares the whole name, case included, and returns the first match or nullptr. The comparison
// reads the name as a C string, so every table entry must set it; a null name would be undefined
// behaviour.
template <class R>
const FieldInfo* FindIn(std::string_view field) {
    for (const auto& f : FieldsOf<R>())
        if (field == f.info.name) return &f.info;
    return nullptr;
}

// Finds the field whose member inside this very object starts at the given address. The address
// must come from the same object, because the same field in a copy of the record lies elsewhere
// and gives nullptr.
template <class R>
const FieldInfo* MemberAt(const R& record, const void* address) {
    for (const auto& f : FieldsOf<R>()) {
        // The variant holds a different member pointer type for each kind of field, and std::visit
        // needs one return type, hence the explicit const void*. For an array field this is the
        // start of the array, so the address of a later element matches nothing.
        const void* at = std::visit([&](auto m) -> const void* { return &(record.*m); }, f.member);
        if (at == address) return &f.info;
    }
    return nullptr;
}

// Channel numbers count from 1, so a hit in table[2] is reported as index 3. That leaves 0 free to
// mean a record that is not in a table.
template <class R, size_t N>
std::optional<FieldPlace> InTable(const char* name, const std::array<R, N>& table, const void* address) {
    for (size_t i = 0; i < N; ++i)
        if (const FieldInfo* info = MemberAt(table[i], address)) return FieldPlace{name, static_cast<int>(i) + 1, info};
    return std::nullopt;
}

// The counterpart of InTable for a record that exists once; its index is always 0.
template <class R>
std::optional<FieldPlace> InRecord(const char* name, const R& record, const void* address) {
    if (const FieldInfo* info = MemberAt(record, address)) return FieldPlace{name, 0, info};
    return std::nullopt;
}

// True when a secret text field of `record` is not empty (every secret is a text).
template <class R>
bool RecordHoldsSecret(const R& record) {
    for (const auto& f : FieldsOf<R>()) {
        if (!f.info.secret) continue;
        // get_if gives nullptr unless the member is a wide string, so a secret of another type
        // would be passed over; a new secret field must be a text. The expression record.**text
        // reads as record.*(*text): text points to the member pointer, which is then applied to
        // the record.
        if (const auto* text = std::get_if<std::wstring R::*>(&f.member); text && !(record.**text).empty())
            return true;
    }
    return false;
}

// One filled secret in any element is enough, and the search stops there. The record type is
// deduced from the array, so the same code serves each channel table.
template <class R, size_t N>
bool TableHoldsSecret(const std::array<R, N>& table) {
    return std::any_of(table.begin(), table.end(), [](const R& r) { return RecordHoldsSecret(r); });
}

}  // namespace

// R is deduced from the return type, which is why the specialisations do not spell it out. The
// primary template is declared without a body, so a record type with no line here fails at link
// time. These lines must stay above FindField, FieldAt and HoldsSecret, whose calls instantiate
// the helpers and, through them, FieldsOf.
template <> std::span<const Field<AnalogChannel>> FieldsOf() { return kAnalog; }
template <> std::span<const Field<DigitalChannel>> FieldsOf() { return kDigital; }
template <> std::span<const Field<InternalChannel>> FieldsOf() { return kInternal; }
template <> std::span<const Field<SerialInput>> FieldsOf() { return kSerial; }
template <> std::span<const Field<OutputChannel>> FieldsOf() { return kOutput; }
template <> std::span<const Field<PolynomialEntry>> FieldsOf() { return kPolynomial; }
template <> std::span<const Field<WarningRule>> FieldsOf() { return kWarning; }
template <> std::span<const Field<LoggerClock>> FieldsOf() { return kClock; }
template <> std::span<const Field<SystemSettings>> FieldsOf() { return kSystem; }
template <> std::span<const Field<ModemSettings>> FieldsOf() { return kModem; }
template <> std::span<const Field<ExtraSettings>> FieldsOf() { return kExtra; }
template <> std::span<const Field<PcLink>> FieldsOf() { return kPc; }
template <> std::span<const Field<SensorEntry>> FieldsOf() { return kSensor; }
template <> std::span<const Field<SerialDriverEntry>> FieldsOf() { return kDriver; }

// The record is chosen by its type name and the field by its snapshot name, not by its key or
// letter. An unknown record and an unknown field both give nullptr, so the caller must test the
// result and cannot tell the two cases apart.
const FieldInfo* FindField(std::string_view record, std::string_view field) {
    if (record == "AnalogChannel") return FindIn<AnalogChannel>(field);
    if (record == "DigitalChannel") return FindIn<DigitalChannel>(field);
    if (record == "InternalChannel") return FindIn<InternalChannel>(field);
    if (record == "SerialInput") return FindIn<SerialInput>(field);
    if (record == "OutputChannel") return FindIn<OutputChannel>(field);
    if (record == "PolynomialEntry") return FindIn<PolynomialEntry>(field);
    if (record == "WarningRule") return FindIn<WarningRule>(field);
    if (record == "LoggerClock") return FindIn<LoggerClock>(field);
    if (record == "SystemSettings") return FindIn<SystemSettings>(field);
    if (record == "ModemSettings") return FindIn<ModemSettings>(field);
    if (record == "ExtraSettings") return FindIn<ExtraSettings>(field);
    if (record == "PcLink") return FindIn<PcLink>(field);
    return nullptr;
}

// The record names returned are the same strings FindField accepts, so a place can be turned back
// into its facts by name. The address must point into s itself, at the start of a listed field.
std::optional<FieldPlace> FieldAt(const ConfigurationStore& s, const void* address) {
    // The braced list is built before the loop starts, so every table is searched even when the
    // first one matches. LoggerClock is searched on its own because it is nested in System; were
    // it also listed as a field of kSystem, its address could coincide with that of its first
    // member and the System entry would win.
    for (auto place : {InTable("AnalogChannel", s.Analog, address), InTable("DigitalChannel", s.Digital, address),
                       InTable("InternalChannel", s.Internal, address), InTable("SerialInput", s.Serial, address),
                       InTable("OutputChannel", s.Output, address), InTable("PolynomialEntry", s.Polynomial, address),
                       InTable("WarningRule", s.Warning, address), InRecord("SystemSettings", s.System, address),
                       InRecord("LoggerClock", s.System.LoggerClock, address),
                       InRecord("ModemSettings", s.Modem, address), InRecord("ExtraSettings", s.Extra, address),
                       InRecord("PcLink", s.Pc, address)})
        if (place) return place;
    // Reached for a null address, for one outside the store, and for one inside it that is not the
    // start of a listed field.
    return std::nullopt;
}

bool HoldsSecret(const ConfigurationStore& s) {
    // Records that have no secret field today are asked as well, so marking a text field secret in
    // its table is enough to make it count here. A record newly added to the store needs its own
    // term in this chain. The nested clock is again named apart from System.
    return TableHoldsSecret(s.Analog) || TableHoldsSecret(s.Digital) || TableHoldsSecret(s.Internal) ||
           TableHoldsSecret(s.Serial) || TableHoldsSecret(s.Output) || TableHoldsSecret(s.Polynomial) ||
           TableHoldsSecret(s.Warning) || RecordHoldsSecret(s.System) ||
           RecordHoldsSecret(s.System.LoggerClock) || RecordHoldsSecret(s.Modem) ||
           RecordHoldsSecret(s.Extra) || RecordHoldsSecret(s.Pc);
}

}  // namespace brennic::fields
