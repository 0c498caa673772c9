// Scripted encounter.
#include "game/creatures/encounter.h"

int BodyguardCreature = 0;
