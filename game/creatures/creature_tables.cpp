// Creature numbers and tables.
#include "game/creatures/creature_tables.h"

#include "engine/engine.h"

int CreatureCursor = 0;
int LastCreatureObject = 0;
int CreatureKind[kCreatureSlots] = {};

void TraceCreatureTables() {
  TraceValue("CreatureCursor", &CreatureCursor);
  TraceValue("LastCreatureObject", &LastCreatureObject);
  TraceArray("CreatureKind", CreatureKind, kCreatureSlots);
}
