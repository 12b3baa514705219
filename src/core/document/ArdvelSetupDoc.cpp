/*
 * Moves the configuration between the shared store and setup files, snapshots and records. The
 * open and save operations first ask whether file work is allowed and answer Busy if not. A save
 * has the host store its active page, builds the bytes under the store lock and writes the file
 * after releasing it. Loading a setup file feeds the store line by line, while snapshots and
 * records are parsed as a whole. The remembered path and the modified mark change only after an
 * operation has succeeded.
 */
#include "core/document/ArdvelSetupDoc.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "core/model/Fields.h"
#include "core/model/SensorLibrary.h"
#include "core/model/Snapshot.h"
#include "core/records/RecordForm.h"
#include "core/script/ScriptReader.h"
#include "core/script/ScriptWriter.h"
#include "core/util/Files.h"
#include "core/util/Text.h"

namespace brennic {

namespace {

// Shared by the check at the start of an operation and a refusal from Serialize, so the user reads
// the same text either way.
const char* const kBusyText = "A transfer with the logger is running. Try again when it has finished.";

// Setup files and snapshots carry the PIN and passwords: never readable by others when
// the store holds one, and a new file is the user's alone even when it holds none yet.
FileSecrets SecretsOf(const ConfigurationStore& store) {
    return fields::HoldsSecret(store) ? FileSecrets::Held : FileSecrets::Possible;
}

}  // namespace

CArdvelSetupDoc::CArdvelSetupDoc(ConfigurationStore& store, DocumentHost& host)
    : m_store(store), m_host(host), m_sensorPaths(SensorLibrarySearchPath()) {}

bool CArdvelSetupDoc::OnNewDocument() {
    // Refused before anything is touched, so the present document stays as it is.
    if (!m_slot.IsIdle()) return false;
    m_pathName.clear();
    m_host.CreatePageViews();
    {
        // The lock covers the reset only; LoadSensorLibrary below takes it again for itself.
        auto lock = LockStore();
        ResetToDefaults(m_store);
        m_store.Pc.ComPortAvailable.fill(0);
        m_store.Pc.SerialDevices.clear();
    }
    if (m_probeOnNew) ProbePorts();
    LoadSensorLibrary();
    // Comes last so that edits counted during the steps above do not leave a new document marked
    // as modified.
    SetModifiedFlag(false);
    return true;
}

// m_edits only counts up, and marking clean copies it instead of resetting it. After three edits
// the pair may be 3 and 0; a save makes it 3 and 3, and the next edit 4 and 3.
void CArdvelSetupDoc::SetModifiedFlag(bool modified) {
    if (modified)
        ++m_edits;
    else
        m_cleanEdits = m_edits;
}

void CArdvelSetupDoc::ParseScriptText(const char* text, size_t length) {
    // Held for one call only, so Serialize, which calls this per line, does not hold the store
    // while it reads the file.
    auto lock = LockStore();
    script::ParseScriptText(m_store, std::string_view(text, length));
}

// The first path that is readable and opens is used, and later ones are not tried. When none does,
// the store is left alone and nothing is reported.
void CArdvelSetupDoc::LoadSensorLibrary() {
    for (const auto& path : m_sensorPaths) {
        std::string notUsable;
        if (!IsReadableRegularFile(path, notUsable)) continue;
        std::ifstream in(path, std::ios::binary);
        if (!in) continue;
        auto lock = LockStore();
        ReadSensorLibrary(in, m_store);
        return;
    }
}

bool CArdvelSetupDoc::Serialize(ByteArchive& archive) {
    if (!IsFileOperationAllowed()) return false;
    if (archive.IsStoring()) {
        // Must come before the bytes are built, or edits still held by the page would be missing
        // from the file.
        m_host.SaveActivePage();
        std::string bytes;
        {
            auto lock = LockStore();
            bytes = script::SetupFileBytes(m_store);
        }
        return archive.Write(bytes.data(), bytes.size());
    }

    // Loading: every line that ends with LF is parsed on its own, with its line end.
    std::string line;
    bool skipping = false;
    char chunk[4096];
    size_t n;
    while ((n = archive.Read(chunk, sizeof chunk)) > 0) {
        for (size_t i = 0; i < n; ++i) {
            char c = chunk[i];
            if (!skipping) {
                // The limit counts the LF. A line that exceeds it is dropped whole, up to its LF,
                // so that no cut-off command is parsed. The line is kept across chunks, so a chunk
                // may end anywhere in it.
                if (line.size() < kMaxSetupFileLine)
                    line.push_back(c);
                else
                    skipping = true;
            }
            if (c == '\n') {
                if (!skipping) ParseScriptText(line.data(), line.size());
                line.clear();
                skipping = false;
            }
        }
    }
    return true;
}

FileResult CArdvelSetupDoc::SaveSetupFile(const std::string& path) {
    if (!IsFileOperationAllowed()) return {FileResult::Status::Busy, kBusyText};
    // The whole file is built in memory first, so WriteFileAtomically starts only once the content
    // is complete.
    MemoryArchive archive;
    if (!Serialize(archive)) return {FileResult::Status::Busy, kBusyText};
    FileSecrets secrets;
    {
        auto lock = LockStore();
        secrets = SecretsOf(m_store);
    }
    std::string error = WriteFileAtomically(path, archive.Data(), secrets);
    if (!error.empty()) return {FileResult::Status::Failed, error};
    m_pathName = path;
    SetModifiedFlag(false);
    return {};
}

FileResult CArdvelSetupDoc::OpenSetupFile(const std::string& path) {
    if (!IsFileOperationAllowed()) return {FileResult::Status::Busy, kBusyText};
    std::string error;
    if (!IsReadableRegularFile(path, error)) return {FileResult::Status::Failed, error};
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return {FileResult::Status::Failed, "cannot open " + path + ": " + ErrnoText(errno)};
    FileReadArchive archive(f);
    bool done = Serialize(archive);
    // Serialize returns true whenever the reads stop, so a failed read shows only in the stream's
    // error flag, which must be asked before fclose.
    bool readError = std::ferror(f) != 0;
    std::fclose(f);
    if (!done) return {FileResult::Status::Busy, kBusyText};
    if (readError) return {FileResult::Status::Failed, "cannot read " + path};
    m_pathName = path;
    SetModifiedFlag(false);
    return {};
}

// Leaves m_pathName alone: only setup files set the remembered path.
FileResult CArdvelSetupDoc::SaveSnapshot(const std::string& path) {
    if (!IsFileOperationAllowed()) return {FileResult::Status::Busy, kBusyText};
    m_host.SaveActivePage();
    std::string json;
    FileSecrets secrets;
    {
        // One lock covers both reads, so the secrecy level matches the content being written.
        auto lock = LockStore();
        json = SnapshotToJson(m_store);
        secrets = SecretsOf(m_store);
    }
    std::string error = WriteFileAtomically(path, json, secrets);
    if (!error.empty()) return {FileResult::Status::Failed, error};
    SetModifiedFlag(false);
    return {};
}

FileResult CArdvelSetupDoc::OpenSnapshot(const std::string& path) {
    if (!IsFileOperationAllowed()) return {FileResult::Status::Busy, kBusyText};
    std::string content, error;
    // A file far larger than any snapshot is refused as one, before a byte is read.
    std::error_code sizeError;
    // Only a regular file is asked for its size; other paths count as 0 and are left to
    // ReadWholeFile, which applies the same limit and reports the error.
    const auto size = std::filesystem::is_regular_file(path, sizeError)
                          ? std::filesystem::file_size(path, sizeError)
                          : std::uintmax_t{0};
    if (!sizeError && size > kMaxSnapshotBytes)
        return {FileResult::Status::Failed, path + ": " + SnapshotSizeFault(static_cast<size_t>(size))};
    if (!ReadWholeFile(path, content, error, kMaxSnapshotBytes)) return {FileResult::Status::Failed, error};
    {
        auto lock = LockStore();
        error = SnapshotFromJson(content, m_store);
    }
    if (!error.empty()) return {FileResult::Status::Failed, path + ": " + error};
    SetModifiedFlag(false);
    return {};
}

FileResult CArdvelSetupDoc::OpenRecord(const std::string& json) {
    if (!IsFileOperationAllowed()) return {FileResult::Status::Busy, kBusyText};
    if (json.size() > kMaxSnapshotBytes) return {FileResult::Status::Failed, SnapshotSizeFault(json.size())};
    // The record is parsed into a copy, so a faulty one leaves the store unchanged.
    auto copy = std::make_unique<ConfigurationStore>();
    {
        auto lock = LockStore();
        *copy = m_store;
    }
    if (std::string error = SnapshotFromJson(json, *copy); !error.empty())
        return {FileResult::Status::Failed, "the record: " + error};
    // Runs after parsing and before the copy goes live, so it clears secrets from the record as
    // well as those copied from the store.
    ClearSecrets(*copy);
    {
        auto lock = LockStore();
        m_store = std::move(*copy);
    }
    // The new content has not been saved to a file, so it counts as an edit.
    SetModifiedFlag(true);
    return {};
}

std::unique_ptr<ConfigurationStore> CArdvelSetupDoc::CopyAsShown() {
    m_host.SaveActivePage();
    auto lock = LockStore();
    // The copy is complete before the lock is released at the end of the function.
    return std::make_unique<ConfigurationStore>(m_store);
}

FileResult CArdvelSetupDoc::OpenFile(const std::string& path) {
    // The path alone decides the format, by the same test as in SaveFile; whatever is not a
    // snapshot is treated as a setup file.
    return FileKindOfPath(path) == FileKind::Snapshot ? OpenSnapshot(path) : OpenSetupFile(path);
}

FileResult CArdvelSetupDoc::SaveFile(const std::string& path) {
    return FileKindOfPath(path) == FileKind::Snapshot ? SaveSnapshot(path) : SaveSetupFile(path);
}

}  // namespace brennic
