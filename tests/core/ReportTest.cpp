// The configuration report's content: header, each page's rows as the pages show them,
// channels in use first, secrets only as (set)/(empty), and HTML that no value can break.

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/model/ConfigurationStore.h"
#include "core/model/Fields.h"
#include "core/report/ConfigReport.h"
#include "core/util/Text.h"

using namespace brennic;

namespace {

// Tests start from a fresh store in its reset state and change only the fields they check, so the
// values they leave alone in an expected row, such as the polynomial P1, are the defaults.
ConfigurationStore Defaults() {
    ConfigurationStore s;
    ResetToDefaults(s);
    return s;
}

// The result refers into `r.pages`, so the report must outlive it; callers keep the report in a
// local variable first. An unknown name throws, which GoogleTest reports as a failure of that test
// with the missing name in the message.
const ReportPage& PageNamed(const ConfigReport& r, const std::string& name) {
    auto it =
        std::find_if(r.pages.begin(), r.pages.end(), [&](const ReportPage& p) { return p.name == name; });
    if (it == r.pages.end()) throw std::runtime_error("no page " + name);
    return *it;
}

// The row of `table` whose label is `label`.
const std::vector<std::string>& Row(const ReportTable& table, const std::string& label) {
    // Labels are compared whole, so "P1" does not match "P10". `at(0)` makes a row without cells
    // throw instead of reading past its end. As with the page lookup, the result refers into the
    // table passed in.
    auto it = std::find_if(table.rows.begin(), table.rows.end(),
                           [&](const std::vector<std::string>& row) { return row.at(0) == label; });
    if (it == table.rows.end()) throw std::runtime_error("no row " + label + " in " + table.title);
    return *it;
}

// The labels keep the table's row order, so comparing the list checks the sorting as well as the
// content.
std::vector<std::string> Labels(const ReportTable& table) {
    std::vector<std::string> out;
    for (const auto& row : table.rows) out.push_back(row.at(0));
    return out;
}

}  // namespace

TEST(ReportTest, HeaderNamesTheLoggerTheFileAndWhoPrintedIt) {
    ConfigurationStore s = Defaults();
    s.System.Name = L"RIVER1";
    s.System.SerialNumber = L"AV2205001";
    s.System.Version = L"Version 3.14";
    s.Pc.DeviceModel = L"Weather Pro";
    // The braces give the file path, the print time and the user, in that order; they come back as
    // "File", "Printed" and "Printed by".
    const ConfigReport r =
        MakeConfigReport(s, {"/home/ann/river.txt", "2026-12-17 17:20", "Ann Smith (ann)"});
    // Comparing whole vectors of pairs also fixes the order of the header lines, which the index 4
    // further down relies on to reach "File".
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"Logger name", "RIVER1"},        {"Serial number", "AV2205001"},  {"Model", "Weather Pro"},
        {"Firmware", "Version 3.14"},     {"File", "/home/ann/river.txt"}, {"Printed", "2026-12-17 17:20"},
        {"Printed by", "Ann Smith (ann)"}};
    EXPECT_EQ(r.header, expected);
    EXPECT_NE(r.title.find("RIVER1"), std::string::npos);

    // A configuration never saved says so instead of an empty line.
    const ConfigReport unsaved = MakeConfigReport(s, {"", "t", "u"});
    EXPECT_EQ(unsaved.header.at(4).second, "(not saved)");
}

TEST(ReportTest, PagesInToolbarOrderWithTheirGroups) {
    const ConfigReport r = MakeConfigReport(Defaults(), {});
    std::vector<std::string> names;
    for (const ReportPage& p : r.pages) names.push_back(p.name);
    EXPECT_EQ(names, (std::vector<std::string>{"Serial", "Internal", "Output", "System", "Modem"}));

    const ReportTable& serial = PageNamed(r, "Serial").tables.at(0);
    EXPECT_EQ(serial.headings, (std::vector<std::string>{"MEASURE", "COM", "BRATE", "BITS", "PARITY", "STOPB",
                                                         "DRIVER", "ADDRESS"}));
    EXPECT_EQ(serial.rows.size(), 8u);
    // The headings name only the value columns. Each row has its channel label in front, so eight
    // headings go with nine cells.
    for (const auto& row : serial.rows) EXPECT_EQ(row.size(), serial.headings.size() + 1);

    const auto& output = PageNamed(r, "Output").tables;
    ASSERT_EQ(output.size(), 2u);
    EXPECT_EQ(output[0].rows.size(), 32u);
    // The Output page holds two tables: first the 32 outputs, then the 16 polynomials. The other
    // tests pick them by these positions.
    EXPECT_EQ(output[1].rows.size(), 16u);
    // Only the internal rows the device profile shows.
    EXPECT_EQ(Labels(PageNamed(r, "Internal").tables.at(0)),
              (std::vector<std::string>{"IIN1", "IIN3", "IIN4", "IIN5", "IIN6", "IIN7", "IIN12", "IIN13",
                                        "IIN14", "IIN20", "IIN21", "IIN22", "IIN23"}));
}

TEST(ReportTest, ValuesAsTheFieldsShowThem) {
    ConfigurationStore s = Defaults();
    // The initializers stand in the order of the table's columns. Array index 1 is channel SIN2,
    // because labels count from one.
    s.Serial[1] = {1, L"COM2", L"19200", L"7", L"Even", L"2", L"SDI12_GENERIC", L"03"};
    s.Output[0].Input = L"VPOWER";
    s.Output[0].Min = 1;
    s.Output[0].Max = 0;
    s.Output[0].Alias = L"UBAT";
    s.Polynomial[2] = {0.5f, -1.23456789e-5f, 2500.0f, 0.0f};
    s.System.Vref = 2500.0f;
    s.System.MeasDelay = 7;
    // The clock takes day, month, year, hour, minute and second as text. The report joins the
    // parts as they stand, so hour "9" gives "9:05:00" without a leading zero.
    s.System.LoggerClock = {L"17", L"12", L"2026", L"9", L"05", L"00"};
    s.System.SetLoggerTime = 1;
    s.System.DataFormat = L"CSV";
    s.Modem.ModemInterval = 1.5f;
    s.Modem.ModemOnHour = 7;
    s.Modem.ModemOnMinute = 30;
    s.Modem.TimeZone = -3;
    const ConfigReport r = MakeConfigReport(s, {});

    EXPECT_EQ(
        Row(PageNamed(r, "Serial").tables[0], "SIN2"),
        (std::vector<std::string>{"SIN2", "yes", "COM2", "19200", "7", "Even", "2", "SDI12_GENERIC", "03"}));
    EXPECT_EQ(Row(PageNamed(r, "Output").tables[0], "OUT1"),
              (std::vector<std::string>{"OUT1", "VPOWER", "yes", "no", "no", "P1", "UBAT"}));
    // Coefficients appear with six significant digits and no trailing zeros: -1.23456789e-5
    // becomes "-1.23457e-05" and 2500.0 becomes "2500".
    EXPECT_EQ(Row(PageNamed(r, "Output").tables[1], "P3"),
              (std::vector<std::string>{"P3", "0.5", "-1.23457e-05", "2500", "0"}));
    const ReportTable& system = PageNamed(r, "System").tables[0];
    EXPECT_EQ(Row(system, "Vref")[1], "2500 mV");
    EXPECT_EQ(Row(system, "MeasDelay")[1], "7 sec");
    EXPECT_EQ(Row(system, "DataFormat")[1], "CSV");
    EXPECT_EQ(Row(system, "Date")[1], "17.12.2026");
    EXPECT_EQ(Row(system, "Time")[1], "9:05:00");
    EXPECT_EQ(Row(system, "Set Time")[1], "yes");
    const ReportTable& modem = PageNamed(r, "Modem").tables[0];
    EXPECT_EQ(Row(modem, "ModemInterval")[1], "1.5 hr");
    // Two fields make up this one row: hour 7 and minute 30 give "7:30". The setup file writes
    // seconds after such a time, the report does not.
    EXPECT_EQ(Row(modem, "ModemOnTime")[1], "7:30");
    EXPECT_EQ(Row(modem, "TimeZone")[1], "-3 hr");
}

TEST(ReportTest, ChannelsInUseComeFirstInChannelOrder) {
    ConfigurationStore s = Defaults();
    // Indexes 2 and 5 are in use, so SIN3 and SIN6 lead in channel order, and the remaining six
    // follow in their own order. SIN8 stays among those.
    s.Serial[5].Measure = 1;
    s.Serial[2].Measure = 1;
    s.Serial[7].Measure = 2;  // only 1 ticks the box
    // An output counts as in use when its input is something other than "0". Indexes 3 and 9
    // therefore lead as OUT4 and OUT10, while OUT5 with "0" stays behind, and OUT1 opens the
    // unused rows.
    s.Output[9].Input = L"VMAIN";
    s.Output[3].Input = L"A-B";
    s.Output[4].Input = L"0";
    // For internal channels the assigned output decides. IIN1 and IIN12 have one and come first;
    // IIN3 with "0" is the first of the rest, since IIN2 is not shown.
    s.Internal[11].Output = L"O4";
    s.Internal[0].Output = L"O10";
    s.Internal[2].Output = L"0";
    const ConfigReport r = MakeConfigReport(s, {});

    const ReportTable& serial = PageNamed(r, "Serial").tables[0];
    EXPECT_EQ(Labels(serial),
              (std::vector<std::string>{"SIN3", "SIN6", "SIN1", "SIN2", "SIN4", "SIN5", "SIN7", "SIN8"}));
    // `unusedFrom` is the index of the first row not in use. With two channels in use at rows 0
    // and 1 it is 2.
    EXPECT_EQ(serial.unusedFrom, 2u);

    const ReportTable& outputs = PageNamed(r, "Output").tables[0];
    EXPECT_EQ(Labels(outputs)[0], "OUT4");
    EXPECT_EQ(Labels(outputs)[1], "OUT10");
    EXPECT_EQ(Labels(outputs)[2], "OUT1");
    EXPECT_EQ(outputs.unusedFrom, 2u);

    const ReportTable& internal = PageNamed(r, "Internal").tables[0];
    EXPECT_EQ(Labels(internal)[0], "IIN1");
    EXPECT_EQ(Labels(internal)[1], "IIN12");
    EXPECT_EQ(Labels(internal)[2], "IIN3");
    EXPECT_EQ(internal.unusedFrom, 2u);

    // Lists of settings have no channels.
    EXPECT_EQ(PageNamed(r, "System").tables[0].unusedFrom, static_cast<size_t>(-1));
}

// Every secret the field table knows, on every record the report shows: each set one
// reads "(set)", each empty one "(empty)", and its value is nowhere in the report.
TEST(ReportTest, SecretsOnlySayWhetherTheyAreSet) {
    for (bool set : {true, false}) {
        ConfigurationStore s = Defaults();
        std::vector<std::string> values;
        int n = 0;
        // The secrets are taken from the field table rather than listed here, so a field newly
        // marked secret is covered without a change to this loop.
        for (const auto& field : fields::FieldsOf<ModemSettings>()) {
            if (!field.info.secret) continue;
            // `get_if` gives null when the member has another type. The test then stops, because
            // it can only plant wide strings.
            auto* member = std::get_if<std::wstring ModemSettings::*>(&field.member);
            ASSERT_NE(member, nullptr) << field.info.name;
            // The running number makes each value unique ("Zq1secret", "Zq2secret"), so a hit in
            // the HTML can only come from a leaked field.
            const std::string value = "Zq" + std::to_string(++n) + "secret";
            s.Modem.*(*member) = set ? Utf8ToWide(value) : L"";
            values.push_back(value);
        }
        // Without this check a field table with no secrets would let the search below pass with
        // nothing tested.
        ASSERT_GE(values.size(), 4u);
        const ConfigReport r = MakeConfigReport(s, {});
        const ReportTable& modem = PageNamed(r, "Modem").tables[0];
        for (const char* label : {"ModemPIN", "Password", "PasswordConfig", "PasswordApn"})
            EXPECT_EQ(Row(modem, label)[1], set ? kReportSecretSet : kReportSecretEmpty) << label;
        const std::string html = ReportHtml(r);
        for (const std::string& value : values) EXPECT_EQ(html.find(value), std::string::npos) << value;
    }
}

TEST(ReportTest, HtmlEscapesEveryTextAndRepeatsTableHeads) {
    ConfigurationStore s = Defaults();
    s.System.Name = L"<b>R&D</b>";
    s.Output[0].Input = L"VPOWER";
    s.Output[0].Alias = L"a\"<x>";
    // The line break and the escape character are control characters inside a value. The checks
    // below require that 0x1b is gone and that no carriage return follows "line".
    s.Modem.APN = L"line\r\nbreak\x1b[2J";
    const std::string html = ReportHtml(MakeConfigReport(s, {"x<y>.txt", "t", "u"}));
    EXPECT_EQ(html.find("<b>R&D"), std::string::npos);
    // The ampersand must not be escaped after the angle brackets, or "&lt;" would turn into
    // "&amp;lt;" and this search would fail.
    EXPECT_NE(html.find("&lt;b&gt;R&amp;D&lt;/b&gt;"), std::string::npos);
    EXPECT_NE(html.find("a&quot;&lt;x&gt;"), std::string::npos);
    EXPECT_NE(html.find("x&lt;y&gt;.txt"), std::string::npos);
    EXPECT_EQ(html.find('\x1b'), std::string::npos);
    EXPECT_EQ(html.find("line\r"), std::string::npos);
    // A channel table's head is a <thead>, which the layout repeats on every sheet.
    EXPECT_NE(html.find("<thead><tr><th></th><th>INPUT</th>"), std::string::npos);
    EXPECT_NE(html.find("<tr class=\"unused\">"), std::string::npos);
}

TEST(ReportTest, AVeryLongValueIsCutSoItsRowFitsOnASheet) {
    ConfigurationStore s = Defaults();
    s.Modem.APN = std::wstring(5000, L'x');
    const ConfigReport r = MakeConfigReport(s, {});
    const std::string& apn = Row(PageNamed(r, "Modem").tables[0], "APN")[1];
    EXPECT_LT(apn.size(), 500u);
    EXPECT_EQ(apn.substr(0, 10), "xxxxxxxxxx");
    // The ellipsis takes three bytes in UTF-8, hence the last three bytes of the string.
    EXPECT_EQ(apn.substr(apn.size() - 3), "\u2026");
}

TEST(ReportTest, TimeAndUserAreReadable) {
    // Only the length of 16 characters is compared, so the result does not depend on the time
    // zone: an evening in 1969 is just as long.
    EXPECT_EQ(ReportTimeText(0).size(), std::string("1970-01-01 00:00").size());
    EXPECT_FALSE(ReportUserName().empty());
}

// Rows are counted across all tables; a row that starts a new sheet ends its table and
// opens it again under its head, and a table's first row takes its title along.
TEST(ReportTest, ARowCanStartANewSheetUnderItsTablesHead) {
    const ConfigReport r = MakeConfigReport(Defaults(), {});
    // The terms follow the pages: serial, internal, outputs, polynomials, system and modem, 101
    // rows in all.
    ASSERT_EQ(ReportRowCount(r), 8u + 13u + 32u + 16u + 12u + 20u);
    // The search moves on by one character after each hit, so overlapping matches would count too.
    const auto count = [](const std::string& text, const std::string& what) {
        size_t n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
        return n;
    };
    const std::string plain = ReportHtml(r);
    // OUT5: the fifth row of the output table, after 8 serial and 13 internal rows.
    const std::string broken = ReportHtml(r, {8 + 13 + 4, 8 + 13 + 32});
    // Only the break at 25 splits a table and adds one. The break at 53 falls between two tables
    // and shows up as the "sheet" class on the title instead.
    EXPECT_EQ(count(broken, "<table"), count(plain, "<table") + 1);
    EXPECT_EQ(count(broken, "<th>INPUT</th>"), 2u);
    const size_t continued = broken.find("<p class=\"continued\">OUTPUT (continued)</p>");
    // The position must exist before it is compared: `npos` is larger than any offset and would
    // let the OUT4 check pass.
    ASSERT_NE(continued, std::string::npos);
    EXPECT_LT(broken.find(">OUT4</th>"), continued);
    EXPECT_GT(broken.find(">OUT5</th>"), continued);
    EXPECT_NE(broken.find("<h3 class=\"sheet\">Pn = A0"), std::string::npos);
    EXPECT_EQ(plain.find("(continued)"), std::string::npos);
}
