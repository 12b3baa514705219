// brennicsetup-cli live against the logger simulator.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

#include "../support/ChildProcess.h"
#include "../support/SimProcess.h"
#include "../support/TempDir.h"
#include "cli/Commands.h"
#include "cli/LiveCommand.h"
#include "CliTestSupport.h"

using brennic::cli::Run;
using testing_cli::Cli;
using testing_cli::Lines;
using testing_cli::Result;
namespace fs = std::filesystem;

namespace {

// Runs the live reading against a simulator and, in one test, drives its output sink alone with
// lines made by hand. SetUp writes one configuration file, which goes both to the simulator as its
// snapshot and to the command as its argument, so the rows sent and the header printed agree on
// the channels. Readings are ended by a row count, by a time limit and by an interrupt signal. The
// remaining tests cover refused options and what happens to cells that look like formulas or hold
// control characters.
class CliLiveTest : public ::testing::Test {
protected:
    void SetUp() override {
        // LEVEL with its maximum, and TEMP; the logger and the tool share this file.
        config = (dir / "logger.json").string();
        // Four of the 64 output channels are written out here: LEVEL at index 0, two empty ones,
        // and TEMP at index 3.
        std::string outputs = R"({"Input": "AIN1", "Alias": "LEVEL", "Max": 1}, {}, {},)"
                              R"({"Input": "S1_TEMP", "Alias": "TEMP"})";
        // Fills indexes 4 to 63, which makes 64 entries in all.
        for (int i = 4; i < 64; ++i) outputs += ", {}";
        std::ofstream(config) << R"({"SystemSettings": {"DataFormat": "CSV"}, "OutputChannel": [)" << outputs
                              << "]}";
    }

    testsupport::TempDir tmp{"cli-live"};
    fs::path dir = tmp.Path();
    std::string config;
};

}  // namespace

TEST_F(CliLiveTest, PrintsAHeaderAndCountRows) {
    for (const char* format : {"csv", "tsv"}) {
        SCOPED_TRACE(format);
        // Status lines are mixed in among the measurements on purpose, so the test can tell
        // whether they are wrongly counted or printed as rows.
        testsupport::SimProcess sim(BRENNIC_SIM_PATH, {"--snapshot", config, "--interval", "40",
                                                       "--status-every", "2", "--split-every", "3"});
        ASSERT_FALSE(sim.Path().empty());
        Result r =
            Cli({"live", config, "--port", sim.Path(), "--count", "5", "--format", format, "--verbose"});
        ASSERT_EQ(r.code, 0) << r.err;
        const std::string sep = std::string(format) == "csv" ? "," : "\t";
        auto lines = Lines(r.out);
        // The header and five rows: status lines do not use up --count.
        ASSERT_EQ(lines.size(), 6u) << r.out;
        EXPECT_EQ(lines[0], "Date" + sep + "Time" + sep + "LEVEL" + sep + "Max" + sep + "TEMP");
        // S stands for the separator, so one pattern serves both formats. The three numbers are
        // LEVEL, its Max and TEMP: "01.02.2026,10:20:30,1.000,2.000,3.000" is matched as
        // "01.02.2026S10:20:30S1.000S2.000S3.000".
        const std::regex row(R"(\d\d\.\d\d\.\d{4}S\d\d:\d\d:\d\d(S-?\d+\.\d{3}){3})");
        for (size_t i = 1; i < lines.size(); ++i) {
            // A copy is changed, so that a failure message shows the line as printed.
            std::string shape = lines[i];
            for (auto& c : shape)
                if (std::string(1, c) == sep) c = 'S';
            EXPECT_TRUE(std::regex_match(shape, row)) << lines[i];
        }
        // The status lines are not rows; --verbose shows them on standard error.
        EXPECT_NE(r.err.find("Status: battery"), std::string::npos) << r.err;
    }
}

TEST_F(CliLiveTest, LinkFailuresAndUsage) {
    struct Case {
        std::vector<std::string> args;
        int code;
        const char* err;
    };
    // Only the first case gets as far as opening a port and ends with 4. The others name a port
    // too or lack one, and their code 2 shows that the options are judged before any port is
    // tried.
    const Case cases[] = {
        {{"live", "--port", "/dev/brennic-no-such-port", "--count", "1"}, 4, "Communication Error"},
        {{"live", "--count", "1"}, 2, "needs --port"},
        {{"live", "--port", "COM1", "--count", "0"}, 2, "--count"},
        {{"live", "--port", "COM1", "--seconds", "-1"}, 2, "--seconds"},
        {{"live", "--port", "COM1", "--format", "xml"}, 2, "--format"},
        {{"live", "--port", "COM1", "-o", "x.csv"}, 2, "standard output"},
        {{"retrieve", "--port", "COM1", "--count", "3"}, 2, "belong to live"},
        {{"retrieve", "--port", "COM1", "--raw-cells"}, 2, "--raw-cells belongs to live"},
    };
    for (const auto& c : cases) {
        Result r = Cli(c.args);
        EXPECT_EQ(r.code, c.code) << r.err;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
        // Not even a header may be printed when the reading does not start.
        EXPECT_TRUE(r.out.empty()) << r.out;
    }
}

TEST_F(CliLiveTest, SecondsEndTheReading) {
    testsupport::SimProcess sim(BRENNIC_SIM_PATH, {"--snapshot", config, "--interval", "50"});
    Result r = Cli({"live", config, "--port", sim.Path(), "--seconds", "1.5"});
    ASSERT_EQ(r.code, 0) << r.err;
    auto lines = Lines(r.out);
    // The header and three rows are far less than the time allows, which leaves room for a slow
    // machine.
    EXPECT_GE(lines.size(), 4u) << r.out;
    EXPECT_TRUE(r.err.empty()) << r.err;  // without --verbose the status lines stay out
}

// Needs the real program as a child process, so that the signal reaches it and not the test.
TEST_F(CliLiveTest, InterruptClosesThePortAndExitsWithZero) {
    testsupport::SimProcess sim(BRENNIC_SIM_PATH, {"--snapshot", config, "--interval", "50"});
    const std::string out = (dir / "out.csv").string();
    // The child writes straight into this file through the descriptor handed over as its standard
    // output; the test closes its own copy and follows the file by name.
    const int outFd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(outFd, 0);
    testsupport::ChildProcess live(testsupport::ChildProcess::Options{
        .program = CLI_PATH, .args = {"live", config, "--port", sim.Path()}, .stdoutFd = outFd});
    ::close(outFd);
    // Waits up to 200 times 50 ms, ten seconds, for the header and two rows, so that the signal
    // falls in the middle of a reading. Running out of time is no failure here; the check of the
    // finished file decides.
    for (int i = 0; i < 200; ++i) {
        std::ifstream now(out);
        std::string sofar((std::istreambuf_iterator<char>(now)), {});
        if (Lines(sofar).size() >= 3) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_EQ(live.Stop(SIGINT, std::chrono::seconds(10)), 0);
    std::ifstream in(out);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_GE(Lines(text).size(), 3u) << text;
    // The port is free again: a second reading gets it.
    Result r = Cli({"live", config, "--port", sim.Path(), "--count", "1"});
    EXPECT_EQ(r.code, 0) << r.err;
}

// What a logger's bytes may do to a spreadsheet or a terminal: formulas are guarded unless
// --raw-cells asks for the bytes, and on a terminal (and in the --verbose lines) control
// characters are shown as '?' so an escape can neither retitle nor clear the window.
TEST(CliLiveSink, GuardsFormulasAndShowsControlCharacters) {
    using brennic::LiveLine;
    const std::vector<std::wstring> columns{L"=LEVEL", L"T\x1b[2J"};
    // The cells fall under Date, Time and the two titles in turn. They cover a formula behind a
    // tab, one starting with @, and a negative number, which has to stay unguarded although it
    // starts with a minus sign.
    const LiveLine row = LiveLine::Measurement(
        L"", {L"01.02.2026", L"\t=HYPERLINK(x)", L"@SUM(A1)\x1b]0;pwned\x07", L"-3.25"});
    // The literal is split because a hexadecimal escape takes in all hex digits that follow:
    // written in one piece, the 2 would become part of \x9b.
    const LiveLine status = LiveLine::Other(
        L"Status \x1b]0;pwned\x07\x9b"
        L"2J");
    struct Case {
        const char* name;
        bool raw;
        bool terminal;
        const char* out;
    };
    // On a terminal the control characters are replaced before the guard looks at the cell.
    // "\t=HYPERLINK(x)" becomes "?=HYPERLINK(x)", which no longer starts like a formula and so
    // gets no apostrophe.
    const Case cases[] = {
        {"guarded, to a pipe", false, false,
         "Date,Time,'=LEVEL,T\x1b[2J\n"
         "01.02.2026,'\t=HYPERLINK(x),'@SUM(A1)\x1b]0;pwned\x07,-3.25\n"},
        {"raw, to a pipe", true, false,
         "Date,Time,=LEVEL,T\x1b[2J\n"
         "01.02.2026,\t=HYPERLINK(x),@SUM(A1)\x1b]0;pwned\x07,-3.25\n"},
        {"guarded, on a terminal", false, true,
         "Date,Time,'=LEVEL,T?[2J\n"
         "01.02.2026,?=HYPERLINK(x),'@SUM(A1)?]0;pwned?,-3.25\n"},
        {"raw, on a terminal", true, true,
         "Date,Time,=LEVEL,T?[2J\n"
         "01.02.2026,?=HYPERLINK(x),@SUM(A1)?]0;pwned?,-3.25\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        brennic::cli::LiveOptions options;
        options.verbose = true;
        options.rawCells = c.raw;
        options.rowsOnTerminal = c.terminal;
        std::ostringstream out, err;
        brennic::cli::CliLiveSink sink(out, err, brennic::DelimitedForm::Csv, 0, options);
        sink.LiveStarted(columns);
        sink.LiveLinesArrived({row, status});
        EXPECT_EQ(out.str(), c.out);
        // The same in all four cases: neither --raw-cells nor a pipe for the rows lets control
        // characters through to the status lines.
        EXPECT_EQ(err.str(), "Status ?]0;pwned??2J\n");
    }
}

// The header's titles come from the configuration: a formula there is guarded by default.
TEST_F(CliLiveTest, GuardsCellsByDefaultAndNotWithRawCells) {
    std::string outputs = R"({"Input": "AIN1", "Alias": "=LEVEL"})";
    for (int i = 1; i < 64; ++i) outputs += ", {}";
    // Replaces the file SetUp wrote, and must do so before the simulator starts with it.
    std::ofstream(config) << R"({"SystemSettings": {"DataFormat": "CSV"}, "OutputChannel": [)" << outputs
                          << "]}";
    testsupport::SimProcess sim(BRENNIC_SIM_PATH, {"--snapshot", config, "--interval", "40"});
    ASSERT_FALSE(sim.Path().empty());
    const Result guarded = Cli({"live", config, "--port", sim.Path(), "--count", "1"});
    ASSERT_EQ(guarded.code, 0) << guarded.err;
    EXPECT_EQ(Lines(guarded.out).front(), "Date,Time,'=LEVEL");
    // The same simulator and file as before, so the option alone accounts for the missing
    // apostrophe.
    const Result raw = Cli({"live", config, "--port", sim.Path(), "--count", "1", "--raw-cells"});
    ASSERT_EQ(raw.code, 0) << raw.err;
    EXPECT_EQ(Lines(raw.out).front(), "Date,Time,=LEVEL");
}
