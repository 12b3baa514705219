#pragma once

// A field-by-field comparison of two whole configurations: what a send would change,
// what a backup holds that the file does not.

#include <string>
#include <vector>

#include "core/model/ConfigurationStore.h"

namespace brennic {

enum class FieldState { Same, Different, NotInFile };

struct FieldComparison {
    std::string record;  // "AnalogChannel", "ModemSettings", ...
    int index = 0;       // channel or entry number from 1; 0 for a record that is not a table
    std::string field;   // "Measure", "LoggerClock.Day", "SmsNumbers[3]"
    // The values as shown. Secrets read "(changed)" or "(same)" on both sides; a side
    // that is a setup file reads "not in file" for what such a file does not carry.
    std::string left, right;
    FieldState state = FieldState::Same;
    bool text = false;    // the values are texts (quoted where quoting matters)
    bool secret = false;  // a PIN or password: never shown
};

// Every configuration field of both stores, in store order. Left out: the PC side (port,
// speed, sensor library, driver list), table slots no page or logger line uses, and the
// logger's clock, which is a reading rather than a setting.
// A side that was loaded from a setup file compares as "not in file" for the fields
// such a file does not carry.
std::vector<FieldComparison> CompareConfigurations(const ConfigurationStore& left, bool leftIsSetupFile,
                                                   const ConfigurationStore& right, bool rightIsSetupFile);

// "AnalogChannel[3].Measure", "ModemSettings.APN".
std::string FieldLabel(const FieldComparison& c);

// The page a record is edited on, for grouping ("Analog", "Modem", ...).
std::string PageOfRecord(const std::string& record);

// One line per difference: `Record[index].Field: left -> right`, texts quoted.
std::string DifferencesAsText(const std::vector<FieldComparison>& all);
// The differences as a JSON array of {record, index, field, left, right}.
std::string DifferencesAsJson(const std::vector<FieldComparison>& all);

inline constexpr const char* kNotInFile = "not in file";
inline constexpr const char* kSecretChanged = "(changed)";
inline constexpr const char* kSecretSame = "(same)";

}  // namespace brennic
