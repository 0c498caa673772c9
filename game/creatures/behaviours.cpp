// Behaviour dispatch, roaming and idling.
#include "engine/engine.h"
#include "game/creatures/creature.h"
#include "game/creatures/creature_tables.h"
#include "game/shared/fourcc.h"

float CreatureGroundY = 0;

namespace {

// An animation range; first > last stands for "no loop": the model keeps the
// one it was playing.
struct Loop {
  int first, last;
};
constexpr Loop kNoLoop = {1, 0};

// A kind's roaming: the pause and the leg time drawn at arming (base plus
// Rnd of the spread), and its four loops.
struct RoamKind {
  int pauseBase, pauseSpread, legBase, legSpread;
  Loop arming, legWalk, walkHome, arrival;
};

constexpr int kSlowPause = 5000, kSlowLeg = 10000;

// The Unknown Assailant and the Minotaur Bodyguard start no loop where they
// never roam in play (the Assailant is never sent to roam, the Bodyguard only
// while the heroine is down).
const RoamKind& RoamOf(int kind) {
  // In the order of KindRow.
  static constexpr RoamKind kinds[kKinds] = {
      {kSlowPause, 5000, kSlowLeg, 5000, {0, 0}, {0, 122}, {0, 122}, {0, 0}},
      {500, 500, 1000, 500, {0, 0}, {0, 122}, {0, 122}, {0, 0}},
      {kSlowPause, 5000, kSlowLeg, 5000, {209, 232}, {235, 259}, {235, 259}, {209, 232}},
      {kSlowPause, 5000, kSlowLeg, 5000, kNoLoop, {235, 259}, kNoLoop, {209, 232}},
      {1000, 500, 1500, 1000, {377, 500}, {19, 41}, {19, 41}, {377, 500}},
      {kSlowPause, 5000, kSlowLeg, 5000, kNoLoop, {19, 41}, {19, 41}, {377, 500}},
      {1000, 500, 1500, 1000, {74, 109}, {1, 13}, {1, 13}, {74, 109}},
  };
  // A kind without its own row takes the slow timings and starts no loop.
  static constexpr RoamKind other = {kSlowPause, 5000, kSlowLeg, 5000, kNoLoop, kNoLoop, kNoLoop, kNoLoop};
  const int row = KindRow(kind);
  return row < 0 ? other : kinds[row];
}

void Play(int c, Loop loop) {
  if (loop.first <= loop.last) LoopObject(c, loop.first, loop.last);
}

// The walking loops run at speed 40; the standing ones keep the speed they had.
void Walk(int c, Loop loop) {
  SetObjectSpeed(c, 40);
  Play(c, loop);
}

float Now() { return static_cast<float>(Timer()); }

}  // namespace

void Creature::TakeGroundPosition(int c) {
  PosX = ObjectPositionX(c);
  PosZ = ObjectPositionZ(c);
  CreatureGroundY = GetTerrainGroundHeight(1, PosX, PosZ);
  PosY = CreatureGroundY;
}

int Creature::RunCreatureState(int state) {
  if (state == FourCharCode("enc"))
    CreatureEncounter();
  else if (state == FourCharCode("atk"))
    CreatureAttack();
  else if (state == FourCharCode("die"))
    CreatureDie();
  else if (state == FourCharCode("idle"))
    CreatureIdle();
  else
    CreatureRoam();  // 'roam', and any other code
  return 0;
}

// Five legs on random headings around the spawn point, each a pause and a
// walk, then the walk home; a new cycle starts once home.
int Creature::CreatureRoam() {
  const int c = CreatureCursor;
  const int i = c - 501;
  const RoamKind& kind = RoamOf(CreatureKind[i]);
  TakeGroundPosition(c);
  const float x = PosX, z = PosZ;

  int* const legs[] = {&RoamLeg1Started[i], &RoamLeg2Started[i], &RoamLeg3Started[i], &RoamLeg4Started[i],
                       &RoamLeg5Started[i]};
  bool allLegs = true;
  for (int* leg : legs) allLegs = allLegs && *leg == 1;

  if (allLegs) {
    PointObject(c, CreatureHomeX[i], CreatureGroundY, CreatureHomeZ[i]);
    MoveObject(c, 0.1f);
    Walk(c, kind.walkHome);
    // Home is a small box around the spawn point, tested where she stood before the step.
    const float hx = CreatureHomeX[i], hz = CreatureHomeZ[i];
    if (hx - 0.5f < x && x < hx + 0.9f && hz - 0.5f < z && z < hz + 0.9f) {
      Play(c, kind.arrival);
      for (int* leg : legs) *leg = 0;
    }
  } else if (RoamLegArmed[i] != 1) {
    const int t = Timer();
    RoamPauseUntil[i] = static_cast<float>(t + kind.pauseBase + Rnd(kind.pauseSpread));
    for (int* leg : legs)
      if (*leg != 1) {
        *leg = 1;
        break;
      }
    RoamLegUntil[i] = static_cast<float>(t + kind.legBase + Rnd(kind.legSpread));
    RoamLegArmed[i] = 1;
    Play(c, kind.arming);
    // Every arming draws all five headings anew, in this order of legs.
    for (int leg : {2, 0, 1, 3, 4}) {
      const int heading = Rnd(360);
      RoamHeadings[i][leg] = heading == 360 ? 0 : heading;
    }
  }

  if (RoamLegUntil[i] > Now() && RoamPauseUntil[i] < Now()) {
    // The heading of the latest leg begun; with none begun (just home) she walks on unturned.
    for (int leg = 4; leg >= 0; --leg)
      if (*legs[leg] == 1) {
        YRotateObject(c, static_cast<float>(RoamHeadings[i][leg]));
        break;
      }
    MoveObject(c, 0.1f);
    Walk(c, kind.legWalk);
  }
  if (RoamLegUntil[i] < Now()) RoamLegArmed[i] = 0;
  return 0;
}

// A standing loop by kind; nothing else.
int Creature::CreatureIdle() {
  const int c = CreatureCursor;
  switch (CreatureKind[c - 501]) {
    case 0:
    case 12: LoopObject(c, 0, 0); break;
    case 1:
    case 11: LoopObject(c, 209, 232); break;
    case 3:
    case 10: LoopObject(c, 377, 500); break;
    default: break;
  }
  return 0;
}
