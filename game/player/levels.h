// Levels, regeneration and death: the level bonuses and the regeneration ticks.
#pragma once

// 1 once the bonus of that level has been given; never cleared.
extern int Level2Applied;
extern int Level3Applied;
extern int Level4Applied;
extern int Level5Applied;
extern int Level6Applied;
// Milliseconds: when the next +1 health and +1 mana are due.
extern float NextHealthTick;
extern float NextManaTick;

// Registers the level and regeneration values with the headless trace.
void TraceLevels();
