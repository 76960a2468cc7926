// tests/engine/text/FixedPatternTests.cpp
// Float text under fixed patterns, checked against the two documented roundings done on digit text.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/text/Locale.h"
#include "engine/text/NumberFormat.h"
#include "tests/engine/text/FloatSamples.h"

namespace {

// Checks number text under fixed patterns such as 0.0 and 0.##. The main test compares FormatFloat
// with Reference, a slow version working on digit characters, for each shape in kShapes and each
// float from Values. A shape states by hand what its pattern text means, so a new row needs counts
// that match the text. The other tests cover the locale separator, the agreement of the Append
// functions with the Format ones, and how NumberPattern::Parse reads a pattern. Tests that use
// unsupported patterns make a local Log current and put the previous one back before it is
// destroyed.
struct Shape {
    const char* pattern;
    int minIntegerDigits;
    int minDecimals;
    int maxDecimals;
};

// The pattern's text the slow way: the float's seven significant digits from the standard
// conversion, laid out as plain decimal text, rounded half away from zero at the last decimal.
std::string Reference(float v, const Shape& shape, char separator) {
    const auto [negative, digits, e] = floatsamples::SevenDigitsOf(v);
    // Plain digits with the decimal point after `point` of them.
    std::string plain;
    int point = 0;
    if (e >= 0) {
        // Values with more than seven integer digits are filled up with zeros: 3e8 has exponent 8,
        // so two zeros follow the seven digits. The test before the subtraction keeps a negative
        // count from turning into a huge unsigned one.
        plain = digits + std::string(e + 1 > 7 ? static_cast<std::size_t>(e + 1 - 7) : 0, '0');
        point = e + 1;
    } else {
        // For 0.0025 the exponent is -3, so three zeros go in front and the point sits after the
        // first: 0 and 002500000.
        plain = std::string(static_cast<std::size_t>(-e), '0') + digits;
        point = 1;
    }
    // The number of characters that survive: the integer digits and the most decimals the pattern
    // allows. Shorter text is padded so that the cut below is always within it.
    const std::size_t keep = static_cast<std::size_t>(point + shape.maxDecimals);
    if (plain.size() < keep) plain.append(keep - plain.size(), '0');
    // The first dropped digit decides alone, because a half goes away from zero whatever follows
    // it.
    const bool up = plain.size() > keep && plain[keep] >= '5';
    plain.resize(keep);
    if (up) {
        int i = static_cast<int>(keep) - 1;
        // Carries through nines. 9.95 under 0.0 keeps 99 and drops a 5, so both nines turn to 0
        // and the index runs out at -1.
        for (; i >= 0 && plain[static_cast<std::size_t>(i)] == '9'; --i) plain[static_cast<std::size_t>(i)] = '0';
        if (i >= 0) {
            ++plain[static_cast<std::size_t>(i)];
        } else {
            // The carry left the front, so a new leading digit is needed and the point moves with
            // it: 00 becomes 100 with the point after two digits, which reads 10.0.
            plain.insert(plain.begin(), '1');
            ++point;
        }
    }
    // Split only after rounding, as the carry may have moved the point. Surplus leading zeros are
    // then dropped down to one digit, the pattern's minimum is padded back, and optional trailing
    // zeros are removed.
    std::string whole = plain.substr(0, static_cast<std::size_t>(point));
    std::string fraction = plain.substr(static_cast<std::size_t>(point));
    while (whole.size() > 1 && whole[0] == '0') whole.erase(0, 1);
    while (static_cast<int>(whole.size()) < shape.minIntegerDigits) whole.insert(whole.begin(), '0');
    while (static_cast<int>(fraction.size()) > shape.minDecimals && fraction.back() == '0') fraction.pop_back();
    // Looks at the rounded digits, not the input, so -0.0004 under 0.## gives 0 without a sign.
    const bool zero = plain.find_first_not_of('0') == std::string::npos;
    return (negative && !zero ? "-" : "") + whole + (fraction.empty() ? "" : separator + fraction);
}

const Shape kShapes[] = {
    {"0", 1, 0, 0},     {"0.0", 1, 1, 1}, {"0.#", 1, 0, 1},      {"0.##", 1, 0, 2},        {"0.0#", 1, 1, 2},
    {"00.00", 2, 2, 2}, {"000", 3, 0, 0}, {"0.000###", 1, 3, 6}, {"0.#########", 1, 0, 9}, {"0.##########", 1, 0, 10},
};

std::vector<float> Values() {
    // Halves at every pattern's last decimal, both sides of the bounds of the quick conversion,
    // carries through every digit, and zeros of both signs.
    std::vector<float> values = {0.f,        -0.f,       0.5f,          1.5f,       2.5f,       0.05f,      0.15f,       0.25f,
                                 0.005f,     0.015f,     0.125f,        0.0125f,    2.675f,     7.45f,      9.95f,       9.995f,
                                 99.95f,     999.995f,   9999999.f,     9999999.5f, 999999.94f, 1e7f,       1.5e7f,      3e38f,
                                 0.01f,      0.1f,       0.0099999998f, 0.001f,     0.0004f,    0.00049f,   0.0005f,     1e-10f,
                                 1234567.8f, 123456.75f, 1.f / 3,       2.f / 3,    1e-45f,     16777216.f, 0.099999994f};
    // Done before the random values are added, so only the chosen values above get neighbours.
    floatsamples::AddNeighbours(values);
    // A fixed seed gives the same draws on each run, so a mismatch can be reproduced.
    std::mt19937 rng(11);
    floatsamples::AddRandomBits(values, rng, 0x3a800000u, 0x4c000000u, 40000);  // about 0.001 to 3.4e7
    // Amounts as the game makes them: a few decimals, then whatever binary noise they carry.
    std::uniform_int_distribution<int> cents(0, 20000000);
    for (int i = 0; i < 20000; ++i) values.push_back(static_cast<float>(cents(rng)) / 100.f);
    // Loops over a copy, because push_back may move the vector's storage while it is being read.
    for (float v : std::vector<float>(values)) values.push_back(-v);
    return values;
}

TEST(FixedPattern, FloatsRoundAtSevenDigitsThenHalfAwayFromZeroForEveryPatternShape) {
    const std::vector<float> values = Values();
    const Locale invariant = Locale::Invariant();
    for (const Shape& shape : kShapes) {
        int mismatches = 0;
        for (float v : values) {
            const std::string got = FormatFloat(shape.pattern, v, invariant);
            const std::string expected = Reference(v, shape, '.');
            // Prints the first five mismatches of a pattern but counts them all, so a broad
            // failure stays readable.
            if (got != expected && ++mismatches <= 5) ADD_FAILURE() << shape.pattern << " " << v << ": " << got << " vs " << expected;
        }
        EXPECT_EQ(mismatches, 0) << shape.pattern;
    }
}

TEST(FixedPattern, TheLocaleSeparatorIsUsedWheneverDecimalsRemain) {
    const Locale german = Locale::FromName("de_DE.UTF-8");
    struct Case {
        const char* pattern;
        float value;
        const char* expected;
    };
    // With 0.## both 3 and 0.001 end up without decimals and so without a comma, while 0.0 forces
    // one even on 0 and 3e8.
    const Case cases[] = {
        {"0.0", 1234.56f, "1234,6"}, {"0.##", 0.5f, "0,5"},        {"0.##", 3.f, "3"},
        {"0.0", 0.f, "0,0"},         {"0.0", 3e8f, "300000000,0"}, {"0.##", 0.001f, "0"},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatFloat(c.pattern, c.value, german), c.expected) << c.pattern << " " << c.value;
}

TEST(FixedPattern, AppendingAddsTheSameTextAfterWhatIsThere) {
    Log log;
    log.SetStderr(false);  // the unsupported pattern is reported; not wanted in the test output
    // SetCurrent hands back the log it replaces, which is kept for restoring at the end.
    Log* previous = Log::SetCurrent(&log);
    const Locale invariant = Locale::Invariant();
    for (float v : {0.f, -0.f, 1.25f, -7.45f, 0.004f, 1e9f, NAN, -INFINITY}) {
        // 0.0.0 is the unsupported pattern; appending must match formatting there too, as for NAN
        // and infinity.
        for (const char* pattern : {"0.##", "0.0", "0", "0.0.0"}) {
            std::string label = "+";
            AppendFloat(label, pattern, v, invariant);
            EXPECT_EQ(label, "+" + FormatFloat(pattern, v, invariant)) << pattern << " " << v;
        }
    }
    // Must be reached before the local log is destroyed. The checks above use EXPECT, which
    // carries on after a failure; an ASSERT would return early and skip this line.
    Log::SetCurrent(previous);
}

TEST(FixedPattern, AppendingADoubleAddsFormatNumbersTextAndKeepsEveryUnitOfALargeTotal) {
    Log log;
    log.SetStderr(false);
    Log* previous = Log::SetCurrent(&log);
    const Locale german = Locale::FromName("de_DE.UTF-8");
    for (double v :
         {0.0, -0.0, 1.25, -7.45, 7.46, 40000001.0, 245123124780.5, 1e300, static_cast<double>(NAN), -static_cast<double>(INFINITY)}) {
        for (const char* text : {"0.##", "0.0", "0", "0.0.0"}) {
            std::string label = "+";
            // The pattern is parsed here, while FormatNumber is given the text; both ways must
            // agree.
            AppendNumber(label, NumberPattern::Parse(text), v, german);
            EXPECT_EQ(label, "+" + FormatNumber(text, v, german)) << text << " " << v;
        }
    }
    Log::SetCurrent(previous);
    std::string counter;
    // Above 2^24 = 16777216 a float cannot hold every whole number, so this total shows whether
    // the value stays a double all the way.
    AppendNumber(counter, NumberPattern::Parse("0.0"), 40000001.0, Locale::Invariant());
    EXPECT_EQ(counter, "40000001.0") << "a float would show 40000000.0";
}

TEST(FixedPattern, APatternReadOnceFormatsExactlyAsItsTextDoes) {
    Log log;
    log.SetStderr(false);
    CaptureSink sink;
    log.AddSink(&sink);
    Log* previous = Log::SetCurrent(&log);
    const Locale german = Locale::FromName("de_DE.UTF-8");
    const std::vector<float> values = {0.f, -0.f, 0.004f, 0.005f, 1.f / 3, 2.675f, -7.45f, 99.995f, 1234567.8f, 3e9f, 1e-9f, NAN};
    // Includes patterns that are not supported, such as the empty one, since only agreement
    // between the two ways is checked here.
    const char* patterns[] = {"0", "0.0", "0.##", "00.0#", "0.#########", "0.#####################", "0.0.00", "", "#.0"};
    for (const char* text : patterns) {
        // Parsed once per pattern and reused for all the values.
        const NumberPattern pattern = NumberPattern::Parse(text);
        for (float v : values) {
            std::string label = "x";
            AppendFloat(label, pattern, v, german);
            EXPECT_EQ(label, "x" + FormatFloat(text, v, german)) << '"' << text << "\" " << v;
        }
    }
    Log::SetCurrent(previous);
    log.RemoveSink(&sink);
    // The pattern is used 24 times, twice for each of 12 values, and still leaves one message.
    EXPECT_EQ(sink.Count("\"0.0.00\""), 1) << "an unsupported pattern is still reported once";
}

TEST(FixedPattern, PatternsAreReadAsTheirDigitsAndHashesSay) {
    struct Case {
        const char* text;
        bool supported;
        int minIntegerDigits, minDecimals, maxDecimals;
    };
    // The integer part needs at least one 0, and in the decimals each 0 must come before the first
    // #. A bare point with no decimals is accepted; a comma or a trailing blank is not.
    const Case cases[] = {
        {"0", true, 1, 0, 0},     {"000", true, 3, 0, 0},  {"0.0", true, 1, 1, 1},   {"0.##", true, 1, 0, 2},
        {"00.0#", true, 2, 1, 2}, {"0.", true, 1, 0, 0},   {"", false, 1, 0, 0},     {"#", false, 1, 0, 0},
        {"0.#0", false, 1, 0, 1}, {"0,0", false, 1, 0, 0}, {"0.0 ", false, 1, 1, 1},
    };
    for (const Case& c : cases) {
        const NumberPattern p = NumberPattern::Parse(c.text);
        EXPECT_EQ(p.supported, c.supported) << '"' << c.text << '"';
        // For a refused pattern only the flag is compared, so the counts in those rows are not
        // checked.
        if (!c.supported) continue;
        EXPECT_EQ(p.minIntegerDigits, c.minIntegerDigits) << c.text;
        EXPECT_EQ(p.minDecimals, c.minDecimals) << c.text;
        EXPECT_EQ(p.maxDecimals, c.maxDecimals) << c.text;
    }
    // Breaks the build, not the test run, if Parse can no longer be evaluated as a constant.
    static_assert(NumberPattern::Parse("0.##").supported, "patterns in code are read at compile time");
}

}  // namespace
