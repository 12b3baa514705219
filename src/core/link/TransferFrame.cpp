/*
 * Runs a transfer from opening the port to releasing it and turns the result into a LinkEnd.
 * RunTransfer enters service mode, calls the transfer's body, leaves service mode and maps a
 * PortFailure from any of these steps to an outcome; EndLink then releases the port and builds the
 * LinkEnd. Showing is a separate call, ShowLinkEnd, so no message box is open while the port is
 * held. The link's stop flag suppresses both the handed-back store and the boxes.
 */
#include "core/link/TransferFrame.h"

#include <memory>

#include "core/link/PortDiagnosis.h"
#include "core/link/SystemPorts.h"
#include "core/script/ScriptReader.h"
#include "core/util/Text.h"

namespace brennic {

namespace {

using Kind = TransferOutcome::Kind;

// Open, wake the logger, leave any service mode left open, enter service mode.
bool EnterServiceMode(LinkContext& link, ServiceLink& service, const LinkTarget& target,
                      const ServiceFrame& f) {
    // A port that does not open throws from here into RunTransfer's handler, before anything is
    // sent to the logger.
    OpenLink(link, target.baud);
    link.ReportProgress(f.progressAfterOpen);
    return WakeAndEnterService(service, f, [&link](int position) { link.ReportProgress(position); });
}

void LeaveServiceMode(LinkContext& link, ServiceLink& service, bool good, const ServiceFrame& f) {
    // Sent only after a good body. The flush and close below run either way, and still inside
    // RunTransfer's try block: if one of them throws, a transfer whose body succeeded is reported
    // as failed.
    if (good) service.ExchangeCommand("Exit\r", "", 0);
    link.ReportProgress(100);
    service.Sleep(f.sleepBeforeFlush);
    link.port.Flush();
    link.port.Close();
    link.ReportProgress(0);
}

}  // namespace

bool WakeAndEnterService(ServiceLink& service, const ServiceFrame& f,
                         const std::function<void(int)>& progress) {
    // The results of this wake-up and of the "Exit" after it are ignored, as the logger may be
    // asleep or not in service mode. Only the answer to "Service" decides.
    service.ExchangeCommand("\r", "", 0);
    service.Sleep(f.sleepAfterWake);
    service.ExchangeCommand("Exit\r", "", 0);
    service.Sleep(3);
    if (f.progressBeforeEntry >= 0) progress(f.progressBeforeEntry);
    bool good = service.ExchangeCommand("Service\r", "Service mode started", f.serviceLimit);
    // Reported after a failed entry too; the frame decides whether the transfer goes on.
    progress(f.progressAfterEntry);
    service.Sleep(f.sleepAfterEntry);
    return good;
}

std::string OutcomeMessage(const PortEnvironment& env, TransferOutcome::Kind kind, uint32_t error,
                           const PortAddress& address, const std::string& detail) {
    std::string text;
    switch (kind) {
        case Kind::NoResponse: text = kNoResponseText; break;
        case Kind::PortInUse: text = kPortInUseText; break;
        case Kind::CommunicationError: text = kCommErrorText; break;
        case Kind::Success: return {};
    }
    // The first line stays what it always was; the next names the device and the cause,
    // which on Linux is rarely the baud rate.
    std::string why = !detail.empty() ? detail : DiagnosePort(address, error, env, kind == Kind::NoResponse);
    // The cause goes on a second line, and the diagnosis is asked for only when `detail` is empty.
    // With neither, the message is the first line alone.
    if (!why.empty()) text += "\n" + why;
    return text;
}

void LinkContext::ParseScriptText(std::string_view text) const {
    // Held for the whole parse, so others who take the lock do not see a store that is half
    // updated.
    auto lock = LockStore();
    script::ParseScriptText(store, text);
}

LinkTarget MakeLinkTarget(const std::wstring& comPort, const std::wstring& baudText) {
    return {PortAddress::FromStored(comPort), static_cast<uint32_t>(ReadInt(baudText)), comPort, baudText};
}

LinkTarget MakeLinkTarget(const std::string& portText, const std::wstring& baudText) {
    // The text is kept as it was entered beside the parsed address, because EndLink passes it to
    // StablePortName as the name to fall back on.
    return {PortAddress::Parse(portText), static_cast<uint32_t>(ReadInt(baudText)), Utf8ToWide(portText), baudText};
}

void OpenPort(Port& port, uint32_t baud) {
    port.Open(baud);
    port.SetReadTimeouts(kTransferReadTimeouts);
}

void OpenLink(LinkContext& link, uint32_t baud) { OpenPort(link.port, baud); }

void ReconnectAt(LinkContext& link, ServiceLink& service, uint32_t baud, const std::function<void()>& whileDown) {
    // Flushed before the line goes down, so that the command that changes the logger's speed has
    // left at the old one.
    link.port.Flush();
    service.Sleep(50);
    link.port.LineDown();
    // An empty function would throw when called, and the parameter is empty by default.
    if (whileDown) whileDown();
    service.Sleep(500);
    link.port.LineUpAt(baud);
    // Set again after the line comes up, as OpenPort does after opening, so that reads at the new
    // speed wait as before.
    link.port.SetReadTimeouts(kTransferReadTimeouts);
    service.Sleep(500);
}

std::string FixedSpeedText(const std::string& port, uint32_t linkBaud, uint32_t newBaud) {
    // For a link at 9600 and a Serial2 of 19200 the text names 19200 as the refused speed and 9600
    // as the one to keep. It says that nothing was sent, so a caller must check the speed before
    // the first line goes out.
    const std::string from = std::to_string(linkBaud), to = std::to_string(newBaud);
    return port + " carries the logger's bytes at its serial server's speed and cannot change it, but Serial2 " +
           to + " would move the logger away from the link's " + from +
           " bps. Nothing was sent. Use an rfc2217:// port (a server that speaks RFC 2217), or keep Serial2 at " +
           from + ".";
}

Kind OutcomeOf(LinkContext& link, const PortFailure& e) {
    link.host.Trace(FormatC("Handle Exception, Message %s\n", e.GetErrorMessage().c_str()));
    // Only the in-use error has an outcome of its own; other port failures become
    // CommunicationError, and their number travels separately in `error`.
    return e.Error() == kPortInUseError ? Kind::PortInUse : Kind::CommunicationError;
}

LinkEnd RunTransfer(LinkContext& link, const LinkTarget& target, const TransferSteps& steps) {
    const ServiceFrame& f = steps.frame;
    if (f.progressBeforeOpen >= 0) link.ReportProgress(f.progressBeforeOpen);
    ServiceLink service(link.port, link.stop, link.timeScale);
    TransferOutcome outcome;
    uint32_t error = 0;
    try {
        bool good = EnterServiceMode(link, service, target, f);
        // When the frame forbids the body after a failed entry, LeaveServiceMode is skipped too
        // and the port is left for EndLink to release.
        if (good || f.bodyAfterFailedEntry) {
            good = steps.body(service, good);
            LeaveServiceMode(link, service, good, f);
        }
        // No exception but a false `good` means that the logger did not answer as needed. `error`
        // stays 0 then.
        outcome.kind = good ? Kind::Success : Kind::NoResponse;
    } catch (const PortFailure& e) {
        outcome.kind = OutcomeOf(link, e);
        error = e.Error();
    }
    return EndLink(link, target, std::move(outcome), error,
                   LinkEnding{true, f.refreshPages, true, steps.afterRelease});
}

LinkEnd EndLink(LinkContext& link, const LinkTarget& target, TransferOutcome outcome, uint32_t error,
                const LinkEnding& ending) {
    // Read before the release below, while the port still stands as the failure left it. A detail
    // the transfer supplied itself is not overwritten.
    if (outcome.kind != Kind::Success && outcome.detail.empty() && error != 0)
        outcome.detail = link.port.FailureDetail();
    // Before any message box: the port must not stay locked while the user reads it.
    link.port.ReleaseAfterTransfer(error);
    // Gets the outcome by reference and may still change it; the checks for success below go by
    // what it leaves.
    if (ending.afterRelease) ending.afterRelease(outcome);

    const PortAddress& address = target.address;
    if (ending.linkWorked && outcome.kind == Kind::Success)
        link.host.LinkWorked(StablePortName(WideToUtf8(target.comPort), address, link.portEnv),
                             WideToUtf8(target.baudText));
    LinkEnd end;
    // A stop on exit leaves nothing behind for anybody.
    if (ending.handsBackStore && outcome.kind == Kind::Success && !link.stop.load()) {
        // The copy is made under the lock, so the owner can go on using it without the lock while
        // the live store changes.
        auto lock = link.LockStore();
        end.held = std::make_shared<const ConfigurationStore>(link.store);
    }
    // Moved only here, because the conditions above still read outcome.kind.
    end.outcome = std::move(outcome);
    end.error = error;
    end.address = address;
    end.refreshPages = ending.refreshPages;
    return end;
}

void ShowLinkEnd(LinkContext& link, const LinkEnd& end) {
    // A stop on exit ends the transfer without boxes nobody is there to read.
    if (link.stop.load()) return;
    const TransferOutcome& outcome = end.outcome;
    if (outcome.kind != Kind::Success)
        link.host.ShowMessage(kErrorCaption,
                              OutcomeMessage(link.portEnv, outcome.kind, end.error, end.address, outcome.detail),
                              MessageIcon::Error);
    // Independent of the outcome: a successful transfer can still have lines without an answer,
    // and after a failure this is a second box.
    if (!outcome.unacknowledged.empty())
        link.host.ShowMessage(kNoResponseListCaption, outcome.unacknowledged, MessageIcon::Error);
}

}  // namespace brennic
