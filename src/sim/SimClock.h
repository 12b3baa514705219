#pragma once

// The logger's own wall clock. It runs from the PC's local time until a "Date" or "Time"
// line sets it, and keeps running from there, as a battery-backed clock would.

#include <cstdint>
#include <functional>
#include <string>

#include "core/model/ConfigurationStore.h"

namespace brennic::sim {

struct ClockFields {
    int day = 1, month = 1, year = 1970;
    int hour = 0, minute = 0, second = 0;
};

class SimClock {
public:
    // Seconds since 1970-01-01 00:00 of a zone-less local time. The default source is the
    // PC's local time; tests pass a fixed one.
    using Source = std::function<int64_t()>;

    explicit SimClock(Source source = {});

    int64_t Now() const { return m_source() + m_offset; }
    ClockFields Fields() const;

    // Both refuse impossible values (31.2., 25:00:00) and leave the clock as it was.
    bool SetDate(int day, int month, int year);
    bool SetTime(int hour, int minute, int second);

    // Takes over the date and/or the time the store's clock texts hold, when valid.
    void TakeFrom(const LoggerClock& clock, bool date = true, bool time = true);
    // Writes the running clock into the store's texts, zero-padded as the logger prints.
    void WriteTo(LoggerClock& clock) const;

    static std::string DateText(const ClockFields& f);  // "dd.mm.yyyy"
    static std::string TimeText(const ClockFields& f);  // "hh:mm:ss"

private:
    Source m_source;
    int64_t m_offset = 0;
};

}  // namespace brennic::sim
