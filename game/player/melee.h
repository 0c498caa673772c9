// Melee combo: the values the rest of the heroine's frame reads.
#pragma once

extern int MeleeActive;      // 1 from a swing's start until it ends or hits once
extern int AttackAnimSpeed;  // animation speed of the current swing
extern int CombatRoll;       // cycling counter of critical hits and Mirror Image dodges
