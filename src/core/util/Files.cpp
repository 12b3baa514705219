#include "core/util/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>

#include "core/util/Text.h"

namespace brennic {

bool IsReadableRegularFile(const std::string& path, std::string& error) {
    struct stat st{};
    if (::stat(path.c_str(), &st) != 0) {
        error = "cannot open " + path + ": " + ErrnoText(errno);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        error = "cannot open " + path + ": not a regular file";
        return false;
    }
    return true;
}

namespace {

// More links in a row than this is a loop, as the kernel counts them.
constexpr int kMaxLinks = 40;
// Names tried for the temporary file before giving up: another file there by that name
// is someone else's, never ours to open.
constexpr int kTemporaryTries = 100;

// The file a save writes: `requested`, or where the links at it lead, each link followed
// only when this user owns it. The kernel's protected links would refuse another user's
// link in a sticky folder; following it here would bypass that.
bool SaveTarget(const std::string& requested, std::string& target, std::string& error) {
    namespace fs = std::filesystem;
    fs::path at(requested);
    for (int links = 0; links <= kMaxLinks; ++links) {
        struct stat st{};
        if (::lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            target = at.string();  // a new file, or one the steps below report on
            return true;
        }
        if (st.st_uid != ::geteuid()) {
            error = ForeignLinkText(at.string());
            return false;
        }
        std::error_code ec;
        const fs::path next = fs::read_symlink(at, ec);
        if (ec) {
            error = "cannot replace " + at.string() + ": " + ErrnoText(ec.value());
            return false;
        }
        at = next.is_absolute() ? next : at.parent_path() / next;
    }
    error = "cannot replace " + requested + ": " + ErrnoText(ELOOP);
    return false;
}

// A new file in `folder` named after `base`, made by this call alone (O_EXCL, never
// through a link), with the permissions `mode` leaves after the umask.
int CreateTemporary(const std::string& folder, const std::string& base, mode_t mode, std::string& name) {
    static std::atomic<uint32_t> serial{0};
    const auto clock = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    uint64_t seed = clock ^ (static_cast<uint64_t>(::getpid()) << 32);
    for (int tries = 0; tries < kTemporaryTries; ++tries) {
        uint64_t x = seed + 0x9E3779B97F4A7C15ull * (serial.fetch_add(1) + 1);
        x ^= x >> 31;
        std::string suffix;
        for (int i = 0; i < 8; ++i, x /= 36) suffix.push_back("0123456789abcdefghijklmnopqrstuvwxyz"[x % 36]);
        name = folder + "/." + base + "." + suffix;
        int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

// Makes a rename in `folder` durable. A file system that cannot sync a folder says so
// with EINVAL; that is no failure of the save.
int SyncFolder(const std::string& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno;
    int error = ::fsync(fd) == 0 || errno == EINVAL ? 0 : errno;
    ::close(fd);
    return error;
}

}  // namespace

std::string ForeignLinkText(const std::string& link) {
    return "cannot save through " + link + ": it is a link owned by another user";
}

std::string WriteFileAtomically(const std::string& requested, const std::string& content,
                                FileSecrets secrets) {
    namespace fs = std::filesystem;
    std::string path, error;
    if (!SaveTarget(requested, path, error)) return error;

    struct stat old{};
    const bool replacing = ::lstat(path.c_str(), &old) == 0;
    if (replacing && !S_ISREG(old.st_mode)) return "cannot replace " + path + ": not a regular file";

    const fs::path target(path);
    const std::string folder = target.parent_path().empty() ? "." : target.parent_path().string();
    // A file that may carry secrets is never readable by others, not even for a moment:
    // it is made 0600 and widened afterwards only to the mode of a file it replaces.
    std::string name;
    int fd =
        CreateTemporary(folder, target.filename().string(), secrets == FileSecrets::None ? 0666 : 0600, name);
    if (fd < 0) return "cannot create a file in " + folder + ": " + ErrnoText(errno);
    auto fail = [&](const std::string& what) {
        const std::string why = ErrnoText(errno);
        if (fd >= 0) ::close(fd);
        ::unlink(name.c_str());
        return what + path + ": " + why;
    };

    mode_t mode = 0600;
    if (secrets != FileSecrets::Held && replacing) mode = old.st_mode & 0777;
    if ((secrets != FileSecrets::None || replacing) && ::fchmod(fd, mode) != 0)
        return fail("cannot restrict ");

    const char* p = content.data();
    size_t left = content.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail("cannot write ");
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    if (::fsync(fd) != 0) return fail("cannot write ");
    const int closed = ::close(fd);
    fd = -1;
    if (closed != 0) return fail("cannot write ");
    // rename() replaces whatever is at `path` now, a link planted meanwhile included,
    // and never writes through it.
    if (::rename(name.c_str(), path.c_str()) != 0) return fail("cannot replace ");
    if (int e = SyncFolder(folder); e != 0) return "cannot write " + path + ": " + ErrnoText(e);
    return {};
}

bool ReadWholeFile(const std::string& path, std::string& content, std::string& error, size_t maxBytes) {
    if (!IsReadableRegularFile(path, error)) return false;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        error = "cannot open " + path + ": " + ErrnoText(errno);
        return false;
    }
    content.clear();
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
        if (content.size() + n > maxBytes) {
            std::fclose(f);
            error = path + " is larger than " + std::to_string(maxBytes) + " bytes";
            return false;
        }
        content.append(buf, n);
    }
    bool bad = std::ferror(f) != 0;
    std::fclose(f);
    if (bad) {
        error = "cannot read " + path;
        return false;
    }
    return true;
}

}  // namespace brennic
