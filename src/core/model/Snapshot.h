#pragma once

// A full snapshot of the store as JSON: every record and field by its name. Unlike a
// setup file it carries everything (warning rules, SMS numbers, clock, extra settings,
// sensor library, driver table).

#include <string>

#include "model/ConfigurationStore.h"

namespace brennic {

std::string SnapshotToJson(const ConfigurationStore& store);

// Reads a snapshot over a copy of `store`. Keys the snapshot does not hold keep their
// values and unknown keys are ignored. On any fault (broken JSON, a wrong type, a table
// of the wrong length) `store` is left untouched and the result names the field.
// Returns an empty string on success.
std::string SnapshotFromJson(const std::string& json, ConfigurationStore& store);

}  // namespace brennic
