// Little-endian reads and range checks shared by the file readers. Every
// reader checks a range with `fits` before it reads from it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace rt::media::detail {

using Bytes = std::span<const std::uint8_t>;

// Pictures larger than this on a side are refused before anything is
// allocated, so a hostile header cannot ask for gigabytes.
constexpr int kMaxSide = 16384;

// Whether `length` bytes from `offset` lie inside `size` bytes; no overflow for
// any operands.
constexpr bool fits(std::uint64_t size, std::uint64_t offset, std::uint64_t length) {
  return offset <= size && length <= size - offset;
}

inline std::uint16_t le16(Bytes b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

inline std::uint32_t le32(Bytes b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at]) | (static_cast<std::uint32_t>(b[at + 1]) << 8) |
         (static_cast<std::uint32_t>(b[at + 2]) << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

inline bool tagIs(Bytes b, std::size_t at, const char (&tag)[5]) {
  return fits(b.size(), at, 4) && b[at] == std::uint8_t(tag[0]) && b[at + 1] == std::uint8_t(tag[1]) &&
         b[at + 2] == std::uint8_t(tag[2]) && b[at + 3] == std::uint8_t(tag[3]);
}

template <class T>
std::optional<T> fail(std::string* error, std::string message) {
  if (error) *error = std::move(message);
  return std::nullopt;
}

}  // namespace rt::media::detail
