/*
 * Moves a document's bytes through a string or out of an open file.
 */
#include "core/document/ByteArchive.h"

#include <algorithm>
#include <cstring>

namespace brennic {

bool MemoryArchive::Write(const void* data, size_t size) {
    m_data.append(static_cast<const char*>(data), size);
    return true;
}

size_t MemoryArchive::Read(void* data, size_t size) {
    // With 10 bytes held and 8 already read, asking for 8 gives 2, then 0.
    size_t n = std::min(size, m_data.size() - m_pos);
    std::memcpy(data, m_data.data() + m_pos, n);
    m_pos += n;
    return n;
}

// A read error gives a short count too, as the end does.
size_t FileReadArchive::Read(void* data, size_t size) { return std::fread(data, 1, size, m_file); }

}  // namespace brennic
