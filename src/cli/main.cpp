// brennicsetup-cli: the configuration tool without a window, for scripts and fleets.

#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "cli/Commands.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return brennic::cli::Run(args, std::cout, std::cerr);
}
