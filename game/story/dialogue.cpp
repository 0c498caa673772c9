// Conversation manager and tips.
#include "game/story/dialogue.h"

// Not built yet.
void Dialogue::UpdateStartupTip() {}
void Dialogue::UpdateDialogue() {}
