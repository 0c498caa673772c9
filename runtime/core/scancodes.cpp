/*
 * Turns a key's name into its DirectInput scan code by upper-casing it and then trying single
 * characters, named keys and function keys in that order. The single-character step comes first,
 * so "F" is the letter and "F1" a function key. Unknown names give an empty result.
 */
#include "runtime/core/scancodes.h"

#include <cctype>
#include <string>

namespace rt {

std::optional<int> scanCodeForName(std::string_view name) {
  std::string n;
  for (char c : name) n += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (n.size() == 1) {
    const char c = n[0];
    // Rows of the keyboard as DirectInput numbers them.
    static constexpr std::string_view row1 = "QWERTYUIOP";  // 16..25
    // A letter's place in its row string is its offset from the row's first code, so the order of
    // these letters matters: D is third, giving 30 + 2 = 32.
    static constexpr std::string_view row2 = "ASDFGHJKL";   // 30..38
    static constexpr std::string_view row3 = "ZXCVBNM";     // 44..50
    if (c >= '1' && c <= '9') return 2 + (c - '1');
    // Zero sits after 9 on the keyboard, so it follows 9's code of 10 instead of preceding 1.
    if (c == '0') return 11;
    if (auto p = row1.find(c); p != std::string_view::npos) return 16 + static_cast<int>(p);
    if (auto p = row2.find(c); p != std::string_view::npos) return 30 + static_cast<int>(p);
    if (auto p = row3.find(c); p != std::string_view::npos) return 44 + static_cast<int>(p);
    return std::nullopt;
  }
  if (n == "SPACE") return 57;
  if (n == "TAB") return 15;
  if (n == "LSHIFT") return 42;
  if (n == "RSHIFT") return 54;
  if (n == "ESCAPE" || n == "ESC") return 1;
  if (n == "ENTER" || n == "RETURN") return 28;
  if (n == "LCTRL") return 29;
  if (n == "LALT") return 56;
  if (n.size() >= 2 && n[0] == 'F') {
    int f = 0;
    for (std::size_t i = 1; i < n.size(); ++i) {
      if (!std::isdigit(static_cast<unsigned char>(n[i]))) return std::nullopt;
      f = f * 10 + (n[i] - '0');
      // Stopping above 12 also keeps a long run of digits from overflowing the int.
      if (f > 12) return std::nullopt;
    }
    // F1 to F10 are consecutive, 59 to 68; F11 and F12 lie apart from them. F0 matches none of
    // these and ends up unknown.
    if (f >= 1 && f <= 10) return 58 + f;
    if (f == 11) return 87;
    if (f == 12) return 88;
  }
  return std::nullopt;
}

}  // namespace rt
