#pragma once

// Automatic backups of the logger's configuration: after every successful retrieve and
// set-default a full snapshot goes to <root>/<serial number>/<UTC yyyymmdd-hhmmss>.json.
// Snapshots carry the PIN and passwords, so files are 0600 inside folders 0700.

#include <ctime>
#include <string>
#include <vector>

#include "core/model/ConfigurationStore.h"

namespace brennic {

inline constexpr size_t kBackupsKept = 100;

// $XDG_DATA_HOME/brennicsetup/backups (~/.local/share/... when unset). Empty when
// neither XDG_DATA_HOME nor HOME names a folder.
std::string DefaultBackupRoot();

// The folder name for a serial number. The serial number comes from the logger, so it is
// made a plain name: only letters, digits, '.', '_' and '-' survive (others become
// '_'), it never starts with a dot, and it is at most 64 characters. "unknown" when empty.
std::string BackupFolderName(const std::wstring& serialNumber);

struct BackupResult {
    std::string path;   // the file written
    std::string error;  // why nothing was written
    bool Ok() const { return error.empty(); }
};

// Writes `store` as a snapshot into its logger's folder and deletes the oldest backups
// beyond kBackupsKept. Files that are not backups are never touched.
BackupResult WriteBackup(const std::string& root, const ConfigurationStore& store, std::time_t now);

struct BackupEntry {
    std::string path;
    std::time_t time = 0;  // from the file name (UTC)
    bool readable = false;  // false: damaged; the texts below are empty
    std::wstring serialNumber, name, model, firmware;
};

struct BackupLogger {
    std::string folder;  // as BackupFolderName made it
    size_t count = 0;
    BackupEntry newest;  // serial number, name and model as last seen
};

// The loggers that have backups, by folder name. A damaged file never hides the others.
std::vector<BackupLogger> ListBackupLoggers(const std::string& root);
// The backups of one logger folder, newest first.
std::vector<BackupEntry> ListBackups(const std::string& root, const std::string& folder);

}  // namespace brennic
