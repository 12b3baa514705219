// brennicsetup-cli check: the pages' field checks on files, their lines, JSON and exit codes.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "../support/TempDir.h"
#include "CliTestSupport.h"
#include "core/model/ConfigurationStore.h"
#include "core/model/Snapshot.h"

using testing_cli::Cli;
using testing_cli::Lines;
using testing_cli::Result;
namespace fs = std::filesystem;

namespace {

class CliCheckTest : public ::testing::Test {
protected:
    // Makes the temporary directory the working directory for the time of the test. The old one is
    // remembered first, since TearDown has to return to it.
    void SetUp() override {
        old = fs::current_path();
        fs::current_path(dir);
    }
    // Runs before the members are destroyed, so the process has left the temporary directory by
    // the time tmp goes away.
    void TearDown() override { fs::current_path(old); }

    // Writes the lines unchanged, with their CR LF, and returns the path. The tests need the path
    // twice: as the argument and as the start of each expected output line.
    std::string SetupFile(const std::string& name, const std::string& lines) {
        std::ofstream(dir / name, std::ios::binary) << lines;
        return (dir / name).string();
    }
    // A snapshot of the defaults with `change` made to them: what a setup file cannot
    // carry (the warning rules) comes this way.
    template <class F>
    std::string Snapshot(const std::string& name, F change) {
        brennic::ConfigurationStore store;
        // The change is made on top of the defaults, so a fault in the output can only stem from
        // what the caller altered, as long as the defaults pass, which GoodFilesPrintNothing
        // checks with the defaults file.
        brennic::ResetToDefaults(store);
        change(store);
        std::ofstream(dir / name) << brennic::SnapshotToJson(store);
        return (dir / name).string();
    }

    testsupport::TempDir tmp{"cli-check"};
    fs::path dir = tmp.Path();
    fs::path old;
};

}  // namespace

TEST_F(CliCheckTest, EachFilePrintsWhatItsPagesWouldRefuse) {
    struct Case {
        const char* what;
        std::string file;
        std::vector<std::string> lines;  // after "FILE: "
    };
    // The files are written while this table is built, before the first command runs. Values at
    // their limit stand beside values past it: LogInterval 3600 gives no line, MeasInterval 5000
    // does. #RIVER12 earns three messages at once: a bad character, a first character that is no
    // letter, and a length of 8 where 7 are allowed. The line break inside a message is printed as
    // a blank, so each message stays on one line.
    const std::vector<Case> cases{
        {"system page: every check of its own",
         SetupFile("system.txt", "Name 1og\r\nMeasInterval 5000\r\nMeasDelay 61\r\nLogInterval 3600\r\n"),
         {"System > Name: First character must be a letter a..z, A..Z.",
          "System > MeasInterval: Range 0..3600 allowed", "System > MeasDelay: Range 0..60 allowed"}},
        {"a name's faults all at once, in the order the page shows them",
         SetupFile("name.txt", "Name #RIVER12\r\n"),
         {"System > Name: Not allowed character. Use only letters a..z, A..Z, numbers 0..9 or \"_\".",
          "System > Name: First character must be a letter a..z, A..Z.",
          "System > Name: Input too long. Maximum 7 characters allowed."}},
        {"output aliases by their row, the modem interval as the page shows it",
         SetupFile("output.txt",
                   "o 3, I=0, N=0, X=0, S=0, V=0, P=1, A=LEVEL-1\r\no 32, I=0, N=0, X=0, S=0, V=0, P=1, "
                   "A=WATERLEVEL\r\nModemInterval 25.5\r\n"),
         {"Output > OUT3 ALIAS: Not allowed character. Use only letters a..z, A..Z, numbers 0..9 or \"_\".",
          "Output > OUT32 ALIAS: Input too long. Maximum 7 characters allowed.",
          "Modem > ModemInterval: Range 0..24 allowed"}},
        {"the early-warning page's columns, from a snapshot",
         Snapshot("ews.json",
                  [](brennic::ConfigurationStore& s) {
                      // The array counts from 0 and the page from 1, so Warning[1] is reported as
                      // EWS2 and Warning[15] as EWS16.
                      s.Warning[1].MeasInterval = L"12a";
                      s.Warning[1].LogInterval = L"3601";
                      s.Warning[15].ModemInterval = L"1441";
                      s.Warning[15].Alarm = L"1,5";
                      s.Warning[15].Units = L"m/s";
                      s.Warning[15].Input = L"#";  // a drop-down: no check
                  }),
         {"EWS > EWS2 MEASINT [sec]: Not allowed character. Use only numbers 0..9.",
          "EWS > EWS2 LOGINT [sec]: Range 0..3600 allowed",
          "EWS > EWS16 MODEMINT [min]: Range 0..1440 allowed",
          "EWS > EWS16 ALARM: Not allowed character. Use only numbers 0..9, sign and exponent.",
          "EWS > EWS16 UNITS: Not allowed character. Use only letters a..z, A..Z, numbers 0..9 or [ ]."}},
    };
    std::vector<std::string> all;
    std::vector<std::string> files;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Result r = Cli({"check", c.file});
        // 8 is the exit code for files that could be read but hold refused values.
        EXPECT_EQ(r.code, 8);
        EXPECT_EQ(r.err, "");
        std::vector<std::string> want;
        for (const std::string& line : c.lines) want.push_back(c.file + ": " + line);
        EXPECT_EQ(Lines(r.out), want);
        // Collects the lines over all cases; the run over all files together is compared with them
        // below.
        all.insert(all.end(), want.begin(), want.end());
        files.push_back(c.file);
    }
    // Several files: each over the defaults of its own, in the order given.
    files.insert(files.begin(), "check");
    // The vector now starts with the command name and serves as the whole argument list. If values
    // carried over from one file to the next, the combined output would differ from the single
    // runs put together.
    Result r = Cli(files);
    EXPECT_EQ(r.code, 8);
    EXPECT_EQ(Lines(r.out), all);
}

TEST_F(CliCheckTest, GoodFilesPrintNothing) {
    const std::string defaults = std::string(TEST_DATA_DIR) + "/defaults.txt";
    // Uses values at the edge of what is allowed: 3600 and 60 are the upper limits, LEVEL_1 has
    // exactly 7 characters, and 24.9 still passes a range that ends at 24.
    const std::string good = SetupFile(
        "good.txt",
        "Name River_1\r\nMeasInterval 3600\r\nMeasDelay 60\r\nLogInterval 0\r\nModemInterval 24.9\r\n"
        "o 1, I=0, N=0, X=0, S=0, V=0, P=1, A=LEVEL_1\r\n");
    const std::string snapshot = Snapshot("good.json", [](brennic::ConfigurationStore& s) {
        s.Warning[0].Alarm = L"-1.5e+3";
        s.Warning[0].Units = L"[mm]";
        s.Warning[0].MeasInterval = L"3600";
    });
    // Mixes setup files and a snapshot in one call; each has to be read in its own format.
    Result r = Cli({"check", defaults, good, snapshot});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
    r = Cli({"check", "--json", good});
    EXPECT_EQ(r.code, 0);
    // With --json a clean result is an empty array, not empty output, so a reader can parse it in
    // either case.
    EXPECT_EQ(nlohmann::json::parse(r.out), nlohmann::json::array());
}

TEST_F(CliCheckTest, AnUnreadableFileIsSaidAndTheOthersStillChecked) {
    const std::string bad = SetupFile("bad.txt", "MeasDelay 99\r\n");
    const std::string missing = (dir / "missing.txt").string();
    // An object that is opened but not closed: the file exists, yet it is not valid JSON.
    std::ofstream(dir / "broken.json") << "{";
    Result r = Cli({"check", missing, bad, (dir / "broken.json").string()});
    // The unreadable files decide the exit code: 2 is returned although bad.txt also has a refused
    // value, which alone would give 8.
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(Lines(r.out), std::vector<std::string>{bad + ": System > MeasDelay: Range 0..60 allowed"});
    const std::vector<std::string> errors = Lines(r.err);
    // Asserted, since the comparisons below index into the list.
    ASSERT_EQ(errors.size(), 2u) << r.err;
    // The message every command gives for an input it cannot read.
    EXPECT_EQ(errors[0], Lines(Cli({"show", missing}).err).at(0));
    // Only the program name and the path are fixed here; the wording after the colon is left open.
    EXPECT_EQ(errors[1].rfind("brennicsetup-cli: " + (dir / "broken.json").string() + ":", 0), 0u)
        << errors[1];

    r = Cli({"check"});
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("brennicsetup-cli check: needs at least one FILE"), std::string::npos) << r.err;
    // An option that check does not take stops the command before any file is checked: bad.txt has
    // a fault, yet nothing is printed.
    r = Cli({"check", bad, "--port", "COM1"});
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.out, "");
}

TEST_F(CliCheckTest, JsonListsEachRefusedValueWithItsMessages) {
    const std::string file = SetupFile("j.txt", "Name #RIVER12\r\nMeasInterval 5000\r\n");
    Result r = Cli({"check", file, "--json"});
    EXPECT_EQ(r.code, 8);
    const auto j = nlohmann::json::parse(r.out);
    // The messages are the same one-line forms as in the text output, but grouped: one entry per
    // refused value, so the three faults of the name share an entry.
    const auto want = nlohmann::json::parse(R"([
      {"file": "FILE", "page": "System", "field": "Name", "record": "SystemSettings", "index": 0,
       "name": "Name", "value": "#RIVER12",
       "messages": ["Not allowed character. Use only letters a..z, A..Z, numbers 0..9 or \"_\".",
                    "First character must be a letter a..z, A..Z.",
                    "Input too long. Maximum 7 characters allowed."]},
      {"file": "FILE", "page": "System", "field": "MeasInterval", "record": "SystemSettings", "index": 0,
       "name": "MeasInterval", "value": "5000", "messages": ["Range 0..3600 allowed"]}
    ])");
    auto expected = want;
    // The path of the temporary file is known only at run time, so it is filled in for each entry
    // before comparing.
    for (auto& v : expected) v["file"] = file;
    EXPECT_EQ(j, expected) << r.out;

    const std::string ews =
        Snapshot("e.json", [](brennic::ConfigurationStore& s) { s.Warning[2].Units = L"m/s"; });
    const auto e = nlohmann::json::parse(Cli({"check", "--json", ews}).out);
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(e[0]["record"], "WarningRule");
    // Warning[2] is reported as index 3, counted from 1 like the row on the page, while the
    // entries for SystemSettings above carry index 0.
    EXPECT_EQ(e[0]["index"], 3);
    EXPECT_EQ(e[0]["field"], "EWS3 UNITS");
}
