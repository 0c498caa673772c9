// Until the creature loop's own rule arrives, every creature can be hurt.
#include "game/creatures/creature.h"

bool CreatureCanBeHurt(int) { return true; }
