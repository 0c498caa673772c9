// Creature numbers and tables.
#include "game/creatures/creature_tables.h"

#include "engine/engine.h"

// Holds the walk position and the per-creature identity and health that the loop and behaviours
// share, and registers them for tracing.
int CreatureCursor = 0;
// While this is 0, the creature loop, which starts at 501, makes no pass.
int LastCreatureObject = 0;
int CreatureKind[kCreatureSlots] = {};
int CreaturePresent[kCreatureSlots] = {};
int CreatureHp[kCreatureSlots] = {};
int CreatureMaxHp[kCreatureSlots] = {};

void TraceCreatureTables() {
  TraceValue("CreatureCursor", &CreatureCursor);
  TraceValue("LastCreatureObject", &LastCreatureObject);
  // Whole tables are registered, so slots without a creature are included.
  TraceArray("CreatureKind", CreatureKind, kCreatureSlots);
  TraceArray("CreaturePresent", CreaturePresent, kCreatureSlots);
  TraceArray("CreatureHp", CreatureHp, kCreatureSlots);
  TraceArray("CreatureMaxHp", CreatureMaxHp, kCreatureSlots);
}
