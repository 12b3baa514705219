/*
 * Joins the program name, version macro and any build description into one line.
 */
#include "core/util/Version.h"

namespace brennic {

std::string VersionText() {
    std::string text = "BrennicSetup " BRENNIC_VERSION;
    if (kBuildDescription[0] != '\0') text += std::string(" (") + kBuildDescription + ")";
    return text;
}

}  // namespace brennic
