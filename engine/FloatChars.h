// engine/FloatChars.h
// Locale-free text of floating-point numbers: the standard conversions where the C++ library has them,
// and the C library's otherwise (the browser toolchain's C++ library converts whole numbers only; its
// C library knows only the "C" locale and converts exactly).
#pragma once

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <system_error>
#include <type_traits>

#if defined(__cpp_lib_to_chars) || !defined(__EMSCRIPTEN__)
#define SPIRALMILL_STD_FLOAT_CHARS 1
#endif

// value in scientific notation with `precision` digits after the point, e.g. "-7.45000e+00".
template <typename Real>
std::to_chars_result ScientificToChars(char* first, char* last, Real value, int precision) {
#ifdef SPIRALMILL_STD_FLOAT_CHARS
    return std::to_chars(first, last, value, std::chars_format::scientific, precision);
#else
    const int n = std::snprintf(first, static_cast<std::size_t>(last - first), "%.*e", precision, static_cast<double>(value));
    if (n < 0 || n >= last - first) return {last, std::errc::value_too_large};
    return {first + n, std::errc()};
#endif
}

// A plain or exponent-form decimal number (no sign, no "inf" or "nan": the caller checked the text).
template <typename Real>
std::from_chars_result GeneralFromChars(const char* first, const char* last, Real& value) {
#ifdef SPIRALMILL_STD_FLOAT_CHARS
    return std::from_chars(first, last, value, std::chars_format::general);
#else
    const std::string text(first, last);
    char* end = nullptr;
    errno = 0;
    const Real parsed = std::is_same_v<Real, float> ? std::strtof(text.c_str(), &end) : std::strtod(text.c_str(), &end);
    if (end == text.c_str()) return {first, std::errc::invalid_argument};
    // As the standard conversion: too large or too small to be anything but infinity or zero.
    if (errno == ERANGE && (std::isinf(parsed) || parsed == 0)) return {first + (end - text.c_str()), std::errc::result_out_of_range};
    value = parsed;
    return {first + (end - text.c_str()), std::errc()};
#endif
}
