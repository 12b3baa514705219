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
    // Ask the shown page to copy its controls into the store. Called on the thread that
    // saves a file or starts a transfer, never while the store lock is held.
    virtual void SaveActivePage() {}
};

}  // namespace brennic
