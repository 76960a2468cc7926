// engine/text/NumberFormat.cpp
// Decimal rounding done on exact digit text from std::to_chars, so no result depends on the C locale.
#include "engine/text/NumberFormat.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <system_error>

#include "engine/FloatChars.h"
#include "engine/Log.h"

namespace {

constexpr int MaxSignificantDigits = 17;

// A finite value as significant decimal digits: value = d0.d1d2... x 10^exponent.
struct Decimal {
    char digits[MaxSignificantDigits + 1] = {};
    int count = 0;
    int exponent = 0;
    bool negative = false;
};

// Reads the text of std::to_chars(..., scientific, precision), e.g. "-7.45000e+00". The conversion is
// exact and locale-free, so the digits are the correctly rounded decimal of the binary value.
Decimal ParseScientific(const char* begin, const char* end) {
    Decimal d;
    const char* p = begin;
    if (p < end && *p == '-') {
        d.negative = true;
        ++p;
    }
    for (; p < end && *p != 'e'; ++p) {
        if (*p >= '0' && *p <= '9' && d.count < MaxSignificantDigits) d.digits[d.count++] = *p;
    }
    if (p < end) std::from_chars(*(p + 1) == '+' ? p + 2 : p + 1, end, d.exponent);
    return d;
}

Decimal ToDecimal(double value, int significantDigits) {
    char text[64];
    const auto result = ScientificToChars(text, text + sizeof text, value, significantDigits - 1);
    return ParseScientific(text, result.ptr);
}

// Seven significant digits of a float from 0.01 up to 10^7 without the general conversion, which
// is slow: the float times 10^(6 - k) (5^8 needs 19 bits, the float 24) is exact in a double, so
// rounding it to a whole number, half to even as the general conversion rounds, gives its digits.
// The magnitude is then digits x 10^(exponent - 6), with 10^6 <= digits < 10^7.
struct SevenDigits {
    std::int64_t digits = 0;
    int exponent = 0;
};

bool SevenDigitsFast(float value, SevenDigits& s) {
    static constexpr double kTens[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
    const double magnitude = std::fabs(static_cast<double>(value));
    // Between a float and 0.01 or 0.1 there is no other float, so the inexact bounds compare right.
    if (!(magnitude >= 0.01 && magnitude < 1e7)) return false;
    const double hundredfold = magnitude * 100;  // exact: 24 + 7 bits
    int k = -2;                                  // 10^k <= magnitude < 10^(k+1)
    while (hundredfold >= kTens[k + 3]) ++k;
    double whole = std::nearbyint(magnitude * kTens[6 - k]);
    if (whole >= kTens[7]) {  // 9.9999995 rounded up to 10.00000
        whole = kTens[6];
        ++k;
    }
    s.digits = static_cast<std::int64_t>(whole);
    s.exponent = k;
    return true;
}

bool SevenDigitsFast(float value, Decimal& d) {
    SevenDigits s;
    if (!SevenDigitsFast(value, s)) return false;
    std::int64_t n = s.digits;
    for (int i = 6; i >= 0; --i, n /= 10) d.digits[i] = static_cast<char>('0' + n % 10);
    d.count = 7;
    d.exponent = s.exponent;
    d.negative = std::signbit(value);
    return true;
}

Decimal ToDecimal(float value, int significantDigits) {
    if (Decimal d; significantDigits == 7 && SevenDigitsFast(value, d)) return d;
    char text[64];
    const auto result = ScientificToChars(text, text + sizeof text, value, significantDigits - 1);
    return ParseScientific(text, result.ptr);
}

bool IsZero(const Decimal& d) {
    return std::all_of(d.digits, d.digits + d.count, [](char c) { return c == '0'; });
}

// Rounds half away from zero to keep `keep` significant digits; a carry out of the first digit
// ("9.99" -> "10.0") moves the exponent.
void RoundSignificant(Decimal& d, int keep) {
    if (keep >= d.count) return;
    const bool up = d.digits[keep] >= '5';
    d.count = keep;
    if (!up) return;
    int i = keep - 1;
    for (; i >= 0 && d.digits[i] == '9'; --i) d.digits[i] = '0';
    if (i >= 0) {
        ++d.digits[i];
    } else {
        d.digits[0] = '1';
        std::fill(d.digits + 1, d.digits + keep, '0');
        ++d.exponent;
    }
}

void TrimTrailingZeros(Decimal& d) {
    while (d.count > 1 && d.digits[d.count - 1] == '0') --d.count;
}

// Patterns come from code and content; report each bad one a single time rather than every frame.
void ReportBadPattern(std::string_view pattern) {
    static std::mutex mutex;
    static std::vector<std::string> reported;
    std::lock_guard lock(mutex);
    if (std::find(reported.begin(), reported.end(), pattern) != reported.end()) return;
    if (reported.size() < 64) reported.emplace_back(pattern);
    std::string line = "number format: unsupported pattern \"";
    line.append(pattern);
    line += "\"; using the general format";
    Log::Error(line);
}

bool AppendNonFinite(std::string& out, double value) {
    if (std::isnan(value)) {
        out += "NaN";
        return true;
    }
    if (std::isinf(value)) {
        out += value < 0 ? "-Infinity" : "Infinity";
        return true;
    }
    return false;
}

// Writes to the end of `out`, so a label rebuilt in place keeps its storage.
void AppendFixed(std::string& out, const Decimal& d, const NumberPattern& pattern, char separator) {
    // Digit slots for powers top..-maxDecimals, with slot 0 kept free for a rounding carry.
    // A double's exponent is at most 308, so the buffer always suffices.
    char slots[1 + 310 + NumberPattern::MaxDecimals];
    const int top = std::max(d.exponent, 0);
    const int used = 1 + top + 1 + pattern.maxDecimals;
    slots[0] = '0';
    for (int i = 1; i < used; ++i) {
        const int power = top - (i - 1);
        const int index = d.exponent - power;
        slots[i] = (index >= 0 && index < d.count) ? d.digits[index] : '0';
    }
    const int roundIndex = d.exponent + pattern.maxDecimals + 1;
    if (roundIndex >= 0 && roundIndex < d.count && d.digits[roundIndex] >= '5') {
        int i = used - 1;
        for (; slots[i] == '9'; --i) slots[i] = '0';
        ++slots[i];
    }

    const int integerEnd = 1 + top + 1;
    int fractionEnd = used;
    while (fractionEnd > integerEnd + pattern.minDecimals && slots[fractionEnd - 1] == '0') --fractionEnd;
    int integerBegin = 0;
    while (integerBegin < integerEnd - pattern.minIntegerDigits && slots[integerBegin] == '0') ++integerBegin;

    const bool zero = std::all_of(slots, slots + used, [](char c) { return c == '0'; });
    out.reserve(out.size() + static_cast<std::size_t>(used + pattern.minIntegerDigits + 2));
    if (d.negative && !zero) out += '-';
    for (int i = integerEnd - integerBegin; i < pattern.minIntegerDigits; ++i) out += '0';
    out.append(slots + integerBegin, slots + integerEnd);
    if (fractionEnd > integerEnd) {
        out += separator;
        out.append(slots + integerEnd, slots + fractionEnd);
    }
}

// AppendFixed for a float in SevenDigitsFast's range (or zero), done on the seven digits as one
// whole number instead of digit slots: the same rounding to seven digits, then the same half away
// from zero at the last pattern decimal (the first dropped digit is 5 or more exactly when the
// dropped part is at least half a unit). False, with `out` untouched, outside what it covers.
constexpr int FastMaxDecimals = 9;        // keeps the scaled value below 10^17
constexpr int FastMaxIntegerDigits = 16;  // zero padding that still fits the text buffer

bool AppendFixedFast(std::string& out, float value, const NumberPattern& pattern, char separator) {
    static constexpr std::int64_t kPowers[] = {1,       10,       100,       1000,       10000,       100000,
                                               1000000, 10000000, 100000000, 1000000000, 10000000000, 100000000000};
    if (pattern.maxDecimals > FastMaxDecimals || pattern.minIntegerDigits > FastMaxIntegerDigits) return false;
    std::int64_t scaled = 0;  // |value| x 10^maxDecimals, rounded as the pattern rounds
    if (value != 0) {
        SevenDigits s;
        if (!SevenDigitsFast(value, s)) return false;
        const int shift = s.exponent - 6 + pattern.maxDecimals;  // -8 .. 10
        if (shift >= 0) {
            scaled = s.digits * kPowers[shift];
        } else if (shift >= -7) {
            const std::int64_t unit = kPowers[-shift];
            scaled = s.digits / unit + (s.digits % unit >= unit / 2 ? 1 : 0);
        }
    }
    // Both parts fit 32 bits: the whole part is at most 10^7, the decimals fewer than ten digits.
    const auto whole = static_cast<std::uint32_t>(scaled / kPowers[pattern.maxDecimals]);
    auto fraction = static_cast<std::uint32_t>(scaled % kPowers[pattern.maxDecimals]);
    int decimals = pattern.maxDecimals;
    while (decimals > pattern.minDecimals && fraction % 10 == 0) {
        fraction /= 10;
        --decimals;
    }
    char text[48];
    char* p = text;
    if (scaled != 0 && std::signbit(value)) *p++ = '-';
    char integer[12];
    const char* integerEnd = std::to_chars(integer, integer + sizeof integer, whole).ptr;
    for (auto digits = integerEnd - integer; digits < pattern.minIntegerDigits; ++digits) *p++ = '0';
    p = std::copy(static_cast<const char*>(integer), integerEnd, p);
    if (decimals > 0) {
        *p++ = separator;
        for (int i = decimals - 1; i >= 0; --i, fraction /= 10) p[i] = static_cast<char>('0' + fraction % 10);
        p += decimals;
    }
    out.append(text, static_cast<std::size_t>(p - text));
    return true;
}

std::string FormatDecimalGeneral(Decimal d, int significantDigits, char separator) {
    RoundSignificant(d, significantDigits);
    TrimTrailingZeros(d);
    std::string out;
    if (IsZero(d)) {
        out = "0";
        return out;
    }
    if (d.negative) out += '-';
    const int e = d.exponent;
    if (e >= significantDigits || e < -4) {
        out += d.digits[0];
        if (d.count > 1) {
            out += separator;
            out.append(d.digits + 1, d.digits + d.count);
        }
        out += 'E';
        out += e < 0 ? '-' : '+';
        const int magnitude = e < 0 ? -e : e;
        if (magnitude < 10) out += '0';
        char exponent[8];
        out.append(exponent, std::to_chars(exponent, exponent + sizeof exponent, magnitude).ptr);
    } else if (e >= 0) {
        for (int i = 0; i <= e; ++i) out += i < d.count ? d.digits[i] : '0';
        if (d.count > e + 1) {
            out += separator;
            out.append(d.digits + e + 1, d.digits + d.count);
        }
    } else {
        out += '0';
        out += separator;
        out.append(static_cast<std::size_t>(-e - 1), '0');
        out.append(d.digits, d.digits + d.count);
    }
    return out;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string FormatNumber(std::string_view pattern, double value, const Locale& locale) {
    std::string out;
    AppendNumber(out, NumberPattern::Parse(pattern), value, locale);
    return out;
}

void AppendNumber(std::string& out, const NumberPattern& pattern, double value, const Locale& locale) {
    if (AppendNonFinite(out, value)) return;
    if (!pattern.supported) {
        ReportBadPattern(pattern.text);
        out += FormatDecimalGeneral(ToDecimal(value, 15), 15, locale.decimalSeparator);
        return;
    }
    AppendFixed(out, ToDecimal(value, 15), pattern, locale.decimalSeparator);
}

void AppendFloat(std::string& out, const NumberPattern& pattern, float value, const Locale& locale) {
    if (AppendNonFinite(out, value)) return;
    if (!pattern.supported) {
        ReportBadPattern(pattern.text);
        out += FormatDecimalGeneral(ToDecimal(value, 7), 7, locale.decimalSeparator);
        return;
    }
    if (AppendFixedFast(out, value, pattern, locale.decimalSeparator)) return;
    AppendFixed(out, ToDecimal(value, 7), pattern, locale.decimalSeparator);
}

void AppendFloat(std::string& out, std::string_view pattern, float value, const Locale& locale) {
    AppendFloat(out, NumberPattern::Parse(pattern), value, locale);
}

std::string FormatFloat(std::string_view pattern, float value, const Locale& locale) {
    std::string out;
    AppendFloat(out, pattern, value, locale);
    return out;
}

std::string FormatGeneral(double value, int significantDigits, const Locale& locale) {
    std::string out;
    if (AppendNonFinite(out, value)) return out;
    const int digits = std::clamp(significantDigits, 1, MaxSignificantDigits);
    // Up to 15 digits go through the same noise-killing first rounding as FormatNumber.
    const Decimal d = ToDecimal(value, std::max(digits, 15));
    return FormatDecimalGeneral(d, digits, locale.decimalSeparator);
}

void AppendShortNotation(std::string& out, double value, const Locale& locale) {
    if (AppendNonFinite(out, value)) return;
    Decimal d = ToDecimal(value, 15);
    RoundSignificant(d, 3);
    if (IsZero(d)) d.exponent = 6;
    // Groups of three powers of ten from the million: 0 is "M", 1 "B", 2 "T", 3 "aa", 4 "ab" ...
    const int group = std::max(0, d.exponent - 6) / 3;
    const int integerDigits = d.exponent - 6 - group * 3 + 1;  // 1..3, or fewer below a million
    if (d.negative && !IsZero(d)) out += '-';
    const auto digit = [&](int i) { return i >= 0 && i < d.count ? d.digits[i] : '0'; };
    if (integerDigits <= 0) {
        out += '0';
        out += locale.decimalSeparator;
        out.append(static_cast<std::size_t>(-integerDigits), '0');
        for (int i = 0; i < 3; ++i) out += digit(i);
    } else {
        for (int i = 0; i < integerDigits; ++i) out += digit(i);
        if (integerDigits < 3) {
            out += locale.decimalSeparator;
            for (int i = integerDigits; i < 3; ++i) out += digit(i);
        }
    }
    static constexpr const char* kNamed[] = {"M", "B", "T"};
    if (group < 3) {
        out += kNamed[group];
    } else {
        const int letters = group - 3;  // a double reaches "dt" at most, far inside "zz"
        out += static_cast<char>('a' + letters / 26 % 26);
        out += static_cast<char>('a' + letters % 26);
    }
}

void AppendScientificNotation(std::string& out, double value, const Locale& locale) {
    if (AppendNonFinite(out, value)) return;
    Decimal d = ToDecimal(value, 15);
    RoundSignificant(d, 3);
    const auto digit = [&](int i) { return i < d.count ? d.digits[i] : '0'; };
    if (d.negative && !IsZero(d)) out += '-';
    out += digit(0);
    out += locale.decimalSeparator;
    out += digit(1);
    out += digit(2);
    out += 'e';
    out += std::to_string(IsZero(d) ? 0 : d.exponent);
}

namespace {

template <class Real>
std::optional<Real> ParseInvariant(std::string_view text) {
    const auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);

    bool negative = false;
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    const std::size_t numberBegin = i;

    // Checked by hand so from_chars never sees forms we do not accept ("inf", "nan", a second sign).
    // The decimal magnitude is tracked to tell an underflow from an overflow.
    int leadingZeros = 0;
    int significantIntegerDigits = 0;
    int digitCount = 0;
    bool anyNonZero = false;
    while (i < text.size() && IsDigit(text[i])) {
        if (text[i] != '0' || anyNonZero) {
            anyNonZero = true;
            ++significantIntegerDigits;
        }
        ++digitCount;
        ++i;
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && IsDigit(text[i])) {
            if (text[i] != '0') anyNonZero = true;
            else if (!anyNonZero) ++leadingZeros;
            ++digitCount;
            ++i;
        }
    }
    if (digitCount == 0) return std::nullopt;
    long long exponent = 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool exponentNegative = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) exponentNegative = text[i++] == '-';
        if (i == text.size() || !IsDigit(text[i])) return std::nullopt;
        for (; i < text.size() && IsDigit(text[i]); ++i) exponent = std::min(exponent * 10 + (text[i] - '0'), 1000000LL);
        if (exponentNegative) exponent = -exponent;
    }
    if (i != text.size()) return std::nullopt;

    Real value = 0;
    const auto result = GeneralFromChars(text.data() + numberBegin, text.data() + text.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
        const long long magnitude = significantIntegerDigits > 0 ? significantIntegerDigits - 1 + exponent : -(leadingZeros + 1) + exponent;
        if (magnitude >= 0) return std::nullopt;
        value = 0;
    } else if (result.ec != std::errc() || result.ptr != text.data() + text.size()) {
        return std::nullopt;
    }
    return negative ? -value : value;
}

}  // namespace

std::optional<float> ParseInvariantFloat(std::string_view text) { return ParseInvariant<float>(text); }
std::optional<double> ParseInvariantDouble(std::string_view text) { return ParseInvariant<double>(text); }

std::vector<std::string_view> SplitKeepEmpty(std::string_view text, char separator) {
    std::vector<std::string_view> fields;
    std::size_t begin = 0;
    while (true) {
        const std::size_t end = text.find(separator, begin);
        if (end == std::string_view::npos) {
            fields.push_back(text.substr(begin));
            return fields;
        }
        fields.push_back(text.substr(begin, end - begin));
        begin = end + 1;
    }
}
