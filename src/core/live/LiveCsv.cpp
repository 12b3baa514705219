#include "live/LiveCsv.h"

namespace brennic {

namespace {

void AppendCsvCell(std::string& out, std::string_view cell) {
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

void AppendTsvCell(std::string& out, std::string_view cell) {
    for (char c : cell) out.push_back(c == '\t' || c == '\r' || c == '\n' ? ' ' : c);
}

}  // namespace

std::string DelimitedLine(const std::vector<std::string>& cells, DelimitedForm form) {
    std::string out;
    for (size_t i = 0; i < cells.size(); ++i) {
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

}  // namespace brennic
