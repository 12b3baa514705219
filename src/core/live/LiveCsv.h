#pragma once

// Rows of cells as delimited text, for the page's "Save CSV..." and the command-line
// tool's live output.

#include <string>
#include <string_view>
#include <vector>

namespace brennic {

enum class DelimitedForm { Csv, Tsv };

// One line with its "\n". CSV quotes a cell holding a comma, a quote or a line break
// (quotes doubled), so every cell reads back exactly; TSV has no quoting, so tabs and
// line breaks inside a cell become blanks.
std::string DelimitedLine(const std::vector<std::string>& cells, DelimitedForm form);

}  // namespace brennic
