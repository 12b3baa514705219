#pragma once

// What the document needs from a user interface: what its transfers tell (LinkHost) and
// the pages. The window, the command-line tool and the tests each implement it; every
// call has a harmless default.

#include "core/link/LinkHost.h"

namespace brennic {

class DocumentHost : public LinkHost {
public:
    // After New: create the pages (once) or re-initialise them.
    virtual void CreatePageViews() {}
    // Ask the shown page to copy its controls into the store. The document calls it at
    // the start of every operation that reads what the pages show (saving a file,
    // ShownLinkTarget, CopyAsShown, UseLink), on the thread that called the operation and
    // never while the store lock is held; nothing else saves the page before one.
    virtual void SaveActivePage() {}
};

}  // namespace brennic
