#pragma once

// Whole files, read and written safely: a save that fails leaves the old file as it was,
// and a read never waits on a device or swallows a file without limit.

#include <cstddef>
#include <string>

namespace brennic {

// Writes `content` to `path` so that the old file survives any failure: the bytes go
// to a temporary file in the same folder, which replaces the target only once every
// byte is on disk. Returns an empty string on success, else the reason. `mode`, when
// not -1, is the file's permission bits whatever it replaces (files holding secrets).
std::string WriteFileAtomically(const std::string& path, const std::string& content, int mode = -1);

// True for a regular file (after links). Devices and pipes are refused, so that reading
// one never waits for ever. Sets `error` otherwise.
bool IsReadableRegularFile(const std::string& path, std::string& error);

// Reads a whole file of at most `maxBytes`. Returns false and sets `error` when it
// cannot be read or is larger.
bool ReadWholeFile(const std::string& path, std::string& content, std::string& error, size_t maxBytes);

}  // namespace brennic
