#pragma once

#include <array>

namespace rt {

// Held input, sampled once per presented frame.
struct InputState {
  std::array<bool, 256> keys{};  // by DirectInput scan code
  int mouseX = 0;
  int mouseY = 0;
  int buttons = 0;               // bit 1 left, bit 2 right
  bool closeRequested = false;   // window closed
  bool pointerShown = true;
};

// Scan codes the engine itself reads.
constexpr int kScanEscape = 1;

}  // namespace rt
