// Figures for hostile input files: `brennicsetup-cli show` on files made to cost as
// much as they can (a 60 MB snapshot of empty texts or zeros, the largest snapshots the
// limits let through, a setup file whose every text field is a line of the longest
// length the reader keeps). Prints each run's exit code, wall time and peak resident
// memory, and what the tool said; asserts nothing.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "core/document/ArdvelSetupDoc.h"
#include "core/model/ConfigurationStore.h"
#include "core/model/Snapshot.h"

#ifndef BRENNIC_CLI_PATH
#error "BRENNIC_CLI_PATH must name brennicsetup-cli"
#endif

namespace fs = std::filesystem;
using namespace brennic;

namespace {

struct Run {
    int code = -1;
    double seconds = 0;
    long peakKiB = 0;
    std::string firstErrorLine;
};

// Runs `show FILE` with standard output thrown away; its standard error is kept.
Run Show(const fs::path& file, const fs::path& errors) {
    Run run;
    std::fflush(stdout);  // the child must not print this process's pending lines again
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid < 0) return run;
    if (pid == 0) {
        if (!std::freopen("/dev/null", "w", stdout) || !std::freopen(errors.c_str(), "w", stderr))
            ::_exit(127);
        ::execl(BRENNIC_CLI_PATH, "brennicsetup-cli", "show", file.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    if (::wait4(pid, &status, 0, &usage) != pid) return run;
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.peakKiB = usage.ru_maxrss;
    std::ifstream in(errors);
    std::getline(in, run.firstErrorLine);
    return run;
}

// Writes the file with `fill`, runs show on it, prints the figures and removes the file.
void Case(const fs::path& dir, const char* title, const char* name,
          const std::function<void(std::ofstream&)>& fill) {
    const fs::path file = dir / name;
    {
        std::ofstream out(file, std::ios::binary);
        fill(out);
    }
    const auto bytes = fs::file_size(file);
    const Run run = Show(file, dir / "errors.txt");
    fs::remove(file);
    std::printf("%s (%.1f MB): exit %d, %.2f s, peak %.1f MB\n", title,
                static_cast<double>(bytes) / 1048576.0, run.code, run.seconds,
                static_cast<double>(run.peakKiB) / 1024.0);
    if (!run.firstErrorLine.empty()) {
        // The message names the file; the folder says nothing here.
        std::string said = run.firstErrorLine;
        if (const auto at = said.find(file.string()); at != std::string::npos)
            said.replace(at, file.string().size(), name);
        std::printf("    %s\n", said.c_str());
    }
}

constexpr size_t kSixtyMB = 60u * 1024 * 1024;

// A list of `count` copies of `item` with commas between.
void List(std::ofstream& out, const std::string& item, size_t count) {
    std::string chunk;
    for (size_t i = 0; i < count; ++i) {
        if (i) chunk += ',';
        chunk += item;
        if (chunk.size() > (1 << 20)) {
            out << chunk;
            chunk.clear();
        }
    }
    out << chunk;
}

// The setup lines that set a text field, one field each: channel lines by their letters
// and key lines, every one `length` bytes long with its CR LF.
void LongestTextLines(std::ofstream& out, size_t length) {
    std::vector<std::string> starts;
    const struct {
        char line;
        int count;
        const char* letters;
    } channels[] = {
        {'a', kAnalogCount, "POA"},     {'d', kDigitalCount, "POA"}, {'i', kInternalSlots, "BCPOA"},
        {'s', kSerialSlots, "CSBPTDA"}, {'o', kOutputSlots, "IPA"},  {'e', kWarningCount, "ITELMAU"},
    };
    for (const auto& c : channels)
        for (int n = 1; n <= c.count; ++n)
            for (const char* letter = c.letters; *letter; ++letter)
                starts.push_back(std::string(1, c.line) + " " + std::to_string(n) + ", " + *letter + "=");
    for (
        const char* key :
        {"SN",           "UserName",    "Name",           "Serial1",        "Serial2",     "DataFormat",
         "RS485Address", "DisplaySize", "ModemPIN",       "ModemNumber",    "APN",         "IP",
         "Password",     "EmailFrom",   "EmailTo",        "TimeServer",     "Version",     "SmsCenter",
         "IPConnect",    "IPConfig",    "UserNameConfig", "PasswordConfig", "UserNameApn", "PasswordApn",
         "Latitude",     "Longitude",   "Altitude",       "PSLevel",        "ReportFile",  "ModemDebug",
         "IP2",          "UserName2",   "Password2",      "WmoId",          "IPReport",    "ReportServerType",
         "NetworkType",  "DataFormat2"})
        starts.push_back(std::string(key) + " ");
    for (int n = 1; n <= kSmsCount; ++n) starts.push_back("SmsNumber " + std::to_string(n) + " ");
    for (const auto& start : starts) out << start << std::string(length - start.size() - 2, 'x') << "\r\n";
}

}  // namespace

int main() {
    char pattern[] = "/tmp/brennic-input-bench-XXXXXX";
    if (!::mkdtemp(pattern)) {
        std::perror("mkdtemp");
        return 1;
    }
    const fs::path dir = pattern;

    Case(dir, "snapshot of 60 MB, SerialDevices of empty texts", "devices.json", [](std::ofstream& out) {
        out << R"({"PcLink":{"SerialDevices":[)";
        List(out, R"("")", kSixtyMB / 3);
        out << "]}}";
    });
    Case(dir, "snapshot of 60 MB, an array of zeros", "zeros.json", [](std::ofstream& out) {
        out << R"({"Later":[)";
        List(out, "0", kSixtyMB / 2);
        out << "]}";
    });
    Case(dir, "snapshot just under the limit, one text", "one-text.json", [](std::ofstream& out) {
        out << R"({"SystemSettings":{"Name":")" << std::string(kMaxSnapshotBytes - 64, 'x') << R"("}})";
    });
    Case(dir, "snapshot of 131000 values", "many-values.json", [](std::ofstream& out) {
        out << R"({"Later":{"v0":"")";
        for (int i = 1; i < 131000; ++i) out << ",\"v" << i << "\":\"\"";
        out << "}}";
    });
    Case(dir, "setup file, every text field a line of the longest length read", "longest.txt",
         [](std::ofstream& out) { LongestTextLines(out, kMaxSetupFileLine); });
    Case(dir, "setup file, 60 MB without a line end", "one-line.txt",
         [](std::ofstream& out) { out << "Name " << std::string(kSixtyMB, 'x'); });

    fs::remove_all(dir);
    return 0;
}
