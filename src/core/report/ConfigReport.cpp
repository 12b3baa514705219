/*
 * Turns a logger's stored configuration into a printable report and renders that report as HTML.
 * MakeConfigReport builds the title, the header and five pages from the store; the page functions
 * take labels, headings and visibility from the captions tables and turn values into text there.
 * ReportHtml works only on the finished report and does the escaping. Page breaks depend on
 * numbering the table rows through the whole report: ReportRowCount gives the total, and
 * ReportHtml starts a new sheet before the row numbers it is handed. ReportTimeText and
 * ReportUserName produce text for the time and the user.
 */
#include "core/report/ConfigReport.h"

#include <pwd.h>
#include <unistd.h>

#include <array>
#include <cassert>
#include <cstdio>
#include <cstdlib>

#include "core/check/NumericText.h"
#include "core/model/Fields.h"
#include "core/model/PageCaptions.h"
#include "core/util/Text.h"

namespace brennic {

namespace {

// A field's text longer than this is cut in the report: a row must fit on a sheet.
constexpr size_t kMaxShownChars = 400;

// Cuts before converting, so no UTF-8 sequence is split. A text of 400 characters stays whole; one
// of 401 becomes its first 400 plus an ellipsis.
std::string Shown(const std::wstring& text) {
    if (text.size() <= kMaxShownChars) return WideToUtf8(text);
    return WideToUtf8(std::wstring_view(text).substr(0, kMaxShownChars)) + "\u2026";
}

// Only 1 counts as yes; any other number, not just 0, is shown as no.
std::string YesNo(int32_t flag) {
    return flag == 1 ? "yes" : "no";
}

std::string Number(int32_t value) {
    return WideToUtf8(FormatInt(value));
}
// SystemPage writes uint32_t{y.MeasDelay} to pick this overload; with braces, a conversion that
// could lose value does not compile.
std::string Number(uint32_t value) {
    return WideToUtf8(FormatUnsigned(value));
}
std::string Number(float value) {
    return WideToUtf8(FormatFloat(value));
}

std::string WithUnit(std::string value, const char* unit) {
    return value + " " + unit;
}

// A text field of `store`; a secret one (the field table says which) only says whether
// it holds anything.
std::string TextField(const ConfigurationStore& store, const std::wstring& field) {
    // The field is looked up by its address within `store`, so pass a reference to the store's own
    // member. A copy of the string lies elsewhere and could not be recognised as secret. For a
    // secret field the value itself never gets into the report, only one of two fixed texts.
    const auto place = fields::FieldAt(store, &field);
    if (place && place->info->secret) return field.empty() ? kReportSecretEmpty : kReportSecretSet;
    return Shown(field);
}

// A table of channels under the group's title and shown headings, its rows not labelled yet.
ReportTable ChannelTable(const captions::Group& group) {
    // Hidden headings are left out, so the page functions must leave out the same cells. A row has
    // one cell more than there are headings: its label comes first, and AppendTableHead puts an
    // empty heading above it.
    ReportTable t{group.title, {}, {}};
    for (const captions::Heading& h : group.headings)
        if (h.shown) t.headings.push_back(captions::OneLine(h.text));
    return t;
}

// A table of settings: each row the product shows, with its value and its unit. One value
// per shown row, in the rows' order.
ReportTable SettingsTable(const captions::Group& group, const std::vector<std::string>& values) {
    ReportTable t{group.title, {}, {}};
    // `v` moves on only at shown rows. With rows A, hidden B and C and the values {1, 2}, A gets 1
    // and C gets 2. A value given for a hidden row would shift all those after it.
    size_t v = 0;
    for (const captions::Row& row : group.rows) {
        if (!row.shown) continue;
        assert(v < values.size());
        // The assert is gone in builds with NDEBUG; this then ends the table early instead of
        // reading past the values.
        if (v == values.size()) break;
        const std::string& value = values[v++];
        t.rows.push_back({row.label, row.unit ? WithUnit(value, row.unit) : value});
    }
    // Catches the opposite mismatch, more values than shown rows, as happens when a row is hidden
    // in the captions but its value stays in the list.
    assert(v == values.size());
    return t;
}

// Rows in use first, each group in channel order.
void PutInUseFirst(ReportTable& table, const std::vector<bool>& inUse) {
    // `inUse` needs one entry per row, in the same order. With {false, true, false, true} the rows
    // come out as 1, 3, 0, 2 and unusedFrom is 2, the index from which AppendTable greys them. The
    // labels were made before, so a channel keeps its own number wherever it lands.
    std::vector<std::vector<std::string>> used, unused;
    for (size_t i = 0; i < table.rows.size(); ++i)
        (inUse[i] ? used : unused).push_back(std::move(table.rows[i]));
    table.unusedFrom = used.size();
    table.rows = std::move(used);
    for (auto& row : unused) table.rows.push_back(std::move(row));
}

// An output or channel reference that names nothing: "O0", "0" or empty.
bool NamesNothing(const std::wstring& ref) {
    // Compares the whole text, so "O01" or "00" would count as naming something.
    return ref.empty() || ref == L"0" || ref == L"O0";
}

ReportPage SerialPage(const ConfigurationStore& s) {
    ReportTable t = ChannelTable(captions::kSerial);
    std::vector<bool> inUse;
    // The cells follow the order of the shown headings in captions::kSerial; a change to either
    // must be made in both.
    for (size_t n = 0; n < kSerialUsed; ++n) {
        const SerialInput& in = s.Serial[n];
        t.rows.push_back({captions::ChannelLabel(captions::kSerial, n), YesNo(in.Measure),
                          TextField(s, in.Port), TextField(s, in.BaudRate), TextField(s, in.DataBits),
                          TextField(s, in.Parity), TextField(s, in.StopBits), TextField(s, in.Driver),
                          TextField(s, in.Address)});
        inUse.push_back(in.Measure == 1);
    }
    // Comes after the loop because the rows and their flags must both be complete.
    PutInUseFirst(t, inUse);
    return {captions::kSerialPageName, {std::move(t)}};
}

// The internal channels the page shows under the product's device profile, with the
// sensor each row's label names and the inputs it offers.
ReportPage InternalPage(const ConfigurationStore& s) {
    ReportTable t = ChannelTable(captions::kInternal);
    std::vector<bool> inUse;
    // `n` is the channel's index in the captions and in the store alike. Hidden channels are
    // skipped, not counted away, so label and data still belong together afterwards.
    for (size_t n = 0; n < captions::kInternalChannels.size(); ++n) {
        const captions::InternalChannelCaption& r = captions::kInternalChannels[n];
        // Skips the row and its flag together, which keeps `inUse` as long as the table.
        if (!r.shown) continue;
        const InternalChannel& c = s.Internal[n];
        t.rows.push_back({captions::ChannelLabel(captions::kInternal, n),
                          r.input1Shown ? TextField(s, c.Input1) : "",
                          r.input2Shown ? TextField(s, c.Input2) : "", TextField(s, c.Output), r.sensor,
                          TextField(s, c.Poly)});
        // A channel is in use when its output reference names something, whatever its inputs say.
        inUse.push_back(!NamesNothing(c.Output));
    }
    PutInUseFirst(t, inUse);
    return {captions::kInternalPageName, {std::move(t)}};
}

ReportPage OutputPage(const ConfigurationStore& s) {
    // VECT is left out: the device profile hides that column.
    ReportTable outputs = ChannelTable(captions::kOutput);
    std::vector<bool> inUse;
    for (size_t k = 0; k < kOutputUsed; ++k) {
        const OutputChannel& o = s.Output[k];
        outputs.rows.push_back({captions::ChannelLabel(captions::kOutput, k), TextField(s, o.Input),
                                YesNo(o.Min), YesNo(o.Max), YesNo(o.SDev), TextField(s, o.Poly),
                                TextField(s, o.Alias)});
        // Here the input decides: an output fed by nothing is listed among the unused ones.
        inUse.push_back(!NamesNothing(o.Input));
    }
    PutInUseFirst(outputs, inUse);
    // The polynomials stay in their stored order and are not split into used and unused.
    ReportTable polys = ChannelTable(captions::kPolynomial);
    for (size_t p = 0; p < kPolynomialCount; ++p) {
        const PolynomialEntry& e = s.Polynomial[p];
        polys.rows.push_back({captions::ChannelLabel(captions::kPolynomial, p), Number(e.A0), Number(e.A1),
                              Number(e.A2), Number(e.A3)});
    }
    return {captions::kOutputPageName, {std::move(outputs), std::move(polys)}};
}

ReportPage SystemPage(const ConfigurationStore& s) {
    // The list below has 11 values and must match the shown rows of captions::kSystem one for one.
    // The clock's date and time are each joined into a single value: the texts "07", "05" and
    // "2024" give "07.05.2024".
    const SystemSettings& y = s.System;
    const LoggerClock& c = y.LoggerClock;
    // The values of the rows the device profile leaves shown, in the page's order.
    ReportTable t =
        SettingsTable(captions::kSystem,
                      {TextField(s, y.SerialNumber), TextField(s, y.Version), TextField(s, y.Name),
                       Number(y.MeasInterval), Number(uint32_t{y.MeasDelay}), Number(y.LogInterval),
                       Number(y.RepInterval), Number(y.Vref), TextField(s, y.DataFormat),
                       TextField(s, c.Day) + "." + TextField(s, c.Month) + "." + TextField(s, c.Year),
                       TextField(s, c.Hour) + ":" + TextField(s, c.Minute) + ":" + TextField(s, c.Second)});
    // The check box at the end of the time row.
    t.rows.push_back({captions::kSetTime, YesNo(y.SetLoggerTime)});
    return {captions::kSystemPageName, {std::move(t)}};
}

ReportPage ModemPage(const ConfigurationStore& s) {
    const ModemSettings& m = s.Modem;
    // These are 20 values for 20 shown rows, with the hour and minute of switching on sharing one.
    // Passwords and the PIN go through TextField like the rest, so the field table decides whether
    // they are secret. Using Shown directly would bypass that.
    ReportTable t = SettingsTable(captions::kModem, {Number(m.ModemInterval),
                                                     Number(m.ModemOnHour) + ":" + Number(m.ModemOnMinute),
                                                     Number(m.ModemOnDuration),
                                                     TextField(s, m.ModemPIN),
                                                     TextField(s, m.APN),
                                                     TextField(s, m.IP),
                                                     TextField(s, m.EmailFrom),
                                                     TextField(s, m.EmailTo),
                                                     TextField(s, m.UserName),
                                                     TextField(s, m.Password),
                                                     TextField(s, m.TimeServer),
                                                     Number(m.TimeZone),
                                                     TextField(s, m.ModemMode),
                                                     TextField(s, m.SmsCenter),
                                                     TextField(s, m.IPConnect),
                                                     TextField(s, m.IPConfig),
                                                     TextField(s, m.UserNameConfig),
                                                     TextField(s, m.PasswordConfig),
                                                     TextField(s, m.UserNameApn),
                                                     TextField(s, m.PasswordApn)});
    return {captions::kModemPageName, {std::move(t)}};
}

void AppendEscaped(std::string& out, const std::string& text) {
    // One pass over the original text, so the '&' of an inserted entity is not escaped again,
    // while text that already reads "&lt;" comes out as "&amp;lt;" and prints as it was typed.
    for (char ch : text) {
        switch (ch) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            // The cast matters for UTF-8: where char is signed, a byte such as 0xE2 is -30, would
            // pass for a control character and be blanked. As unsigned it is 226 and is kept.
            default:
                // Control characters would end up as boxes or break the layout.
                out += static_cast<unsigned char>(ch) < 0x20 ? ' ' : ch;
        }
    }
}

std::string Escaped(const std::string& text) {
    std::string out;
    AppendEscaped(out, text);
    return out;
}

// Separate from AppendTable because a table continued on a new sheet is closed and opened again,
// and the headings are then repeated. A table without headings is one of settings and gets the
// other style class.
void AppendTableHead(std::string& out, const ReportTable& t) {
    out += "<table class=\"";
    out += t.headings.empty() ? "settings" : "channels";
    out += "\" cellspacing=\"0\" cellpadding=\"3\">\n";
    if (!t.headings.empty()) {
        // The empty cell stands above the column of row labels.
        out += "<thead><tr><th></th>";
        for (const std::string& h : t.headings) out += "<th>" + Escaped(h) + "</th>";
        out += "</tr></thead>\n";
    }
    out += "<tbody>\n";
}

// `row` counts the rows of the report's tables; it moves on past this table's.
void AppendTable(std::string& out, const ReportTable& t, size_t& row,
                 const std::set<size_t>& newSheetBefore) {
    // A first row that does not fit takes the table's title along.
    out += !t.rows.empty() && newSheetBefore.count(row) ? "<h3 class=\"sheet\">" : "<h3>";
    out += Escaped(t.title) + "</h3>\n";
    AppendTableHead(out, t);
    // `r` counts within this table, `row` through the report. If the table starts at row 10 and
    // newSheetBefore holds 12, then rows 10 and 11 are written, the table is closed, and 12 opens
    // the continuation.
    for (size_t r = 0; r < t.rows.size(); ++r, ++row) {
        // The first row is left out here because the title above has already taken the break;
        // otherwise an empty table would be left behind on the old sheet.
        if (r > 0 && newSheetBefore.count(row)) {
            out += "</tbody></table>\n<p class=\"continued\">" + Escaped(t.title) + " (continued)</p>\n";
            AppendTableHead(out, t);
        }
        const auto& cells = t.rows[r];
        out += r >= t.unusedFrom ? "<tr class=\"unused\">" : "<tr>";
        // The first cell is the row's label and becomes a heading cell, the others are data.
        for (size_t c = 0; c < cells.size(); ++c) {
            const bool label = c == 0;
            out += label ? "<th class=\"row\">" : "<td>";
            AppendEscaped(out, cells[c]);
            out += label ? "</th>" : "</td>";
        }
        out += "</tr>\n";
    }
    out += "</tbody></table>\n";
}

}  // namespace

ConfigReport MakeConfigReport(const ConfigurationStore& store, const ReportFacts& facts) {
    ConfigReport report;
    const SystemSettings& y = store.System;
    report.title = "Configuration report";
    // An unnamed logger leaves the bare title, without a dangling dash.
    if (!y.Name.empty()) report.title += " \u2014 " + Shown(y.Name);
    // Plain text throughout; escaping is left to ReportHtml, and doing it here as well would show
    // entities in print. The rows are printed in this order.
    report.header = {
        {"Logger name", Shown(y.Name)},
        {"Serial number", Shown(y.SerialNumber)},
        {"Model", Shown(store.Pc.DeviceModel)},
        {"Firmware", Shown(y.Version)},
        {"File", facts.source.empty() ? std::string("(not saved)") : facts.source},
        {"Printed", facts.printedAt},
        {"Printed by", facts.printedBy},
    };
    // The order here is the printing order, and with it the numbering of the rows. Changing it
    // makes row numbers worked out for an earlier report invalid.
    report.pages = {SerialPage(store), InternalPage(store), OutputPage(store), SystemPage(store),
                    ModemPage(store)};
    return report;
}

// Counts just as ReportHtml does: table rows only, neither the header's rows nor headings. The
// numbers that can cause a break therefore run from 0 to this count minus 1; others have no
// effect.
size_t ReportRowCount(const ConfigReport& report) {
    size_t rows = 0;
    for (const ReportPage& page : report.pages)
        for (const ReportTable& t : page.tables) rows += t.rows.size();
    return rows;
}

std::string ReportHtml(const ConfigReport& report, const std::set<size_t>& newSheetBefore) {
    std::string out =
        "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>" + Escaped(report.title) +
        "</title>\n"
        "<style>\n"
        "body { font-family: sans-serif; font-size: 9pt; }\n"
        "h1 { font-size: 15pt; margin-bottom: 6px; }\n"
        "h2 { font-size: 13pt; margin-top: 4px; margin-bottom: 4px; }\n"
        "h3 { font-size: 10pt; margin-top: 10px; margin-bottom: 3px; }\n"
        "table { border-collapse: collapse; }\n"
        "th, td { border: 1px solid #909090; padding: 2px 5px; text-align: left; vertical-align: top; }\n"
        "thead th { background-color: #e4e4e4; }\n"
        "th.row { background-color: #f2f2f2; }\n"
        "tr.unused td, tr.unused th { color: #707070; }\n"
        "table.header th { border: none; padding-right: 12px; background-color: transparent; }\n"
        "table.header td { border: none; }\n"
        ".sheet { page-break-before: always; }\n"
        "p.continued { page-break-before: always; font-size: 8pt; color: #505050; margin-top: 0px; }\n"
        "</style>\n</head>\n<body>\n";
    out += "<h1>" + Escaped(report.title) + "</h1>\n";
    out += "<table class=\"header\" cellspacing=\"0\" cellpadding=\"2\">\n";
    for (const auto& [caption, value] : report.header)
        out += "<tr><th>" + Escaped(caption) + "</th><td>" + Escaped(value) + "</td></tr>\n";
    out += "</table>\n";
    // One counter for the whole report, handed to AppendTable by reference. If the first table has
    // 8 rows, they are 0 to 7 and the next table begins at 8.
    size_t row = 0;
    for (size_t p = 0; p < report.pages.size(); ++p) {
        const ReportPage& page = report.pages[p];
        // The first page shares its sheet with the header.
        out += p == 0 ? "<h2>" : "<h2 class=\"sheet\">";
        out += Escaped(page.name) + "</h2>\n";
        for (const ReportTable& t : page.tables) AppendTable(out, t, row, newSheetBefore);
    }
    out += "</body>\n</html>\n";
    return out;
}

std::string ReportTimeText(std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    // The text is 16 characters, as in "2024-05-07 14:30", so 17 bytes with the terminator fit
    // with room to spare.
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M", &local);
    return buffer;
}

std::string ReportUserName() {
    std::string login;
    std::string full;
    std::array<char, 4096> buffer{};
    passwd entry{};
    passwd* found = nullptr;
    // The reentrant call places the strings in `buffer`, and `found` points to `entry`. Both are
    // local, so the names are copied into strings here. Success with a null `found` means the user
    // has no entry, which is why both are tested.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found) {
        login = found->pw_name ? found->pw_name : "";
        // The full name is the first comma-separated part of the comment field.
        const std::string gecos = found->pw_gecos ? found->pw_gecos : "";
        // Without a comma, find gives npos and the whole field is taken.
        full = gecos.substr(0, gecos.find(','));
    }
    // Reached when the account database gave no name. If USER is not set either, the login stays
    // empty.
    if (login.empty()) {
        const char* user = std::getenv("USER");
        login = user ? user : "";
    }
    // A full name that is missing or equal to the login is not repeated. With the login "fn" and
    // the comment field "Full Name,Room 4", the result is "Full Name (fn)".
    if (full.empty() || full == login) return login;
    return full + " (" + login + ")";
}

}  // namespace brennic
