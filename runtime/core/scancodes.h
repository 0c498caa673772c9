// DirectInput scan codes by key name, as the game and input scripts name keys.
#pragma once

#include <optional>
#include <string_view>

namespace rt {

// "A".."Z", "0".."9", "Space", "Tab", "LShift", "Escape", "F1".."F12" (also
// "Enter", "LCtrl", "LAlt", "RShift"); case-insensitive. Empty when unknown.
std::optional<int> scanCodeForName(std::string_view name);

}  // namespace rt
