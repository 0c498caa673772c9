#pragma once

// The conversation and tip class: GameMain owns two, the conversation manager and the start-up tip.
class Dialogue {
 public:
  int TipUntil = 0;
  int TipFlag[5] = {0, 0, 0, 0, 0};

  void UpdateStartupTip();
  void UpdateDialogue();
};
