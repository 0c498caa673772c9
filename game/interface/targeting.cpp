// Mouse targeting.
#include "game/interface/targeting.h"

int SelectedTarget = 0;
int TargetingBlocked = 0;
float TargetX = 0, TargetY = 0, TargetZ = 0;

#include "engine/engine.h"
#include "game/creatures/creature.h"
#include "game/creatures/creature_tables.h"

// Not built yet: picking by mouse, the ring and the target frame. For now a
// target that names no present creature, or one whose health is gone, is
// dropped, and the kept position lets lock-on face the selected creature.
void Creature::UpdateTargeting() {
  const bool names = SelectedTarget >= 501 && SelectedTarget <= LastCreatureObject &&
                     CreaturePresent[SelectedTarget - 501] != 0;
  if (!names || CreatureHp[SelectedTarget - 501] < 1) SelectedTarget = 1000;
  if (SelectedTarget != 1000) {
    TargetX = ObjectPositionX(SelectedTarget);
    TargetY = ObjectPositionY(SelectedTarget);
    TargetZ = ObjectPositionZ(SelectedTarget);
  }
}
