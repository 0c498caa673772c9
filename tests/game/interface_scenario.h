// Helpers of the interface and spell scenarios: the pointer and buttons set
// between frames, what a frame drew at a place, and a creature moved into
// view ahead of the heroine.
#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "game/creatures/creature_tables.h"
#include "game/player/levels.h"
#include "runtime/core/engine_state.h"
#include "world_scenario.h"

namespace ui {

// From the next frame on (set after a Sync, before the game reads its input again).
inline void pointer(int x, int y) {
  rt::engine().input.mouseX = x;
  rt::engine().input.mouseY = y;
}
inline void buttons(int mask) { rt::engine().input.buttons = mask; }
// Ends the run at the next loop head.
inline void closeWindow() { rt::engine().input.closeRequested = true; }

inline const rt::TextItem* textAt(const rt::PresentedFrame& f, int x, int y) {
  for (const auto& t : f.texts)
    if (t.x == x && t.y == y) return &t;
  return nullptr;
}

// The text drawn at (x, y), or "" when none.
inline std::string textAtOr(const rt::PresentedFrame& f, int x, int y) {
  const rt::TextItem* t = textAt(f, x, y);
  return t ? t->text : "";
}

inline bool pastedAt(const rt::PresentedFrame& f, int sprite, int x, int y) {
  for (const auto& p : f.pasted)
    if (p.sprite == sprite && p.x == x && p.y == y) return true;
  return false;
}

inline bool shown(const rt::PresentedFrame& f, int sprite) { return f.findSprite(sprite) != nullptr; }

inline bool started(const rt::PresentedFrame& f, int sound) {
  return std::find(f.soundsStarted.begin(), f.soundsStarted.end(), sound) != f.soundsStarted.end();
}

inline const rt::Object& object(int n) {
  static const rt::Object missing;
  const rt::Object* o = world::object(n);
  EXPECT_TRUE(o) << "object " << n;
  return o ? *o : missing;
}

// The spawn meadow, where the first running frame finds her, facing +x, and
// the point ahead of her (beyond a creature's notice) where a creature is moved.
constexpr float kStartX = 176.7f, kStartZ = 83.4f;
constexpr float kAheadX = kStartX + 55, kAheadZ = kStartZ;

// Moves creature c onto the ground at (x, z), its health plate above it as the
// creature loop holds it, and keeps it standing there: beyond her notice it
// roams, so it is held in the pause before a roaming leg.
inline void moveCreature(int c, float x, float z) {
  const float y = GetTerrainGroundHeight(1, x, z);
  PositionObject(c, x, y, z);
  PositionObject(c + 1000, x, y + 6, z);
  SC_UpdateObject(c);
  const int i = c - 501;
  RoamLegArmed[i] = 1;
  RoamPauseUntil[i] = 1e9f;
  RoamLegUntil[i] = 2e9f;
}

// Holds her regeneration off for the whole run, so that costs, heals and hits show alone.
inline void holdRegeneration(scenario::Scenario& s) {
  s.before([] { NextHealthTick = NextManaTick = 1e9f; });
}

// A point inside creature c's pick rectangle as targeting tests it: at the
// middle of one diagonal's screen span, two pixels above the creature's origin.
struct ScreenPoint {
  int x, y;
};
inline ScreenPoint pickPoint(int c) {
  return {(ObjectScreenX(c + 7000) + ObjectScreenX(c + 7100)) / 2, ObjectScreenY(c) - 2};
}

// Steps through a table a row a frame: row i is set after running frame
// first + i - 1, checked on running frame first + i; the window closes after
// the last row's frame.
template <class Row>
void rowPerFrame(world::Play& play, std::vector<Row> rows, int first, std::function<void(const Row&)> set,
                 std::function<void(const Row&, const rt::PresentedFrame&)> check) {
  play.each([rows, first, set, check](int n, const rt::PresentedFrame& f) {
    const int i = n - first, count = static_cast<int>(rows.size());
    if (i >= 0 && i < count) {
      SCOPED_TRACE("row " + std::to_string(i));
      check(rows[i], f);
    }
    if (i + 1 >= 0 && i + 1 < count) set(rows[i + 1]);
    if (i + 1 == count) closeWindow();
  });
}

}  // namespace ui
