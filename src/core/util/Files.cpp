#include "util/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "util/Text.h"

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

std::string WriteFileAtomically(const std::string& requested, const std::string& content, int forcedMode) {
    namespace fs = std::filesystem;
    // Saving through a link replaces the file it points to, not the link.
    std::error_code ec;
    fs::path target(requested);
    if (fs::is_symlink(target, ec)) {
        fs::path resolved = fs::weakly_canonical(target, ec);
        if (!ec) target = resolved;
    }
    const std::string path = target.string();
    fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    std::string tmpl = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    std::string name = tmpl;
    int fd = mkstemp(name.data());
    if (fd < 0) return std::string("cannot create a file in ") + folder.string() + ": " + ErrnoText(errno);

    // Keep the permissions of the file being replaced; a new file gets the usual ones.
    struct stat st{};
    mode_t mode = 0666;
    if (forcedMode >= 0) {
        mode = static_cast<mode_t>(forcedMode) & 07777;
    } else if (::stat(path.c_str(), &st) == 0) {
        mode = st.st_mode & 07777;
    } else {
        mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    fchmod(fd, mode);

    const char* p = content.data();
    size_t left = content.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            std::string why = ErrnoText(errno);
            ::close(fd);
            ::unlink(name.c_str());
            return "cannot write " + path + ": " + why;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        std::string why = ErrnoText(errno);
        ::unlink(name.c_str());
        return "cannot write " + path + ": " + why;
    }
    if (::rename(name.c_str(), path.c_str()) != 0) {
        std::string why = ErrnoText(errno);
        ::unlink(name.c_str());
        return "cannot replace " + path + ": " + why;
    }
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
