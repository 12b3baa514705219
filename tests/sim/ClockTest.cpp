/*
 * Checks the simulated logger's clock against a time source that moves only when a test moves it.
 * Setting a date or time must shift the running clock, not stop it, and a refused value must leave
 * it as it was. The last test carries the values over from the store's texts and back again, where
 * date and time are judged apart.
 */
#include <gtest/gtest.h>

#include <memory>

#include "sim/SimClock.h"

using namespace brennic;
using namespace brennic::sim;

namespace {

// 14.03.2026 09:26:53, as zone-less seconds.
constexpr int64_t kStart = 1773480413;

// The source captures a copy of the shared pointer, so the clock and the test look at the same
// number: writing through now moves the clock.
struct FakeTime {
    std::shared_ptr<int64_t> now = std::make_shared<int64_t>(kStart);
    SimClock::Source Source() const {
        return [now = now] { return *now; };
    }
};

std::string Text(const SimClock& c) {
    ClockFields f = c.Fields();
    return SimClock::DateText(f) + " " + SimClock::TimeText(f);
}

}  // namespace

TEST(SimClock, RunsWithItsSourceAndKeepsWhatIsSet) {
    FakeTime t;
    SimClock clock(t.Source());
    EXPECT_EQ(Text(clock), "14.03.2026 09:26:53");

    ASSERT_TRUE(clock.SetDate(1, 2, 2027));
    EXPECT_EQ(Text(clock), "01.02.2027 09:26:53");  // the time of day stays
    ASSERT_TRUE(clock.SetTime(23, 59, 58));
    EXPECT_EQ(Text(clock), "01.02.2027 23:59:58");  // the date stays

    *t.now += 3;  // and the clock runs on from there, across midnight
    EXPECT_EQ(Text(clock), "02.02.2027 00:00:01");
}

TEST(SimClock, RefusesImpossibleValues) {
    FakeTime t;
    SimClock clock(t.Source());
    struct DateCase {
        int d, m, y;
        bool ok;
    };
    // All cases share one clock. Only the first is possible, 2028 being a leap year, so its date
    // must still stand after the five refusals.
    for (auto c : {DateCase{29, 2, 2028, true}, DateCase{29, 2, 2027, false}, DateCase{31, 4, 2026, false},
                   DateCase{0, 1, 2026, false}, DateCase{1, 13, 2026, false}, DateCase{1, 1, 1969, false}}) {
        EXPECT_EQ(clock.SetDate(c.d, c.m, c.y), c.ok) << c.d << "." << c.m << "." << c.y;
    }
    EXPECT_EQ(Text(clock), "29.02.2028 09:26:53");
    EXPECT_FALSE(clock.SetTime(24, 0, 0));
    EXPECT_FALSE(clock.SetTime(12, 60, 0));
    EXPECT_FALSE(clock.SetTime(-1, 0, 0));
    EXPECT_EQ(Text(clock), "29.02.2028 09:26:53");
}

TEST(SimClock, TakesTheStoreTextsAndWritesThemPadded) {
    FakeTime t;
    SimClock clock(t.Source());
    LoggerClock texts{L"1", L"2", L"2026", L"x", L"5", L"7"};  // the time texts are not a time
    clock.TakeFrom(texts);
    EXPECT_EQ(Text(clock), "01.02.2026 09:26:53");

    texts = {L"", L"", L"", L"9", L"5", L"7"};
    // The flags leave the date alone and take only the time, so the empty date texts do no harm.
    clock.TakeFrom(texts, false, true);
    EXPECT_EQ(Text(clock), "01.02.2026 09:05:07");

    LoggerClock out;
    clock.WriteTo(out);
    EXPECT_EQ(out.Day, L"01");
    EXPECT_EQ(out.Month, L"02");
    EXPECT_EQ(out.Year, L"2026");
    EXPECT_EQ(out.Hour, L"09");
    EXPECT_EQ(out.Minute, L"05");
    EXPECT_EQ(out.Second, L"07");
}
