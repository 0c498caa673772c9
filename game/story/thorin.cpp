// Thorin: escort and conversation.
#include "game/story/thorin.h"

std::uint8_t ThorinMet = 0;
int ThorinTalkState = 0;

// Not built yet.
void UpdateThorin() {}
