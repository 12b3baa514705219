#pragma once

// What the live reading makes of the logger's output: the value columns the
// configuration gives, the received text cut into CR LF lines, and a measurement line
// cut into its cells and read as a time and numbers. No port, no thread: the reader, the fuzzer and the tests
// feed it.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/model/ConfigurationStore.h"

namespace brennic {

// Titles of the value columns that follow "Date" and "Time", OUT1 to OUT32 in order:
// the alias of an output with an input, then "Min", "Max", "Stdev" by flag.
std::vector<std::wstring> LiveValueColumns(const ConfigurationStore& store);

// The logger separates the fields of a measurement line by one blank ("Default") or a
// comma ("CSV"); for any other data format no separator is known.
enum class LiveSeparator { Blank, Comma, Unknown };
LiveSeparator SeparatorOfDataFormat(std::wstring_view dataFormat);

// A measurement line starts with a date: day, dot, month, dot, year, of up to two, two
// and four digits, white space allowed before each number.
bool IsMeasurementLine(std::wstring_view line);

// Date, Time and one cell per value column. With an unknown separator the whole line is
// the Date cell and the rest stay empty. Blanks before a value are dropped; a line with
// fewer fields leaves the last cells empty, one with more drops the excess.
std::vector<std::wstring> SplitMeasurementLine(std::wstring_view line, LiveSeparator separator,
                                               size_t valueColumns);

// Seconds since 1970-01-01 00:00 of a row's Date ("dd.mm.yyyy") and Time ("hh:mm:ss",
// seconds optional), taken as a time without zone; nullopt when they are not a valid
// date and time. The plot's time axis.
std::optional<int64_t> LiveTimestamp(std::wstring_view date, std::wstring_view time);

struct LiveLine {
    std::wstring text;                // trimmed, as edit 1549 shows it
    bool measurement = false;         // listed as a row when true
    std::vector<std::wstring> cells;  // Date, Time, values (measurements only)
    // What the cells say, read once here so no host reads them again: LiveTimestamp of
    // Date and Time, and the number each value cell starts with (none for text).
    std::optional<int64_t> time;
    std::vector<std::optional<double>> values;  // one per cell after Time

    // A measurement line of these cells, with its time and values read from them.
    static LiveLine Measurement(std::wstring text, std::vector<std::wstring> cells);
    // Any other line: shown, never a row.
    static LiveLine Other(std::wstring text) {
        LiveLine line;
        line.text = std::move(text);
        return line;
    }

    bool operator==(const LiveLine&) const = default;
};

// LiveText: the characters received and not yet taken as lines. Bytes come in as the
// port delivers them; a line is complete at its CR LF, whichever reads it spans.
class LiveLineReader {
public:
    LiveLineReader(LiveSeparator separator, size_t valueColumns)
        : m_separator(separator), m_valueColumns(valueColumns) {}

    // Appends `bytes` and adds every line they complete to `out`, in order.
    void Feed(std::string_view bytes, std::vector<LiveLine>& out);

    const std::wstring& LiveText() const { return m_liveText; }

    // A run this long without a line end is not a logger's line; it is dropped so that a
    // chattering line cannot grow the text without bound, and a line end that completes
    // one in the same read does not hand it over either.
    static constexpr size_t kMaxPending = 8192;

private:
    LiveSeparator m_separator;
    size_t m_valueColumns;
    std::wstring m_liveText;
};

}  // namespace brennic
