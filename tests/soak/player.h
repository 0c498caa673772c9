// The soak's player: seeded, plausible play decided frame by frame from what
// the game shows after the frame before, as a person at the keyboard would.
// She walks in bursts toward the story's places (Thorin, Sir Rothwell, the
// dead knight, the clearing, the cave), fights what comes near, talks,
// opens the panels and clicks about; the same seed plays the same game.
#pragma once

#include <cstdint>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "recorder.h"
#include "runtime/core/engine_state.h"

namespace soak {

// What a run came by, for its summary line.
struct Tally {
  std::set<std::string> places;  // story places she came within 15 units of
  int conversations = 0;         // conversations opened
  int selections = 0;            // creatures selected
  int kills = 0;                 // creatures whose health reached 0
  int swings = 0, casts = 0, clicks = 0;
  std::map<std::string, int> taps;  // keys tapped, by name
};

class SoakPlayer {
 public:
  explicit SoakPlayer(std::uint32_t seed);

  // What to hold in frame `next`, from the state the frame before left.
  Held decide(int next, const rt::Engine& e);

  const Tally& tally() const { return tally_; }

  // A creature, a bag or an NPC as the player sees it.
  struct Thing {
    int number = 0;
    int kind = 0;
    glm::vec3 at{0};
  };
  // The game as she sees it after a frame.
  struct View {
    int stage = 0;
    bool playing = false;  // spawned and running
    bool dialogue = false;
    int deathState = 0;
    double x = 0, z = 0, heading = 0;
    bool facing = false;  // locked on and facing her target
    int selected = 1000;
    double hp = 0, maxHp = 1, mana = 0, maxMana = 1;
    int godMode = 1;
    std::vector<Thing> creatures;  // present and alive
    std::vector<Thing> bags;
  };

 private:
  enum class Doing { Nothing, Travel, Fight, Panel, Clicks, Look, Toggle, Idle };
  struct Activity {
    Doing what = Doing::Nothing;
    int until = 0;  // last frame it may run
    std::vector<glm::dvec2> route;
    std::size_t leg = 0;
    int follow = 0;  // travel: the object walked to (0: the route's end)
    double radius = 3;
    int after = 0;      // travel: the key tapped on arrival (0: none)
    int target = 0;     // fight: the creature
    int key = 0;        // panel: its key
    int count = 0;      // clicks left, panel clicks left
    int nextAt = 0;     // frame of the next click, swing or cast
    double best = 1e9;  // travel: the nearest it came to the leg's end
    int bestAt = 0;
    int detourUntil = 0;
    double detourHeading = 0;
    int burstUntil = 0, pauseUntil = 0;
    int lookStep = 0;
  };

  View look(const rt::Engine& e) const;
  void choose(int frame, const rt::Engine& e, const View& v);
  void storyTravel(int frame, const rt::Engine& e, const View& v);
  void travelTo(int frame, const View& v, glm::dvec2 to, int follow, double radius, int after);
  void travel(int frame, const rt::Engine& e, const View& v);
  void fight(int frame, const rt::Engine& e, const View& v);
  void panel(int frame, const View& v);
  void clicks(int frame, const rt::Engine& e, const View& v);
  void converse(int frame, const View& v);
  void fidget(int frame, const rt::Engine& e, const View& v);
  void riskGodMode(int frame, const View& v);
  bool walkToward(int frame, const View& v, glm::dvec2 to, double radius);

  void tap(int key, int frames = 2);
  void click(int x, int y, int button = 1);
  void clickCreature(const rt::Engine& e, int creature);
  int random(int lo, int hi);  // lo to hi, bounds included
  bool chance(double p);
  void hold(int key) { holding_.insert(key); }
  void count(const rt::Engine& e, const View& v);

  std::mt19937 rng_;
  Activity act_;
  std::set<int> holding_;        // held by the activity this frame
  std::map<int, int> taps_;      // key: frames it stays down
  std::map<int, int> released_;  // key: frames it stays up after a tap
  int clickFrames_ = 0, clickButton_ = 1, buttons_ = 0;
  int mouseX_ = 512, mouseY_ = 384;
  int replyAt_ = 0;   // in a conversation: when to answer
  int panelKey_ = 0;  // the panel opened on the way (0: none)
  int panelCloseAt_ = 0;
  int godModeBackAt_ = 0;  // god mode was turned off: when to turn it on again
  int clickedPlayAt_ = 0;
  bool wasInDialogue_ = false;
  int selectedBefore_ = 1000;
  std::map<int, double> hpBefore_;
  Tally tally_;
};

}  // namespace soak
