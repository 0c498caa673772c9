// Story conversation and story state.
#include "game/story/story_state.h"

int FadeOut = 0;
int Rescued = 0;
int WakeUpTime = 0;
