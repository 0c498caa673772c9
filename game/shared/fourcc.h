// FourCharCode: up to four ASCII characters packed into a 32-bit integer, the
// first character in the most significant used byte ("Liz" is 0x4C697A,
// "3b" is 0x3362). Multi-character literals would do the same on some
// compilers only, so every code family goes through this.
#pragma once

#include <cstddef>
#include <cstdint>

template <std::size_t N>
constexpr std::int32_t FourCharCode(const char (&text)[N]) {
  static_assert(N >= 2 && N <= 5, "a code has one to four characters");
  std::uint32_t value = 0;
  for (std::size_t i = 0; i + 1 < N; ++i) value = (value << 8) | static_cast<unsigned char>(text[i]);
  return static_cast<std::int32_t>(value);
}
