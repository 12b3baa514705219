#pragma once

// The three transfers with the logger. Each runs on the link thread its owner starts,
// inside the one transfer frame (link/TransferFrame), and frees its bit of
// OperationFlags as its very last step.

#include <string>
#include <string_view>

#include "core/link/LinkContext.h"
#include "core/model/ConfigurationStore.h"

namespace brennic {

void RetrieveWorker(LinkContext& link, const LinkTarget& target);
void SendWorker(LinkContext& link, const LinkTarget& target);
void SetDefaultWorker(LinkContext& link, const LinkTarget& target);

// What a retrieve clears before it asks the logger anything.
void BlankForRetrieve(ConfigurationStore& store);

// Fills the serial driver table from the reply to "SerialDriver?". Entries after the
// new list keep what they held.
void ParseDriverList(std::string_view reply, ConfigurationStore& store);

}  // namespace brennic
