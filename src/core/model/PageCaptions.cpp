/*
 * Joins a group's prefix, or nothing when it is null, to index + 1, and flattens line breaks in
 * headings.
 */
#include "core/model/PageCaptions.h"

namespace brennic::captions {

std::string ChannelLabel(const Group& group, size_t index) {
    return std::string(group.rowPrefix ? group.rowPrefix : "") + std::to_string(index + 1);
}

std::string OneLine(const char* text) {
    std::string out = text;
    for (char& c : out)
        if (c == '\n') c = ' ';
    return out;
}

}  // namespace brennic::captions
