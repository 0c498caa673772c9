// The boss scene at Rothgar's clearing: the encounter of the Unknown Assailant
// and the Minotaur Bodyguard, and the three allies it plays against.
#pragma once

#include <cstdint>

// The Unknown Assailant's cut-scene: 0 walking to waypoint 701; 1 waiting
// there, then running to Rothgar; 2 at Rothgar.
extern int BossSceneStage;
// The Minotaur Bodyguard's fight with the allies: 0 walking to waypoint 700;
// 1 fighting; 2 finished.
extern int BodyguardStage;
// Milliseconds: the end of its fight against ally 56, set on reaching 700,
// and against ally 66, renewed while the first lasts.
extern float BodyguardWindow1Until;
extern float BodyguardWindow2Until;
// Milliseconds: renewed in every frame of the strike at Rothgar; the story
// moves on once it has passed.
extern float BossAttackUntil;
// The creature number of the Minotaur Bodyguard, written while its encounter runs.
extern int BodyguardCreature;
// The boss fight's phases: the one heal, the pose and launch times, the two teleports.
extern int BossHealed;
extern float BossHealUntil;
// Milliseconds, a whole number: the end of the heal's cast pose, or the launch
// of the missile; one value serves both.
extern int BossCastUntil;
extern float BossPoseUntil;
// 1 from a teleport of the Unknown Assailant until his missile hits the heroine.
extern std::uint8_t BossMissileInFlight;
// 1 once the missile's launch sound has played; never cleared.
extern std::uint8_t BossMissileSoundPlayed;
extern int BossTeleport1Done;
extern int BossTeleport2Done;

// The two dwarf allies, ally 56 at 0 and ally 66 at 1: 0 walking to the
// waypoint, 1 fighting, 2 dying and then dead.
extern int AllyState[2];

// The Unknown Assailant's missile and heal effect go with him when he leaves
// the scene: hidden, and the missile no longer in flight. Their sounds are
// played once, never looped, so none is left to stop.
void ClearAssailantEffects();

// Registers the encounter's and the allies' values with the headless trace.
void TraceEncounter();
