#pragma once

// The byte stream a document is serialised through: a file being saved or opened, or
// memory in tests and for snapshots of the script.

#include <cstddef>
#include <cstdio>
#include <string>

namespace brennic {

class ByteArchive {
public:
    virtual ~ByteArchive() = default;
    virtual bool IsStoring() const = 0;
    // Storing: appends bytes. Returns false when they could not all be written.
    virtual bool Write(const void* data, size_t size) = 0;
    // Loading: reads up to `size` bytes; 0 at the end.
    virtual size_t Read(void* data, size_t size) = 0;
};

// An archive over a string: storing appends to it, loading reads it from the start.
class MemoryArchive : public ByteArchive {
public:
    MemoryArchive() : m_storing(true) {}
    explicit MemoryArchive(std::string content) : m_storing(false), m_data(std::move(content)) {}
    bool IsStoring() const override { return m_storing; }
    bool Write(const void* data, size_t size) override;
    size_t Read(void* data, size_t size) override;
    const std::string& Data() const { return m_data; }

private:
    bool m_storing;
    std::string m_data;
    size_t m_pos = 0;
};

// A loading archive over an open file.
class FileReadArchive : public ByteArchive {
public:
    explicit FileReadArchive(std::FILE* file) : m_file(file) {}
    bool IsStoring() const override { return false; }
    bool Write(const void*, size_t) override { return false; }
    size_t Read(void* data, size_t size) override;

private:
    std::FILE* m_file;
};

}  // namespace brennic
