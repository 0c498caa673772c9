// Mouse targeting.
#include "game/interface/targeting.h"

int SelectedTarget = 0;
int TargetingBlocked = 0;
float TargetX = 0, TargetY = 0, TargetZ = 0;

#include "game/creatures/creature.h"

// Not built yet.
void Creature::UpdateTargeting() {}
