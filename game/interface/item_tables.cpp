// Item tables and interface images.
#include "game/interface/item_tables.h"

// Not built yet.
void LoadInterfaceImages() {}
void LoadItemImages() {}
