#pragma once

// Which kind of file a path names. The window, its comparisons and the command-line
// tool all decide it here, so a file saved by one is read back the same way by another.

#include <string_view>

namespace brennic {

enum class FileKind { SetupFile, Snapshot };

// A name ending in ".json" is a full snapshot; any other name a setup file.
inline FileKind FileKindOfPath(std::string_view path) {
    constexpr std::string_view kSnapshotEnding = ".json";
    return path.size() >= kSnapshotEnding.size() &&
                   path.substr(path.size() - kSnapshotEnding.size()) == kSnapshotEnding
               ? FileKind::Snapshot
               : FileKind::SetupFile;
}

// The file dialogs' filter, as Qt spells one: setup files first, they are the default.
inline constexpr const char* kConfigurationFileFilter = "SetupFiles (*.txt);;Snapshots (*.json)";
// The suffix a save dialog adds to a bare name, by the filter picked.
inline constexpr const char* kSetupFileSuffix = "txt";
inline constexpr const char* kSnapshotSuffix = "json";

}  // namespace brennic
