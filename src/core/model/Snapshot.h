#pragma once

// A full snapshot of the store as JSON: every record and field by its name. Unlike a
// setup file it carries everything (warning rules, SMS numbers, clock, extra settings,
// sensor library, driver table).

#include <cstddef>
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "core/model/ConfigurationStore.h"

namespace brennic {

// The snapshot as a JSON tree, for a form made from it (the records) without printing
// and parsing it again; SnapshotToJson prints this tree.
nlohmann::json SnapshotTree(const ConfigurationStore& store);
std::string SnapshotToJson(const ConfigurationStore& store);

// A snapshot is about 100 KB; anything beyond this is refused before it is parsed.
inline constexpr size_t kMaxSnapshotBytes = 4 * 1024 * 1024;
// Why a snapshot of `bytes` is refused unread, as SnapshotFromJson words it; empty when
// it is not too large.
std::string SnapshotSizeFault(size_t bytes);

// Reads a snapshot over a copy of `store`. Keys the snapshot does not hold keep their
// values and unknown keys are ignored. On any fault (broken JSON, a wrong type, a table
// of the wrong length) `store` is left untouched and the result names the field.
// Returns an empty string on success. What the parse holds stays bounded whatever the
// text: beyond kMaxSnapshotBytes, an array longer than its table (or any array longer
// than the largest table), nesting deeper than a snapshot's or more values than it
// could hold are refused as they are met, before they are kept.
std::string SnapshotFromJson(const std::string& json, ConfigurationStore& store);

}  // namespace brennic
