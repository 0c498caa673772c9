#pragma once

#include <cstdint>

// Which conversation or notice is shown ('a' to 'e', 'z' closing).
extern char DialogueSpeaker;
// 1 while a conversation is open: the heroine can neither move nor use abilities.
extern std::uint8_t InDialogue;

// The conversation and tip class: GameMain owns two, the conversation manager and the start-up tip.
class Dialogue {
 public:
  int TipUntil = 0;
  int TipFlag[5] = {0, 0, 0, 0, 0};

  void UpdateStartupTip();
  void UpdateDialogue();
};
