// Boss-scene allies.
#include "engine/engine.h"
#include "game/creatures/encounter.h"
#include "game/flow/world_object.h"
#include "game/shared/fourcc.h"

int AllyState[2] = {0, 0};

namespace {

constexpr int kAlly56 = 56, kAlly66 = 66;
constexpr int kGuardPoint = 700, kAlly66Point = 702;
constexpr int kSwingHigh = 23, kSwingLow = 24, kDwarfDeath = 30;

float Now() { return static_cast<float>(Timer()); }

void FacePoint(int object, int point) {
  PointObject(object, ObjectPositionX(point), ObjectPositionY(point), ObjectPositionZ(point));
}

// The death plays to its end and holds the last pose.
void Dying(int object, float frame) {
  if (frame > 248)
    LoopObject(object, 249, 249);
  else
    LoopObject(object, 229, 250);
}

void SwingSound(int sound) {
  if (SoundPlaying(sound) == 0) PlaySound(sound);
}

// One ally's frame under 'move': walk to its waypoint, fight facing the
// bodyguard's place, fall when the bodyguard's window against it is over.
void MoveAlly(int object) {
  const int i = object == kAlly56 ? 0 : 1;
  const int waypoint = object == kAlly56 ? kGuardPoint : kAlly66Point;
  int& state = AllyState[i];
  if (state == 0) {
    FacePoint(object, waypoint);
    const float x = ObjectPositionX(object), z = ObjectPositionZ(object);
    const float wx = ObjectPositionX(waypoint), wz = ObjectPositionZ(waypoint);
    if (x >= wx - 5 && x <= wx + 5 && z >= wz - 5 && z <= wz + 5) state = 1;
    // Still walking in the frame of the arrival: the fight starts in the next.
    MoveObject(object, 0.2f);
    LoopObject(object, 15, 25);
  } else if (state == 1) {
    FacePoint(object, kGuardPoint);
    MoveObject(object, 0);
    LoopObject(object, 111, 191);
    const float frame = ObjectFrame(object);
    if (frame > 118 && frame < 121) SwingSound(kSwingHigh);
    if (frame > 132 && frame < 135) SwingSound(kSwingLow);
    if (frame > 150 && frame < 154) SwingSound(kSwingLow);
    if (frame > 169 && frame < 172) SwingSound(kSwingHigh);
    // The windows are 0 until the bodyguard reaches 700.
    const bool falls = i == 0 ? BodyguardWindow1Until != 0 && BodyguardWindow1Until < Now()
                              : BodyguardWindow2Until < Now() && BodyguardStage == 2;
    if (falls) {
      state = 2;
      PlaySound(kDwarfDeath);
    }
  }
  if (state == 2) Dying(object, ObjectFrame(object));
}

}  // namespace

int WorldObject::AnimateAllyNpc(int object, int mode, int speed) {
  const bool idle = mode == FourCharCode("idl"), idle2 = mode == FourCharCode("idl2");
  const bool die = mode == FourCharCode("die"), move = mode == FourCharCode("move");
  if (!idle && !idle2 && !die && !move) return 0;
  SetObjectSpeed(object, speed);
  if (idle) {
    LoopObject(object, 291, 359);  // Rothgar's own
  } else if (idle2) {
    LoopObject(object, 74, 109);
  } else if (die) {
    const float frame = ObjectFrame(object);
    if (frame > 248 && frame < 253)
      LoopObject(object, 249, 249);
    else
      LoopObject(object, 229, 250);
  } else if (object == kAlly56 || object == kAlly66) {
    MoveAlly(object);  // only the two allies walk and fight
  }
  return 0;
}
