// tests/engine/data/DateTimeTests.cpp
// Calendar arithmetic, round-trip date text, span text and the fixed wall clock.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/Log.h"
#include "engine/WallClock.h"
#include "engine/data/DateTime.h"

namespace {

// Pins down calendar arithmetic on tick counts, the round-trip text form, hour and minute text,
// and a clock that can be fixed for tests. Most date tests build a value from civil fields, change
// it, and read the fields back through ExpectCivil. Kind and offset are checked separately, since
// equality looks at ticks alone. Tests that provoke log messages hold a LogCapture, which swaps in
// its own log for the length of the test. The clock tests set a universal time with an offset and
// compare its universal and local readings.
DateTime Utc(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    return DateTime::FromCivil(y, mo, d, h, mi, s, 0, DateTimeKind::Utc);
}

// Leaves out the tick fraction, the kind and the offset, so tests that care about those must check
// them as well.
void ExpectCivil(const DateTime& t, int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    EXPECT_EQ(t.Year(), y);
    EXPECT_EQ(t.Month(), mo);
    EXPECT_EQ(t.Day(), d);
    EXPECT_EQ(t.Hour(), h);
    EXPECT_EQ(t.Minute(), mi);
    EXPECT_EQ(t.Second(), s);
}

// Keeps log lines off stderr and lets a test look at them.
class LogCapture {
public:
    LogCapture() {
        _log.SetStderr(false);
        _log.AddSink(&sink);
        // SetCurrent hands back the log it replaces, which the destructor needs to put back.
        _previous = Log::SetCurrent(&_log);
    }
    ~LogCapture() {
        // The old log is restored first, so nothing can reach _log through the current pointer
        // once it is destroyed.
        Log::SetCurrent(_previous);
        _log.RemoveSink(&sink);
    }
    // Declared before _log, so it is destroyed after it and outlives the log that holds its
    // address.
    CaptureSink sink;

private:
    Log _log;
    Log* _previous = nullptr;
};

TEST(DateTime, CountsTicksFromTheFirstDayOfYearOne) {
    EXPECT_EQ(DateTime::FromCivil(1, 1, 1).ticks, 0);
    // There are 719,162 days from 0001-01-01 to 1970-01-01, and a day has 864,000,000,000 ticks of
    // 100 ns; their product is this number.
    EXPECT_EQ(DateTime::FromCivil(1970, 1, 1).ticks, 621'355'968'000'000'000);
    EXPECT_EQ(DateTime::FromCivil(2000, 1, 1).ticks, 630'822'816'000'000'000);
    // The last argument counts ticks within the second, so 9,999,999 is the final tick before the
    // next second and the top of the range.
    EXPECT_EQ(DateTime::FromCivil(9999, 12, 31, 23, 59, 59, 9'999'999).ticks, DateTime::MaxTicks);
}

TEST(DateTime, ReadsBackItsCivilFields) {
    const DateTime t = DateTime::FromCivil(2026, 3, 1, 10, 20, 30, 1'234'567, DateTimeKind::Local);
    ExpectCivil(t, 2026, 3, 1, 10, 20, 30);
    EXPECT_EQ(t.TicksFraction(), 1'234'567);
    EXPECT_EQ(t.kind, DateTimeKind::Local);
    ExpectCivil(DateTime::FromCivil(9999, 12, 31, 23, 59, 59), 9999, 12, 31, 23, 59, 59);
    ExpectCivil(DateTime::FromCivil(1, 1, 1), 1, 1, 1);
}

TEST(DateTime, KnowsGregorianLeapYears) {
    EXPECT_TRUE(DateTime::IsLeapYear(2024));
    // Divisible by 400, so it stays a leap year, whereas 1900 and 2100 divide by 100 but not by
    // 400 and do not.
    EXPECT_TRUE(DateTime::IsLeapYear(2000));
    EXPECT_FALSE(DateTime::IsLeapYear(2023));
    EXPECT_FALSE(DateTime::IsLeapYear(1900));
    EXPECT_FALSE(DateTime::IsLeapYear(2100));
}

TEST(DateTime, AddDaysCrossesMonthsYearsAndLeapDays) {
    struct Case {
        int y, m, d, days, ey, em, ed;
    };
    // The columns are start date, days to add, and expected date. In the last row, the ten years
    // back to 2016-03-01 hold 3652 days because of the leap days in 2020 and 2024, so going back
    // 3650 stops two days short, on March 3.
    const Case cases[] = {
        {2024, 3, 1, -1, 2024, 2, 29}, {2023, 3, 1, -1, 2023, 2, 28}, {2026, 1, 1, -1, 2025, 12, 31},  {2025, 12, 31, 1, 2026, 1, 1},
        {2024, 2, 28, 1, 2024, 2, 29}, {2100, 2, 28, 1, 2100, 3, 1},  {2000, 2, 28, 1, 2000, 2, 29},   {2026, 4, 30, 1, 2026, 5, 1},
        {2026, 3, 1, 365, 2027, 3, 1}, {2024, 1, 1, 366, 2025, 1, 1}, {2026, 3, 1, -3650, 2016, 3, 3},
    };
    for (const Case& c : cases) {
        // Starting at 07:00 rather than midnight shows that adding days keeps the time of day.
        const DateTime t = Utc(c.y, c.m, c.d, 7).AddDays(c.days);
        SCOPED_TRACE(ToRoundTripText(t));
        ExpectCivil(t, c.ey, c.em, c.ed, 7);
        EXPECT_EQ(t.kind, DateTimeKind::Utc);
    }
}

TEST(DateTime, AddsSecondsAndHoursAcrossMidnight) {
    const DateTime late = Utc(2026, 3, 1, 23, 30);
    ExpectCivil(late.AddSeconds(3600), 2026, 3, 2, 0, 30);
    ExpectCivil(late.AddHours(-0.5), 2026, 3, 1, 23, 0);
    ExpectCivil(Utc(2025, 12, 31, 23, 59, 59).AddSeconds(1), 2026, 1, 1);
    // Half a second is 5,000,000 ticks, so fractions of a second must survive the conversion to
    // ticks.
    EXPECT_EQ(late.AddSeconds(0.5).TicksFraction(), 5'000'000);
    EXPECT_DOUBLE_EQ(late.AddSeconds(90).SecondsSince(late), 90.0);
    // The result is this time minus the argument, hence negative when the argument is two hours
    // later.
    EXPECT_DOUBLE_EQ(late.SecondsSince(late.AddHours(2)), -7200.0);
}

TEST(DateTime, DateIsMidnightOfTheSameDayAndKind) {
    DateTime t = DateTime::FromCivil(2026, 3, 1, 23, 59, 59, 9'999'999, DateTimeKind::Local);
    // Set by hand because FromCivil is given a kind but no offset; Date must carry both over.
    t.offsetMinutes = 60;
    const DateTime date = t.Date();
    ExpectCivil(date, 2026, 3, 1);
    EXPECT_EQ(date.TicksFraction(), 0);
    EXPECT_EQ(date.kind, DateTimeKind::Local);
    EXPECT_EQ(date.offsetMinutes, 60);
}

TEST(DateTime, ComparesOnTicksOnly) {
    const DateTime a = Utc(2026, 3, 1);
    const DateTime b = a.AddSeconds(1);
    EXPECT_LT(a, b);
    EXPECT_GT(b, a);
    EXPECT_NE(a, b);
    DateTime sameTicks = a;
    // Only the kind differs now, and the two still compare equal. An equality check on two times
    // therefore says nothing about their kinds.
    sameTicks.kind = DateTimeKind::Unspecified;
    EXPECT_EQ(a, sameTicks);
}

TEST(DateTime, ConvertsBetweenUniversalAndLocalWithTheOffset) {
    // 23:30 plus 60 minutes crosses midnight, so the local date is a day ahead of the universal
    // one.
    const DateTime local = Utc(2026, 3, 1, 23, 30).ToLocal(60);
    ExpectCivil(local, 2026, 3, 2, 0, 30);
    EXPECT_EQ(local.kind, DateTimeKind::Local);
    EXPECT_EQ(local.offsetMinutes, 60);

    const DateTime back = local.ToUniversal();
    ExpectCivil(back, 2026, 3, 1, 23, 30);
    EXPECT_EQ(back.kind, DateTimeKind::Utc);
    EXPECT_EQ(back.offsetMinutes, 0);

    // The stored offset is taken off first: 00:30 at +60 is 23:30 universal, and 330 minutes less
    // is 18:00. Applying -330 straight to the local reading would give 19:00.
    ExpectCivil(local.ToLocal(-330), 2026, 3, 1, 18, 0);
    // A time of unspecified kind is treated as universal, so 12:00 at +120 reads 14:00.
    ExpectCivil(DateTime::FromCivil(2026, 3, 1, 12).ToLocal(120), 2026, 3, 1, 14);
    EXPECT_EQ(DateTime::FromCivil(2026, 3, 1, 12).ToUniversal().kind, DateTimeKind::Utc);
}

TEST(DateTime, ClampsArithmeticToTheSupportedRange) {
    LogCapture capture;
    EXPECT_EQ(DateTime::FromCivil(1, 1, 1).AddDays(-1).ticks, 0);
    EXPECT_EQ(DateTime::FromCivil(9999, 12, 31).AddDays(10).ticks, DateTime::MaxTicks);
    // Two billion days come to about 1.7e21 ticks, far past the 9.2e18 a signed 64-bit count can
    // hold, so the limit has to take effect before a product could wrap.
    EXPECT_EQ(DateTime::FromCivil(9999, 12, 31).AddDays(2'000'000'000).ticks, DateTime::MaxTicks);
    EXPECT_EQ(DateTime::FromCivil(2026, 1, 1).AddSeconds(-1e30).ticks, 0);
}

TEST(DateTime, InvalidCivilFieldsAreLoggedAndGiveTheFirstDay) {
    LogCapture capture;
    // 2026 is not a leap year, so the date does not exist. The requested kind is kept even though
    // the ticks fall back to zero.
    const DateTime bad = DateTime::FromCivil(2026, 2, 29, 0, 0, 0, 0, DateTimeKind::Utc);
    EXPECT_EQ(bad.ticks, 0);
    EXPECT_EQ(bad.kind, DateTimeKind::Utc);
    EXPECT_TRUE(capture.sink.Contains("2026-2-29"));
}

TEST(RoundTripText, WritesAndReadsBackEachKind) {
    struct Case {
        DateTimeKind kind;
        int offset;
        int fraction;
        const char* text;
    };
    // A local time with offset 0 is written with "+00:00" rather than "Z", which lets the reader
    // tell Local from Utc when the offsets are equal.
    const Case cases[] = {
        {DateTimeKind::Unspecified, 0, 0, "2026-03-01T10:00:00.0000000"},
        {DateTimeKind::Utc, 0, 0, "2026-03-01T10:00:00.0000000Z"},
        {DateTimeKind::Local, 60, 0, "2026-03-01T10:00:00.0000000+01:00"},
        {DateTimeKind::Local, -330, 0, "2026-03-01T10:00:00.0000000-05:30"},
        {DateTimeKind::Local, 0, 0, "2026-03-01T10:00:00.0000000+00:00"},
        {DateTimeKind::Utc, 0, 1'234'567, "2026-03-01T10:00:00.1234567Z"},
    };
    for (const Case& c : cases) {
        DateTime t = DateTime::FromCivil(2026, 3, 1, 10, 0, 0, c.fraction, c.kind);
        // The ticks hold the time as read on the local clock, so changing the offset alters the
        // suffix and leaves 10:00 in the text.
        t.offsetMinutes = c.offset;
        EXPECT_EQ(ToRoundTripText(t), c.text);
        const std::optional<DateTime> parsed = ParseRoundTripText(c.text);
        ASSERT_TRUE(parsed.has_value()) << c.text;
        EXPECT_EQ(parsed->ticks, t.ticks) << c.text;
        EXPECT_EQ(parsed->kind, c.kind) << c.text;
        EXPECT_EQ(parsed->offsetMinutes, c.offset) << c.text;
    }
    EXPECT_EQ(ToRoundTripText(DateTime::FromCivil(1, 1, 1)), "0001-01-01T00:00:00.0000000");
    EXPECT_TRUE(ParseRoundTripText("2024-02-29T23:59:59.9999999Z").has_value());
}

TEST(RoundTripText, AcceptsTheFormsWithoutAFraction) {
    const std::optional<DateTime> utc = ParseRoundTripText("2026-03-01T10:00:00Z");
    ASSERT_TRUE(utc.has_value());
    EXPECT_EQ(*utc, Utc(2026, 3, 1, 10));
    EXPECT_EQ(utc->kind, DateTimeKind::Utc);
    EXPECT_EQ(ParseRoundTripText("2026-03-01T10:00:00")->kind, DateTimeKind::Unspecified);
    EXPECT_EQ(ParseRoundTripText("2026-03-01T10:00:00+01:00")->offsetMinutes, 60);
}

TEST(RoundTripText, RejectsMalformedOrImpossibleText) {
    // Most rows bend a valid text in one place. The fraction must have exactly seven digits when
    // present, offsets need two digits, a colon and two digits, and nothing may precede or follow
    // the text. The "+026" and "1a" rows demand that fields consist of digits alone, which a
    // parser that accepts signs or stops at the first bad character would miss.
    const char* cases[] = {
        "",
        "2026-03-01",
        "2026-13-01T00:00:00.0000000",
        "2026-00-01T00:00:00.0000000",
        "2026-04-31T00:00:00.0000000",
        "2025-02-29T00:00:00.0000000",
        "2026-03-00T00:00:00.0000000",
        "0000-01-01T00:00:00.0000000",
        "2026-03-01T24:00:00.0000000",
        "2026-03-01T10:60:00.0000000",
        "2026-03-01T10:00:60.0000000",
        "2026-03-01 10:00:00.0000000",
        "2026-3-01T10:00:00.0000000",
        "2026-03-01T10:00:00.000000",
        "2026-03-01T10:00:00.00000000",
        "2026-03-01T10:00:00.",
        "2026-03-01T10:00:00.0000000z",
        "2026-03-01T10:00:00.0000000Zjunk",
        "2026-03-01T10:00:00.0000000Z ",
        " 2026-03-01T10:00:00.0000000Z",
        "2026-03-01T10:00:00.0000000+01:0",
        "2026-03-01T10:00:00.0000000+1:00",
        "2026-03-01T10:00:00.0000000+0100",
        "2026-03-01T10:00:00.0000000+15:00",
        "2026-03-01T10:00:00.0000000+01:60",
        "2026-03-01T10:00:00.0000000+01:00Z",
        "+026-03-01T10:00:00.0000000",
        "2026-03-01T1a:00:00.0000000",
    };
    for (const char* text : cases) EXPECT_FALSE(ParseRoundTripText(text).has_value()) << '"' << text << '"';
}

TEST(FormatHoursMinutes, ShowsHoursOfTheDayAndTruncatedMinutes) {
    struct Case {
        double seconds;
        const char* expected;
    };
    // Seconds are dropped, not rounded: 9310 s is 2 h 35 min 10 s and shows "2h 35m". Whole days
    // drop out, so 25 hours shows "1h 0m"; a negative span shows as its positive twin, and NaN
    // shows as zero.
    const Case cases[] = {
        {2 * 3600 + 35 * 60 + 10, "2h 35m"},
        {3 * 3600, "3h 0m"},
        {0, "0h 0m"},
        {59.9, "0h 0m"},
        {60, "0h 1m"},
        {3599.9, "0h 59m"},
        {-(2 * 3600 + 35 * 60 + 10), "2h 35m"},
        {25 * 3600, "1h 0m"},
        {86400, "0h 0m"},
        {23 * 3600 + 59 * 60 + 59.9, "23h 59m"},
        {std::nan(""), "0h 0m"},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatHoursMinutes(c.seconds), c.expected) << c.seconds;
}

TEST(WallClock, FixedClockReportsUniversalAndLocalTimeWithItsOffset) {
    WallClock clock;
    clock.Set(Utc(2026, 3, 1, 23, 30), 60);
    EXPECT_TRUE(clock.IsFixed());
    EXPECT_EQ(clock.LocalOffsetMinutes(), 60);

    const DateTime utc = clock.UtcNow();
    ExpectCivil(utc, 2026, 3, 1, 23, 30);
    EXPECT_EQ(utc.kind, DateTimeKind::Utc);

    const DateTime local = clock.Now();
    ExpectCivil(local, 2026, 3, 2, 0, 30);
    EXPECT_EQ(local.kind, DateTimeKind::Local);
    EXPECT_EQ(local.offsetMinutes, 60);
    ExpectCivil(local.Date(), 2026, 3, 2);
    // Reading the local time has not moved the fixed clock.
    EXPECT_EQ(clock.UtcNow(), utc);
}

TEST(WallClock, FixedClockMovesOnlyWhenAdvanced) {
    WallClock clock;
    clock.Set(Utc(2026, 3, 1, 23, 30), 0);
    // Seconds add up across calls: 23:30 plus 90 s is 23:31:30, and 1800 s more is 00:01:30 the
    // next day.
    clock.Advance(90);
    ExpectCivil(clock.UtcNow(), 2026, 3, 1, 23, 31, 30);
    clock.Advance(1800);
    ExpectCivil(clock.Now(), 2026, 3, 2, 0, 1, 30);
    // Changes the local reading but not the instant: 00:01:30 universal less 300 minutes is
    // 19:01:30 the day before.
    clock.SetOffsetMinutes(-300);
    ExpectCivil(clock.Now(), 2026, 3, 1, 19, 1, 30);
    EXPECT_EQ(clock.Now().offsetMinutes, -300);
}

TEST(WallClock, SetConvertsALocalTimeToUniversal) {
    WallClock clock;
    DateTime local = DateTime::FromCivil(2026, 3, 2, 0, 30, 0, 0, DateTimeKind::Local);
    local.offsetMinutes = 60;
    // The time's own offset turns 00:30 into 23:30 universal; the second argument is the offset
    // the clock reports from then on.
    clock.Set(local, 60);
    ExpectCivil(clock.UtcNow(), 2026, 3, 1, 23, 30);
    EXPECT_EQ(clock.Now().ticks, local.ticks);
}

TEST(WallClock, AdvancingASystemClockFreezesItAndItsOffset) {
    WallClock clock;
    EXPECT_FALSE(clock.IsFixed());
    // Set while the clock still follows the system, to show that freezing it keeps the offset.
    clock.SetOffsetMinutes(-300);
    clock.Advance(10);
    EXPECT_TRUE(clock.IsFixed());
    EXPECT_EQ(clock.LocalOffsetMinutes(), -300);
    // Two separate readings can be relied on to match because Advance has stopped the clock.
    EXPECT_EQ(clock.UtcNow(), clock.UtcNow());
    clock.UseSystemClock();
    EXPECT_FALSE(clock.IsFixed());
}

}  // namespace
