// What the command-line tool prints and returns for a table of command lines: stdout,
// stderr, the exit code, and any file it writes. Paths of the test's own folders are
// shown as $TMP and $GOLDEN; the machine's list of serial ports and the build's version
// are the only other texts replaced.
//
// A whole snapshot or setup file that show, convert or new puts out is not pinned again:
// the test checks it against the store it was made from (made in this process, and pinned
// by SetupFileGoldenTest), and the record keeps only which store that is and the fields
// where the output differs from it.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "../support/Golden.h"
#include "../support/TempDir.h"
#include "cli/Commands.h"
#include "core/backup/Backups.h"
#include "core/util/Version.h"
#include "GoldenStores.h"
#include "SnapshotFields.h"
#include "StoreGenerator.h"

namespace fs = std::filesystem;
using testsupport::ExpectGolden;

namespace {

// The store a whole output was made from: the output (stdout, or the file the command
// writes) is checked against it field by field.
struct MadeFrom {
    enum Kind { Nothing, Snapshot, ReadBack, SetupFile } kind = Nothing;
    int store = 0;
};
// The snapshot of generated store n.
constexpr MadeFrom SnapshotOfStore(int n) { return {MadeFrom::Snapshot, n}; }
// The snapshot of setup/store-n.set opened in a new document.
constexpr MadeFrom ReadBackOfStore(int n) { return {MadeFrom::ReadBack, n}; }
// The setup file of generated store n, byte for byte.
constexpr MadeFrom SetupFileOfStore(int n) { return {MadeFrom::SetupFile, n}; }

struct CliCase {
    const char* id;
    // $TMP and $GOLDEN are replaced by the folders; $TMP/store-NN.json is the snapshot of
    // generated store NN.
    std::vector<std::string> args;
    const char* outputFile = nullptr;  // a file the command writes in $TMP, pinned too
    bool withBackups = false;          // backups of two loggers (and a damaged one) exist
    MadeFrom made = {};                // what stdout (or the output file) is the whole of
};

void PrintTo(const CliCase& c, std::ostream* os) {
    *os << c.id;
}

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
    if (from.empty()) return text;
    for (size_t pos = 0; (pos = text.find(from, pos)) != std::string::npos; pos += to.size())
        text.replace(pos, from.size(), to);
    return text;
}

// What the output of `made` should be; a failed read back leaves its message in `error`.
std::string ExpectedOutput(const MadeFrom& made, std::string& error) {
    switch (made.kind) {
        case MadeFrom::Snapshot:
            return golden::SnapshotOf(made.store);
        case MadeFrom::ReadBack:
            return golden::ReadBackSnapshot(testsupport::GoldenPath(golden::StoreFile(made.store, ".set")).string(),
                                            error);
        case MadeFrom::SetupFile:
            return golden::SetupFileOf(made.store);
        case MadeFrom::Nothing:
            break;
    }
    return {};
}

// Where a reviewer finds what `made` pins.
std::string Description(const MadeFrom& made) {
    switch (made.kind) {
        case MadeFrom::Snapshot:
            return made.store == 0 ? "the defaults' snapshot (setup/store-00.json)"
                                   : "the snapshot of store " + golden::StoreFile(made.store, "").substr(12) + " (" +
                                         golden::StoreFile(made.store, ".snapshot.txt") + ")";
        case MadeFrom::ReadBack:
            return "the snapshot read from " + golden::StoreFile(made.store, ".set") + " (" +
                   golden::StoreFile(made.store, ".read.txt") + ")";
        case MadeFrom::SetupFile:
            return golden::StoreFile(made.store, ".set") + ", byte for byte";
        case MadeFrom::Nothing:
            break;
    }
    return {};
}

// The lines of a record under the line that starts with `head`, up to the next "--- " line.
std::string LinesUnder(const std::string& record, const std::string& head) {
    size_t start = record.rfind(head, 0) == 0 ? 0 : record.find("\n" + head);
    if (start == std::string::npos) return {};
    start = record.find('\n', start + 1);
    if (start == std::string::npos) return {};
    ++start;
    size_t end = start;
    while (end < record.size() && record.compare(end, 4, "--- ") != 0) {
        const size_t next = record.find('\n', end);
        end = next == std::string::npos ? record.size() : next + 1;
    }
    return record.substr(start, end - start);
}

std::string Slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

const std::vector<CliCase>& Cases() {
    static const std::vector<CliCase> kCases = {
        // help
        {"help-main", {"--help"}},
        {"help-word", {"help"}},
        {"no-arguments", {}},
        {"version", {"--version"}},
        {"help-new", {"new", "--help"}},
        {"help-show", {"show", "-h"}},
        {"help-convert", {"convert", "--help"}},
        {"help-ports", {"ports", "--help"}},
        {"help-retrieve", {"retrieve", "--help"}},
        {"help-send", {"send", "--help"}},
        {"help-reset", {"reset", "--help"}},
        {"help-live", {"live", "--help"}},
        {"help-diff", {"diff", "--help"}},
        {"help-find", {"find", "--help"}},
        {"help-backups", {"backups", "--help"}},
        {"help-console", {"console", "--help"}},
        {"help-check", {"check", "--help"}},
        {"help-report", {"report", "--help"}},
        {"report-without-output", {"report"}},
        {"console-without-port", {"console", "-c", "System?"}},
        // new
        {"new", {"new"}, nullptr, false, SetupFileOfStore(0)},
        {"new-to-setup-file", {"new", "-o", "$TMP/new.set"}, "new.set", false, SetupFileOfStore(0)},
        {"new-to-snapshot", {"new", "--output=$TMP/new.json"}, "new.json", false, SetupFileOfStore(0)},
        {"new-with-input", {"new", "$GOLDEN/setup/store-01.set"}},
        // show
        {"show-defaults", {"show"}, nullptr, false, SnapshotOfStore(0)},
        {"show-setup-file", {"show", "$GOLDEN/setup/store-05.set"}, nullptr, false, ReadBackOfStore(5)},
        {"show-snapshot", {"show", "$TMP/store-08.json"}, nullptr, false, SnapshotOfStore(8)},
        {"show-snapshot-out-of-range", {"show", "$TMP/store-20.json"}},
        // What the setup file does not carry keeps the snapshot's values.
        {"show-inputs-in-order",
         {"show", "$TMP/store-10.json", "$GOLDEN/setup/store-03.set"},
         nullptr,
         false,
         ReadBackOfStore(3)},
        {"show-with-output", {"show", "$GOLDEN/setup/store-05.set", "-o", "$TMP/x.set"}},
        // convert
        {"convert-setup-to-snapshot",
         {"convert", "$GOLDEN/setup/store-07.set", "-o", "$TMP/out.json"},
         "out.json",
         false,
         ReadBackOfStore(7)},
        {"convert-snapshot-to-setup",
         {"convert", "$TMP/store-11.json", "-o", "$TMP/out.set"},
         "out.set",
         false,
         SetupFileOfStore(11)},
        {"convert-without-output", {"convert", "$GOLDEN/setup/store-07.set"}},
        {"convert-without-input", {"convert", "-o", "$TMP/out.set"}},
        {"convert-output-value-missing", {"convert", "$GOLDEN/setup/store-07.set", "-o"}},
        // diff
        {"diff-setup-files", {"diff", "$GOLDEN/setup/store-03.set", "$GOLDEN/setup/store-04.set"}},
        {"diff-setup-files-json",
         {"diff", "$GOLDEN/setup/store-03.set", "$GOLDEN/setup/store-04.set", "--json"}},
        {"diff-with-defaults", {"diff", "$GOLDEN/setup/store-09.set"}},
        {"diff-snapshots", {"diff", "$TMP/store-05.json", "$TMP/store-06.json"}},
        {"diff-snapshots-json",
         {"diff", "--json", "$TMP/store-05.json", "$TMP/store-06.json"}},
        {"diff-snapshot-with-setup-file",
         {"diff", "$TMP/store-12.json", "$GOLDEN/setup/store-12.set"}},
        {"diff-secrets-and-odd-texts", {"diff", "$GOLDEN/setup/store-00.set", "$GOLDEN/setup/store-20.set"}},
        {"diff-secrets-and-odd-texts-json",
         {"diff", "$GOLDEN/setup/store-20.set", "$GOLDEN/setup/store-00.set", "--json"}},
        {"diff-equal", {"diff", "$GOLDEN/setup/store-00.set", "$GOLDEN/setup/store-00.set"}},
        {"diff-equal-json", {"diff", "$GOLDEN/setup/store-00.json", "$GOLDEN/setup/store-00.json", "--json"}},
        {"diff-no-inputs", {"diff"}},
        {"diff-three-inputs",
         {"diff", "$GOLDEN/setup/store-00.set", "$GOLDEN/setup/store-01.set", "$GOLDEN/setup/store-02.set"}},
        // check
        {"check-odd-texts", {"check", "$GOLDEN/setup/store-20.set", "$GOLDEN/setup/store-00.set"}},
        {"check-missing-file", {"check", "$TMP/missing.set"}},
        // backups (XDG_DATA_HOME is an empty folder of the test)
        {"backups-none", {"backups"}},
        {"backups-of-unknown-logger", {"backups", "2405010042"}},
        {"backups-two-serials", {"backups", "1", "2"}},
        {"backups-listed", {"backups"}, nullptr, true},
        {"backups-of-one-logger", {"backups", "2405010042"}, nullptr, true},
        {"backups-of-an-odd-serial", {"backups", "../AB 12"}, nullptr, true},
        // usage errors
        {"unknown-command", {"frob"}},
        {"unknown-option", {"show", "--frob"}},
        {"port-on-file-command", {"show", "--port", "COM1"}},
        {"baud-on-file-command", {"new", "--baud=9600"}},
        {"live-option-on-new", {"new", "--count", "3"}},
        {"verbose-on-show", {"show", "--verbose"}},
        {"no-backup-on-new", {"new", "--no-backup"}},
        {"backup-first-on-show", {"show", "--backup-first"}},
        {"json-on-show", {"show", "--json"}},
        {"retrieve-without-port", {"retrieve"}},
        {"send-without-port", {"send", "$GOLDEN/setup/store-01.set"}},
        {"reset-without-port", {"reset"}},
        {"live-without-port", {"live"}},
        {"port-value-missing", {"retrieve", "--port"}},
        {"set-system-time-on-retrieve", {"retrieve", "--port", "COM1", "--set-system-time"}},
        {"retrieve-with-input", {"retrieve", "$GOLDEN/setup/store-01.set", "--port", "COM1"}},
        {"send-with-output", {"send", "--port", "COM1", "-o", "$TMP/x.set"}},
        {"live-with-output", {"live", "--port", "COM1", "-o", "$TMP/x.set"}},
        {"ports-with-argument", {"ports", "extra"}},
        // unreadable inputs
        {"show-missing-file", {"show", "$TMP/missing.set"}},
        {"show-missing-snapshot", {"show", "$TMP/missing.json"}},
        {"show-folder", {"show", "$TMP/folder"}},
        {"show-broken-snapshot", {"show", "$TMP/broken.json"}},
        {"show-snapshot-wrong-type", {"show", "$TMP/wrong-type.json"}},
        {"show-snapshot-short-table", {"show", "$TMP/short-table.json"}},
        {"show-empty-setup-file", {"show", "$TMP/empty.set"}, nullptr, false, SnapshotOfStore(0)},
        {"show-binary-setup-file", {"show", "$TMP/binary.set"}, nullptr, false, SnapshotOfStore(0)},
        {"convert-missing-input", {"convert", "$TMP/missing.set", "-o", "$TMP/out.set"}},
        {"convert-into-missing-folder",
         {"convert", "$GOLDEN/setup/store-02.set", "-o", "$TMP/no/such/out.set"}},
        {"diff-missing-right", {"diff", "$GOLDEN/setup/store-00.set", "$TMP/missing.json"}},
        {"send-broken-input", {"send", "$TMP/broken.json", "--port", "/dev/brennic-no-such-port"}},
        // a port that does not exist
        {"retrieve-missing-port", {"retrieve", "--port", "/dev/brennic-no-such-port", "--no-backup"}},
        {"retrieve-missing-com-port", {"retrieve", "--port", "COM250", "--no-backup"}},
        {"send-missing-port", {"send", "$GOLDEN/setup/store-01.set", "--port", "/dev/brennic-no-such-port"}},
        {"reset-missing-port", {"reset", "--port", "/dev/brennic-no-such-port", "--no-backup"}},
        {"live-missing-port", {"live", "--port", "/dev/brennic-no-such-port", "--count", "1"}},
        {"diff-missing-port",
         {"diff", "$GOLDEN/setup/store-00.set", "--port", "/dev/brennic-no-such-port", "--no-backup"}},
    };
    return kCases;
}

class CliGolden : public ::testing::TestWithParam<CliCase> {
protected:
    void SetUp() override {
        // The tool reads sensor.ini from the working folder and keeps backups under
        // XDG_DATA_HOME: both point into the test's own folder.
        m_oldDir = fs::current_path();
        fs::current_path(m_dir.Path());
        SetEnv("XDG_DATA_HOME", m_dir.File("data"));
        SetEnv("XDG_CONFIG_HOME", m_dir.File("config"));
        SetEnv("HOME", m_dir.File("home"));
        SetEnv("TZ", "UTC");  // backups are listed in local time
        ::tzset();
        fs::create_directories(m_dir / "data");
        fs::create_directories(m_dir / "folder");
        std::ofstream(m_dir / "broken.json") << "{\"SystemSettings\": {\"Name\": ";
        std::ofstream(m_dir / "wrong-type.json") << R"({"SystemSettings": {"Name": 5}})";
        std::ofstream(m_dir / "short-table.json") << R"({"AnalogChannel": []})";
        std::ofstream(m_dir / "empty.set");
        std::ofstream(m_dir / "binary.set", std::ios::binary)
            << std::string("\0\x01\xff\r\nName \xe9t\xe9\r\n\x7f", 16);
    }
    void TearDown() override {
        fs::current_path(m_oldDir);
        for (auto& [name, value] : m_savedEnv) {
            if (value.second)
                ::setenv(name.c_str(), value.first.c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
    }

    void SetEnv(const std::string& name, const std::string& value) {
        const char* old = std::getenv(name.c_str());
        m_savedEnv.emplace_back(name, std::make_pair(old ? std::string(old) : std::string(), old != nullptr));
        ::setenv(name.c_str(), value.c_str(), 1);
    }

    // The folders' paths and what depends on the machine or the build, as placeholders.
    std::string Normalised(std::string text) const {
        text = ReplaceAll(text, m_dir.Path().string(), "$TMP");
        text = ReplaceAll(text, std::string(GOLDEN_DIR), "$GOLDEN");
        text = ReplaceAll(text, brennic::VersionText(), "$VERSION");
        static const std::regex kPorts(
            "Serial ports on this computer: [^\\n]*?\\.(\\n|$)|No serial ports were found on this "
            "computer\\.");
        return std::regex_replace(text, kPorts, "$$SERIAL_PORTS_OF_THIS_MACHINE$1");
    }

    testsupport::TempDir m_dir{"golden-cli"};
    fs::path m_oldDir;
    std::vector<std::pair<std::string, std::pair<std::string, bool>>> m_savedEnv;
};

TEST_P(CliGolden, OutputsAndExitCode) {
    const CliCase& c = GetParam();
    std::vector<std::string> args;
    std::string shown = "$ brennicsetup-cli";
    for (const auto& a : c.args) {
        args.push_back(ReplaceAll(ReplaceAll(a, "$TMP", m_dir.Path().string()), "$GOLDEN", GOLDEN_DIR));
        shown += " " + a;
    }
    // The snapshots of generated stores the command line reads.
    static const std::regex kStoreSnapshot("\\$TMP/store-(\\d\\d)\\.json");
    for (const auto& a : c.args) {
        std::smatch match;
        if (std::regex_search(a, match, kStoreSnapshot))
            std::ofstream(m_dir / match[0].str().substr(5), std::ios::binary)
                << golden::SnapshotOf(std::stoi(match[1].str()));
    }
    if (c.withBackups) {
        const std::string root = m_dir.File("data/brennicsetup/backups");
        brennic::ConfigurationStore first = golden::GeneratedStore(1), second = golden::GeneratedStore(2);
        first.System.SerialNumber = second.System.SerialNumber = L"2405010042";
        first.System.Name = L"RIVER7";
        second.System.Name = L"RIVER7B";
        brennic::ConfigurationStore other = golden::GeneratedStore(3);
        other.System.SerialNumber = L"../AB 12";
        for (const auto& [store, time] :
             {std::pair{&first, 1765792800}, {&second, 1765879200}, {&other, 1700000000}})
            ASSERT_TRUE(brennic::WriteBackup(root, *store, time).Ok());
        std::ofstream(root + "/2405010042/20251201-080000.json") << "{ damaged";
    }
    std::ostringstream out, err;
    const int code = brennic::cli::Run(args, out, err);

    const std::string name = std::string("cli/") + c.id + ".txt";
    std::string goldenRecord;
    if (!testsupport::UpdatingGolden()) testsupport::ReadGoldenFile(name, goldenRecord);

    // A whole output, as the record keeps it: the store it was made from, then the fields
    // where it differs from that store (checked here, by field, against those pinned).
    auto whole = [&](const std::string& output, const std::string& head) -> std::string {
        std::string error;
        const std::string expected = ExpectedOutput(c.made, error);
        EXPECT_EQ(error, "") << Description(c.made);
        const std::string section = head + " = " + Description(c.made);
        if (c.made.kind == MadeFrom::SetupFile) {
            EXPECT_TRUE(output == expected) << name << ": " << head << " is not " << Description(c.made) << ":\n"
                                            << golden::SetupFileMismatch(expected, output);
            return output == expected ? section + "\n" : section + ", but reads\n" + output;
        }
        golden::json want, now;
        if (!golden::ParseJson(expected, want) || !golden::ParseJson(output, now)) {
            ADD_FAILURE() << name << ": " << head << " is no snapshot";
            return section + ", but reads\n" + output;
        }
        if (!goldenRecord.empty()) {
            const std::string why =
                golden::SnapshotMismatch(expected, LinesUnder(goldenRecord, section), output, Description(c.made));
            EXPECT_TRUE(why.empty()) << testsupport::GoldenPath(name) << ", " << head << " (" << Description(c.made)
                                     << ", with the fields pinned under it): " << why;
        }
        const auto lines = golden::Differences(want, now);
        return section + (lines.empty() ? "\n" : ", except\n" + golden::LinesText(lines));
    };

    std::ostringstream record;
    record << shown << "\n"
           << "exit " << code << "\n";
    if (c.made.kind != MadeFrom::Nothing && !c.outputFile)
        record << whole(out.str(), "--- stdout");
    else
        record << "--- stdout\n" << Normalised(out.str());
    record << "--- stderr\n" << Normalised(err.str());
    if (c.outputFile) {
        const std::string head = std::string("--- file ") + c.outputFile;
        const fs::path written = m_dir / c.outputFile;
        if (!fs::exists(written))
            record << head << " (not written)\n";
        else if (c.made.kind != MadeFrom::Nothing)
            record << whole(Slurp(written), head);
        else
            record << head << "\n" << Slurp(written);
    }
    ExpectGolden(name, record.str());
}

INSTANTIATE_TEST_SUITE_P(Invocations, CliGolden, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<CliCase>& info) {
                             std::string name = info.param.id;
                             for (char& ch : name)
                                 if (ch == '-') ch = '_';
                             return name;
                         });

}  // namespace
