#pragma once

// The three transfers with the logger. Each runs on the link thread its owner starts,
// inside the one transfer frame (link/TransferFrame), and returns once the port is
// released, handing back how it ended; its owner still holds the link then.

#include "core/link/LinkContext.h"

namespace brennic {

LinkEnd RetrieveWorker(LinkContext& link, const LinkTarget& target);
LinkEnd SendWorker(LinkContext& link, const LinkTarget& target);
LinkEnd SetDefaultWorker(LinkContext& link, const LinkTarget& target);

}  // namespace brennic
