#pragma once

// Runs the command-line tool in the test's own process and keeps what it said.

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

}  // namespace testing_cli
