#pragma once

// The window starts on the analog settings and leaves them for the serial page, which
// stores the analog fields and the PC link as the page showed them. These functions do
// the same to the store without making the page.

#include <string>
#include <string_view>

#include "core/model/ConfigurationStore.h"

namespace brennic {

// What a one-line text field gives back of `text`: at most 32767 UTF-16 units, a
// surrogate replaced by U+FFFD and a value past U+10FFFF by two of them.
std::wstring AsShownInField(std::wstring_view text);

// The port the PC COM box offers first: of the COMn ports found and the serial devices,
// the first in the box's order (case-blind, the earlier of equal names); empty when
// there is none.
std::wstring FirstOfferedPort(const PcLink& pc);

// The analog channels and the PC link as the analog page stores them after showing
// them: flags hold 0 or 1, texts what their fields give back, and an empty PC port the
// first port offered.
void StoreAnalogSettingsAsShown(ConfigurationStore& store);

}  // namespace brennic
