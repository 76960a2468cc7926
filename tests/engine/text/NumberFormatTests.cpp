// tests/engine/text/NumberFormatTests.cpp
// Player-facing number text, locale separators, invariant parsing of data numbers and field splitting.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/text/Locale.h"
#include "engine/text/NumberFormat.h"
#include "tests/engine/text/FloatSamples.h"

namespace {

// Checks the text made from numbers for display and the reading of numbers from data. The
// formatting tests run tables of value and expected text through the pattern, general, short and
// scientific forms, with either the invariant or the German locale shared by the file. The parsing
// tests pin down which text the invariant float and double readers accept and refuse. The last
// tests cover field splitting and how a locale is chosen from a name or from the environment,
// where a guard object saves and restores the variables.
const Locale Invariant = Locale::Invariant();
const Locale German = Locale::FromName("de_DE.UTF-8");

struct PatternCase {
    const char* pattern;
    double value;
    const char* expected;
};

TEST(NumberFormat, FormatsDoublesWithCustomPatterns) {
    // Halves go away from zero, so 2.5 gives 3 and -2.5 gives -3. Doubles are judged at fifteen
    // significant digits: 123456789012345678 becomes 123456789012346 followed by three zeros.
    const PatternCase cases[] = {
        {"0", 0.0, "0"},
        {"0.0", 0.0, "0.0"},
        {"0.#", 0.0, "0"},
        {"0.##", 0.0, "0"},
        {"0", 7.46, "7"},
        {"0.0", 7.46, "7.5"},
        {"0.#", 7.46, "7.5"},
        {"0.##", 7.46, "7.46"},
        {"0.0", 7.45, "7.5"},
        {"0", 2.5, "3"},
        {"0", 0.5, "1"},
        {"0", 1.5, "2"},
        {"0", -2.5, "-3"},
        {"0.0", 2.5, "2.5"},
        {"0.##", 2.5, "2.5"},
        {"0.00", 1.5, "1.50"},
        {"0.0#", 1.5, "1.5"},
        {"0.0#", 1.0, "1.0"},
        {"0.0#", 1.256, "1.26"},
        {"00", 7.0, "07"},
        {"0", -3.0, "-3"},
        {"0.0", -3.0, "-3.0"},
        {"0.##", 1.0 / 3.0, "0.33"},
        {"0", 9.5, "10"},
        {"0.0", 9.96, "10.0"},
        {"0.#", 9.96, "10"},
        {"0.##", 0.999, "1"},
        {"0.##", 0.004, "0"},
        {"0.##", 0.005, "0.01"},
        {"0.##", 1e-300, "0"},
        {"0", 1234567.8, "1234568"},
        {"0.0", 1234567.8, "1234567.8"},
        {"0.##", 1234567.8, "1234567.8"},
        {"0", 1e15, "1000000000000000"},
        {"0", 1e20, "100000000000000000000"},
        {"0.#", 123456789012345678.0, "123456789012346000"},
    };
    for (const PatternCase& c : cases) {
        EXPECT_EQ(FormatNumber(c.pattern, c.value, Invariant), c.expected) << c.pattern << " " << c.value;
    }
}

TEST(NumberFormat, NegativeValuesThatRoundToZeroLoseTheirSign) {
    // The sign is settled after rounding. -0.001 has nothing left under 0.0 and loses it, while
    // -0.005 under 0.## rounds away from zero to -0.01 and keeps it.
    const PatternCase cases[] = {
        {"0", -0.001, "0"}, {"0.0", -0.001, "0.0"}, {"0.##", -0.001, "0"}, {"0", -0.0, "0"}, {"0.##", -0.005, "-0.01"}, {"0", -0.5, "-1"},
    };
    for (const PatternCase& c : cases) {
        EXPECT_EQ(FormatNumber(c.pattern, c.value, Invariant), c.expected) << c.pattern << " " << c.value;
    }
}

TEST(NumberFormat, FloatsAreJudgedAtSevenSignificantDigits) {
    struct Case {
        const char* pattern;
        float value;
        const char* expected;
    };
    // 2.675f is stored slightly below 2.675, but at seven digits it reads 2.675000 and so rounds
    // up to 2.68. 123456789.f is stored as 123456792 and shows as 123456800.
    const Case cases[] = {
        {"0.0", 7.45f, "7.5"},
        {"0.##", 2.675f, "2.68"},
        {"0.##", 1 / 3.f, "0.33"},
        {"0.#", 1 / 3.f, "0.3"},
        {"0", 1 / 3.f, "0"},
        {"0.0", 0.1f, "0.1"},
        {"0.##", 0.3f, "0.3"},
        {"0.0", -0.04f, "0.0"},
        {"0.0", -0.05f, "-0.1"},
        {"0", 123456789.f, "123456800"},
        {"0", 3e38f, "300000000000000000000000000000000000000"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatFloat(c.pattern, c.value, Invariant), c.expected) << c.pattern << " " << c.value;
    }
}

// The plain decimal text of a float's seven significant digits, read from the standard conversion.
std::string SevenDigitsPlain(float v) {
    // Works for nonzero floats: a negative zero would keep its sign here, and the test's list
    // contains no zeros.
    const auto [negative, digits, e] = floatsamples::SevenDigitsOf(v);
    std::string whole, fraction;
    if (e >= 0) {
        // From seven integer digits on, the whole part is all the digits plus zeros: 1e7 has
        // exponent 7, so one zero is added. Below that the digits are split, and 1234.5 gives 1234
        // and 500.
        whole =
            e + 1 >= 7 ? digits + std::string(static_cast<std::size_t>(e + 1 - 7), '0') : digits.substr(0, static_cast<std::size_t>(e + 1));
        if (e + 1 < 7) fraction = digits.substr(static_cast<std::size_t>(e + 1));
    } else {
        whole = "0";
        // The zeros between the point and the first digit: 0.05 has exponent -2, so one zero
        // precedes its digits.
        fraction = std::string(static_cast<std::size_t>(-e - 1), '0') + digits;
    }
    while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
    return (negative ? "-" : "") + whole + (fraction.empty() ? "" : "." + fraction);
}

TEST(NumberFormat, FloatsGetTheSevenDigitsOfTheStandardConversionAcrossTheirRange) {
    // Powers of ten and values just under them, where the number of integer digits changes or
    // rounding carries into a new one.
    std::vector<float> values = {0.01f, 0.1f,       1,          10,         100,        1e3f,         1e4f,          1e5f,   1e6f,
                                 1e7f,  1234567.5f, 1234568.5f, 9999999.5f, 999999.94f, 0.099999994f, 0.0099999998f, 2.675f, 7.45f};
    floatsamples::AddNeighbours(values);
    std::mt19937 rng(7);
    // The sign alternates, so negative values are covered without a second pass.
    floatsamples::AddRandomBits(values, rng, 0x3c000000u, 0x4b800000u, 100000, true);  // about 0.0078 to 1.7e7
    int mismatches = 0;
    for (float v : values) {
        // Nine decimals are just enough for all seven digits of the smallest values here:
        // 0.0078125 has two zeros after the point and then seven digits. Smaller inputs would be
        // cut by the pattern and no longer match the plain text.
        const std::string got = FormatFloat("0.#########", v, Invariant);
        if (got != SevenDigitsPlain(v) && ++mismatches <= 5) ADD_FAILURE() << v << ": " << got << " vs " << SevenDigitsPlain(v);
    }
    EXPECT_EQ(mismatches, 0);
}

TEST(NumberFormat, UsesTheLocaleDecimalSeparator) {
    EXPECT_EQ(FormatNumber("0.0", 7.46, German), "7,5");
    EXPECT_EQ(FormatNumber("0.##", 2.5, Locale::FromName("fr_FR")), "2,5");
    // No decimals are left in this case and the next, so no comma may appear.
    EXPECT_EQ(FormatNumber("0", 7.46, German), "7");
    EXPECT_EQ(FormatNumber("0.#", 7.0, German), "7");
    EXPECT_EQ(FormatFloat("0.##", 2.675f, German), "2,68");
}

TEST(NumberFormat, SpellsOutNonFiniteValues) {
    const double inf = std::numeric_limits<double>::infinity();
    // The pattern plays no part for these values: 0.0 adds no decimals to the word.
    EXPECT_EQ(FormatNumber("0.0", std::nan(""), Invariant), "NaN");
    EXPECT_EQ(FormatNumber("0", inf, Invariant), "Infinity");
    EXPECT_EQ(FormatNumber("0", -inf, Invariant), "-Infinity");
    EXPECT_EQ(FormatFloat("0.#", std::numeric_limits<float>::quiet_NaN(), Invariant), "NaN");
    EXPECT_EQ(FormatFloat("0.#", -std::numeric_limits<float>::infinity(), Invariant), "-Infinity");
    EXPECT_EQ(FormatGeneral(inf, 7, Invariant), "Infinity");
}

TEST(NumberFormat, ReportsAnUnsupportedPatternOnceAndFallsBackToGeneral) {
    Log log;
    // Turns off the stderr output only; the sink still receives the message.
    log.SetStderr(false);
    CaptureSink sink;
    log.AddSink(&sink);
    Log* previous = Log::SetCurrent(&log);
    EXPECT_EQ(FormatNumber("#,##0.x", 1.5, Invariant), "1.5");
    // Uses the same pattern as the line above, so the double and float paths have to share one
    // report between them.
    EXPECT_EQ(FormatFloat("#,##0.x", 2.5f, Invariant), "2.5");
    // The local log must stop being current before it goes out of scope.
    Log::SetCurrent(previous);
    log.RemoveSink(&sink);
    EXPECT_EQ(sink.Count("#,##0.x"), 1);
}

// The digits field is the most significant digits allowed, not a count to be filled up.
struct GeneralCase {
    double value;
    int digits;
    const char* expected;
};

TEST(NumberFormat, GeneralFormatIsShortestWithinTheSignificantDigits) {
    // The exponent form starts when the integer part needs more digits than allowed, or below
    // 0.0001. The choice follows the rounded value: 9999999.6 has seven integer digits but rounds
    // to 10000000 and so becomes 1E+07. The exponent has a sign and at least two digits.
    const GeneralCase cases[] = {
        {10, 7, "10"},
        {1.5, 7, "1.5"},
        {0.1f, 7, "0.1"},
        {7.45f, 7, "7.45"},
        {1 / 3.f, 7, "0.3333333"},
        {115, 7, "115"},
        {123456.78, 7, "123456.8"},
        {1234567, 7, "1234567"},
        {12345678, 7, "1.234568E+07"},
        {9999999.6, 7, "1E+07"},
        {0.0001, 7, "0.0001"},
        {0.00001, 7, "1E-05"},
        {0.000001, 7, "1E-06"},
        {1.5e-10, 7, "1.5E-10"},
        {1e100, 7, "1E+100"},
        {0, 7, "0"},
        {-0.0, 7, "0"},
        {-2.5, 7, "-2.5"},
        {0.1 + 0.2, 15, "0.3"},
        {1.0 / 3.0, 15, "0.333333333333333"},
        {0.1, 17, "0.10000000000000001"},
        {2.5, 1, "3"},
    };
    for (const GeneralCase& c : cases) {
        EXPECT_EQ(FormatGeneral(c.value, c.digits, Invariant), c.expected) << c.value << " G" << c.digits;
    }
}

TEST(NumberFormat, GeneralFormatUsesTheLocaleSeparatorInBothNotations) {
    EXPECT_EQ(FormatGeneral(1.5, 7, German), "1,5");
    // The comma goes into the mantissa; the exponent part does not change with the locale.
    EXPECT_EQ(FormatGeneral(12345678, 7, German), "1,234568E+07");
}

TEST(NumberFormat, ShortNotationKeepsThreeDigitsAndNamesTheThousandsFromTheMillionOn) {
    struct Case {
        double value;
        const char* expected;
    };
    // After M, B and T each further factor of a thousand takes the next letter pair, starting with
    // aa at 1e15. 1e93 is 26 steps later, one past az, and so gets ba; 1.7e308 is 97 steps on,
    // which is dt. A value that rounds to 1000 moves up a name, so 999.5e6 is 1.00B while 999.4e6
    // stays 999M.
    const Case cases[] = {
        {1e6, "1.00M"},     {1234567.0, "1.23M"}, {123456800.0, "123M"}, {45.6e9, "45.6B"},     {789e12, "789T"},   {1e15, "1.00aa"},
        {1e18, "1.00ab"},   {2.5e21, "2.50ac"},   {1e30, "1.00af"},      {839666173.0, "840M"}, {999.5e6, "1.00B"}, {999.4e6, "999M"},
        {1.005e6, "1.01M"}, {-2.5e6, "-2.50M"},   {1e92, "100az"},       {1e93, "1.00ba"},      {1.7e308, "170dt"},
    };
    for (const Case& c : cases) {
        // The text already present must survive, which shows that the function appends and does
        // not overwrite.
        std::string out = "<";
        AppendShortNotation(out, c.value, Invariant);
        EXPECT_EQ(out, std::string("<") + c.expected) << c.value;
    }
    std::string german;
    AppendShortNotation(german, 45.6e9, German);
    EXPECT_EQ(german, "45,6B");
    std::string infinite;
    AppendShortNotation(infinite, INFINITY, Invariant);
    EXPECT_EQ(infinite, "Infinity");
}

TEST(NumberFormat, ScientificNotationKeepsThreeDigitsAndThePowerOfTen) {
    struct Case {
        double value;
        const char* expected;
    };
    // Unlike the general form, the exponent has no plus sign and no padding. 999.5e6 is 9.995e8,
    // whose mantissa rounds to 10.0, so it is written as 1.00e9.
    const Case cases[] = {
        {1e6, "1.00e6"},     {1234567.0, "1.23e6"}, {45.6e9, "4.56e10"}, {999.5e6, "1.00e9"},
        {-2.5e6, "-2.50e6"}, {1.7e308, "1.70e308"}, {0.0, "0.00e0"},
    };
    for (const Case& c : cases) {
        std::string out = "<";
        AppendScientificNotation(out, c.value, Invariant);
        EXPECT_EQ(out, std::string("<") + c.expected) << c.value;
    }
    std::string german;
    AppendScientificNotation(german, 45.6e9, German);
    EXPECT_EQ(german, "4,56e10");
}

TEST(ParseInvariantFloat, AcceptsPointDecimalsWithOptionalSignBlanksAndExponent) {
    struct Case {
        const char* text;
        float expected;
    };
    // Blanks and tabs are allowed at both ends, and digits may be absent on one side of the point.
    // A value too small for a float reads as zero and is not refused.
    const Case cases[] = {
        {"1.5", 1.5f},    {" 2.5 ", 2.5f},
        {"\t3\t", 3.0f},  {"-4", -4.0f},
        {"+4", 4.0f},     {"1e3", 1000.0f},
        {"1E3", 1000.0f}, {"2.5e-1", 0.25f},
        {"1E+2", 100.0f}, {".5", 0.5f},
        {"5.", 5.0f},     {"0", 0.0f},
        {"0.1", 0.1f},    {"3.4028235e38", 3.4028235e38f},
        {"1e-50", 0.0f},
    };
    for (const Case& c : cases) {
        const std::optional<float> parsed = ParseInvariantFloat(c.text);
        // ASSERT leaves the test here, since reading an empty optional on the next line would be
        // undefined.
        ASSERT_TRUE(parsed.has_value()) << c.text;
        EXPECT_EQ(*parsed, c.expected) << c.text;
    }
    // Needs signbit because -0 and 0 compare equal; the sign is kept even when a tiny negative
    // value underflows.
    EXPECT_TRUE(std::signbit(*ParseInvariantFloat("-0")));
    EXPECT_TRUE(std::signbit(*ParseInvariantFloat("-1e-50")));
}

TEST(ParseInvariantFloat, RejectsEverythingElse) {
    // Too large a value is refused, as are an exponent without digits, a decimal comma,
    // hexadecimal, the words inf and nan, and anything left over after the number.
    const char* cases[] = {
        "",  " ",   "abc", "1,5",   "1.5x", "1e40", "-1e40", "1e",  "1e+",   "e3", ".",
        "-", "+-1", "--1", "1.2.3", "inf",  "nan",  "0x10",  "1 2", "1.5 x", ",5",
    };
    for (const char* text : cases) EXPECT_FALSE(ParseInvariantFloat(text).has_value()) << '"' << text << '"';
}

TEST(ParseInvariantDouble, ReadsWhatTheFloatReaderReadsAndEveryUnitPastIt) {
    struct Case {
        const char* text;
        double expected;
    };
    // Floats near 49143699 lie 4 apart and cannot hold it, so it would change if it passed through
    // one. 1e39 is beyond the float range but fine as a double.
    const Case cases[] = {
        {"1.5", 1.5},
        {" 2.5 ", 2.5},
        {"-4", -4.0},
        {".5", 0.5},
        {"0.1", 0.1},
        {"49143699", 49143699.0},
        {"245123124780", 245123124780.0},
        {"1e39", 1e39},
        {"-1e300", -1e300},
        {"1e-400", 0.0},
    };
    for (const Case& c : cases) {
        const std::optional<double> parsed = ParseInvariantDouble(c.text);
        ASSERT_TRUE(parsed.has_value()) << c.text;
        EXPECT_EQ(*parsed, c.expected) << c.text;
    }
    EXPECT_TRUE(std::signbit(*ParseInvariantDouble("-0")));
    // The range limits are those of double here: 1e400 is refused, while 1e-400 above reads as
    // zero.
    for (const char* text : {"", "abc", "1,5", "1e400", "-1e400", "1e", "inf", "nan", "0x10", "1 2"})
        EXPECT_FALSE(ParseInvariantDouble(text).has_value()) << '"' << text << '"';
}

TEST(SplitKeepEmpty, KeepsEveryFieldIncludingEmptyOnes) {
    using Fields = std::vector<std::string_view>;
    EXPECT_EQ(SplitKeepEmpty("a,,b", ','), (Fields{"a", "", "b"}));
    // There is one more field than there are separators, so empty text gives one empty field and
    // not an empty list.
    EXPECT_EQ(SplitKeepEmpty("", ','), (Fields{""}));
    EXPECT_EQ(SplitKeepEmpty(",", ','), (Fields{"", ""}));
    EXPECT_EQ(SplitKeepEmpty("a,b,", ','), (Fields{"a", "b", ""}));
    EXPECT_EQ(SplitKeepEmpty("a;b", ','), (Fields{"a;b"}));
}

TEST(Locale, PicksTheDecimalSeparatorFromTheLanguageCode) {
    struct Case {
        const char* name;
        char separator;
    };
    // The language part alone decides, in either letter case and with either _ or - after it;
    // encoding and modifier are ignored. Names without a comma language, C, POSIX and the empty
    // name get the point.
    const Case cases[] = {
        {"de_DE.UTF-8", ','}, {"fr_FR", ','}, {"pt-BR", ','},       {"ru_RU.UTF-8@x", ','},
        {"nb_NO", ','},       {"sv", ','},    {"DE_de", ','},       {"tr_TR.UTF-8", ','},
        {"en_US.UTF-8", '.'}, {"en_GB", '.'}, {"C", '.'},           {"C.UTF-8", '.'},
        {"POSIX", '.'},       {"", '.'},      {"ja_JP.UTF-8", '.'}, {"zh_CN", '.'},
        {"ko_KR", '.'},       {"he_IL", '.'}, {"th_TH", '.'},       {"hi_IN", '.'},
    };
    for (const Case& c : cases) {
        const Locale locale = Locale::FromName(c.name);
        EXPECT_EQ(locale.decimalSeparator, c.separator) << c.name;
        // The name is kept exactly as given, not reduced to its language code.
        EXPECT_EQ(locale.name, c.name);
    }
    EXPECT_EQ(Locale::Invariant().decimalSeparator, '.');
}

// Sets the locale variables for one test and puts the previous values back.
class EnvironmentGuard {
public:
    EnvironmentGuard() {
        for (int i = 0; i < 3; ++i) {
            const char* value = std::getenv(Names[i]);
            // Copied into a string because later setenv calls may invalidate the pointer from
            // getenv. An empty optional means the variable was not set, which differs from being
            // set to empty text.
            _saved[i] = value ? std::optional<std::string>(value) : std::nullopt;
        }
    }
    // Runs however the test body ends, so changed variables do not leak into later tests in the
    // same process.
    ~EnvironmentGuard() {
        for (int i = 0; i < 3; ++i) {
            // The final 1 makes setenv replace the value that Set left there.
            if (_saved[i]) setenv(Names[i], _saved[i]->c_str(), 1);
            else unsetenv(Names[i]);
        }
    }
    // A null argument removes the variable and an empty string sets it to empty text; the tests
    // need both cases.
    void Set(const char* all, const char* numeric, const char* lang) {
        // Must stay in the same order as Names, because the two arrays are matched by index.
        const char* values[] = {all, numeric, lang};
        for (int i = 0; i < 3; ++i) {
            if (values[i]) setenv(Names[i], values[i], 1);
            else unsetenv(Names[i]);
        }
    }

private:
    static constexpr const char* Names[] = {"LC_ALL", "LC_NUMERIC", "LANG"};
    std::optional<std::string> _saved[3];
};

TEST(Locale, EnvironmentUsesTheFirstNonEmptyOfAllNumericAndLang) {
    // Created before the first Set, so that it saves the real values and not those of the test.
    EnvironmentGuard guard;
    guard.Set("de_DE.UTF-8", "en_US", "en_US");
    EXPECT_EQ(Locale::FromEnvironment().name, "de_DE.UTF-8");
    // An empty LC_ALL counts as not set, so LC_NUMERIC decides and brings the comma.
    guard.Set("", "fr_FR", "en_US");
    EXPECT_EQ(Locale::FromEnvironment().decimalSeparator, ',');
    // One variable is missing and one is empty; both are passed over and LANG is used.
    guard.Set(nullptr, "", "it_IT.UTF-8");
    EXPECT_EQ(Locale::FromEnvironment().name, "it_IT.UTF-8");
    // With none of the three set, the separator falls back to the point.
    guard.Set(nullptr, nullptr, nullptr);
    EXPECT_EQ(Locale::FromEnvironment().decimalSeparator, '.');
}

}  // namespace
