// foundation/Formats.h
// Numbers as the player sees them, in the current game's locale.
#pragma once

#include <cmath>
#include <string>
#include <string_view>

#include "engine/Context.h"
#include "engine/NumberFormat.h"

// A custom pattern ("0.0", "0.##", "0.#") with the locale's decimal separator, no grouping.
inline std::string Format(std::string_view pattern, float value) { return FormatFloat(pattern, value, Context::Current()->locale); }
// Format's text added to the end of `out`, for labels rewritten often: they keep their storage.
inline void AppendFormat(std::string& out, const NumberPattern& pattern, float value) {
    AppendFloat(out, pattern, value, Context::Current()->locale);
}
// The same for amounts of money, held in double precision: every digit of the whole part shows, so a
// payment of 1 on a total of 40000000 shows on the counter.
inline std::string Format(std::string_view pattern, double value) { return FormatNumber(pattern, value, Context::Current()->locale); }
inline void AppendFormat(std::string& out, const NumberPattern& pattern, double value) {
    AppendNumber(out, pattern, value, Context::Current()->locale);
}
// The general format with up to seven significant digits (prices).
inline std::string FormatGeneral(double value) { return FormatGeneral(value, 7, Context::Current()->locale); }

// Amounts of money: below a million in `pattern` exactly as Format writes them, from a million on in
// short notation ("1.23M", "45.6B", "1.00aa"), so that large totals keep to their labels.
inline void AppendAmount(std::string& out, const NumberPattern& pattern, double value) {
    if (std::fabs(value) >= kShortNotationFrom) AppendShortNotation(out, value, Context::Current()->locale);
    else AppendFormat(out, pattern, value);
}
inline std::string FormatAmount(std::string_view pattern, double value) {
    std::string out;
    AppendAmount(out, NumberPattern::Parse(pattern), value);
    return out;
}
// A price: below a million in the general format (FormatGeneral), from a million on in short notation.
inline std::string FormatPrice(double value) {
    if (!(std::fabs(value) >= kShortNotationFrom)) return FormatGeneral(value);
    std::string out;
    AppendShortNotation(out, value, Context::Current()->locale);
    return out;
}
