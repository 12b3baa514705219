#pragma once

// What the three transfers share beyond the command exchange: where the link goes, how
// it opens, and how a transfer ends. Internal to the link.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "document/ArdvelSetupDoc.h"

namespace brennic {

// The document's private parts that the workers need.
struct WorkerAccess {
    static std::atomic<bool>& Stop(CArdvelSetupDoc& d) { return d.m_stopRequested; }
    static void SetOutcome(CArdvelSetupDoc& d, TransferOutcome o) {
        std::lock_guard<std::mutex> lock(d.m_outcomeMutex);
        d.m_lastOutcome = std::move(o);
    }
};

struct LinkTarget {
    std::string device;  // empty: PcComPort names no port
    uint32_t baud = 0;
    std::wstring comPort, baudText;  // PcComPort and PcBaudRate as the transfer found them
};

LinkTarget TargetFromStore(CArdvelSetupDoc& doc);

// Opens the logger port with the fixed line settings and time-outs of every transfer.
void OpenLink(CSerialPort& port, const std::string& device, uint32_t baud);

// Writes the trace line of a caught port failure and names its outcome.
TransferOutcome::Kind OutcomeOf(CArdvelSetupDoc& doc, const CSerialException& e);

// Shows the outcome (and the list of unacknowledged lines), tells the host which link
// worked, records the outcome and clears the worker's bit; the bit is released only
// after the boxes are dismissed.
void FinishTransfer(CArdvelSetupDoc& doc, uint32_t bit, TransferOutcome outcome, uint32_t error,
                    const LinkTarget& target);

// The text of a failed outcome as the user is told it (the live reader shows it too).
std::string OutcomeMessage(const CArdvelSetupDoc& doc, TransferOutcome::Kind kind, uint32_t error,
                           const std::string& device);

}  // namespace brennic
