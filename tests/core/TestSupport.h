/*
 * Gives tests a default-filled store, whole test data files and text split into lines.
 */
#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/model/ConfigurationStore.h"

inline brennic::ConfigurationStore DefaultStore() {
    brennic::ConfigurationStore s;
    brennic::ResetToDefaults(s);
    return s;
}

inline std::string ReadTestFile(const std::string& name) {
    /* Binary mode keeps CRLF pairs intact for SplitCrLf; a file that cannot be opened yields an
       empty string. */
    std::ifstream in(std::string(TEST_DATA_DIR) + "/" + name, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

/* Empty lines are kept, but a final CRLF adds none: "a\r\n\r\nb\r\n" gives a, an empty line and b. */
inline std::vector<std::string> SplitCrLf(const std::string& text) {
    std::vector<std::string> lines;
    size_t pos = 0;
    while (pos < text.size()) {
        auto end = text.find("\r\n", pos);
        if (end == std::string::npos) {
            lines.push_back(text.substr(pos));
            break;
        }
        lines.push_back(text.substr(pos, end - pos));
        pos = end + 2;
    }
    return lines;
}
