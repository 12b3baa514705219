// `report`: the configuration report as HTML and as PDF, read back with poppler's
// pdftotext and pdfinfo (Debian's poppler-utils) page by page.

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>

#include "../support/TempDir.h"
#include "CliTestSupport.h"
#include "core/model/ConfigurationStore.h"
#include "core/model/Snapshot.h"
#include "core/util/Text.h"

using testing_cli::Cli;
using testing_cli::Result;
using testing_cli::Slurp;
namespace fs = std::filesystem;

namespace {

// What a command printed on standard output; empty when it could not run.
std::string Output(const std::string& command) {
    // The shell runs the command and only its standard output comes back through the pipe:
    // messages on standard error are not captured, and the exit status is dropped. A command that
    // fails shows up only as missing text, so the callers have to cope with an empty result.
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        std::array<char, 4096> buffer{};
        // n is how much of the buffer the last read filled. Appending exactly n bytes keeps zero
        // bytes and leaves out what an earlier, longer read left behind.
        size_t n = 0;
        while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) out.append(buffer.data(), n);
        ::pclose(pipe);
    }
    return out;
}

bool HavePoppler() {
    return !Output("command -v pdftotext pdfinfo").empty();
}

// Page 0 means the whole document; page 2 becomes " -f 2 -l 2", the same first and last page. The
// final "-" sends the text to standard output, where Output picks it up. The path is put in single
// quotes for the shell, so it may hold spaces but must not hold a single quote.
std::string PdfText(const std::string& pdf, int page = 0) {
    std::string range = page > 0 ? " -f " + std::to_string(page) + " -l " + std::to_string(page) : "";
    return Output("pdftotext -layout" + range + " '" + pdf + "' -");
}

// "Pages:" is 6 characters long, so stoi starts just past the colon, skips the padding and stops
// at the line end: "Pages:   7" gives 7. Without that line the result is 0, which fails the lower
// bounds the tests put on the count.
int PdfPages(const std::string& pdf) {
    const std::string info = Output("pdfinfo '" + pdf + "'");
    const size_t at = info.find("Pages:");
    return at == std::string::npos ? 0 : std::stoi(info.substr(at + 6));
}

// Returns the whole line from its label to the line end, such as "Page size: 612 x 792 pts
// (letter)", so that a test can look for the paper's name in it. Without such a line the result is
// empty.
std::string PdfPageSize(const std::string& pdf) {
    const std::string info = Output("pdfinfo '" + pdf + "'");
    const size_t at = info.find("Page size:");
    return at == std::string::npos ? "" : info.substr(at, info.find('\n', at) - at);
}

// The modem's text fields each hold a long value that wraps over several lines in its
// cell, from a word "begin<key>x" to a word "end<key>x": the modem table runs over more
// than one sheet, and a row cut by a page break shows as its two words on two pages.
const std::map<std::string, std::wstring brennic::ModemSettings::*> kLongModemTexts = {
    {"apn", &brennic::ModemSettings::APN},
    {"ip", &brennic::ModemSettings::IP},
    {"emailfrom", &brennic::ModemSettings::EmailFrom},
    {"emailto", &brennic::ModemSettings::EmailTo},
    {"username", &brennic::ModemSettings::UserName},
    {"timeserver", &brennic::ModemSettings::TimeServer},
    {"smscenter", &brennic::ModemSettings::SmsCenter},
    {"ipconnect", &brennic::ModemSettings::IPConnect},
    {"ipconfig", &brennic::ModemSettings::IPConfig},
    {"usernameconfig", &brennic::ModemSettings::UserNameConfig},
    {"usernameapn", &brennic::ModemSettings::UserNameApn},
};

// Each test starts from the default settings plus a few values that are easy to find again in a
// report. A test may change the store further, but must do so before WriteSnapshot, since the
// store reaches the command only through that file.
class CliReportTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(HavePoppler()) << "pdftotext and pdfinfo are needed (Debian: poppler-utils)";
        brennic::ResetToDefaults(store);
        store.System.Name = L"RIVER7";
        store.System.SerialNumber = L"AV2205777";
        store.System.Version = L"Version 9.87";
        // The array counts from 0 and the report from 1: index 4 is the row SIN5, where a Measure
        // of 1 is printed as "yes". In the same way Output[2] below is the row OUT3.
        store.Serial[4].Measure = 1;
        store.Serial[4].Driver = L"OTT_PLS";
        store.Output[2].Input = L"VMAIN";
        store.Output[2].Alias = L"UMAIN";
        // Three secrets get distinctive values, so a plain search shows whether one reached the
        // report. PasswordConfig is cleared to give the "(empty)" case beside the "(set)" ones.
        store.Modem.ModemPIN = L"8642";
        store.Modem.Password = L"Ghost77pw";
        store.Modem.PasswordConfig.clear();
        store.Modem.PasswordApn = L"Apn55pw";
    }

    std::string WriteSnapshot(const std::string& name) {
        const std::string path = tmp.File(name);
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before the command gets its path.
        std::ofstream(path) << brennic::SnapshotToJson(store);
        return path;
    }

    brennic::ConfigurationStore store;
    testsupport::TempDir tmp{"cli-report"};
};

}  // namespace

TEST_F(CliReportTest, HtmlHoldsTheHeaderThePagesAndNoSecret) {
    const std::string in = WriteSnapshot("river.json");
    const std::string out = tmp.File("river.html");
    const Result r = Cli({"report", in, "-o", out});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "");
    const std::string html = Slurp(out);
    // The tags are part of the match, so a value has to stand in the cell next to its own label;
    // appearing somewhere on the page is not enough.
    for (const char* text :
         {"<th>Logger name</th><td>RIVER7</td>", "<th>Serial number</th><td>AV2205777</td>",
          "<th>Firmware</th><td>Version 9.87</td>", "<th>Printed by</th>", "<h2>Serial</h2>",
          "<h2 class=\"sheet\">Modem</h2>", "<tr><th class=\"row\">SIN5</th><td>yes</td>",
          "<tr><th class=\"row\">OUT3</th><td>VMAIN</td>",
          "<tr><th class=\"row\">ModemPIN</th><td>(set)</td>",
          "<tr><th class=\"row\">PasswordConfig</th><td>(empty)</td>"})
        EXPECT_NE(html.find(text), std::string::npos) << text;
    EXPECT_NE(html.find(in), std::string::npos) << "the file it came from";
    for (const char* secret : {"8642", "Ghost77pw", "Apn55pw"})
        EXPECT_EQ(html.find(secret), std::string::npos);
}

TEST_F(CliReportTest, PdfOnA4AndLetterReadsAsTheReport) {
    const std::string in = WriteSnapshot("river.json");
    // An empty paper stands for leaving --paper out, which pins A4 as the default.
    for (const auto& [paper, size] :
         {std::pair<std::string, std::string>{"", "(A4)"}, {"letter", "(letter)"}}) {
        SCOPED_TRACE(paper.empty() ? "default paper" : paper);
        // The paper in the name keeps the two runs apart: "river-.pdf" and "river-letter.pdf".
        const std::string out = tmp.File("river-" + paper + ".pdf");
        std::vector<std::string> args{"report", in, "-o", out};
        if (!paper.empty()) args.insert(args.end(), {"--paper", paper});
        const Result r = Cli(args);
        ASSERT_EQ(r.code, 0) << r.err;
        EXPECT_NE(PdfPageSize(out).find(size), std::string::npos) << PdfPageSize(out);
        const std::string text = PdfText(out);
        // Text taken from a PDF has no tags, so these are words anywhere in the document.
        for (const char* expected :
             {"Configuration report", "Logger name", "RIVER7", "AV2205777", "Version 9.87", "river.json",
              "Printed by", "SERIAL", "MEASURE", "OTT_PLS", "INTERNAL", "UMAIN", "MeasInterval", "ModemPIN",
              "(set)", "(empty)"})
            EXPECT_NE(text.find(expected), std::string::npos) << expected;
        for (const char* secret : {"8642", "Ghost77pw", "Apn55pw"})
            EXPECT_EQ(text.find(secret), std::string::npos);
        // Each toolbar page starts a sheet: the modem settings are not on the first.
        EXPECT_EQ(PdfText(out, 1).find("ModemPIN"), std::string::npos);
        // Only a lower bound, so rows that spill onto further sheets do not break the test.
        EXPECT_GE(PdfPages(out), 5);
    }
}

TEST_F(CliReportTest, APageBreakNeverCutsARow) {
    // Each long text runs from "begin<key>x" to "end<key>x" over several lines of its cell.
    const auto longText = [](const std::string& key) {
        // The closing x keeps a key from matching a longer one that starts with it: "beginip" is
        // part of "beginipconnectx", but "beginipx" is not.
        std::wstring value = brennic::Utf8ToWide("begin" + key + "x");
        // " filler" has 7 characters, so 48 of them put 336 characters between the first word and
        // the last.
        for (int i = 0; i < 48; ++i) value += L" filler";
        return value + brennic::Utf8ToWide(" end" + key + "x");
    };
    std::vector<std::string> serialKeys, keys;
    // The serial table shares its sheet with the header: its tall rows run over a break.
    for (int n = 1; n <= brennic::kSerialUsed; ++n) {
        // Both keys are pushed before the fields are filled, so the last two entries belong to
        // this row: for n = 1, "sin1driver" at size() - 2 and "sin1address" at the back.
        for (const char* column : {"driver", "address"})
            serialKeys.push_back("sin" + std::to_string(n) + column);
        store.Serial[static_cast<size_t>(n - 1)].Driver = longText(serialKeys[serialKeys.size() - 2]);
        store.Serial[static_cast<size_t>(n - 1)].Address = longText(serialKeys.back());
    }
    // The serial keys also stay in a list of their own, because the check for a real page break
    // counts their sheets alone.
    keys = serialKeys;
    for (const auto& [key, member] : kLongModemTexts) {
        store.Modem.*member = longText(key);
        keys.push_back(key);
    }
    const std::string in = WriteSnapshot("long.json");
    for (const std::string paper : {"a4", "letter"}) {
        SCOPED_TRACE(paper);
        const std::string out = tmp.File("long-" + paper + ".pdf");
        const Result r = Cli({"report", in, "-o", out, "--paper", paper});
        ASSERT_EQ(r.code, 0) << r.err;
        const int pages = PdfPages(out);
        ASSERT_GT(pages, 0);
        // The sheets each word is on: one each, the same for both words of a text.
        std::map<std::string, std::set<int>> beginPages, endPages;
        // Pages count from 1. The text is read one page at a time because that tells which sheet a
        // word is on.
        for (int page = 1; page <= pages; ++page) {
            const std::string text = PdfText(out, page);
            for (const std::string& key : keys) {
                if (text.find("begin" + key + "x") != std::string::npos) beginPages[key].insert(page);
                if (text.find("end" + key + "x") != std::string::npos) endPages[key].insert(page);
            }
        }
        for (const std::string& key : keys) {
            // Indexing the map makes an empty set for a word that was never found, so a lost text
            // fails here with size 0. Stopping here also guards the later dereference of begin(),
            // which needs a set that is not empty.
            ASSERT_EQ(beginPages[key].size(), 1u) << key;
            // Comparing whole sets also catches an end word that is missing or printed twice.
            EXPECT_EQ(beginPages[key], endPages[key]) << key << " is cut by a page break";
        }
        // Otherwise there was no page break to cut a row.
        std::set<int> serialPages;
        for (const std::string& key : serialKeys) serialPages.insert(*beginPages[key].begin());
        EXPECT_GE(serialPages.size(), 2u) << "the serial table fits on one sheet";
        EXPECT_NE(PdfText(out).find("SERIAL (continued)"), std::string::npos);
    }
}

TEST_F(CliReportTest, UsageErrors) {
    const std::string in = WriteSnapshot("river.json");
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    // Each message is a fragment that must occur in the error text. Two cases name x.pdf as their
    // output and one names x.html, which the checks at the end rely on.
    const std::vector<Case> cases = {
        {{"report", in}, "-o"},
        {{"report", in, "-o", tmp.File("x.txt")}, "OUT must end in .pdf or .html"},
        {{"report", in, "-o", tmp.File("x")}, "OUT must end in .pdf or .html"},
        {{"report", in, "-o", tmp.File("x.pdf"), "--paper", "a5"}, "--paper takes a4 or letter"},
        {{"report", in, "-o", tmp.File("x.html"), "--paper", "letter"}, "--paper is for a PDF report"},
        {{"report", tmp.File("missing.txt"), "-o", tmp.File("x.pdf")}, "missing.txt"},
        {{"show", "--paper", "a4"}, "--paper belongs to report"},
    };
    for (const Case& c : cases) {
        const Result r = Cli(c.args);
        EXPECT_EQ(r.code, 2) << c.args.back();
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
    // A refused run must not leave an output file behind, not even an empty one.
    EXPECT_FALSE(fs::exists(tmp.File("x.pdf")));
    EXPECT_FALSE(fs::exists(tmp.File("x.html")));
}
