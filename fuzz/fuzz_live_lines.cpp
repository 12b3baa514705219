// Any bytes as the logger's live output, cut into reads of any size: every line is
// taken, rows always have Date, Time and one cell per value column, and the held text
// stays bounded.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "core/live/LiveLines.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    using namespace brennic;
    const LiveSeparator separator = static_cast<LiveSeparator>(data[0] % 3);
    const size_t columns = data[1] % 10;
    const size_t readSize = 1 + data[2] % 64;
    std::string_view bytes(reinterpret_cast<const char*>(data + 3), size - 3);

    LiveLineReader reader(separator, columns);
    std::vector<LiveLine> lines;
    for (size_t at = 0; at < bytes.size(); at += readSize) {
        reader.Feed(bytes.substr(at, readSize), lines);
        if (reader.LiveText().size() > LiveLineReader::kMaxPending + readSize) std::abort();
    }
    for (const LiveLine& line : lines) {
        if (line.measurement != IsMeasurementLine(line.text)) std::abort();
        if (line.measurement && line.cells.size() != 2 + columns) std::abort();
        if (line.measurement && line.values.size() != columns) std::abort();
        if (line.measurement && line.time != LiveTimestamp(line.cells[0], line.cells[1])) std::abort();
    }
    return 0;
}
