#pragma once

// The sensor library read from "sensor.ini": one sensor per line, fields separated by
// ";". Analog and digital pages offer the entries; the output page uses their
// coefficients.

#include <istream>
#include <string>
#include <string_view>
#include <vector>

#include "core/model/ConfigurationStore.h"

namespace brennic {

// Splits one sensor line into its 12 fields.
std::vector<std::string> SplitSensorFields(std::string_view line);

// Applies one line to `entry`. Returns false when the line is passed over without
// taking an entry (too short or a comment).
bool ReadSensorLine(std::string_view line, SensorEntry& entry);

// Fills the library from a stream, from entry 0 in line order, at most 50 entries.
void ReadSensorLibrary(std::istream& in, ConfigurationStore& store);

// Where sensor.ini is looked for, in order: the working directory, the user's config
// folder, then the installed data folders.
std::vector<std::string> SensorLibrarySearchPath();

}  // namespace brennic
