// World loading and village placement.
#include "game/flow/world_script.h"

// Not built yet.
int WorldScript::UpdateWorld(int) { return 0; }
