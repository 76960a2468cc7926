// engine/data/DateTime.cpp
// Civil-date conversions (days from and to year/month/day), clamped arithmetic and the fixed-width texts.
#include "engine/data/DateTime.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <string>

#include "engine/Log.h"

namespace {

// Days between 0001-01-01 and 1970-01-01; the civil algorithms below count from 1970.
constexpr std::int64_t DaysBeforeUnixEpoch = 719162;

// Counts years from March, so the leap day comes last, in eras of 400 years or 146097 days. For
// 1970-01-01 the year is 1969, era 4, year of era 369 and day of year 306; that makes day 719468,
// which the final constants turn into 719162.
std::int64_t DaysFromCivil(std::int64_t year, int month, int day) {
    year -= month <= 2 ? 1 : 0;
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const std::int64_t yearOfEra = year - era * 400;
    // (153 * m + 2) / 5 is the number of days before month m, with March as 0: April gives 31, May
    // 61.
    const std::int64_t dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468 + DaysBeforeUnixEpoch;
}

struct Civil {
    int year;
    int month;
    int day;
};

// Inverse of DaysFromCivil, on the same March-based years and 400-year eras.
Civil CivilFromDays(std::int64_t daysSinceYearOne) {
    const std::int64_t z = daysSinceYearOne - DaysBeforeUnixEpoch + 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t dayOfEra = z - era * 146097;
    // Takes out the leap days before dividing by 365. The era's last day, 146096, becomes 145999
    // and gives year 399; uncorrected it would give 400.
    const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // Inverts the month formula: day 30 gives 0 (March), day 31 gives 1 (April).
    const std::int64_t shiftedMonth = (5 * dayOfYear + 2) / 153;
    const int day = static_cast<int>(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
    const int month = static_cast<int>(shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9);
    // January and February close the March-based year, so they belong to the next calendar year.
    const int year = static_cast<int>(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
    return {year, month, day};
}

// Range errors come from arithmetic in loops; one line says enough.
void ReportClamp() {
    static std::atomic<bool> reported{false};
    // exchange returns the previous value, so just one caller logs, even with several threads.
    if (!reported.exchange(true)) Log::Error("date time: result outside 0001-01-01..9999-12-31, clamped");
}

// The delta is rounded on its own: added to the absolute ticks in double it would lose ~100 ticks.
std::int64_t AddClampedDelta(std::int64_t ticks, double delta) {
    // The limits are tested in double before rounding, because llround has no defined result for
    // values beyond 64 bits.
    if (delta < -static_cast<double>(ticks)) {
        ReportClamp();
        return 0;
    }
    if (delta > static_cast<double>(DateTime::MaxTicks - ticks)) {
        ReportClamp();
        return DateTime::MaxTicks;
    }
    // The limit tests are inexact, as doubles near MaxTicks lie 512 apart; this clamp catches what
    // slips past them.
    return std::clamp<std::int64_t>(ticks + std::llround(delta), 0, DateTime::MaxTicks);
}

DateTime WithTicks(const DateTime& from, std::int64_t ticks) {
    // Copying first keeps the kind and offset.
    DateTime result = from;
    result.ticks = ticks;
    return result;
}

// Both operands are bounded (ticks by MaxTicks, deltas by callers), so the sum never overflows.
std::int64_t AddClamped(std::int64_t ticks, std::int64_t delta) {
    const std::int64_t sum = ticks + delta;
    if (sum < 0) {
        ReportClamp();
        return 0;
    }
    if (sum > DateTime::MaxTicks) {
        ReportClamp();
        return DateTime::MaxTicks;
    }
    return sum;
}

char* PutDigits(char* out, std::int64_t value, int width) {
    // Fills from the right, padding with zeros: 7 at width 2 gives 07. Digits beyond the width are
    // dropped, so callers must keep the value within it.
    for (int i = width - 1; i >= 0; --i) {
        out[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    return out + width;
}

// Reads exactly `width` digits at text[at]; no signs, no spaces.
bool ReadDigits(std::string_view text, std::size_t at, int width, int& value) {
    if (at + static_cast<std::size_t>(width) > text.size()) return false;
    value = 0;
    for (int i = 0; i < width; ++i) {
        const char c = text[at + static_cast<std::size_t>(i)];
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return true;
}

}  // namespace

// 1900 is not a leap year, 2000 is.
bool DateTime::IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DateTime::DaysInMonth(int year, int month) {
    static constexpr int Days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // A length of 0 makes every day fail the callers' range checks.
    if (month < 1 || month > 12) return 0;
    return month == 2 && IsLeapYear(year) ? 29 : Days[month - 1];
}

DateTime DateTime::FromCivil(int year, int month, int day, int hour, int minute, int second, int ticksFraction, DateTimeKind kind) {
    DateTime result;
    result.kind = kind;
    const bool valid = year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(year, month) && hour >= 0 &&
        hour < 24 && minute >= 0 && minute < 60 && second >= 0 && second < 60 && ticksFraction >= 0 && ticksFraction < TicksPerSecond;
    if (!valid) {
        Log::Error("date time: invalid civil date " + std::to_string(year) + "-" + std::to_string(month) + "-" + std::to_string(day) + " " +
                   std::to_string(hour) + ":" + std::to_string(minute) + ":" + std::to_string(second) + "; using 0001-01-01");
        return result;
    }
    // The tick constants are 64-bit, so these products are not computed in int.
    result.ticks = DaysFromCivil(year, month, day) * TicksPerDay + hour * TicksPerHour + minute * TicksPerMinute + second * TicksPerSecond +
        ticksFraction;
    return result;
}

int DateTime::Year() const { return CivilFromDays(ticks / TicksPerDay).year; }
int DateTime::Month() const { return CivilFromDays(ticks / TicksPerDay).month; }
int DateTime::Day() const { return CivilFromDays(ticks / TicksPerDay).day; }
// The remainder strips whole days, the division then drops the smaller units; Minute and Second
// work alike.
int DateTime::Hour() const { return static_cast<int>(ticks % TicksPerDay / TicksPerHour); }
int DateTime::Minute() const { return static_cast<int>(ticks % TicksPerHour / TicksPerMinute); }
int DateTime::Second() const { return static_cast<int>(ticks % TicksPerMinute / TicksPerSecond); }
int DateTime::TicksFraction() const { return static_cast<int>(ticks % TicksPerSecond); }

DateTime DateTime::Date() const { return WithTicks(*this, ticks - ticks % TicksPerDay); }

DateTime DateTime::AddDays(int days) const {
    // Any larger shift leaves the range anyway; bounding it first keeps the product in 64 bits.
    const std::int64_t bounded = std::clamp<std::int64_t>(days, -3'700'000, 3'700'000);
    // The bound exceeds the 3'652'059 days of the whole range, so a bounded shift still ends at
    // the limit. The sum stays near 6.4e18 at most, within 64 bits.
    return WithTicks(*this, AddClamped(ticks, bounded * TicksPerDay));
}

DateTime DateTime::AddSeconds(double seconds) const {
    // NaN fails both limit comparisons in AddClampedDelta and would reach llround.
    if (std::isnan(seconds)) {
        Log::Error("date time: cannot add NaN seconds; value left unchanged");
        return *this;
    }
    return WithTicks(*this, AddClampedDelta(ticks, seconds * static_cast<double>(TicksPerSecond)));
}

DateTime DateTime::AddHours(double hours) const { return AddSeconds(hours * 3600.0); }

double DateTime::SecondsSince(const DateTime& other) const {
    // Kind and offset are ignored, so values of different kinds must be brought to the same one
    // first.
    return static_cast<double>(ticks - other.ticks) / static_cast<double>(TicksPerSecond);
}

DateTime DateTime::ToLocal(int offset) const {
    // Going through UTC keeps a Local value from being shifted twice: 10:00 at +01:00, asked for
    // at 120 minutes, becomes 09:00 and then 11:00.
    DateTime result = ToUniversal();
    result.ticks = AddClamped(result.ticks, static_cast<std::int64_t>(offset) * TicksPerMinute);
    result.kind = DateTimeKind::Local;
    result.offsetMinutes = offset;
    return result;
}

DateTime DateTime::ToUniversal() const {
    DateTime result = *this;
    if (kind == DateTimeKind::Local) {
        // The offset is local minus UTC, hence the minus sign: 10:00 at +60 gives 09:00.
        result.ticks = AddClamped(ticks, -static_cast<std::int64_t>(offsetMinutes) * TicksPerMinute);
    }
    result.kind = DateTimeKind::Utc;
    result.offsetMinutes = 0;
    return result;
}

std::string ToRoundTripText(const DateTime& value) {
    // The longest text takes 33 characters: 27 up to the fraction and 6 for the offset. No
    // terminator is written, so the string is built from the two pointers.
    char text[40];
    const Civil civil = CivilFromDays(value.ticks / DateTime::TicksPerDay);
    char* p = PutDigits(text, civil.year, 4);
    *p++ = '-';
    p = PutDigits(p, civil.month, 2);
    *p++ = '-';
    p = PutDigits(p, civil.day, 2);
    *p++ = 'T';
    p = PutDigits(p, value.Hour(), 2);
    *p++ = ':';
    p = PutDigits(p, value.Minute(), 2);
    *p++ = ':';
    p = PutDigits(p, value.Second(), 2);
    *p++ = '.';
    p = PutDigits(p, value.TicksFraction(), 7);
    if (value.kind == DateTimeKind::Utc) {
        *p++ = 'Z';
    } else if (value.kind == DateTimeKind::Local) {
        // Widened to 64 bits so that negating the smallest 32-bit value cannot overflow.
        const std::int64_t offset = value.offsetMinutes;
        // Capped at 99:59, since PutDigits would drop a third hour digit.
        const std::int64_t magnitude = std::min<std::int64_t>(offset < 0 ? -offset : offset, 99 * 60 + 59);
        *p++ = offset < 0 ? '-' : '+';
        p = PutDigits(p, magnitude / 60, 2);
        *p++ = ':';
        p = PutDigits(p, magnitude % 60, 2);
    }
    return std::string(text, p);
}

std::optional<DateTime> ParseRoundTripText(std::string_view text) {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, fraction = 0;
    // The length test must come first, as it guards the fixed positions read after it. 19
    // characters is the form without a fraction or suffix.
    if (text.size() < 19 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' || text[16] != ':') {
        return std::nullopt;
    }
    if (!ReadDigits(text, 0, 4, year) || !ReadDigits(text, 5, 2, month) || !ReadDigits(text, 8, 2, day) || !ReadDigits(text, 11, 2, hour) ||
        !ReadDigits(text, 14, 2, minute) || !ReadDigits(text, 17, 2, second)) {
        return std::nullopt;
    }
    std::size_t at = 19;
    if (at < text.size() && text[at] == '.') {
        // An eighth digit is not consumed here and fails the suffix tests below.
        if (!ReadDigits(text, at + 1, 7, fraction)) return std::nullopt;
        at += 8;
    }

    DateTimeKind kind = DateTimeKind::Unspecified;
    int offset = 0;
    if (at == text.size()) {
        kind = DateTimeKind::Unspecified;
    } else if (text[at] == 'Z' && at + 1 == text.size()) {
        kind = DateTimeKind::Utc;
    } else if ((text[at] == '+' || text[at] == '-') && at + 6 == text.size() && text[at + 3] == ':') {
        int offsetHours = 0, offsetMinutes = 0;
        if (!ReadDigits(text, at + 1, 2, offsetHours) || !ReadDigits(text, at + 4, 2, offsetMinutes)) {
            return std::nullopt;
        }
        // 14:00 is 840 minutes and passes; 14:01 does not.
        if (offsetMinutes >= 60 || offsetHours * 60 + offsetMinutes > 14 * 60) return std::nullopt;
        // The sign covers hours and minutes together: -05:30 gives -330.
        offset = (offsetHours * 60 + offsetMinutes) * (text[at] == '-' ? -1 : 1);
        kind = DateTimeKind::Local;
    } else {
        return std::nullopt;
    }

    // Checked here because FromCivil would log an error and return year one, where the caller
    // expects nullopt.
    if (year < 1 || month < 1 || month > 12 || day < 1 || day > DateTime::DaysInMonth(year, month) || hour > 23 || minute > 59 ||
        second > 59) {
        return std::nullopt;
    }
    DateTime result = DateTime::FromCivil(year, month, day, hour, minute, second, fraction, kind);
    // FromCivil leaves the offset at 0, so a Local result needs it set afterwards.
    result.offsetMinutes = offset;
    return result;
}

std::string FormatHoursMinutes(double seconds) {
    // Infinity and NaN have no integer value to split into hours and minutes.
    if (!std::isfinite(seconds)) return "0h 0m";
    const double magnitude = std::fabs(seconds);
    long long hours = 0;
    long long minutes = 0;
    // Below this bound the tick count stays under 9.0e18 and fits in 64 bits; larger spans are
    // split in floating point.
    if (magnitude < 9.0e11) {
        // Whole ticks first, so 7199.99999999 s computed from float noise still reads as 2h 0m.
        const long long ticks = std::llround(magnitude * static_cast<double>(DateTime::TicksPerSecond));
        // Whole days drop out: 90000 s is 25 hours and reads 1h 0m.
        hours = ticks / DateTime::TicksPerHour % 24;
        minutes = ticks / DateTime::TicksPerMinute % 60;
    } else {
        hours = static_cast<long long>(std::fmod(std::trunc(magnitude / 3600.0), 24.0));
        minutes = static_cast<long long>(std::fmod(std::trunc(magnitude / 60.0), 60.0));
    }
    return std::to_string(hours) + "h " + std::to_string(minutes) + "m";
}
