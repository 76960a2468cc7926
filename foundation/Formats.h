// foundation/Formats.h
// Numbers as the player sees them, in the current game's locale.
#pragma once

#include <cmath>
#include <string>
#include <string_view>

#include "engine/Context.h"
#include "engine/text/NumberFormat.h"
#include "foundation/NumberNotation.h"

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

// Amounts of money: below a million in `pattern` exactly as Format writes them; from a million on in
// the player's notation: short ("1.23M", "45.6B", "1.00aa") so that large totals keep to their labels,
// full figures (`pattern` still), or scientific ("1.23e6").
inline void AppendLarge(std::string& out, double value) {
    if (NumberNotation::Current() == NumberNotation::Kind::Scientific) AppendScientificNotation(out, value, Context::Current()->locale);
    else AppendShortNotation(out, value, Context::Current()->locale);
}
inline void AppendAmount(std::string& out, const NumberPattern& pattern, double value) {
    if (std::fabs(value) >= kShortNotationFrom && NumberNotation::Current() != NumberNotation::Kind::Full) AppendLarge(out, value);
    else AppendFormat(out, pattern, value);
}
inline std::string FormatAmount(std::string_view pattern, double value) {
    std::string out;
    AppendAmount(out, NumberPattern::Parse(pattern), value);
    return out;
}
// A price: below a million in the general format (FormatGeneral); from a million on in the player's
// notation, full figures as a whole number.
inline std::string FormatPrice(double value) {
    if (!(std::fabs(value) >= kShortNotationFrom)) return FormatGeneral(value);
    if (NumberNotation::Current() == NumberNotation::Kind::Full) return Format("0", value);
    std::string out;
    AppendLarge(out, value);
    return out;
}
