#pragma once

// The link between the output rows and the input channel records: which values an
// output row may log (its INPUT list), which of them a stored Input stands for, and how
// picking an input or a polynomial for a row rewrites the analog, digital and internal
// channels that feed it. The output page shows these; the rules live here.

#include <string>
#include <vector>

#include "core/model/ConfigurationStore.h"

namespace brennic {

// The items of every row's INPUT list, in list order: "0", the internal channels the
// logger can log (with their names), then the values of each serial input's driver as
// the logger's driver table lists them.
std::vector<std::wstring> OutputInputItems(const ConfigurationStore& store);

// The item a stored Input selects: the first item, from the second on and wrapping
// around to the first, that begins with it (letters without regard to case); 0 when
// none does.
size_t SelectInputItem(const std::vector<std::wstring>& items, const std::wstring& input);

// Output row `row` (1..32) now takes `item`, picked from its INPUT list; `poly` is the
// polynomial picked in the row ("P1" when none was). The row's own record is not
// written: the page stores the row at its next save.
void ApplyInputPick(ConfigurationStore& store, int row, const std::wstring& item, const std::wstring& poly);

// Output row `row` (1..32) now converts with `poly`: every channel feeding it takes it.
void ApplyPolyPick(ConfigurationStore& store, int row, const std::wstring& poly);

}  // namespace brennic
