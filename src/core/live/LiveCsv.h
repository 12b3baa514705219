#pragma once

// The live rows as delimited text, for the page's "Save CSV..." and the command-line
// tool's live output: one header of the column titles, then one line per row.

#include <string>
#include <string_view>
#include <vector>

namespace brennic {

enum class DelimitedForm { Csv, Tsv };

// Whether cells are made safe for a spreadsheet: one that starts with =, +, -, @, a TAB
// or a CR and is not a number would be run as a formula there (a spreadsheet drops the
// leading TAB or CR and reads what follows), so it gets a leading apostrophe. The
// window's Save CSV and the command-line tool guard; the tool's --raw-cells asks for the
// logger's bytes as they came.
enum class FormulaCells { Raw, Neutralised };

// True for a decimal number as a spreadsheet reads one ("-3.25", "+3e2"), read in the C
// locale whatever the process's locale says: a comma-decimal locale must not turn a
// logger's "-3.25" into text.
bool IsPlainNumber(std::string_view text);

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
