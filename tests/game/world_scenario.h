// Helpers of the world scenarios: start the game from the title menu, act at
// chosen running frames, and read the engine's objects and collision entries.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "game/flow/game_main.h"
#include "game/shared/flow_state.h"
#include "harness.h"
#include "runtime/collision/collision_system.h"
#include "runtime/core/engine_state.h"

namespace world {

inline bool isLoadingScreen(const rt::PresentedFrame& f) {
  for (const auto& t : f.texts)
    if (t.text.rfind("Loading: ", 0) == 0) return true;
  return false;
}

inline const rt::Object* object(int n) { return rt::engine().objects.find(n); }

inline bool entry(int n, rt::CollisionEntryView& out) {
  return rt::viewCollisionEntry(rt::collisionSystem(rt::engine()), n, out);
}

inline bool hasEntry(int n) {
  rt::CollisionEntryView v;
  return entry(n, v);
}

// The same model as the template (clones share it).
inline bool sameModel(int a, int b) {
  const rt::Object* oa = object(a);
  const rt::Object* ob = object(b);
  return oa && ob && oa->model && oa->model == ob->model;
}

// Clicks Play in frame 2 and counts the running frames from then on: act(n)
// runs after the Sync of the n-th running frame (1 is the first, whose world
// script call loaded the world), so what it sets is seen by the next frame.
class Play {
 public:
  explicit Play(scenario::Scenario& s) : state_(std::make_shared<State>()) {
    s.input.mouse(1, 462 + 40, 284 + 10).click(2, 1);
    s.at(2, [](const rt::PresentedFrame&) { scenario::gameValue<std::uint8_t>("Player.Spawned") = 1; });
    auto state = state_;
    s.every([state](const rt::PresentedFrame& f) {
      if (GameStarted != 1 || isLoadingScreen(f)) return;
      ++state->running;
      auto it = state->acts.find(state->running);
      if (it != state->acts.end())
        for (const auto& a : it->second) a(f);
      for (const auto& a : state->always) a(state->running, f);
    });
  }

  Play& at(int runningFrame, std::function<void(const rt::PresentedFrame&)> act) {
    state_->acts[runningFrame].push_back(std::move(act));
    return *this;
  }
  Play& each(std::function<void(int runningFrame, const rt::PresentedFrame&)> act) {
    state_->always.push_back(std::move(act));
    return *this;
  }
  // Running frames seen so far (in the child).
  int running() const { return state_->running; }

 private:
  struct State {
    int running = 0;
    std::map<int, std::vector<std::function<void(const rt::PresentedFrame&)>>> acts;
    std::vector<std::function<void(int, const rt::PresentedFrame&)>> always;
  };
  std::shared_ptr<State> state_;
};

// Runs the game until running frame `last` has been seen, without an engine abort.
inline void runUntil(scenario::Scenario& s, const Play& play, int last) {
  s.input.close(last + 40);
  s.after([play, last](const rt::HeadlessResult& r) {
    EXPECT_FALSE(r.aborted) << r.abortMessage;
    EXPECT_GE(play.running(), last) << "the scenario ended early";
  });
  s.run(&GameMain);
}

// Holds or releases a key from the next frame on (set after a Sync, before
// the game reads its input again; the input script touches only its own keys).
inline void key(int scanCode, bool down) { rt::engine().input.keys[scanCode] = down; }

inline bool madeFrom(int n, const std::string& file) {
  const rt::Object* o = object(n);
  return o && o->model && o->model->file.find(file) != std::string::npos;
}

// The heroine's model for the area tests: the real one once she is spawned, a stand-in cube before.
inline void placeHeroine(float x, float y, float z) {
  if (!ObjectExist(1000)) MakeObjectCube(1000, 1);
  PositionObject(1000, x, y, z);
}

}  // namespace world
