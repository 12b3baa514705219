#pragma once

// The document: every operation on the configuration that is not about widgets. The
// window, the command-line tool and the tests drive it through the same calls.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "document/ByteArchive.h"
#include "document/DocumentHost.h"
#include "model/ConfigurationStore.h"

namespace brennic {

// Bits of OperationFlags: which transfer (or the live reading) owns the link.
inline constexpr uint32_t kRetrieveBit = 0x1;
inline constexpr uint32_t kSendBit = 0x2;
inline constexpr uint32_t kLiveBit = 0x4;
inline constexpr uint32_t kSetDefaultBit = 0x10;

struct FileResult {
    enum class Status { Ok, Busy, Failed };
    Status status = Status::Ok;
    std::string message;  // why it was refused or failed
    bool Ok() const { return status == Status::Ok; }
};

class CArdvelSetupDoc {
public:
    CArdvelSetupDoc(ConfigurationStore& store, DocumentHost& host);
    CArdvelSetupDoc(const CArdvelSetupDoc&) = delete;
    CArdvelSetupDoc& operator=(const CArdvelSetupDoc&) = delete;

    ConfigurationStore& Store() { return m_store; }
    DocumentHost& Host() { return m_host; }
    // Every access to the store from a thread that may run beside a worker goes
    // through this lock.
    std::unique_lock<std::mutex> LockStore() const { return std::unique_lock<std::mutex>(m_storeMutex); }
    std::atomic<uint32_t>& OperationFlags() { return m_operationFlags; }

    // A new configuration with all defaults. Refused (false) while any transfer or the
    // live reading runs.
    bool OnNewDocument();

    // Storing writes the whole store as a setup file; loading reads one into the store
    // without resetting it. Refused (false, nothing read or written) while a transfer
    // other than the live reading runs.
    bool Serialize(ByteArchive& archive);

    // Parses script text (a file line or a whole logger reply) into the store under the
    // store lock.
    void ParseScriptText(const char* text, size_t length);

    // Rebuilds the sensor library from the first sensor.ini found on the search path.
    void LoadSensorLibrary();
    void SetSensorLibraryPaths(std::vector<std::string> paths) { m_sensorPaths = std::move(paths); }

    // File commands. A failed or refused save leaves an existing file as it was.
    FileResult SaveSetupFile(const std::string& path);
    FileResult OpenSetupFile(const std::string& path);
    FileResult SaveSnapshot(const std::string& path);
    FileResult OpenSnapshot(const std::string& path);

    const std::string& PathName() const { return m_pathName; }

    bool IsFileOperationAllowed() const {
        uint32_t flags = m_operationFlags.load();
        return flags == 0 || flags == kLiveBit;
    }

private:
    ConfigurationStore& m_store;
    DocumentHost& m_host;
    mutable std::mutex m_storeMutex;
    std::atomic<uint32_t> m_operationFlags{0};
    std::vector<std::string> m_sensorPaths;
    std::string m_pathName;
};

}  // namespace brennic
