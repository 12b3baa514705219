#pragma once

// What a transfer, the live reading or the service console tells whoever started it,
// from the link thread and never while it holds the store lock. The pages are not
// reached from here: the document's host (document/DocumentHost.h) adds them. Every call
// has a harmless default.

#include <cstdint>
#include <string>

namespace brennic {

enum class MessageIcon { None, Error, Information };

class LinkHost {
public:
    virtual ~LinkHost() = default;

    // A transfer's progress, 0..100. Called from the worker; returns once applied.
    virtual void ReportProgress(int /*position*/) {}
    // A message box; returns when the user has dismissed it. May be called from the
    // worker thread.
    virtual void ShowMessage(const std::string& /*caption*/, const std::string& /*text*/, MessageIcon) {}
    // A retrieve or set-default has ended, whatever its outcome, and may have changed
    // the store: reload the shown page and update all pages.
    virtual void TransferEnded() {}
    // Any transfer or live reading (its link bit) has ended and freed the
    // link. Called from the link thread, once per start, after TransferEnded.
    virtual void OperationEnded(uint32_t /*bit*/) {}
    // A transfer completed over this port (its stable name: a USB adapter by its by-id
    // link) and speed, for a window that remembers them. Called from the worker.
    virtual void LinkWorked(const std::string& /*port*/, const std::string& /*baud*/) {}
    // One diagnostic line. Never shown to the user; never carries a secret.
    virtual void Trace(const std::string& /*line*/) {}
};

}  // namespace brennic
