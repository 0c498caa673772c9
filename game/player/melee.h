// Melee combo: the values the rest of the heroine's frame and the creature loop read.
#pragma once

#include <cstdint>

// Exactly one of the three is 1: the swing played last (ComboC before the first).
extern int ComboA, ComboB, ComboC;
extern int MeleeActive;       // 1 from a swing's start until it ends or hits once
extern float MeleeReadyAt;    // milliseconds: the running swing ends, no new one before
extern float LungeUntil;      // milliseconds: the swing's short step forward ends
extern float SwingSoundAt;    // milliseconds: the swing's sound is due
extern std::uint8_t SwingPlayed;  // the running swing's sound has played
extern int SwingSound;        // the next swing sound: 2, 3, 4, 2, ...
extern int AttackAnimSpeed;   // animation speed of the current swing
extern int AttackKeyLatch;    // E's latch
extern int CombatRoll;        // cycling counter of critical hits and Mirror Image dodges

void TraceMelee();
