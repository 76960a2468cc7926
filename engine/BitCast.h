// engine/BitCast.h
// The bits of one value read as another type of the same size: the standard's cast where the C++
// library has it, the compiler's own otherwise (the browser toolchain's library lacks it).
#pragma once

#include <bit>
#include <type_traits>

template <typename To, typename From>
constexpr To BitCast(const From& from) noexcept {
    static_assert(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<From> && std::is_trivially_copyable_v<To>);
#if defined(__cpp_lib_bit_cast)
    return std::bit_cast<To>(from);
#else
    return __builtin_bit_cast(To, from);
#endif
}
