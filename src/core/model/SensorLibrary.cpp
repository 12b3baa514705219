/*
 * Turns the text of a sensor list into library entries and names the places to look for that file.
 * ReadSensorLibrary cuts the stream into lines and hands each to ReadSensorLine, which splits it
 * at the semicolons and fills the entry at the next free index. Only fields that apply to the
 * line's kind are written, and the rest of the entry keeps what it held.
 */
#include "core/model/SensorLibrary.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "core/util/Text.h"

#ifndef BRENNIC_DATA_DIR
#define BRENNIC_DATA_DIR "/usr/local/share/brennicsetup"
#endif

namespace brennic {

namespace {

constexpr size_t kFieldCount = 12;
constexpr size_t kRealMax = 69;      // longest field read as a real
constexpr size_t kChannelMax = 19;   // longest piece of a channel list

float ReadCoefficient(const std::string& field) {
    if (field.size() > kRealMax) return 0.0f;
    return static_cast<float>(ReadReal(field));
}

void ReadChannelList(const std::string& field, SensorEntry& e) {
    // The old marks are cleared first, so the entry ends with just the channels listed here.
    e.Channels = {};
    size_t pos = 0;
    for (;;) {
        auto comma = field.find(',', pos);
        std::string piece = field.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos);
        if (piece.size() <= kChannelMax) {
            bool found = false;
            int32_t n = ReadInt(piece, &found);
            // Channel numbers in the text count from 1: a piece "3" marks Channels[2]. Pieces
            // without a number or out of range are skipped, and a repeated number changes nothing.
            if (found && n >= 1 && n <= kSensorChannels) e.Channels[n - 1] = 1;
        }
        if (comma == std::string::npos) break;
        pos = comma + 1;
    }
}

}  // namespace

std::vector<std::string> SplitSensorFields(std::string_view line) {
    std::vector<std::string> items(kFieldCount);
    if (line.find(';') == std::string_view::npos) {
        // A line without separators lands in the second field, as the logger's own
        // tool has always read it.
        items[1] = std::string(line);
        return items;
    }
    size_t i = 0;
    // "a;b" fills items 0 and 1 and leaves the other ten empty, so callers can index all twelve
    // without a size check. Text after a twelfth separator is dropped.
    while (i < kFieldCount) {
        auto sep = line.find(';');
        if (sep == std::string_view::npos) {
            items[i] = std::string(line);
            break;
        }
        items[i++] = std::string(line.substr(0, sep));
        line.remove_prefix(sep + 1);
    }
    return items;
}

bool ReadSensorLine(std::string_view line, SensorEntry& e) {
    // A '#' anywhere passes the line over, not just one at its start.
    if (line.size() < 5 || line.find('#') != std::string_view::npos) return false;
    auto item = SplitSensorFields(line);
    e.Name = WidenBytes(item[0]);
    e.Kind = WidenBytes(item[1]);
    if (item[1] == "analog") {
        e.Polarity = WidenBytes(item[2]);
        e.Range = WidenBytes(item[3]);
        e.Ratio = item[4] == "yes" ? 1 : 0;
        e.Vect = item[5] == "yes" ? 1 : 0;
        for (int k = 0; k < 4; ++k) e.Coefficients[k] = ReadCoefficient(item[6 + k]);
        ReadChannelList(item[10], e);
    } else if (item[1] == "digital") {
        if (item[2] == "freq") e.Mode = L"FREQ";
        else if (item[2] == "count") e.Mode = L"COUNT";
        else if (item[2] == "time") e.Mode = L"TIME";
        // Digital lines have a single mode field where analog ones have four settings, so
        // coefficients start at 3 rather than 6 and the channel list sits at 7 rather than 10.
        for (int k = 0; k < 4; ++k) e.Coefficients[k] = ReadCoefficient(item[3 + k]);
        ReadChannelList(item[7], e);
    }
    return true;
}

void ReadSensorLibrary(std::istream& in, ConfigurationStore& store) {
    // A single line is never allowed to grow without bound: anything past this is
    // dropped while the rest of the line is skipped.
    constexpr size_t kLineMax = 64 * 1024;
    size_t next = 0;
    std::string line;
    while (next < store.SensorLibrary.size()) {
        line.clear();
        bool any = false, overlong = false;
        int c;
        while ((c = in.get()) != EOF) {
            any = true;
            if (c == '\n') break;
            if (line.size() < kLineMax) line.push_back(static_cast<char>(c));
            else overlong = true;
        }
        // Nothing at all was read, so the stream has ended. A blank line still sets `any` through
        // its newline, and a last line without a newline is still used.
        if (!any) break;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (overlong) continue;
        // The index moves on only when a line takes an entry, so comments and short lines leave no
        // gaps.
        if (ReadSensorLine(line, store.SensorLibrary[next])) ++next;
    }
}

std::vector<std::string> SensorLibrarySearchPath() {
    namespace fs = std::filesystem;
    std::vector<std::string> paths{"sensor.ini"};
    // An empty variable counts as unset. When XDG_CONFIG_HOME is set, the folder under HOME is not
    // listed.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg) {
        paths.push_back(std::string(xdg) + "/brennicsetup/sensor.ini");
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        paths.push_back(std::string(home) + "/.config/brennicsetup/sensor.ini");
    }
    // The data folder beside the program (an installed or a built tree), then the one
    // the build was configured for.
    std::error_code ec;
    // The error code form keeps a failed read of the link from throwing; that path is then left
    // out. A program at /opt/x/bin/app gives /opt/x/share/brennicsetup/sensor.ini.
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) paths.push_back((exe.parent_path().parent_path() / "share/brennicsetup/sensor.ini").string());
    paths.push_back(std::string(BRENNIC_DATA_DIR) + "/sensor.ini");
    return paths;
}

}  // namespace brennic
