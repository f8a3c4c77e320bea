// Fills the gaps of emscripten's older C++ library (Debian's emscripten
// 3.1.6) in C++20 features the code uses; included before every source of
// the web build. Where the library has a feature, this adds nothing.
#pragma once

#include <bit>
#include <type_traits>

#if !defined(__cpp_lib_bit_cast)
namespace std {
template <class To, class From>
requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> &&
         is_trivially_copyable_v<From>) constexpr To bit_cast(const From& from) noexcept {
  return __builtin_bit_cast(To, from);
}
}  // namespace std
#endif
