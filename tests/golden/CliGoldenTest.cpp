// What the command-line tool prints and returns for a table of command lines: stdout,
// stderr, the exit code, and any file it writes. Paths of the test's own folders are
// shown as $TMP and $GOLDEN; the machine's list of serial ports and the build's version
// are the only other texts replaced.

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
#include "StoreGenerator.h"
#include "backup/Backups.h"
#include "cli/Commands.h"
#include "util/Version.h"

namespace fs = std::filesystem;
using testsupport::ExpectGolden;

namespace {

struct CliCase {
    const char* id;
    std::vector<std::string> args;     // $TMP and $GOLDEN are replaced by the folders
    const char* outputFile = nullptr;  // a file the command writes in $TMP, pinned too
    bool withBackups = false;          // backups of two loggers (and a damaged one) exist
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
        {"console-without-port", {"console", "-c", "System?"}},
        // new
        {"new", {"new"}},
        {"new-to-setup-file", {"new", "-o", "$TMP/new.set"}, "new.set"},
        {"new-to-snapshot", {"new", "--output=$TMP/new.json"}, "new.json"},
        {"new-with-input", {"new", "$GOLDEN/setup/store-01.set"}},
        // show
        {"show-defaults", {"show"}},
        {"show-setup-file", {"show", "$GOLDEN/setup/store-05.set"}},
        {"show-snapshot", {"show", "$GOLDEN/setup/store-08.json"}},
        {"show-snapshot-out-of-range", {"show", "$GOLDEN/setup/store-20.json"}},
        {"show-inputs-in-order", {"show", "$GOLDEN/setup/store-10.json", "$GOLDEN/setup/store-03.set"}},
        {"show-with-output", {"show", "$GOLDEN/setup/store-05.set", "-o", "$TMP/x.set"}},
        // convert
        {"convert-setup-to-snapshot",
         {"convert", "$GOLDEN/setup/store-07.set", "-o", "$TMP/out.json"},
         "out.json"},
        {"convert-snapshot-to-setup",
         {"convert", "$GOLDEN/setup/store-11.json", "-o", "$TMP/out.set"},
         "out.set"},
        {"convert-without-output", {"convert", "$GOLDEN/setup/store-07.set"}},
        {"convert-without-input", {"convert", "-o", "$TMP/out.set"}},
        {"convert-output-value-missing", {"convert", "$GOLDEN/setup/store-07.set", "-o"}},
        // diff
        {"diff-setup-files", {"diff", "$GOLDEN/setup/store-03.set", "$GOLDEN/setup/store-04.set"}},
        {"diff-setup-files-json",
         {"diff", "$GOLDEN/setup/store-03.set", "$GOLDEN/setup/store-04.set", "--json"}},
        {"diff-with-defaults", {"diff", "$GOLDEN/setup/store-09.set"}},
        {"diff-snapshots", {"diff", "$GOLDEN/setup/store-05.json", "$GOLDEN/setup/store-06.json"}},
        {"diff-snapshots-json",
         {"diff", "--json", "$GOLDEN/setup/store-05.json", "$GOLDEN/setup/store-06.json"}},
        {"diff-snapshot-with-setup-file",
         {"diff", "$GOLDEN/setup/store-12.json", "$GOLDEN/setup/store-12.set"}},
        {"diff-secrets-and-odd-texts", {"diff", "$GOLDEN/setup/store-00.set", "$GOLDEN/setup/store-20.set"}},
        {"diff-secrets-and-odd-texts-json",
         {"diff", "$GOLDEN/setup/store-20.set", "$GOLDEN/setup/store-00.set", "--json"}},
        {"diff-equal", {"diff", "$GOLDEN/setup/store-00.set", "$GOLDEN/setup/store-00.set"}},
        {"diff-equal-json", {"diff", "$GOLDEN/setup/store-00.json", "$GOLDEN/setup/store-00.json", "--json"}},
        {"diff-no-inputs", {"diff"}},
        {"diff-three-inputs",
         {"diff", "$GOLDEN/setup/store-00.set", "$GOLDEN/setup/store-01.set", "$GOLDEN/setup/store-02.set"}},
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
        {"show-empty-setup-file", {"show", "$TMP/empty.set"}},
        {"show-binary-setup-file", {"show", "$TMP/binary.set"}},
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

    std::ostringstream record;
    record << shown << "\n"
           << "exit " << code << "\n"
           << "--- stdout\n"
           << Normalised(out.str()) << "--- stderr\n"
           << Normalised(err.str());
    if (c.outputFile) {
        const fs::path written = m_dir / c.outputFile;
        record << "--- file " << c.outputFile << (fs::exists(written) ? "" : " (not written)") << "\n";
        if (fs::exists(written)) record << Slurp(written);
    }
    ExpectGolden(std::string("cli/") + c.id + ".txt", record.str());
}

INSTANTIATE_TEST_SUITE_P(Invocations, CliGolden, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<CliCase>& info) {
                             std::string name = info.param.id;
                             for (char& ch : name)
                                 if (ch == '-') ch = '_';
                             return name;
                         });

}  // namespace
