/*
 * Keeps a settable clock as an offset added to a running source of seconds. Setting the date or
 * time changes only that offset, so the clock goes on ticking with its source. The zone shift is
 * put into the seconds once, at the source, and from there on the calendar conversions work in
 * UTC.
 */
#include "sim/SimClock.h"

#include <ctime>

#include "core/util/Text.h"

namespace brennic::sim {

namespace {

constexpr int64_t kDay = 86400;

int64_t LocalSeconds() {
    time_t now = time(nullptr);
    tm local{};
    localtime_r(&now, &local);
    // At UTC+2 this adds 7200, so 12:00 UTC splits as 14:00. Split must use gmtime_r, since
    // localtime_r would add the shift again.
    return static_cast<int64_t>(now) + local.tm_gmtoff;
}

ClockFields Split(int64_t seconds) {
    time_t t = static_cast<time_t>(seconds);
    tm parts{};
    gmtime_r(&t, &parts);
    return {parts.tm_mday, parts.tm_mon + 1, parts.tm_year + 1900, parts.tm_hour, parts.tm_min, parts.tm_sec};
}

int64_t Join(const ClockFields& f) {
    tm parts{};
    parts.tm_mday = f.day;
    parts.tm_mon = f.month - 1;
    parts.tm_year = f.year - 1900;
    parts.tm_hour = f.hour;
    parts.tm_min = f.minute;
    parts.tm_sec = f.second;
    return static_cast<int64_t>(timegm(&parts));
}

int DaysInMonth(int month, int year) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

// A clock text is a plain unsigned number; "" or "1a" means the field was never set.
bool ReadPart(const std::wstring& text, int& out) {
    // At most four digits pass, which keeps the number small; `out` is untouched on failure.
    if (text.empty() || text.size() > 4) return false;
    for (wchar_t c : text)
        if (c < L'0' || c > L'9') return false;
    out = ReadInt(text);
    return true;
}

}  // namespace

// An empty std::function would throw when Now() calls it, so the PC's time takes its place.
SimClock::SimClock(Source source) : m_source(source ? std::move(source) : Source(LocalSeconds)) {}

ClockFields SimClock::Fields() const {
    return Split(Now());
}

bool SimClock::SetDate(int day, int month, int year) {
    if (year < 1970 || year > 2099 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(month, year))
        return false;
    ClockFields f = Fields();
    f.day = day;
    f.month = month;
    f.year = year;
    // Now() already contains the old offset, so the difference is added to it. Moving from 10.03.
    // to 12.03. adds 172800 and keeps the time of day.
    m_offset += Join(f) - Now();
    return true;
}

bool SimClock::SetTime(int hour, int minute, int second) {
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) return false;
    int64_t now = Now();
    // The double remainder rounds down before 1970 too: for now = -1 it gives 86399, so midnight
    // is -86400.
    int64_t midnight = now - ((now % kDay) + kDay) % kDay;
    m_offset += midnight + hour * 3600 + minute * 60 + second - now;
    return true;
}

void SimClock::TakeFrom(const LoggerClock& clock, bool date, bool time) {
    int a = 0, b = 0, c = 0;
    if (date && ReadPart(clock.Day, a) && ReadPart(clock.Month, b) && ReadPart(clock.Year, c))
        SetDate(a, b, c);
    if (time && ReadPart(clock.Hour, a) && ReadPart(clock.Minute, b) && ReadPart(clock.Second, c))
        SetTime(a, b, c);
}

void SimClock::WriteTo(LoggerClock& clock) const {
    // Read once, so that all six texts belong to the same second.
    ClockFields f = Fields();
    clock.Day = WidenBytes(FormatC("%02d", f.day));
    clock.Month = WidenBytes(FormatC("%02d", f.month));
    clock.Year = WidenBytes(FormatC("%04d", f.year));
    clock.Hour = WidenBytes(FormatC("%02d", f.hour));
    clock.Minute = WidenBytes(FormatC("%02d", f.minute));
    clock.Second = WidenBytes(FormatC("%02d", f.second));
}

std::string SimClock::DateText(const ClockFields& f) {
    return FormatC("%02d.%02d.%04d", f.day, f.month, f.year);
}

std::string SimClock::TimeText(const ClockFields& f) {
    return FormatC("%02d:%02d:%02d", f.hour, f.minute, f.second);
}

}  // namespace brennic::sim
