// What the live reading makes of the logger's output, without a port.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <clocale>
#include <cstdlib>
#include <fstream>

#include "../support/TempDir.h"
#include "core/live/LiveCsv.h"
#include "core/live/LiveLines.h"
#include "core/util/Text.h"

using namespace brennic;

namespace {

using Cells = std::vector<std::wstring>;

// Every line a run of reads completes, the reads given as pieces.
std::vector<LiveLine> Read(const std::vector<std::string>& reads, LiveSeparator sep, size_t columns,
                           std::wstring* pending = nullptr) {
    // One reader takes all the pieces, because a line split between two reads only completes if
    // the text held from the first is still there when the second is fed.
    LiveLineReader reader(sep, columns);
    std::vector<LiveLine> out;
    for (const auto& r : reads) reader.Feed(r, out);
    // Taken after the last read, so it is the text still waiting for its line end: after "\nnext"
    // that is "next", which appears in no returned line.
    if (pending) *pending = reader.LiveText();
    return out;
}

// The line expected for a measurement. The cells are Date, Time and then one per value column, so
// a case with 2 columns lists 4 cells even when the logger sent fewer or more values.
LiveLine Row(const std::wstring& text, Cells cells) {
    return LiveLine::Measurement(text, std::move(cells));
}
// The line expected when the text does not start with a date: it keeps its text but has no cells
// to list.
LiveLine Noise(const std::wstring& text) {
    return LiveLine::Other(text);
}

}  // namespace

// The titles come output by output. Within one output the alias comes first if it has an input,
// then a title for each statistic whose flag is set.
TEST(LiveColumns, FollowTheOutputsInOrder) {
    struct Case {
        const char* name;
        void (*setup)(ConfigurationStore&);
        Cells columns;
    };
    const Case cases[] = {
        {"no output configured", [](ConfigurationStore&) {}, {}},
        {"input with alias, statistics by flag",
         [](ConfigurationStore& s) {
             // Output 1 stays blank between these two and leaves no gap in the titles. The flags
             // of outputs 0 and 2 put "Max" after LEVEL, and "Min" and "Stdev" after TEMP.
             s.Output[0].Input = L"AIN1";
             s.Output[0].Alias = L"LEVEL";
             s.Output[0].Max = 1;
             s.Output[2].Input = L"S1_TEMP";
             s.Output[2].Alias = L"TEMP";
             s.Output[2].Min = s.Output[2].SDev = 1;
         },
         {L"LEVEL", L"Max", L"TEMP", L"Min", L"Stdev"}},
        {"statistics without an input still count",
         [](ConfigurationStore& s) { s.Output[5].Min = s.Output[5].Max = 1; },
         {L"Min", L"Max"}},
        {"an empty alias is an empty title",
         [](ConfigurationStore& s) { s.Output[31].Input = L"RAIN"; },
         {L""}},
        {"outputs past 32 are not logged",
         [](ConfigurationStore& s) {
             // Index 32 is the first one past the limit. The case above uses index 31, the last
             // that still gives a column, so the two together pin the boundary.
             s.Output[32].Input = L"AIN2";
             s.Output[40].Max = 1;
         },
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ConfigurationStore s;
        ResetToDefaults(s);
        // Clears what the defaults put into the outputs, so that a case sees only what its own
        // setup adds. An input of "0" counts as none: the first case expects no columns at all
        // from outputs left like this. This has to run before the setup, or it would wipe the
        // case.
        for (auto& o : s.Output) {
            o.Input = L"0";
            o.Min = o.Max = o.SDev = 0;
            o.Alias.clear();
        }
        c.setup(s);
        EXPECT_EQ(LiveValueColumns(s), c.columns);
    }
}

// Only the start of the line decides: three numbers with dots between them make a measurement,
// whatever follows. In "+1.-2.+3" each sign uses one place of its number's width. "12.03." fails
// because the year has no digit.
TEST(LiveLines, MeasurementLineTest) {
    struct Case {
        const wchar_t* line;
        bool measurement;
    };
    const Case cases[] = {
        {L"12.03.2024 10:00:00 1.5", true},
        {L"1.3.24", true},         // up to two, two and four digits
        {L" 1. 2. 2026 x", true},  // white space before each number
        {L"+1.-2.+3", true},       // a sign is part of a number's width
        {L"12.03.", false},
        {L"123.04.2024", false},  // the day takes two digits, then a dot must follow
        {L"12/03/2024 10:00", false},
        {L"Battery 12.6 V", false},
        {L"", false},
        {L"..", false},
        {L"-.1.2026", false},  // a sign without digits
    };
    for (const auto& c : cases) EXPECT_EQ(IsMeasurementLine(c.line), c.measurement) << WideToUtf8(c.line);
}

// Each case feeds its reads to a fresh reader and compares the complete list of lines, so a line
// too many, a missing one or a changed order fails as well.
TEST(LiveLines, ReadsBecomeLinesAndRows) {
    struct Case {
        const char* name;
        std::vector<std::string> reads;
        LiveSeparator sep;
        size_t columns;
        std::vector<LiveLine> lines;
    };
    // Two inputs need care when edited. The zero byte case passes its length, 26, because a string
    // built from the bare literal would end at the zero. The degree sign case splits its literal
    // after \xb0, because the C that follows is a hex digit and would be read as part of the
    // escape.
    const Case cases[] = {
        {"no outputs: Date and Time only",
         {"12.03.2024 10:00:00\r\n"},
         LiveSeparator::Blank,
         0,
         {Row(L"12.03.2024 10:00:00", {L"12.03.2024", L"10:00:00"})}},
        {"a line split over two reads comes once complete",
         {"12.03.2024,10:00:00,1.", "5,2.25\r", "\nnext"},
         LiveSeparator::Comma,
         2,
         {Row(L"12.03.2024,10:00:00,1.5,2.25", {L"12.03.2024", L"10:00:00", L"1.5", L"2.25"})}},
        {"CSV",
         {"12.03.2024,10:00:00,1.5,2.25\r\n"},
         LiveSeparator::Comma,
         2,
         {Row(L"12.03.2024,10:00:00,1.5,2.25", {L"12.03.2024", L"10:00:00", L"1.5", L"2.25"})}},
        {"Default with several blanks before a value gives the same cells",
         {"12.03.2024 10:00:00     1.5  2.25\r\n"},
         LiveSeparator::Blank,
         2,
         {Row(L"12.03.2024 10:00:00     1.5  2.25", {L"12.03.2024", L"10:00:00", L"1.5", L"2.25"})}},
        {"CSV with blanks after the commas",
         {"12.03.2024,10:00:00, 1.5,   2.25\r\n"},
         LiveSeparator::Comma,
         2,
         {Row(L"12.03.2024,10:00:00, 1.5,   2.25", {L"12.03.2024", L"10:00:00", L"1.5", L"2.25"})}},
        {"an unknown format puts the whole line in Date",
         {"12.03.2024;10:00:00;1.5\r\n"},
         LiveSeparator::Unknown,
         1,
         {Row(L"12.03.2024;10:00:00;1.5", {L"12.03.2024;10:00:00;1.5", L"", L""})}},
        {"fewer values leave cells empty, more are dropped",
         {"12.03.2024 10:00:00 1\r\n12.03.2024 10:00:01 1 2 3 4\r\n"},
         LiveSeparator::Blank,
         2,
         {Row(L"12.03.2024 10:00:00 1", {L"12.03.2024", L"10:00:00", L"1", L""}),
          Row(L"12.03.2024 10:00:01 1 2 3 4", {L"12.03.2024", L"10:00:01", L"1", L"2"})}},
        {"noise lines are lines but not rows; white space around a line goes",
         {"\r\n  Battery 12.6 V  \r\n\t12.03.2024 10:00:00 7 \r\nSensor error\r\n"},
         LiveSeparator::Blank,
         1,
         {Noise(L"Battery 12.6 V"), Row(L"12.03.2024 10:00:00 7", {L"12.03.2024", L"10:00:00", L"7"}),
          Noise(L"Sensor error")}},
        {"a lone CR or LF does not end a line",
         {"a\rb\nc\r\n"},
         LiveSeparator::Blank,
         0,
         {Noise(L"a\rb\nc")}},
        {"a zero byte is dropped, not the rest of the read",
         {std::string("12.03.2024 10:00:00 4\0.5\r\n", 26)},
         LiveSeparator::Blank,
         1,
         {Row(L"12.03.2024 10:00:00 4.5", {L"12.03.2024", L"10:00:00", L"4.5"})}},
        {"bytes above 127 stay one character each",
         {"12.03.2024 10:00:00 \xb0"
          "C\r\n"},
         LiveSeparator::Blank,
         1,
         {Row(L"12.03.2024 10:00:00 \u00b0C", {L"12.03.2024", L"10:00:00", L"\u00b0C"})}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Read(c.reads, c.sep, c.columns), c.lines);
    }
}

TEST(LiveLines, TextWithoutLineEndsIsHeldThenDroppedPastItsLimit) {
    // Without CR LF nothing is handed over, but the text stays visible through LiveText, so a host
    // can show a line while it is still arriving.
    std::wstring pending;
    EXPECT_TRUE(Read({"12.03.2024 10:00"}, LiveSeparator::Blank, 0, &pending).empty());
    EXPECT_EQ(pending, L"12.03.2024 10:00");

    // A chattering line never ends a line; what it sent is not kept without bound, and
    // the line after it is read as usual.
    LiveLineReader reader(LiveSeparator::Blank, 0);
    std::vector<LiveLine> out;
    // Sends 51200 characters in reads of 512 with no line end. The bound checked after them leaves
    // room for one read beyond the limit; the next test holds the reader to the limit itself.
    for (int i = 0; i < 100; ++i) reader.Feed(std::string(512, 'x'), out);
    EXPECT_LE(reader.LiveText().size(), LiveLineReader::kMaxPending + 512);
    // The leading CR LF ends the overlong run, so the date after it stands at the start of a new
    // line. Without it the row would be taken as more of the run.
    reader.Feed("\r\n01.01.2026 00:00:00\r\n", out);
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out.back(), Row(L"01.01.2026 00:00:00", {L"01.01.2026", L"00:00:00"}));
}

// However the reads fall, a line longer than the limit is never handed over, the text
// held stays within it, and the rows around it come out whole.
TEST(LiveLines, ALineBeyondTheLimitIsDroppedWhicheverReadEndsIt) {
    // The run of x is three times the limit and has a good row on each side: the first shows that
    // lines before it survive, the second that reading recovers after it.
    const std::string row = "01.01.2026 00:00:00\r\n";
    const std::string bytes = row + std::string(3 * LiveLineReader::kMaxPending, 'x') + "\r\n" + row;
    // Size 1 puts a read boundary everywhere, also between CR and LF. The full size hands over the
    // overlong line together with its own line end, so it must be dropped even though it never had
    // to wait for another read.
    for (size_t readSize : {size_t{1}, size_t{512}, size_t{4096}, bytes.size()}) {
        SCOPED_TRACE(readSize);
        LiveLineReader reader(LiveSeparator::Blank, 0);
        std::vector<LiveLine> out;
        for (size_t at = 0; at < bytes.size(); at += readSize) {
            // substr shortens the last piece to what is left, so the total need not be a multiple
            // of the read size.
            reader.Feed(std::string_view(bytes).substr(at, readSize), out);
            EXPECT_LE(reader.LiveText().size(), LiveLineReader::kMaxPending);
        }
        size_t rows = 0;
        for (const LiveLine& line : out) {
            EXPECT_LE(line.text.size(), LiveLineReader::kMaxPending);
            // A bool adds 0 or 1, so this counts the measurement rows. Both good rows must be
            // there, and the last line must be one of them.
            rows += line.measurement;
        }
        EXPECT_EQ(rows, 2u);
        EXPECT_TRUE(out.back().measurement);
    }
}

// CSV quotes a cell that holds a comma, a quote or a line break and doubles the quotes inside: say
// "hi" becomes "say ""hi""". A tab needs no quoting there. TSV never quotes; it turns tabs and
// line breaks inside a cell into blanks, so a cell cannot break the table.
TEST(LiveCsv, CellsReadBackExactly) {
    struct Case {
        std::vector<std::string> cells;
        std::string csv, tsv;
    };
    const Case cases[] = {
        {{"Date", "Time", "LEVEL"}, "Date,Time,LEVEL\n", "Date\tTime\tLEVEL\n"},
        {{"12,5", "say \"hi\"", ""}, "\"12,5\",\"say \"\"hi\"\"\",\n", "12,5\tsay \"hi\"\t\n"},
        {{"a\tb", "c\nd"}, "a\tb,\"c\nd\"\n", "a b\tc d\n"},
        {{}, "\n", "\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DelimitedLine(c.cells, DelimitedForm::Csv), c.csv);
        EXPECT_EQ(DelimitedLine(c.cells, DelimitedForm::Tsv), c.tsv);
    }
}

// With 5 columns the first row has the cells 1.5, abc, -2e-3, an empty one and 7 mm. Text and
// empty cells give no value, while a number followed by its unit still counts, so 7 mm is 7.
TEST(LiveLines, RowsCarryTheirTimeAndNumbers) {
    // Read from the reader's own cells, so hosts never parse a cell again.
    const auto lines = Read({"14.03.2026,09:27:53, 1.5,abc,-2e-3,,7 mm\r\n31.04.2026,09:27:53,3\r\n"},
                            LiveSeparator::Comma, 5);
    ASSERT_EQ(lines.size(), 2u);
    // Seconds since 1970 with the logger's clock taken as it stands, no time zone applied: 20526
    // days of 86400 seconds plus 34073 seconds for 09:27:53.
    EXPECT_EQ(lines[0].time, std::optional<int64_t>(1773480473));
    const std::vector<std::optional<double>> values{1.5, std::nullopt, -2e-3, std::nullopt, 7.0};
    EXPECT_EQ(lines[0].values, values);
    EXPECT_EQ(lines[1].time, std::nullopt);  // no such day
    // A date that does not exist costs the row only its time. Its one number is still read, and
    // the missing columns are filled so that there is one entry per column.
    EXPECT_EQ(lines[1].values, (std::vector<std::optional<double>>{3.0, std::nullopt, std::nullopt,
                                                                   std::nullopt, std::nullopt}));
    // An unknown separator leaves Time empty: no time, and no value in the empty cells.
    const auto unknown = Read({"14.03.2026;09:27:53;1.5\r\n"}, LiveSeparator::Unknown, 1);
    ASSERT_EQ(unknown.size(), 1u);
    EXPECT_EQ(unknown[0].time, std::nullopt);
    EXPECT_EQ(unknown[0].values, (std::vector<std::optional<double>>{std::nullopt}));
    EXPECT_EQ(Read({"Battery 12.6 V\r\n"}, LiveSeparator::Blank, 1),
              (std::vector<LiveLine>{Noise(L"Battery 12.6 V")}));
}

// The writer is given the value titles only and puts Date and Time before them itself, whereas a
// row passes all its cells. A row therefore has two more cells than there are columns.
TEST(LiveCsv, OneWriterForHeaderAndRows) {
    struct Case {
        const char* name;
        DelimitedForm form;
        std::vector<std::wstring> columns;
        Cells row;
        std::string header, line;
    };
    const Case cases[] = {
        {"no value columns",
         DelimitedForm::Csv,
         {},
         {L"01.02.2026", L"10:00:00"},
         "Date,Time\n",
         "01.02.2026,10:00:00\n"},
        {"titles and cells are quoted alike",
         DelimitedForm::Csv,
         {L"LEVEL, m", L"Say \"x\""},
         {L"01.02.2026", L"10:00:00", L"1,5", L""},
         "Date,Time,\"LEVEL, m\",\"Say \"\"x\"\"\"\n",
         "01.02.2026,10:00:00,\"1,5\",\n"},
        {"TSV keeps commas and blanks out tabs",
         DelimitedForm::Tsv,
         {L"A\tB", L"C,D"},
         {L"01.02.2026", L"10:00:00", L"1,5", L"x\ty"},
         "Date\tTime\tA B\tC,D\n",
         "01.02.2026\t10:00:00\t1,5\tx y\n"},
        {"characters above 127 become UTF-8",
         DelimitedForm::Csv,
         {L"T \u00b0C"},
         {L"01.02.2026", L"10:00:00", L"\u00b05"},
         "Date,Time,T \xc2\xb0"
         "C\n",
         "01.02.2026,10:00:00,\xc2\xb0"
         "5\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const LiveTableWriter table(c.form, c.columns);
        EXPECT_EQ(table.Header(), c.header);
        EXPECT_EQ(table.Row(c.row), c.line);
    }
}

// An apostrophe goes before a cell that starts with =, +, -, @, TAB or CR. A signed cell is spared
// if all of it is a plain decimal number: -12.5 stays, -A1 becomes '-A1. "\t5" is marked although
// a number follows the tab.
TEST(LiveCsv, CellsThatASpreadsheetWouldRunAreKeptAsText) {
    struct Case {
        const char* cell;
        const char* neutralised;
    };
    // -inf, -nan and -0x1A are here because strtod accepts them, so asking strtod alone whether a
    // cell is a number would let them through unmarked.
    const Case cases[] = {
        {"=HYPERLINK(\"http://x\")", "'=HYPERLINK(\"http://x\")"},
        {"+SUM(A1)", "'+SUM(A1)"},
        {"-A1", "'-A1"},
        {"@cmd", "'@cmd"},
        {"-12.5", "-12.5"},  // numbers stay numbers
        {"+3e2", "+3e2"},
        {"-", "'-"},
        {"12=3", "12=3"},  // only the first character counts
        {"", ""},
        // A spreadsheet drops a leading TAB or CR and runs what follows.
        {"\t=HYPERLINK(\"http://x\")", "'\t=HYPERLINK(\"http://x\")"},
        {"\r@SUM(A1)", "'\r@SUM(A1)"},
        {"\t5", "'\t5"},
        {"=cmd|' /C calc'!A0", "'=cmd|' /C calc'!A0"},
        // Numbers as a spreadsheet reads them, nothing else.
        {"-3.25", "-3.25"},
        {"-.5", "-.5"},
        {"-1e-3", "-1e-3"},
        {"+-5", "'+-5"},
        {"-inf", "'-inf"},
        {"-nan", "'-nan"},
        {"-0x1A", "'-0x1A"},
        {"- 3", "'- 3"},
        {"-3,25", "'-3,25"},
    };
    for (const auto& c : cases) EXPECT_EQ(NeutraliseFormula(c.cell), c.neutralised) << c.cell;

    // The title starts with = as well, since an alias from the configuration reaches the
    // spreadsheet just like a measured cell.
    const std::vector<std::wstring> columns{L"=LEVEL"};
    const Cells row{L"01.02.2026", L"10:00:00", L"=1+1"};
    const LiveTableWriter forPeople(DelimitedForm::Csv, columns, FormulaCells::Neutralised);
    EXPECT_EQ(forPeople.Header(), "Date,Time,'=LEVEL\n");
    EXPECT_EQ(forPeople.Row(row), "01.02.2026,10:00:00,'=1+1\n");
    // The command-line output is data for programs: as the logger sent it.
    const LiveTableWriter forPrograms(DelimitedForm::Csv, columns);
    EXPECT_EQ(forPrograms.Row(row), "01.02.2026,10:00:00,=1+1\n");
}

namespace {

// Switches LC_NUMERIC to a locale whose decimal mark is a comma for as long as it lives:
// an installed German or French one, else one made with localedef in a temporary folder.
class CommaDecimalLocale {
public:
    CommaDecimalLocale() {
        // With a null name setlocale only reports the current locale. The result is copied into a
        // string because later setlocale calls may overwrite the buffer it points to.
        m_previous = std::setlocale(LC_NUMERIC, nullptr);
        for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8", "de_DE.utf8", "fr_FR.utf8"})
            if (Use(name)) return;
        if (m_dir.Path().empty()) return;
        const std::string source = m_dir.File("comma.src");
        std::ofstream(source)
            << "LC_CTYPE\ncopy \"POSIX\"\nEND LC_CTYPE\n"
               "LC_NUMERIC\ndecimal_point \",\"\nthousands_sep \".\"\ngrouping 3;3\nEND LC_NUMERIC\n";
        // -c makes localedef write the locale even when it has warnings, which a source with so
        // few categories may cause. Its output is discarded to keep the test log readable.
        const std::string command =
            "localedef -c -i " + source + " -f UTF-8 " + m_dir.File("comma") + " >/dev/null 2>&1";
        // -1 only means that no child process could be started. If localedef itself fails, that
        // shows when Use finds no locale to switch to.
        if (std::system(command.c_str()) == -1) return;
        ::setenv("LOCPATH", m_dir.Path().c_str(), 1);
        // LOCPATH has to be set before Use, as it tells the C library to look for "comma" in the
        // temporary folder. The flag makes the destructor take the variable out again.
        m_locpath = true;
        Use("comma");
    }
    ~CommaDecimalLocale() {
        // Runs before the members are destroyed, so the process has left the temporary locale by
        // the time m_dir goes. Other tests in the same program would otherwise inherit the comma.
        std::setlocale(LC_NUMERIC, m_previous.c_str());
        if (m_locpath) ::unsetenv("LOCPATH");
    }
    bool Active() const { return m_active; }

private:
    // setlocale returns null and changes nothing when the locale is not installed, and && then
    // skips the check. The decimal mark is checked too, because a name alone does not prove that
    // the mark is a comma.
    bool Use(const char* name) {
        m_active = std::setlocale(LC_NUMERIC, name) && std::localeconv()->decimal_point == std::string(",");
        return m_active;
    }

    testsupport::TempDir m_dir{"locale"};
    std::string m_previous;
    bool m_locpath = false;
    bool m_active = false;
};

}  // namespace

// A logger writes "-3.25" whatever the computer's locale is; read with the locale's
// strtod under a comma-decimal locale it would be text and gain an apostrophe.
TEST(LiveCsv, NumbersAreNumbersUnderACommaDecimalLocale) {
    // Must stay in scope for the whole test. Its destructor restores the locale on every way out,
    // the skip included.
    CommaDecimalLocale comma;
    if (!comma.Active())
        GTEST_SKIP() << "no comma-decimal locale is installed and localedef could not make one";
    EXPECT_EQ(NeutraliseFormula("-3.25"), "-3.25");
    EXPECT_EQ(NeutraliseFormula("+1e3"), "+1e3");
    // The opposite trap: a reader that follows the locale would now take -3,25 for a number and
    // leave it unmarked. It has to stay text, as it does under any other locale.
    EXPECT_EQ(NeutraliseFormula("-3,25"), "'-3,25");
    const LiveTableWriter table(DelimitedForm::Csv, {L"LEVEL"}, FormulaCells::Neutralised);
    EXPECT_EQ(table.Row({L"01.02.2026", L"10:00:00", L"-3.25"}), "01.02.2026,10:00:00,-3.25\n");
}

TEST(LiveLines, TimestampsOfRows) {
    struct Case {
        const wchar_t* date;
        const wchar_t* time;
        std::optional<int64_t> seconds;
    };
    // Digits may be short, as in 1.3.2026 1:2:3, but each text must be used up completely: the
    // blank after 09:27:53 is enough to refuse it. Days are checked against the calendar, so
    // 29.02. passes in 2024 and not in 2023, and hour 24 is refused.
    const Case cases[] = {
        {L"01.01.1970", L"00:00:00", 0},
        {L"14.03.2026", L"09:27:53", 1773480473},
        {L"29.02.2024", L"23:59", 1709251140},  // seconds are optional
        {L"1.3.2026", L"1:2:3", 1772326923},
        {L"29.02.2023", L"00:00:00", std::nullopt},
        {L"31.04.2026", L"00:00:00", std::nullopt},
        {L"14.03.2026", L"24:00:00", std::nullopt},
        {L"14.03.2026;09:27:53", L"", std::nullopt},
        {L"14.03.2026", L"09:27:53 ", std::nullopt},
        {L"", L"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LiveTimestamp(c.date, c.time), c.seconds)
            << WideToUtf8(c.date) << " " << WideToUtf8(c.time);
}
