#include "core/live/LiveLines.h"

#include "core/util/Text.h"

namespace brennic {

namespace {

bool IsWhite(wchar_t c) {
    return c == L' ' || (c >= 9 && c <= 13);
}
bool IsBlank(wchar_t c) {
    return c == L' ' || c == L'\t';
}

// One "%Nd" conversion as the C library's scanf does it: white space skipped, then an
// optional sign and digits, `width` characters at most with the sign; one digit at least.
bool ScanNumber(std::wstring_view text, size_t& pos, size_t width) {
    while (pos < text.size() && IsWhite(text[pos])) ++pos;
    size_t used = 0;
    if (pos < text.size() && (text[pos] == L'+' || text[pos] == L'-')) {
        ++pos;
        ++used;
    }
    size_t digits = 0;
    while (used < width && pos < text.size() && text[pos] >= L'0' && text[pos] <= L'9') {
        ++pos;
        ++used;
        ++digits;
    }
    return digits > 0;
}

// The field up to the next separator (the rest when there is none), taken off `rest`
// with its separator.
std::wstring TakeField(std::wstring_view& rest, wchar_t separator) {
    size_t end = rest.find(separator);
    std::wstring field(rest.substr(0, end));
    rest = end == std::wstring_view::npos ? std::wstring_view() : rest.substr(end + 1);
    return field;
}

// Fields of digits separated by `separator`; false on anything else.
bool ReadFields(std::wstring_view text, wchar_t separator, int* fields, size_t count, size_t required) {
    size_t n = 0;
    size_t pos = 0;
    while (n < count) {
        int value = 0;
        size_t digits = 0;
        while (pos < text.size() && text[pos] >= L'0' && text[pos] <= L'9' && digits < 4) {
            value = value * 10 + (text[pos] - L'0');
            ++pos;
            ++digits;
        }
        if (digits == 0) return false;
        fields[n++] = value;
        if (pos == text.size()) break;
        if (text[pos] != separator) return false;
        ++pos;
    }
    return pos == text.size() && n >= required;
}

// Days since 1970-01-01 of a date in the proleptic Gregorian calendar.
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

}  // namespace

std::optional<int64_t> LiveTimestamp(std::wstring_view date, std::wstring_view time) {
    int d[3] = {};
    int t[3] = {};
    if (!ReadFields(date, L'.', d, 3, 3) || !ReadFields(time, L':', t, 3, 2)) return std::nullopt;
    static constexpr int kMonthDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const int day = d[0], month = d[1], year = d[2];
    if (month < 1 || month > 12 || day < 1 || day > kMonthDays[month - 1]) return std::nullopt;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    if (month == 2 && day == 29 && !leap) return std::nullopt;
    if (t[0] > 23 || t[1] > 59 || t[2] > 59) return std::nullopt;
    return DaysFromCivil(year, month, day) * 86400 + t[0] * 3600 + t[1] * 60 + t[2];
}

std::vector<std::wstring> LiveValueColumns(const ConfigurationStore& store) {
    std::vector<std::wstring> columns;
    for (int n = 0; n < kOutputUsed; ++n) {
        const OutputChannel& o = store.Output[static_cast<size_t>(n)];
        if (o.Input != L"0") columns.push_back(o.Alias);
        // The statistics follow their flags alone, whatever the input.
        if (o.Min == 1) columns.emplace_back(L"Min");
        if (o.Max == 1) columns.emplace_back(L"Max");
        if (o.SDev == 1) columns.emplace_back(L"Stdev");
    }
    return columns;
}

LiveSeparator SeparatorOfDataFormat(std::wstring_view dataFormat) {
    if (dataFormat == L"Default") return LiveSeparator::Blank;
    if (dataFormat == L"CSV") return LiveSeparator::Comma;
    return LiveSeparator::Unknown;
}

bool IsMeasurementLine(std::wstring_view line) {
    size_t pos = 0;
    if (!ScanNumber(line, pos, 2)) return false;
    if (pos >= line.size() || line[pos++] != L'.') return false;
    if (!ScanNumber(line, pos, 2)) return false;
    if (pos >= line.size() || line[pos++] != L'.') return false;
    return ScanNumber(line, pos, 4);
}

std::vector<std::wstring> SplitMeasurementLine(std::wstring_view line, LiveSeparator separator,
                                               size_t valueColumns) {
    std::vector<std::wstring> cells(2 + valueColumns);
    if (separator == LiveSeparator::Unknown) {
        cells[0] = std::wstring(line);
        return cells;
    }
    const wchar_t sep = separator == LiveSeparator::Comma ? L',' : L' ';
    std::wstring_view rest = line;
    cells[0] = TakeField(rest, sep);
    cells[1] = TakeField(rest, sep);
    for (size_t i = 0; i < valueColumns; ++i) {
        while (!rest.empty() && IsBlank(rest.front())) rest.remove_prefix(1);
        cells[2 + i] = TakeField(rest, sep);
    }
    return cells;
}

LiveLine LiveLine::Measurement(std::wstring text, std::vector<std::wstring> cells) {
    LiveLine line;
    line.text = std::move(text);
    line.measurement = true;
    line.cells = std::move(cells);
    if (line.cells.size() >= 2) line.time = LiveTimestamp(line.cells[0], line.cells[1]);
    for (size_t i = 2; i < line.cells.size(); ++i) {
        bool found = false;
        const double value = ReadReal(line.cells[i], &found);
        line.values.push_back(found ? std::optional<double>(value) : std::nullopt);
    }
    return line;
}

void LiveLineReader::Feed(std::string_view bytes, std::vector<LiveLine>& out) {
    m_liveText.reserve(m_liveText.size() + bytes.size());
    for (char c : bytes) {
        // A zero byte is line noise; it must not cut off what follows it in the read.
        if (c != '\0') m_liveText.push_back(static_cast<wchar_t>(static_cast<unsigned char>(c)));
    }
    if (m_liveText.find(L"\r\n") != std::wstring::npos) {
        m_liveText = TrimLeft(m_liveText);
        // Lines are cut from a moving start instead of erasing the front each time, so a
        // read full of short lines costs no more than its length.
        size_t start = 0;
        size_t end;
        while ((end = m_liveText.find(L"\r\n", start)) != std::wstring::npos) {
            const std::wstring_view text = std::wstring_view(m_liveText).substr(start, end - start);
            // The LF stays and goes as leading white space of the next line.
            start = end + 1;
            // As long as a run that the cap drops below: no logger's line, whichever read
            // brought its end.
            if (text.size() > kMaxPending) continue;
            LiveLine line;
            line.text = Trim(text);
            if (IsMeasurementLine(line.text)) {
                auto cells = SplitMeasurementLine(line.text, m_separator, m_valueColumns);
                line = LiveLine::Measurement(std::move(line.text), std::move(cells));
            }
            out.push_back(std::move(line));
        }
        m_liveText.erase(0, start);
    }
    if (m_liveText.size() > kMaxPending) {
        // Keep a final CR: its LF may be the first byte of the next read.
        const bool crLast = m_liveText.back() == L'\r';
        m_liveText.clear();
        if (crLast) m_liveText.push_back(L'\r');
    }
}

}  // namespace brennic
