#pragma once

// What the simulated logger prints: its answers to the service-mode queries, the reply to
// a reset, and the measurement lines it prints outside service mode. All of it is built
// from one ConfigurationStore, the logger's own configuration, with the same line
// builders the PC uses, so that what the PC reads back is what the logger holds.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/model/ConfigurationStore.h"
#include "sim/SimClock.h"

namespace brennic::sim {

// Reply lines of one query, as single-byte text without line ends.
std::vector<std::string> IdentityLines(const ConfigurationStore& s);  // "?"
std::vector<std::string> DriverLines(const ConfigurationStore& s);    // "SerialDriver?"
// "Config1?".."Config5?": 1 analog inputs, 2 digital inputs, 3 internal channels,
// 4 serial inputs and polynomials, 5 outputs. The split keeps every reply well inside
// what the PC collects within its poll limit.
std::vector<std::string> ConfigLines(const ConfigurationStore& s, int part);
std::vector<std::string> EarlyWarningLines(const ConfigurationStore& s);
std::vector<std::string> ModemLines(const ConfigurationStore& s);
std::vector<std::string> SystemLines(const ConfigurationStore& s);
std::vector<std::string> SetDefaultLines(const ConfigurationStore& s);

// The reply lines of `command` (without its CR), or nullopt when it is no query.
std::optional<std::vector<std::string>> QueryLines(const ConfigurationStore& s, std::string_view command);

// Each line ended by CR LF, then "\r\nOK\r\n", which ends every query reply.
std::string QueryReplyText(const std::vector<std::string>& lines);

// The logger's own identity and driver list when no snapshot gives them.
inline constexpr const wchar_t* kDefaultSerialNumber = L"2405010042";
inline constexpr const wchar_t* kDefaultVersion = L"Version 2.13";
void FillBuiltInDrivers(ConfigurationStore& s);
bool HasDrivers(const ConfigurationStore& s);

// Defaults, a plausible identity and the built-in driver list.
ConfigurationStore InitialStore();

// InitialStore() with a JSON snapshot read over it; a snapshot without a driver list
// gets the built-in one. Returns an empty text on success, else what is wrong with it
// (and `store` is then left alone).
std::string StoreFromSnapshot(const std::string& json, ConfigurationStore& store);

// What "SetDefaultConfig" leaves: the defaults with the logger's own measuring interval.
// The serial number, firmware, clock and driver list belong to the device and stay.
void ApplyFactoryDefaults(ConfigurationStore& s);
inline constexpr int32_t kFactoryMeasInterval = 60;

enum class MeasurementForm { Blanks, Csv };
MeasurementForm FormOfDataFormat(const std::wstring& dataFormat);

// One logged value per column: for each output OUT1..OUT32 its value when its Input is
// not "0", then its Min, Max and SDev values when their flags are set.
int MeasurementColumns(const ConfigurationStore& s);
// Date, time and the values, without the line end. `seconds` moves the values a little
// so that successive lines differ.
std::string MeasurementLine(const ConfigurationStore& s, const ClockFields& clock, int64_t seconds,
                            MeasurementForm form);

// A line the logger prints now and then between its measurements, which a reader must
// show but not list: it does not start with a date.
std::string StatusLine(int64_t seconds);

}  // namespace brennic::sim
