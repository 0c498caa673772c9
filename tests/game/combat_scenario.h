// Helpers of the combat and creature scenarios: where to stand, creatures
// placed by hand, sounds and texts of a presented frame, and the clock.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "game/flow/game_main.h"
#include "game/creatures/creature_tables.h"
#include "game/player/animation.h"
#include "game/player/movement.h"
#include "harness.h"
#include "runtime/core/clock.h"
#include "runtime/core/engine_state.h"
#include "world_scenario.h"

namespace combat {

constexpr int kE = 18, kW = 17;
// The start meadow is flat at 16.8 within 50 of (205, 97); the outpost basin at 3 within 75 of (505, 520).
constexpr float kMeadowX = 195, kMeadowZ = 95, kMeadowY = 16.8f;
constexpr float kBasinX = 505, kBasinZ = 520, kBasinY = 3;

inline int slot(int c) { return c - 501; }

// Stands her on the terrain at (x, z), facing `heading`, the model with her:
// between two frames, as a placement would.
inline void standAt(float x, float z, float heading) {
  const float y = GetTerrainGroundHeight(1, x, z);
  scenario::gameValue<float>("Player.PosX") = x;
  scenario::gameValue<float>("Player.PosY") = y;
  scenario::gameValue<float>("Player.PosZ") = z;
  scenario::gameValue<float>("Player.AngleY") = heading;
  PositionObject(1000, x, y, z);
  PlayerFalling = 0;
  JumpUntil = 0;
}

// Puts creature c on the ground at (x, z), facing `heading`, its collision
// entry with it. Acts run inside the Sync, while the kinds whose models face
// backwards are drawn turned half round: their heading is set turned too.
inline void placeCreature(int c, float x, float z, float heading = 0) {
  const int kind = CreatureKind[c - 501];
  const bool drawnTurned = kind == 1 || kind == 3 || kind == 10 || kind == 11;
  PositionObject(c, x, GetTerrainGroundHeight(1, x, z), z);
  YRotateObject(c, heading + (drawnTurned ? 180 : 0));
  SC_UpdateObject(c);
}

inline bool started(const rt::PresentedFrame& f, int sound) {
  for (int s : f.soundsStarted)
    if (s == sound) return true;
  return false;
}

inline int textCount(const rt::PresentedFrame& f, const std::string& s) {
  int n = 0;
  for (const auto& t : f.texts) n += t.text == s;
  return n;
}

inline int startedCount(const rt::PresentedFrame& f, int sound) {
  int n = 0;
  for (int s : f.soundsStarted) n += s == sound;
  return n;
}

inline const rt::TextItem* textAt(const rt::PresentedFrame& f, const std::string& s, int x, int y) {
  for (const auto& t : f.texts)
    if (t.text == s && t.x == x && t.y == y) return &t;
  return nullptr;
}

// The results the next calls of Rnd hand out, in order.
inline void queueRnd(std::initializer_list<int> values) {
  for (int v : values) rt::engine().rndQueue.push_back(v);
}

// Moves the virtual clock on between two frames.
inline void jumpClock(double ms) { static_cast<rt::VirtualClock&>(*rt::engine().clock).jump(ms); }

// A run from the title menu that ends after running frame `last`, with acts
// after chosen running frames (see world::Play: what an act sets is seen by
// the next frame). The run must reach `last` without an engine abort.
class Fight {
 public:
  explicit Fight(int last) : play(s) {
    s.input.close(last + 100);
    play.at(last, [](const rt::PresentedFrame&) { rt::engine().input.closeRequested = true; });
    world::Play counted = play;
    s.after([counted, last](const rt::HeadlessResult& r) {
      EXPECT_FALSE(r.aborted) << r.abortMessage;
      EXPECT_EQ(counted.running(), last) << "running frames";
    });
  }
  Fight& at(int runningFrame, std::function<void(const rt::PresentedFrame&)> act) {
    play.at(runningFrame, std::move(act));
    return *this;
  }
  Fight& each(std::function<void(int runningFrame, const rt::PresentedFrame&)> act) {
    play.each(std::move(act));
    return *this;
  }
  // E (or another key) seen held from running frame `from`, released from `to`.
  Fight& hold(int key, int from, int to) {
    at(from - 1, [key](const rt::PresentedFrame&) { world::key(key, true); });
    return at(to - 1, [key](const rt::PresentedFrame&) { world::key(key, false); });
  }
  void run() const { s.run(&GameMain); }

  scenario::Scenario s;
  world::Play play;
};

inline glm::vec3 position(int n) { return {ObjectPositionX(n), ObjectPositionY(n), ObjectPositionZ(n)}; }

}  // namespace combat
