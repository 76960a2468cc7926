// engine/text/NumberFormat.h
// Numbers as the player reads them (fixed patterns, general format) and invariant parsing of data text.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/text/Locale.h"

// Pattern "0", "0.0", "0.##", "0.0#" ...: one or more required integer digits ("00" pads to two), then
// optionally "." followed by required decimals ("0") and optional decimals ("#"). No grouping. Optional
// decimals are dropped while they are trailing zeros, the separator too when no decimals remain.
// The value is first rounded to 15 significant digits, so binary noise (7.45 held as 7.4499...) is
// ignored, then rounded half away from zero. A result of zero never carries a minus sign.
// NaN prints "NaN", infinities "Infinity" / "-Infinity". A malformed pattern is logged once and the
// general format is used instead.
std::string FormatNumber(std::string_view pattern, double value, const Locale& locale);

// A custom pattern as FormatNumber reads it, read once: labels rewritten every frame keep theirs
// instead of reading the text again on each call. Holds a view of the text, which must outlive it
// (a literal does). An unsupported pattern is reported when used, as its text would be.
struct NumberPattern {
    static constexpr int MaxDecimals = 20;

    std::string_view text;
    bool supported = false;
    int minIntegerDigits = 1;
    int minDecimals = 0;
    int maxDecimals = 0;

    static constexpr NumberPattern Parse(std::string_view text) {
        NumberPattern pattern;
        pattern.text = text;
        std::size_t i = 0;
        while (i < text.size() && text[i] == '0') ++i;
        if (i == 0) return pattern;
        pattern.minIntegerDigits = static_cast<int>(i);
        if (i < text.size()) {
            if (text[i++] != '.') return pattern;
            while (i < text.size() && text[i] == '0') {
                ++pattern.minDecimals;
                ++i;
            }
            pattern.maxDecimals = pattern.minDecimals;
            while (i < text.size() && text[i] == '#') {
                ++pattern.maxDecimals;
                ++i;
            }
            if (i != text.size() || pattern.maxDecimals > MaxDecimals) return pattern;
        }
        pattern.supported = true;
        return pattern;
    }
};

// FormatNumber's text added to the end of `out`, for labels of double values (money) rewritten often:
// they keep their storage.
void AppendNumber(std::string& out, const NumberPattern& pattern, double value, const Locale& locale);

// FormatNumber for 32-bit game values: the first rounding keeps 7 significant digits, so 7.45f with
// "0.0" gives "7.5" although the float lies just below 7.45.
std::string FormatFloat(std::string_view pattern, float value, const Locale& locale);
// FormatFloat's text added to the end of `out`: a label rebuilt in place keeps its storage.
void AppendFloat(std::string& out, std::string_view pattern, float value, const Locale& locale);
void AppendFloat(std::string& out, const NumberPattern& pattern, float value, const Locale& locale);

// The shortest text with up to significantDigits (1..17; 7 suits floats, 15 doubles) significant digits,
// no trailing zeros, no grouping. Scientific when the decimal exponent is >= significantDigits or
// below -4: "1.234568E+07", "1E-05" (at least two exponent digits).
std::string FormatGeneral(double value, int significantDigits, const Locale& locale);

// Amounts from this magnitude on are written in short notation.
inline constexpr double kShortNotationFrom = 1e6;
// Short notation for large amounts: three significant digits, the locale's decimal separator, then
// the thousands' suffix: "1.23M", "45.6B", "789T", then two letters from "aa" (10^15), "ab" (10^18) on.
// Rounding half away from zero may carry into the next suffix (999.96M is "1.00B"). Below a million
// the value is written against "M" all the same ("0.500M"), so callers switch at kShortNotationFrom.
// Non-finite values print as FormatNumber prints them.
void AppendShortNotation(std::string& out, double value, const Locale& locale);
// Scientific notation for the same amounts: three significant digits, the locale's decimal separator
// and the power of ten ("1.23e6", "4.56e10", "-2.50e6"), rounded as short notation rounds.
// Non-finite values print as FormatNumber prints them.
void AppendScientificNotation(std::string& out, double value, const Locale& locale);

// Parses a number written in data files: optional spaces/tabs around, optional sign, digits with an
// optional "." fraction (".5" and "5." are accepted), optional exponent. The point is the only
// separator, whatever the player's locale. Empty text, junk, a comma, or a magnitude beyond the float
// range give nullopt; a magnitude too small for a float gives zero of the same sign.
std::optional<float> ParseInvariantFloat(std::string_view text);
// The same in double precision (prices past 2^24 keep every unit): nullopt beyond the double range.
std::optional<double> ParseInvariantDouble(std::string_view text);

// Splits at every separator, keeping empty fields: "a,,b" -> {"a", "", "b"}, "" -> {""}.
// The views point into text.
std::vector<std::string_view> SplitKeepEmpty(std::string_view text, char separator);
