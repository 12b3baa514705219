#pragma once

#include <string>

namespace brennic {

// The git description of the tree this build came from; empty when it was built outside
// a git checkout.
extern const char* const kBuildDescription;

// "BrennicSetup 2.2", followed by the build's git description when there is one. Every
// program's --version prints this.
std::string VersionText();

}  // namespace brennic
