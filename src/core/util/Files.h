#pragma once

// Whole files, read and written safely: a save that fails leaves the old file as it was,
// and a read never waits on a device or swallows a file without limit.

#include <cstddef>
#include <string>

namespace brennic {

// Who may read a file a save writes.
enum class FileSecrets {
    // A file without secrets (a CSV table, a report): a new file is made as the umask
    // says, a file it replaces keeps its mode.
    None,
    // A kind of file that carries the PIN and passwords (setup file, snapshot, console
    // transcript) but holds none of them now: a new file is the user's alone (0600), a
    // file it replaces keeps its mode.
    Possible,
    // It holds a PIN or password now: the user's alone (0600), also when it replaces a
    // file others could read.
    Held,
};

// Writes `content` to `path` so that the old file survives any failure: the bytes go
// to a new temporary file (O_EXCL) in the target's folder, which replaces the target
// once every byte is on disk; the folder is synced after the rename, so a crash right
// after a save cannot undo it. A link at `path` is followed only when this user owns it:
// another user's link in a shared folder would have us replace a file of ours. Returns
// an empty string on success, else the reason, naming the path.
std::string WriteFileAtomically(const std::string& path, const std::string& content,
                                FileSecrets secrets = FileSecrets::None);

// What a save through `link`, a link another user owns, is refused with.
std::string ForeignLinkText(const std::string& link);

// True for a regular file (after links). Devices and pipes are refused, so that reading
// one never waits for ever. Sets `error` otherwise.
bool IsReadableRegularFile(const std::string& path, std::string& error);

// Reads a whole file of at most `maxBytes`. Returns false and sets `error` when it
// cannot be read or is larger.
bool ReadWholeFile(const std::string& path, std::string& content, std::string& error, size_t maxBytes);

}  // namespace brennic
