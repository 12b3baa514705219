/*
 * Turns live titles and rows into CSV or TSV lines. The writer converts each wide cell to UTF-8,
 * guards it against being run as a formula if asked, and DelimitedLine then joins the cells,
 * quoting or blanking what would break the line's structure.
 */
#include "core/live/LiveCsv.h"

#include <charconv>
#include <system_error>

#include "core/util/Text.h"

namespace brennic {

namespace {

void AppendCsvCell(std::string& out, std::string_view cell) {
    // A cell without special characters goes out unquoted; a,"b becomes "a,""b".
    if (cell.find_first_of(",\"\r\n") == std::string_view::npos) {
        out += cell;
        return;
    }
    out.push_back('"');
    for (char c : cell) {
        if (c == '"') out.push_back('"');
        out.push_back(c);
    }
    out.push_back('"');
}

// One blank replaces each character, so a CR LF inside a cell gives two.
void AppendTsvCell(std::string& out, std::string_view cell) {
    for (char c : cell) out.push_back(c == '\t' || c == '\r' || c == '\n' ? ' ' : c);
}

bool StartsAFormula(char c) {
    return c == '=' || c == '+' || c == '-' || c == '@' || c == '\t' || c == '\r';
}

}  // namespace

bool IsPlainNumber(std::string_view text) {
    // from_chars never skips white space, takes no "+" and no hexadecimal, and reads "inf"
    // and "nan", which a spreadsheet does not: those characters make no number here.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        // With its plus removed, "+-3" would otherwise be read as -3.
        if (!text.empty() && text.front() == '-') return false;
    }
    if (text.empty() || text.find_first_not_of("0123456789.eE+-") != std::string_view::npos) return false;
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be consumed: "1-2" passes the character check, but parsing stops at the
    // minus. A value out of a double's range, such as "1e999", is no number either.
    return error == std::errc() && end == text.data() + text.size();
}

std::string NeutraliseFormula(std::string cell) {
    // "-3.25" stays as it is, while "-3+A1" gets the apostrophe.
    if (!cell.empty() && StartsAFormula(cell.front()) && !IsPlainNumber(cell))
        cell.insert(cell.begin(), '\'');
    return cell;
}

std::string DelimitedLine(const std::vector<std::string>& cells, DelimitedForm form) {
    std::string out;
    for (size_t i = 0; i < cells.size(); ++i) {
        // The separator precedes each cell but the first, so an empty list gives a bare line end.
        if (i > 0) out.push_back(form == DelimitedForm::Csv ? ',' : '\t');
        if (form == DelimitedForm::Csv) {
            AppendCsvCell(out, cells[i]);
        } else {
            AppendTsvCell(out, cells[i]);
        }
    }
    out.push_back('\n');
    return out;
}

LiveTableWriter::LiveTableWriter(DelimitedForm form, const std::vector<std::wstring>& valueColumns,
                                 FormulaCells formulas)
    : m_form(form), m_formulas(formulas), m_titles{"Date", "Time"} {
    for (const auto& title : valueColumns)
        m_titles.push_back(formulas == FormulaCells::Neutralised ? NeutraliseFormula(WideToUtf8(title))
                                                                 : WideToUtf8(title));
}

std::string LiveTableWriter::Header() const {
    return DelimitedLine(m_titles, m_form);
}

// The number of cells is not checked against the titles; the caller must pass them in header
// order.
std::string LiveTableWriter::Row(const std::vector<std::wstring>& cells) const {
    std::vector<std::string> utf8;
    utf8.reserve(cells.size());
    // Guarding comes before delimiting: a leading TAB must be seen before TSV turns it into a
    // blank, and in CSV the apostrophe belongs inside the quotes.
    for (const auto& cell : cells)
        utf8.push_back(m_formulas == FormulaCells::Neutralised ? NeutraliseFormula(WideToUtf8(cell))
                                                               : WideToUtf8(cell));
    return DelimitedLine(utf8, m_form);
}

}  // namespace brennic
