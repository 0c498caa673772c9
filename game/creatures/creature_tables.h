#pragma once

// A creature is engine object 500 + its place in spawn order; creature c's
// element of every table is element c - 501. Room for 10 creatures. Tables
// start at 0 and are never cleared: a removed creature keeps its values.
constexpr int kCreatureSlots = 10;

extern int CreatureCursor;       // the shared walk over creature numbers
extern int LastCreatureObject;   // the highest creature number handed out, 0 before the first

// Identity and health.
extern int CreatureKind[kCreatureSlots];
extern int CreaturePresent[kCreatureSlots];  // 1 while the creature exists
extern int CreatureHp[kCreatureSlots];
extern int CreatureMaxHp[kCreatureSlots];
extern int CreatureHpPercent[kCreatureSlots];  // the x scale of the health plate

// Home: the spawn point as read back after placing.
extern float CreatureHomeX[kCreatureSlots];
extern float CreatureHomeY[kCreatureSlots];
extern float CreatureHomeZ[kCreatureSlots];

// The behaviour chosen this frame (a FourCharCode; 0 runs as 'roam').
extern int AiState[kCreatureSlots];

// Hits taken, floating numbers and experience.
extern float KnockbackUntil[kCreatureSlots];
extern int ShockwaveHitDone[kCreatureSlots];
extern int ShockwaveKnockback[kCreatureSlots];
extern int ShockwaveDamage[kCreatureSlots];
extern float ShockwaveTextUntil[kCreatureSlots];
extern int ShockwaveTextRise[kCreatureSlots];
extern int DamageNumber1InUse[kCreatureSlots], DamageNumber1Value[kCreatureSlots];
extern float DamageNumber1Until[kCreatureSlots], DamageNumber1Rise[kCreatureSlots];
extern int DamageNumber1Critical[kCreatureSlots];
extern int DamageNumber2InUse[kCreatureSlots], DamageNumber2Value[kCreatureSlots];
extern float DamageNumber2Until[kCreatureSlots], DamageNumber2Rise[kCreatureSlots];
extern int DamageNumber2Critical[kCreatureSlots];
extern int DamageNumber3InUse[kCreatureSlots], DamageNumber3Value[kCreatureSlots];
extern float DamageNumber3Until[kCreatureSlots], DamageNumber3Rise[kCreatureSlots];
extern int DamageNumber3Critical[kCreatureSlots];
extern int DamageNumber4InUse[kCreatureSlots], DamageNumber4Value[kCreatureSlots];
extern float DamageNumber4Until[kCreatureSlots], DamageNumber4Rise[kCreatureSlots];
extern int DamageNumber4Critical[kCreatureSlots];
extern int DamageNumber5InUse[kCreatureSlots], DamageNumber5Value[kCreatureSlots];
extern float DamageNumber5Until[kCreatureSlots], DamageNumber5Rise[kCreatureSlots];
extern int DamageNumber5Critical[kCreatureSlots];
extern int DamageNumber6InUse[kCreatureSlots], DamageNumber6Value[kCreatureSlots];
extern float DamageNumber6Until[kCreatureSlots], DamageNumber6Rise[kCreatureSlots];
extern int DamageNumber6Critical[kCreatureSlots];
extern int XpAwarded[kCreatureSlots];
extern float XpTextUntil[kCreatureSlots];

// Awareness and display.
extern float AggroUntil[kCreatureSlots];
extern int AggroNoticed[kCreatureSlots];
extern float ForcedAttackUntil[kCreatureSlots];
extern int MinimapBlipX[kCreatureSlots];
extern int MinimapBlipY[kCreatureSlots];

// Roaming: each creature owns its five leg headings (whole degrees, 0 to 359).
extern int RoamLegArmed[kCreatureSlots];
extern float RoamPauseUntil[kCreatureSlots];
extern float RoamLegUntil[kCreatureSlots];
extern int RoamLeg1Started[kCreatureSlots], RoamLeg2Started[kCreatureSlots], RoamLeg3Started[kCreatureSlots];
extern int RoamLeg4Started[kCreatureSlots], RoamLeg5Started[kCreatureSlots];
extern int RoamHeadings[kCreatureSlots][5];

// Attack.
extern int Chasing[kCreatureSlots];
extern int PendingHit[kCreatureSlots];
extern float HitDueAt[kCreatureSlots];
extern int BiteSoundLatch[kCreatureSlots];

// Death.
extern int LootDropped[kCreatureSlots];
extern int DeathFrame[kCreatureSlots];
extern int RemoveAt[kCreatureSlots];

// The seven kinds in the order of every per-kind table: Roaming Lizard (0),
// Juvenile Lizard (12), Minotaur (1), Minotaur Bodyguard (11), Human Bandit
// (3), Unknown Assailant (10), Dwarven Bandit (4). -1 for a number that names
// no kind.
constexpr int kKinds = 7;
constexpr int KindRow(int kind) {
  switch (kind) {
    case 0: return 0;
    case 12: return 1;
    case 1: return 2;
    case 11: return 3;
    case 3: return 4;
    case 10: return 5;
    case 4: return 6;
    default: return -1;
  }
}

// Companions of creature c.
constexpr int HpBarObject(int c) { return c + 1000; }
constexpr int MinimapBlip(int c) { return c + 1200; }
constexpr int PickMarkerObject(int c, int corner) { return c + 7000 + 100 * corner; }  // corner 0 to 3

// Registers the creature tables with the headless trace.
void TraceCreatureTables();
