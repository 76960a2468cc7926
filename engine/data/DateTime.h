// engine/data/DateTime.h
// A calendar instant in 100-ns ticks (proleptic Gregorian, years 1-9999), its round-trip text and span text.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

enum class DateTimeKind { Unspecified, Utc, Local };

// A plain value: ticks of wall time as written, plus what that wall time is relative to. A Local value
// carries its own offset, so converting back never needs the machine's time zone. Arithmetic clamps
// to the supported range; comparisons look at ticks only, like two readings of the same clock.
struct DateTime {
    static constexpr std::int64_t TicksPerSecond = 10'000'000;
    static constexpr std::int64_t TicksPerMinute = 60 * TicksPerSecond;
    static constexpr std::int64_t TicksPerHour = 60 * TicksPerMinute;
    static constexpr std::int64_t TicksPerDay = 24 * TicksPerHour;
    // 9999-12-31T23:59:59.9999999
    static constexpr std::int64_t MaxTicks = 3'652'059 * TicksPerDay - 1;

    std::int64_t ticks = 0;  // 100-ns units since 0001-01-01T00:00:00
    DateTimeKind kind = DateTimeKind::Unspecified;
    std::int32_t offsetMinutes = 0;  // for Local: local minus UTC

    // Out-of-range fields are logged and give 0001-01-01T00:00:00 of the requested kind.
    static DateTime FromCivil(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int ticksFraction = 0,
                              DateTimeKind kind = DateTimeKind::Unspecified);
    static bool IsLeapYear(int year);
    static int DaysInMonth(int year, int month);  // 0 for a month outside 1..12

    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const;
    int Minute() const;
    int Second() const;
    int TicksFraction() const;  // ticks within the second, 0..9999999

    DateTime Date() const;  // midnight of the same day, same kind and offset
    DateTime AddDays(int days) const;
    DateTime AddSeconds(double seconds) const;  // rounded to the nearest tick
    DateTime AddHours(double hours) const;
    double SecondsSince(const DateTime& other) const;  // this minus other, on ticks

    // Local wall time at the given offset. Unspecified is taken to be UTC.
    DateTime ToLocal(int offsetMinutes) const;
    // UTC. Unspecified is taken to be UTC already.
    DateTime ToUniversal() const;

    friend bool operator==(const DateTime& a, const DateTime& b) { return a.ticks == b.ticks; }
    friend std::strong_ordering operator<=>(const DateTime& a, const DateTime& b) { return a.ticks <=> b.ticks; }
};

// "2026-03-01T10:00:00.0000000" (Unspecified), "...Z" (Utc), "...+01:00" (Local, its offset).
std::string ToRoundTripText(const DateTime& value);

// The strict inverse of ToRoundTripText: exactly seven fraction digits, real calendar dates, hours
// 0-23, offsets up to 14:00. The same three forms without the fraction (".0000000" left out) are
// accepted too. Anything else gives nullopt.
std::optional<DateTime> ParseRoundTripText(std::string_view text);

// A span as "<hours>h <minutes>m" with the hours of the day (whole days dropped), components
// truncated toward zero, the sign ignored: 9310 s -> "2h 35m", 10800 s -> "3h 0m".
std::string FormatHoursMinutes(double seconds);
