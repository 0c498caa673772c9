// Conversation manager and tips.
#include "game/story/dialogue.h"

char DialogueSpeaker = 0;
std::uint8_t InDialogue = 0;

// Not built yet.
void Dialogue::UpdateStartupTip() {}
void Dialogue::UpdateDialogue() {}
