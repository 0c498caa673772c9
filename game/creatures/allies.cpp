// Boss-scene allies.
#include "game/flow/world_object.h"

// Not built yet.
int WorldObject::AnimateAllyNpc(int, int, int) { return 0; }
