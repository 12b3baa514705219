#pragma once

// Runs the command-line tool in the test's own process and keeps what it said.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "cli/Commands.h"

namespace testing_cli {

struct Result {
    int code;
    std::string out;
    std::string err;
};

inline Result Cli(std::vector<std::string> args) {
    std::ostringstream out, err;
    int code = brennic::cli::Run(args, out, err);
    return {code, out.str(), err.str()};
}

// A file's bytes as they are.
inline std::string Slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A text's lines, without their line ends.
inline std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

}  // namespace testing_cli
