#include "link/TransferSupport.h"

#include <ctime>
#include <memory>

#include "backup/Backups.h"
#include "link/PortDiagnosis.h"
#include "link/ServiceLink.h"
#include "link/Workers.h"
#include "util/Text.h"

namespace brennic {

namespace {

using Kind = TransferOutcome::Kind;

std::string OutcomeText(const CArdvelSetupDoc& doc, Kind kind, uint32_t error, const std::string& device) {
    std::string text;
    switch (kind) {
        case Kind::NoResponse: text = kNoResponseText; break;
        case Kind::PortInUse: text = kPortInUseText; break;
        case Kind::CommunicationError: text = kCommErrorText; break;
        case Kind::Success: return {};
    }
    // The first line stays what it always was; the next names the device and the cause,
    // which on Linux is rarely the baud rate.
    std::string why = DiagnosePort(device, error, doc.PortEnv(), kind == Kind::NoResponse);
    if (!why.empty()) text += "\n" + why;
    return text;
}

}  // namespace

LinkTarget TargetFromStore(CArdvelSetupDoc& doc) {
    auto lock = doc.LockStore();
    const auto& pc = doc.Store().Pc;
    return {LinkDevicePath(pc.PcComPort), static_cast<uint32_t>(ReadInt(pc.PcBaudRate)), pc.PcComPort,
            pc.PcBaudRate};
}

void OpenLink(CSerialPort& port, const std::string& device, uint32_t baud) {
    if (device.empty()) {
        port.Open(0, baud);  // names no port: fails the way a missing one does
    } else {
        port.Open(device, baud);
    }
    port.SetTimeouts(kTransferTimeouts);
}

Kind OutcomeOf(CArdvelSetupDoc& doc, const CSerialException& e) {
    doc.Host().Trace(FormatC("Handle Exception, Message %s\n", e.GetErrorMessage().c_str()));
    return e.m_dwError == kPortInUseError ? Kind::PortInUse : Kind::CommunicationError;
}

void FinishTransfer(CArdvelSetupDoc& doc, uint32_t bit, TransferOutcome outcome, uint32_t error,
                    const LinkTarget& target) {
    const std::string& device = target.device;
    if (outcome.kind == Kind::Success)
        doc.Host().LinkWorked(StablePortName(WideToUtf8(target.comPort), device, doc.PortEnv()),
                              WideToUtf8(target.baudText));
    // A stop on exit ends the transfer without boxes nobody is there to read.
    bool stopping = WorkerAccess::Stop(doc).load();
    // The backup is taken while the bit still keeps every other transfer off the store.
    if (!stopping && outcome.kind == Kind::Success && (bit == kRetrieveBit || bit == kSetDefaultBit)) {
        std::string root = doc.BackupRoot();
        if (!root.empty()) {
            std::unique_ptr<ConfigurationStore> copy;
            {
                auto lock = doc.LockStore();
                copy = std::make_unique<ConfigurationStore>(doc.Store());
            }
            BackupResult backup = WriteBackup(root, *copy, std::time(nullptr));
            outcome.backupPath = backup.path;
            outcome.backupError = backup.error;
        }
    }
    if (!stopping && outcome.kind != Kind::Success)
        doc.Host().ShowMessage(kErrorCaption, OutcomeText(doc, outcome.kind, error, device), MessageIcon::Error);
    if (!stopping && !outcome.unacknowledged.empty())
        doc.Host().ShowMessage(kNoResponseListCaption, outcome.unacknowledged, MessageIcon::Error);
    WorkerAccess::SetOutcome(doc, std::move(outcome));
    doc.OperationFlags().fetch_and(~bit);
}

std::string OutcomeMessage(const CArdvelSetupDoc& doc, Kind kind, uint32_t error, const std::string& device) {
    return OutcomeText(doc, kind, error, device);
}

}  // namespace brennic
