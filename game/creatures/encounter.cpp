// Scripted encounter.
#include "game/creatures/encounter.h"

int BodyguardCreature = 0;
std::uint8_t BossMissileInFlight = 0;

#include "game/creatures/creature.h"

// Not built yet.
int Creature::CreatureEncounter() { return 0; }
