#pragma once

// One transfer on many loggers at once: each logger gets a document of its own over a
// store of its own, on a thread of its own, so what one logger answers (or does not)
// never reaches another. Each logger's transfer is exactly the one a single transfer
// runs; only the number of them differs.

#include <atomic>
#include <cstddef>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/link/LinkContext.h"
#include "core/link/SystemPorts.h"
#include "core/model/ConfigurationStore.h"

namespace brennic {

class CArdvelSetupDoc;

enum class FleetAction { Retrieve, Send, SetDefault };

struct FleetTarget {
    LinkTarget link;
    // What a search already learnt of the logger (shown until the transfer says more).
    std::wstring serialNumber, model;
};

struct FleetJob {
    FleetAction action = FleetAction::Retrieve;
    std::vector<FleetTarget> loggers;
    // Send: the configuration every logger gets (each works on a copy of its own).
    std::shared_ptr<const ConfigurationStore> configuration;
    bool setSystemTime = false;  // send: set each logger's clock from this computer's
    bool backupFirst = false;    // send: retrieve and back up each logger before sending
    std::string backupRoot;      // where the backups go; empty: none
    std::string recordsRoot;     // where the loggers' records go; empty: none
    double timeScale = 1.0;
    std::vector<std::string> sensorLibraryPaths;  // for the new configurations of a retrieve
    PortEnvironment env;
};

// How a logger's port is called in progress and results: the port text it was named by,
// else its device.
std::string PortLabel(const LinkTarget& link);

struct FleetResult {
    std::string port;  // as the target named it
    uint32_t baud = 0;
    TransferOutcome outcome;
    std::wstring serialNumber, model;
    // What the logger's transfer would have shown in a box (failures), in order.
    std::string messages;
    // Send with a backup first: the retrieve before failed or left no backup, so nothing
    // was sent (`outcome` is the retrieve's then).
    bool notSent = false;
    // The backup left by the retrieve or reset (or, for a send, by the retrieve before it).
    std::string backupPath, backupError;

    // The send's lines the logger did not acknowledge, one each (secrets as key only).
    std::vector<std::string> UnacknowledgedLines() const;
    size_t UnacknowledgedCount() const;
};

// Told of each logger from its own thread; must be safe to call from several at once.
class FleetObserver {
public:
    virtual ~FleetObserver() = default;
    virtual void Progress(size_t /*logger*/, int /*position*/) {}
    virtual void Ended(size_t /*logger*/, const FleetResult&) {}
};

class FleetRun {
public:
    FleetRun(FleetJob job, FleetObserver* observer = nullptr);
    // Stops every transfer still running (bounded, as a document's end does) and joins.
    ~FleetRun();
    FleetRun(const FleetRun&) = delete;
    FleetRun& operator=(const FleetRun&) = delete;

    void Start();
    // Joins every logger's thread.
    void Wait();
    bool Finished() const { return m_running.load() == 0; }
    size_t Size() const { return m_units.size(); }

    // After Wait.
    const FleetResult& Result(size_t logger) const;
    // After Wait: the configuration the logger reported (retrieve, reset), in the
    // logger's own document (to save it as any document is saved).
    const ConfigurationStore& Store(size_t logger) const;
    CArdvelSetupDoc& Document(size_t logger);

private:
    struct Unit;
    void RunUnit(Unit& unit);
    // Starts a transfer of `doc` and waits for its end; a stop asked meanwhile reaches it.
    // Its outcome: one that never started is not a success.
    TransferOutcome StartAndWait(CArdvelSetupDoc& doc, bool (CArdvelSetupDoc::*start)(const LinkTarget&),
                                 const LinkTarget& target);

    FleetJob m_job;
    FleetObserver* m_observer;
    std::vector<std::unique_ptr<Unit>> m_units;
    std::atomic<size_t> m_running{0};
    std::atomic<bool> m_stopping{false};
};

}  // namespace brennic
