/*
 * Keeps a folder of timestamped snapshot files for each logger and reads them back. WriteBackup
 * turns the serial number into a folder name, creates the folders, writes the snapshot under a
 * free name and only then prunes old files. A backup's time is taken from its file name, so
 * StampName and ParseBackupName must agree on the form; a name that does not parse is neither
 * listed nor pruned. Both listing functions get their order from BackupFiles and their contents
 * from ReadEntry, which marks a damaged file as unreadable instead of failing.
 */
#include "core/backup/Backups.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>

#include "core/model/Snapshot.h"
#include "core/util/Files.h"
#include "core/util/Text.h"

namespace brennic {

namespace {

namespace fs = std::filesystem;

constexpr size_t kMaxFolderName = 64;

// yyyymmdd-hhmmss[-n].json: its time and its number within that second.
struct Stamp {
    std::time_t time = 0;
    int sequence = 1;
};

// An empty text is refused explicitly, since all_of alone would accept it.
bool AllDigits(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool ParseBackupName(const std::string& name, Stamp& stamp) {
    const std::string_view n(name);
    // 20 is the shortest full name: 15 characters of time stamp plus the 5 of ".json".
    if (n.size() < 20 || n.substr(n.size() - 5) != ".json") return false;
    std::string_view base = n.substr(0, n.size() - 5);
    if (base.size() < 15 || base[8] != '-' || !AllDigits(base.substr(0, 8)) || !AllDigits(base.substr(9, 6)))
        return false;
    int sequence = 1;
    if (base.size() > 15) {
        std::string_view rest = base.substr(15);
        // The suffix is a dash and one to five digits, so atoi cannot overflow. Without a suffix
        // the number stays 1.
        if (rest.size() < 2 || rest.size() > 6 || rest[0] != '-' || !AllDigits(rest.substr(1))) return false;
        sequence = std::atoi(std::string(rest.substr(1)).c_str());
    }
    auto num = [&](size_t at, size_t len) { return std::atoi(std::string(base.substr(at, len)).c_str()); };
    std::tm tm{};
    tm.tm_year = num(0, 4) - 1900;
    tm.tm_mon = num(4, 2) - 1;
    tm.tm_mday = num(6, 2);
    tm.tm_hour = num(9, 2);
    tm.tm_min = num(11, 2);
    tm.tm_sec = num(13, 2);
    // The fields come from digits and cannot be negative, except the month after its 1 is taken
    // off; second 60 is the leap second that tm allows.
    if (tm.tm_mon < 0 || tm.tm_mon > 11 || tm.tm_mday < 1 || tm.tm_mday > 31 || tm.tm_hour > 23 ||
        tm.tm_min > 59 || tm.tm_sec > 60)
        return false;
    // Reads the fields as UTC, the counterpart of gmtime_r in StampName; mktime would shift the
    // time by the local zone.
    stamp.time = timegm(&tm);
    stamp.sequence = sequence;
    return true;
}

std::string StampName(std::time_t now, int sequence) {
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    std::string name = buf;
    // The first file of a second carries no number; the next one ends in "-2.json".
    if (sequence > 1) name += "-" + std::to_string(sequence);
    return name + ".json";
}

// Creates every missing folder of `path` as 0700; `tighten` also brings an existing
// last folder to 0700 (our backup folders, which hold secrets).
std::string MakePrivateFolder(const fs::path& path, bool tighten) {
    fs::path partial;
    for (const auto& part : path) {
        partial /= part;
        // EEXIST is normal for the upper folders, but mkdir also gives it for a plain file, so the
        // stat below must still confirm a folder.
        if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST)
            return "cannot create " + partial.string() + ": " + ErrnoText(errno);
    }
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return path.string() + " is not a folder";
    if (tighten && (st.st_mode & 077) != 0 && ::chmod(path.c_str(), 0700) != 0)
        return "cannot restrict " + path.string() + ": " + ErrnoText(errno);
    return {};
}

struct Found {
    std::string path;
    Stamp stamp;
};

// The backup files of one folder, oldest first. Other files are left out.
std::vector<Found> BackupFiles(const fs::path& folder) {
    std::vector<Found> out;
    std::error_code ec;
    // With an error_code a missing or unreadable folder does not throw: the loop ends and the
    // files gathered so far are returned.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        Stamp stamp;
        if (!ParseBackupName(it->path().filename().string(), stamp)) continue;
        std::error_code typeError;
        if (!it->is_regular_file(typeError)) continue;
        out.push_back({it->path().string(), stamp});
    }
    // Compares parsed numbers, not names: as text, "-10" would come before "-2", and "-2.json"
    // before the plain ".json" of the same second. WriteBackup relies on this order to prune from
    // the front.
    std::sort(out.begin(), out.end(), [](const Found& a, const Found& b) {
        return a.stamp.time != b.stamp.time ? a.stamp.time < b.stamp.time
                                            : a.stamp.sequence < b.stamp.sequence;
    });
    return out;
}

// Path and time are filled before the file is read, so a damaged backup can still be listed. The
// texts are copied only after the whole snapshot has parsed.
BackupEntry ReadEntry(const Found& found) {
    BackupEntry e;
    e.path = found.path;
    e.time = found.stamp.time;
    std::string content, error;
    if (!ReadWholeFile(found.path, content, error, kMaxSnapshotBytes)) return e;
    auto store = std::make_unique<ConfigurationStore>();
    if (!SnapshotFromJson(content, *store).empty()) return e;
    e.readable = true;
    e.serialNumber = store->System.SerialNumber;
    e.name = store->System.Name;
    e.firmware = store->System.Version;
    e.model = store->Pc.DeviceModel;
    // A snapshot without a model gets it from the fifth and sixth characters of the serial number;
    // the length test keeps substr in range, and an unknown code leaves the model empty.
    if (e.model.empty() && e.serialNumber.size() >= 6)
        if (const wchar_t* model = DeviceModelForCode(e.serialNumber.substr(4, 2))) e.model = model;
    return e;
}

}  // namespace

std::string DefaultBackupRoot() {
    const char* data = std::getenv("XDG_DATA_HOME");
    fs::path base;
    // A relative XDG path is to be ignored, as the freedesktop rules say.
    if (data && data[0] == '/') {
        base = data;
    } else {
        const char* home = std::getenv("HOME");
        // Without an absolute HOME the root is empty, which WriteBackup reports as an error and
        // the listing functions answer with an empty list.
        if (!home || home[0] != '/') return {};
        base = fs::path(home) / ".local" / "share";
    }
    return (base / "brennicsetup" / "backups").string();
}

std::string BackupFolderName(const std::wstring& serialNumber) {
    std::string name;
    for (wchar_t c : serialNumber) {
        if (name.size() >= kMaxFolderName) break;
        // A dot counts as plain only after the first character, so "../a" becomes "_._a" and no
        // result can be "." or "..". Applying the function to its own result changes nothing,
        // which ListBackups depends on.
        bool plain = (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') ||
                     c == L'_' || c == L'-' || (c == L'.' && !name.empty());
        name.push_back(plain ? static_cast<char>(c) : '_');
    }
    return name.empty() ? "unknown" : name;
}

BackupResult WriteBackup(const std::string& root, const ConfigurationStore& store, std::time_t now) {
    BackupResult result;
    if (root.empty()) {
        result.error = "no folder for backups (neither XDG_DATA_HOME nor HOME is set)";
        return result;
    }
    if (std::string error = MakePrivateFolder(root, true); !error.empty()) {
        result.error = error;
        return result;
    }
    const fs::path folder = fs::path(root) / BackupFolderName(store.System.SerialNumber);
    if (std::string error = MakePrivateFolder(folder, true); !error.empty()) {
        result.error = error;
        return result;
    }
    // Two backups within one second (a retrieve, then a reset) both stay.
    fs::path target;
    for (int sequence = 1;; ++sequence) {
        target = folder / StampName(now, sequence);
        std::error_code ec;
        // symlink_status looks at the link itself, so a dangling link also counts as a taken name.
        if (!fs::exists(fs::symlink_status(target, ec)) || sequence >= 1000) break;
    }
    if (std::string error = WriteFileAtomically(target.string(), SnapshotToJson(store), FileSecrets::Held);
        !error.empty()) {
        result.error = error;
        return result;
    }
    result.path = target.string();

    std::vector<Found> files = BackupFiles(folder);
    // Adding on the left avoids an unsigned wrap when there are fewer files than the limit. With
    // 103 files, indexes 0 to 2 go. A failed unlink is ignored, as the new backup is already
    // written.
    for (size_t i = 0; i + kBackupsKept < files.size(); ++i) ::unlink(files[i].path.c_str());
    return result;
}

std::vector<BackupLogger> ListBackupLoggers(const std::string& root) {
    std::vector<BackupLogger> out;
    if (root.empty()) return out;
    std::error_code ec;
    for (fs::directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        if (!it->is_directory(typeError)) continue;
        std::vector<Found> files = BackupFiles(it->path());
        // A folder without backup files is not reported as a logger; the count above includes
        // damaged files.
        if (files.empty()) continue;
        BackupLogger logger;
        logger.folder = it->path().filename().string();
        logger.count = files.size();
        // The newest readable one names the logger; a damaged newest one does not hide it.
        for (auto f = files.rbegin(); f != files.rend(); ++f) {
            logger.newest = ReadEntry(*f);
            if (logger.newest.readable) break;
        }
        out.push_back(std::move(logger));
    }
    std::sort(out.begin(), out.end(),
              [](const BackupLogger& a, const BackupLogger& b) { return a.folder < b.folder; });
    return out;
}

std::vector<BackupEntry> ListBackups(const std::string& root, const std::string& folder) {
    std::vector<BackupEntry> out;
    // Accepts only a name BackupFolderName would leave unchanged, so a separator or ".." cannot
    // lead out of the root.
    if (root.empty() || folder.empty() || folder != BackupFolderName(Utf8ToWide(folder))) return out;
    std::vector<Found> files = BackupFiles(fs::path(root) / folder);
    for (auto f = files.rbegin(); f != files.rend(); ++f) out.push_back(ReadEntry(*f));
    return out;
}

}  // namespace brennic
