#pragma once

// The document: every operation on the configuration that is not about widgets. The
// window, the command-line tool and the tests drive it through the same calls.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "core/document/ByteArchive.h"
#include "core/document/DocumentHost.h"
#include "core/document/FileKind.h"
#include "core/link/LinkContext.h"
#include "core/link/LinkSlot.h"
#include "core/link/Port.h"
#include "core/link/SystemPorts.h"
#include "core/model/ConfigurationStore.h"
#include "core/records/RecordForm.h"

namespace brennic {

class LiveSink;
class ConsoleSink;
class ConsoleQueue;

// A setup file's line is short (the logger's own are under 128 bytes); one longer than
// this, its line end included, is skipped and never buffered whole. Some 700 text fields
// can each be set by a line of their own, so this also bounds what a file can make the
// store hold: at 8 KB about 25 MB, where 64 KB let a 45 MB file take 300 MB.
inline constexpr size_t kMaxSetupFileLine = 8 * 1024;

struct FileResult {
    enum class Status { Ok, Busy, Failed };
    Status status = Status::Ok;
    std::string message;  // why it was refused or failed
    bool Ok() const { return status == Status::Ok; }
};

// The pages keep an edit in their controls until the shown page is saved into the store.
// The document asks its host for that (DocumentHost::SaveActivePage) at the start of
// every operation that reads what the pages show: saving a file, ShownLinkTarget,
// CopyAsShown. A host's action never saves the page itself before it calls one.
class CArdvelSetupDoc {
public:
    CArdvelSetupDoc(ConfigurationStore& store, DocumentHost& host);
    // Stops a running transfer (bounded wait) before the store and host go away.
    ~CArdvelSetupDoc();
    CArdvelSetupDoc(const CArdvelSetupDoc&) = delete;
    CArdvelSetupDoc& operator=(const CArdvelSetupDoc&) = delete;

    ConfigurationStore& Store() { return m_store; }
    DocumentHost& Host() { return m_host; }
    // Every access to the store from a thread that may run beside a worker goes
    // through this lock.
    std::unique_lock<std::mutex> LockStore() const { return std::unique_lock<std::mutex>(m_storeMutex); }
    // The configuration as the pages show it: the shown page saved into the store, then
    // the store copied under its lock.
    std::unique_ptr<ConfigurationStore> CopyAsShown();

    // A new configuration with all defaults. Refused (false) while any transfer or the
    // live reading runs.
    bool OnNewDocument();

    // Storing writes the whole store as a setup file; loading reads one into the store
    // without resetting it. Refused (false, nothing read or written) while a transfer
    // other than the live reading or the service console runs.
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
    // Open and Save as the user asks for them: a snapshot or a setup file by the name
    // (FileKindOfPath).
    FileResult OpenFile(const std::string& path);
    // A logger's record (the loggers' history) over the configuration, as a snapshot is
    // opened; the PIN and passwords, which records never hold, are left empty. Marks the
    // configuration modified: it is in no file and maybe on no logger.
    FileResult OpenRecord(const std::string& json);
    FileResult SaveFile(const std::string& path);

    const std::string& PathName() const { return m_pathName; }

    // ---- unsaved changes ----
    // Whether the pages hold changes not yet saved or sent. New, a successful open or
    // save, and a transfer that ended well (a retrieve, a set-default, a send whose every
    // line was acknowledged) leave the configuration clean; an edit made while that
    // transfer ran keeps the mark. State of the thread that edits, opens and saves (the
    // window's UI thread); a transfer's end reaches it through one atomic.
    bool IsModified() const { return m_edits != m_cleanEdits && m_edits != m_settledEdits.load(); }
    // true: one more change (an edit, a pick, a configuration restored into the pages);
    // false: the configuration is as it was saved.
    void SetModifiedFlag(bool modified = true);

    // ---- the logger link ----

    // Records which COM ports (and other serial devices) can be opened now
    // (ProbeSerialPorts).
    void ProbePorts();
    // Skip the port probe at New (tests that must not touch the machine's ports).
    void SetProbePortsOnNew(bool probe) { m_probeOnNew = probe; }

    // The link's state, for hosts: nothing holds it; the live reading (alone) holds it;
    // a retrieve, send or set-default runs.
    bool IsLinkIdle() const { return m_slot.IsIdle(); }
    bool IsLiveReading() const { return m_slot.Bits() == kLiveBit; }
    bool IsTransferRunning() const { return m_slot.Holds(kTransferBits); }
    // The link itself: its bits, its thread and its waits. A run that keeps this
    // document's transfers off the link while it works on others (Send to Several) takes
    // a bit with TryTake and frees it with Release; tests hold one the same way.
    LinkSlot& Slot() { return m_slot; }

    // Start a transfer over `target` on its own thread when no operation runs; otherwise
    // do nothing. Return whether a transfer was started. After a transfer that ended
    // well, and while it still holds the link, the document writes the backup (a
    // retrieve or set-default, backups on) and then the record (records on).
    bool StartRetrieve(const LinkTarget& target);
    bool StartSend(const LinkTarget& target);
    bool StartSetDefault(const LinkTarget& target);
    // The port and speed the store names (PcComPort, PcBaudRate), read under the lock.
    LinkTarget StoredLinkTarget() const;
    // The same as the pages show them: the shown page is saved into the store first.
    LinkTarget ShownLinkTarget();
    // A found logger's port, speed and model (when known) into the store, over the
    // pages' other edits: the shown page is saved into the store first.
    void UseLink(std::wstring port, std::wstring baud, const std::wstring& model);
    // Waits for a running transfer to end; false when it did not end in time.
    bool WaitForTransfer(std::chrono::milliseconds timeout = std::chrono::hours(1));
    // Ends a running transfer at its next sleep or poll, showing nothing (as on exit).
    void RequestStop() { m_slot.RequestStop(); }
    TransferOutcome LastOutcome() const;

    // The live reading: when no operation runs, sets the live bit and starts the reader
    // over `target`, which hands its lines to `sink` (it must outlive the reader) until
    // the bit is cleared. Its outcome is LastOutcome().
    bool StartLive(LiveSink& sink, const LinkTarget& target);
    // Clears the live bit; the reader flushes and closes the port at its next pass.
    void StopLive() { m_slot.Release(kLiveBit); }
    // True from StartLive until the reader has closed the port (and any failure box it
    // showed was dismissed).
    bool IsLiveReaderRunning() const { return m_liveReaders.load() > 0; }
    bool WaitForLiveReader(std::chrono::milliseconds timeout = std::chrono::seconds(10));

    // The service console: when no operation runs, sets the console bit and opens a
    // session over `target` on the link thread (open, wake, service entry), whose replies
    // go to `sink` (it must outlive the session). No transfer or live reading starts
    // while it is open.
    bool OpenConsole(ConsoleSink& sink, const LinkTarget& target);
    // Queues one command line for the session: only its printable bytes, trimmed. False
    // (nothing queued) when no console is open or the line is empty or too long.
    bool ConsoleCommand(std::string_view line);
    // Asks for service mode again, without closing (after the logger went quiet).
    bool ConsoleEnterAgain();
    // The session leaves service mode and releases the port; returns at once.
    void CloseConsole();
    // True from OpenConsole until the session has released the port.
    bool IsConsoleOpen() const { return m_consoles.load() > 0; }
    bool WaitForConsole(std::chrono::milliseconds timeout = std::chrono::seconds(10));

    // Where a successful retrieve or set-default leaves its backup; empty: none. Off
    // unless a host turns it on, so tests never write into the user's home.
    void SetBackupRoot(std::string root);
    std::string BackupRoot() const;

    // Where a successful retrieve, set-default or send leaves its record (the loggers'
    // git history); empty: none. Off unless a host turns it on, like the backups.
    void SetRecordsRoot(std::string root);
    std::string RecordsRoot() const;
    // What the logger the next send goes to held when the same operation read it
    // (a backup first, the review before a send): its serial number names the record.
    // The next StartSend takes it; a send without it is not recorded.
    void SetSendOrigin(std::shared_ptr<const ConfigurationStore> loggerBefore);

    // Scales the link's sleeps and its wait for a reply's first byte (1: the logger's own
    // timings). For tests; set before a transfer starts.
    void SetTimeScale(double scale) { m_timeScale = scale; }
    double TimeScale() const { return m_timeScale; }

    // Asked on the calling thread before a send starts (the window's review of the
    // differences); false sends nothing.
    void SetSendReview(std::function<bool()> review) { m_sendReview = std::move(review); }

    // The shown page's progress bar, through the host.
    void ReportProgress(int position) { m_host.ReportProgress(position); }

    // Where the computer's serial ports are looked at: the cause in a failed port's
    // message (processes, groups, devices), a USB adapter's by-id name. Set before a
    // transfer starts; tests point it at fakes.
    void SetPortEnvironment(const PortEnvironment& env) { m_portEnv = env; }
    const PortEnvironment& PortEnv() const { return m_portEnv; }

    bool IsFileOperationAllowed() const {
        uint32_t flags = m_slot.Bits();
        // The console never touches the store.
        return flags == 0 || flags == kLiveBit || flags == kConsoleBit;
    }

private:
    // What a transfer leaves behind once it ended well, fixed when it starts.
    struct Aftermath {
        std::string backupRoot;  // empty: no backup (and never for a send)
        std::string recordsRoot;  // empty: no record
        RecordAction action = RecordAction::Retrieve;
        std::string port;         // the port the record names
        // A send's: what the logger held when the same operation read it before.
        std::shared_ptr<const ConfigurationStore> origin;
    };
    // Takes `bit` and runs `body` on the link thread with the link's context, whose
    // port is made for `address`, and the number of its start, which tells a reader
    // whether it is still the current one. While the bit is still held, `aftermath` gets
    // what the body hands back (the backup and the record) and the outcome is shown
    // through the host; then `finished` stores it and frees the bit, and the host hears
    // that the operation ended.
    bool StartWorker(uint32_t bit, const PortAddress& address,
                     std::function<LinkEnd(LinkContext&, uint64_t start)> body,
                     std::function<void(LinkEnd&)> aftermath, std::function<void(TransferOutcome)> finished);
    // Starts a retrieve, send or set-default: the backup and record follow its end.
    bool StartTransfer(uint32_t bit, const LinkTarget& target, std::function<LinkEnd(LinkContext&)> worker);
    // The backup, then the record, of a transfer that ended well, into its outcome.
    void WriteAftermath(const Aftermath& plan, LinkEnd& end);
    // Every failed port call leaves its line in the host's diagnostic trace.
    Port::TraceSink PortTrace() const;
    // Records a transfer's outcome and frees its bit, which wakes whoever waits for it.
    // A transfer that ended well settles the changes made before `editsAtStart`.
    void TransferFinished(uint32_t bit, TransferOutcome outcome, uint64_t editsAtStart);

    ConfigurationStore& m_store;
    DocumentHost& m_host;
    mutable std::mutex m_storeMutex;
    LinkSlot m_slot;
    std::vector<std::string> m_sensorPaths;
    std::string m_pathName;
    bool m_probeOnNew = true;
    // Changes are counted, not flagged: the configuration is clean while the count is
    // the one it had at the last New, open or save, or at the start of the last transfer
    // that ended well. The first two are the editing thread's own; the last is written
    // by the link thread.
    uint64_t m_edits = 0;
    uint64_t m_cleanEdits = 0;
    std::atomic<uint64_t> m_settledEdits{0};

    PortEnvironment m_portEnv;
    // Readers and consoles that have not ended; changed through the slot, whose waits
    // look at them.
    std::atomic<int> m_liveReaders{0};
    std::atomic<int> m_consoles{0};
    // The open console's queue; the session's thread holds it too. UI thread only.
    std::shared_ptr<ConsoleQueue> m_consoleQueue;
    // Guards the outcome, the backup and records roots and the send's origin.
    mutable std::mutex m_outcomeMutex;
    TransferOutcome m_lastOutcome;
    std::string m_backupRoot;
    std::string m_recordsRoot;
    std::shared_ptr<const ConfigurationStore> m_sendOrigin;
    double m_timeScale = 1.0;
    std::function<bool()> m_sendReview;
};

}  // namespace brennic
