#pragma once

// The one reader of the logger's line grammar, for setup files (one line per call) and
// for logger replies (a whole reply per call). It never reports: what it does not
// recognise is passed over and only the fields the text names change.

#include <string_view>

#include "core/model/ConfigurationStore.h"

namespace brennic::script {

// Parses `text` up to its first zero byte into the store. Only text that ends with a
// CR is processed.
void ParseScriptText(ConfigurationStore& store, std::string_view text);

// Fills the serial driver table from the reply to "SerialDriver?". Entries after the
// new list keep what they held.
void ParseDriverList(std::string_view reply, ConfigurationStore& store);

}  // namespace brennic::script
