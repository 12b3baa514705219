#pragma once

// The live rows as delimited text, for the page's "Save CSV..." and the command-line
// tool's live output: one header of the column titles, then one line per row.

#include <string>
#include <string_view>
#include <vector>

namespace brennic {

enum class DelimitedForm { Csv, Tsv };

// Whether cells are made safe for a spreadsheet: one that starts with =, +, - or @ and is
// not a number would be run as a formula there, so it gets a leading apostrophe. Files
// for people's spreadsheets get it; output for programs stays as the logger sent it.
enum class FormulaCells { Raw, Neutralised };

// The cell as a spreadsheet should see it (see FormulaCells).
std::string NeutraliseFormula(std::string cell);

// One line with its "\n". CSV quotes a cell holding a comma, a quote or a line break
// (quotes doubled), so every cell reads back exactly; TSV has no quoting, so tabs and
// line breaks inside a cell become blanks.
std::string DelimitedLine(const std::vector<std::string>& cells, DelimitedForm form);

// Header and rows of one reading in one form, as UTF-8.
class LiveTableWriter {
public:
    // The header is "Date", "Time" and these value columns.
    explicit LiveTableWriter(DelimitedForm form, const std::vector<std::wstring>& valueColumns = {},
                             FormulaCells formulas = FormulaCells::Raw);

    std::string Header() const;
    // A row's cells (Date, Time, values) as they were shown.
    std::string Row(const std::vector<std::wstring>& cells) const;

private:
    DelimitedForm m_form;
    FormulaCells m_formulas;
    std::vector<std::string> m_titles;
};

}  // namespace brennic
