#pragma once

// The creature number of the Minotaur Bodyguard, written while its encounter runs.
extern int BodyguardCreature;
