#pragma once

// Compares what the code produces now with a file kept under tests/golden/files. A
// mismatch fails with the lines that differ (line ends and control bytes made visible).
// With BRENNIC_UPDATE_GOLDEN=1 in the environment the files are rewritten instead: only
// on purpose, after reading the diff, and the rewritten files go through review like code.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace testsupport {

inline bool UpdatingGolden() {
    const char* flag = std::getenv("BRENNIC_UPDATE_GOLDEN");
    return flag && std::string(flag) == "1";
}

inline std::filesystem::path GoldenPath(const std::string& name) {
    return std::filesystem::path(GOLDEN_DIR) / name;
}

inline bool ReadGoldenFile(const std::string& name, std::string& content) {
    std::ifstream in(GoldenPath(name), std::ios::binary);
    if (!in) return false;
    std::stringstream buffer;
    buffer << in.rdbuf();
    content = buffer.str();
    return true;
}

// Reads the golden file `name` into `golden` to compare `actual` with. When updating, it
// writes `actual` there instead; a missing file is a failure. Either way there is nothing
// to compare, and it returns false.
inline bool GoldenToCompare(const std::string& name, const std::string& actual, std::string& golden) {
    const auto path = GoldenPath(name);
    if (UpdatingGolden()) {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << actual;
        EXPECT_TRUE(out.good()) << "cannot write " << path;
        return false;
    }
    if (ReadGoldenFile(name, golden)) return true;
    ADD_FAILURE() << "no golden file " << path << " (BRENNIC_UPDATE_GOLDEN=1 writes it)";
    return false;
}

// One line (up to and including its LF) with CR, tabs and bytes outside printable ASCII
// written as escapes, so two lines that differ only there still look different.
inline std::string VisibleLine(const std::string& line) {
    std::string out;
    for (unsigned char c : line) {
        if (c == '\r')
            out += "\\r";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\t')
            out += "\\t";
        else if (c < 0x20 || c >= 0x7F) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02x", c);
            out += escape;
        } else
            out.push_back(static_cast<char>(c));
    }
    return out;
}

inline std::vector<std::string> LinesKeepingEnds(const std::string& text) {
    std::vector<std::string> lines;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        end = end == std::string::npos ? text.size() : end + 1;
        lines.push_back(text.substr(pos, end - pos));
        pos = end;
    }
    return lines;
}

// The differing lines, pairwise by number, at most `limit` of them, with a count of the rest.
inline std::string GoldenDiff(const std::string& expected, const std::string& actual, size_t limit = 12) {
    auto want = LinesKeepingEnds(expected);
    auto got = LinesKeepingEnds(actual);
    std::ostringstream out;
    size_t shown = 0, differing = 0;
    for (size_t i = 0; i < std::max(want.size(), got.size()); ++i) {
        const std::string* w = i < want.size() ? &want[i] : nullptr;
        const std::string* g = i < got.size() ? &got[i] : nullptr;
        if (w && g && *w == *g) continue;
        ++differing;
        if (shown++ >= limit) continue;
        out << "line " << i + 1 << ":\n";
        out << "  golden: " << (w ? VisibleLine(*w) : std::string("(none)")) << "\n";
        out << "  now:    " << (g ? VisibleLine(*g) : std::string("(none)")) << "\n";
    }
    if (differing > limit) out << "... and " << differing - limit << " more differing lines\n";
    out << "(golden " << want.size() << " lines, " << expected.size() << " bytes; now " << got.size()
        << " lines, " << actual.size() << " bytes)\n";
    return out.str();
}

// Checks `actual` against the golden file `name` (relative to tests/golden/files), or
// writes it there when updating.
inline void ExpectGolden(const std::string& name, const std::string& actual) {
    std::string expected;
    if (!GoldenToCompare(name, actual, expected)) return;
    EXPECT_TRUE(expected == actual) << "differs from golden file " << GoldenPath(name) << ":\n"
                                    << GoldenDiff(expected, actual)
                                    << "If the change is intended, rerun with BRENNIC_UPDATE_GOLDEN=1.";
}

}  // namespace testsupport
