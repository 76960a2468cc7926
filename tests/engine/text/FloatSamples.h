// tests/engine/text/FloatSamples.h
// Float inputs for the conversion tests: chosen values with their neighbours, and random bit patterns.
#pragma once

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace floatsamples {

// Adds the float just below and just above each value already there.
inline void AddNeighbours(std::vector<float>& values) {
    for (float v : std::vector<float>(values)) {
        values.push_back(std::nextafter(v, 0.f));
        values.push_back(std::nextafter(v, 1e30f));
    }
}

// Adds `count` floats whose bit patterns are drawn evenly from [lowBits, highBits]; with
// alternateSign every other one (the first included) is negated.
inline void AddRandomBits(std::vector<float>& values, std::mt19937& rng, std::uint32_t lowBits, std::uint32_t highBits, int count,
                          bool alternateSign = false) {
    std::uniform_int_distribution<std::uint32_t> bits(lowBits, highBits);
    for (int i = 0; i < count; ++i) {
        const std::uint32_t b = bits(rng);
        float v;
        std::memcpy(&v, &b, sizeof v);
        values.push_back(alternateSign && i % 2 == 0 ? -v : v);
    }
}

// A float's seven significant digits and its decimal exponent, read from the standard conversion:
// the value is 0.d1d2...d7 times 10^(exponent + 1), or d1.d2...d7 times 10^exponent.
struct SevenDigits {
    bool negative = false;
    std::string digits;  // seven of them
    int exponent = 0;
};

inline SevenDigits SevenDigitsOf(float v) {
    char buf[64];
    const auto end = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, 6).ptr;
    std::string t(buf, end);
    SevenDigits out;
    out.negative = t[0] == '-';
    if (out.negative) t.erase(0, 1);
    out.digits = t.substr(0, 1) + t.substr(2, 6);
    out.exponent = std::stoi(t.substr(t.find('e') + 1));
    return out;
}

}  // namespace floatsamples
