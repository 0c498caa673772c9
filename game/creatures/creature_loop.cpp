// Creature loop.
#include "engine/engine.h"
#include "game/creatures/creature.h"
#include "game/creatures/creature_tables.h"

// For now the loop only keeps every present creature standing on the terrain.
int Creature::UpdateCreatures() {
  for (CreatureCursor = 501; CreatureCursor <= LastCreatureObject; ++CreatureCursor) {
    if (CreaturePresent[CreatureCursor - 501] == 0) continue;
    PosX = ObjectPositionX(CreatureCursor);
    PosZ = ObjectPositionZ(CreatureCursor);
    PosY = GetTerrainGroundHeight(1, PosX, PosZ);
    PositionObject(CreatureCursor, PosX, PosY, PosZ);
  }
  return 0;
}
