#include "player.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "runtime/scene/projection.h"
#include "values.h"

namespace soak {

namespace {

// Scan codes.
constexpr int kW = 17, kA = 30, kS = 31, kD = 32, kE = 18, kT = 20, kTab = 15, kSpace = 57, kShift = 42;
constexpr int kC = 46, kJ = 36, kB = 48, kX = 45, kF1 = 59;
constexpr int keyOfDigit(int digit) { return digit + 1; }  // 1 to 8 are scan codes 2 to 9

constexpr int kThorin = 52, kRothwell = 50;
constexpr int kFirstCreature = 501, kCreatureSlots = 10, kFirstBag = 3001, kBagRoom = 100;

// The story's places, and the ways between them along which the ground can
// be walked: Thorin's route, the slope down to the outpost, the north-west
// valley into Rothgar's clearing (its only way in, over the ambush line) and
// the climb to the cave; and, far out at negative x, the dungeon hall, its
// door out and its pillared west end.
struct Place {
  const char* name;
  double x, z;
};
constexpr Place kPlaces[] = {
    {"the start meadow", 205, 97},           // 0
    {"Thorin's start", 235, 118},            // 1
    {"waypoint 1", 254, 218},                // 2
    {"waypoint 2", 274, 270},                // 3
    {"waypoint 3", 308, 309},                // 4
    {"waypoint 4", 358, 323},                // 5
    {"the dead knight", 495, 318},           // 6
    {"the slope's foot", 505, 445},          // 7
    {"the outpost", 500, 492},               // 8
    {"the valley's mouth", 450, 575},        // 9
    {"the valley", 380, 650},                // 10
    {"the valley's bend", 290, 718},         // 11
    {"the north-west path", 215, 735},       // 12
    {"the ambush line", 180, 713},           // 13
    {"the ambush trigger", 152, 704},        // 14
    {"Rothgar's clearing", 140, 675},        // 15
    {"the cave approach", 560, 560},         // 16
    {"the cave climb", 640, 605},            // 17
    {"the cave entrance", 670, 624},         // 18
    {"the young lizards", 390, 690},         // 19
    {"the roaming lizard", 355, 561},        // 20
    {"the dungeon hall", -2600, 347},        // 21
    {"the dungeon's door", -2545, 342},      // 22
    {"the dungeon's west end", -2700, 345},  // 23
};
constexpr int kPlaceCount = static_cast<int>(std::size(kPlaces));
constexpr int kWays[][2] = {{0, 1},   {1, 2},   {2, 3},   {3, 4},   {4, 5},   {5, 6},   {6, 7},  {7, 8},   {8, 9},
                            {9, 10},  {10, 11}, {11, 12}, {12, 13}, {13, 14}, {14, 15}, {8, 16}, {16, 17}, {17, 18},
                            {10, 19}, {19, 11}, {9, 20},  {20, 10}, {5, 20},  {21, 22}, {21, 23}};
constexpr int kAmbushTrigger = 14, kClearing = 15, kCaveEntrance = 18, kFirstDungeonPlace = 21;

// The dungeon lies thousands of units from the forest: only the doors lead there.
bool inDungeon(double x) { return x < -1000; }

// A place of the part of the world she is in.
int placeNear(double x, int pick) {
  const int first = inDungeon(x) ? kFirstDungeonPlace : 0;
  const int count = inDungeon(x) ? kPlaceCount - kFirstDungeonPlace : kFirstDungeonPlace;
  return first + pick % count;
}

double distance(glm::dvec2 a, glm::dvec2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

// The heading along which W walks toward the point: W steps against the look vector.
double headingToward(glm::dvec2 from, glm::dvec2 to) {
  return std::atan2(to.x - from.x, to.y - from.y) * 180 / 3.14159265358979323846 + 180;
}

double wrap180(double a) {
  a = std::fmod(a, 360);
  if (a > 180) a -= 360;
  if (a < -180) a += 360;
  return a;
}

int nearestPlace(glm::dvec2 p) {
  int best = 0;
  for (int i = 1; i < kPlaceCount; ++i)
    if (distance(p, {kPlaces[i].x, kPlaces[i].z}) < distance(p, {kPlaces[best].x, kPlaces[best].z})) best = i;
  return best;
}

// The places to walk through from `from` to `to` (both included), along the ways.
std::vector<int> wayBetween(int from, int to) {
  std::vector<double> cost(kPlaceCount, std::numeric_limits<double>::infinity());
  std::vector<int> before(kPlaceCount, -1);
  std::vector<bool> done(kPlaceCount, false);
  cost[from] = 0;
  for (;;) {
    int u = -1;
    for (int i = 0; i < kPlaceCount; ++i)
      if (!done[i] && std::isfinite(cost[i]) && (u < 0 || cost[i] < cost[u])) u = i;
    if (u < 0 || u == to) break;
    done[u] = true;
    for (const auto& w : kWays) {
      if (w[0] != u && w[1] != u) continue;
      const int v = w[0] == u ? w[1] : w[0];
      const double c = cost[u] + distance({kPlaces[u].x, kPlaces[u].z}, {kPlaces[v].x, kPlaces[v].z});
      if (c < cost[v]) {
        cost[v] = c;
        before[v] = u;
      }
    }
  }
  std::vector<int> way;
  for (int p = to; p >= 0; p = before[p]) way.insert(way.begin(), p);
  if (way.empty() || way.front() != from) return {to};
  return way;
}

bool onScreen(const rt::ScreenPoint& p, const rt::Engine& e) {
  return p.inView && p.x >= 0 && p.y >= 0 && p.x < e.display.width && p.y < e.display.height;
}

rt::ScreenPoint screenPointOf(const rt::Engine& e, int object) {
  const rt::Object* o = e.objects.find(object);
  if (!o) return {};
  return rt::projectToScreen(e.camera, e.display.width, e.display.height, o->position);
}

}  // namespace

SoakPlayer::SoakPlayer(std::uint32_t seed) : rng_(seed ^ 0x50a4c0deu) {}

int SoakPlayer::random(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }

bool SoakPlayer::chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng_) < p; }

void SoakPlayer::tap(int key, int frames) {
  if (taps_.count(key) || released_.count(key)) return;
  taps_[key] = frames;
  ++tally_.taps[keyName(key)];
}

void SoakPlayer::click(int x, int y, int button) {
  if (clickFrames_ > 0) return;
  mouseX_ = std::clamp(x, 0, 1023);
  mouseY_ = std::clamp(y, 0, 767);
  clickFrames_ = 3;  // down for two frames, then up for one
  clickButton_ = button;
  ++tally_.clicks;
}

// The creature's pick rectangle: between its health plate and its feet, and
// between its pick markers, as the targeting reads it.
void SoakPlayer::clickCreature(const rt::Engine& e, int creature) {
  const rt::ScreenPoint feet = screenPointOf(e, creature), plate = screenPointOf(e, creature + 1000);
  int sumX = 0;
  for (int corner = 0; corner < 4; ++corner) {
    const rt::ScreenPoint m = screenPointOf(e, creature + 7000 + 100 * corner);
    if (!onScreen(m, e)) return;
    sumX += m.x;
  }
  if (!onScreen(feet, e) || !onScreen(plate, e)) return;
  click(sumX / 4, (feet.y + plate.y) / 2);
}

SoakPlayer::View SoakPlayer::look(const rt::Engine& e) const {
  View v;
  v.stage = static_cast<int>(valueOr(e, "GameStage", 0));
  v.playing = valueOr(e, "Player.Spawned", 0) == 1 && v.stage >= 4;
  v.dialogue = valueOr(e, "InDialogue", 0) == 1;
  v.deathState = static_cast<int>(valueOr(e, "DeathState", 0));
  v.x = valueOr(e, "Player.PosX", 0);
  v.z = valueOr(e, "Player.PosZ", 0);
  v.heading = valueOr(e, "Player.AngleY", 0);
  v.facing = valueOr(e, "Player.FacingTarget", 0) == 1;
  v.selected = static_cast<int>(valueOr(e, "SelectedTarget", 1000));
  v.hp = valueOr(e, "PlayerHealth", 0);
  v.maxHp = std::max(1.0, valueOr(e, "PlayerMaxHealth", 1));
  v.mana = valueOr(e, "PlayerMana", 0);
  v.maxMana = std::max(1.0, valueOr(e, "PlayerMaxMana", 1));
  v.godMode = static_cast<int>(valueOr(e, "GodMode", 1));
  const int last = static_cast<int>(valueOr(e, "LastCreatureObject", 0));
  for (int c = kFirstCreature; c <= last && c < kFirstCreature + kCreatureSlots; ++c) {
    const int i = c - kFirstCreature;
    const rt::Object* o = e.objects.find(c);
    if (!o || valueOr(e, "CreaturePresent", 0, i) != 1 || valueOr(e, "CreatureHp", 0, i) <= 0) continue;
    v.creatures.push_back({c, static_cast<int>(valueOr(e, "CreatureKind", 0, i)), o->position});
  }
  for (int b = kFirstBag; b < kFirstBag + kBagRoom; ++b)
    if (const rt::Object* o = e.objects.find(b)) v.bags.push_back({b, 0, o->position});
  return v;
}

void SoakPlayer::count(const rt::Engine& e, const View& v) {
  for (const Place& p : kPlaces)
    if (distance({v.x, v.z}, {p.x, p.z}) < 15) tally_.places.insert(p.name);
  for (int npc : {kThorin, kRothwell})
    if (const rt::Object* o = e.objects.find(npc); o && distance({v.x, v.z}, {o->position.x, o->position.z}) < 10)
      tally_.places.insert(npc == kThorin ? "Thorin" : "Sir Rothwell");
  if (v.dialogue && !wasInDialogue_) ++tally_.conversations;
  wasInDialogue_ = v.dialogue;
  if (v.selected != 1000 && v.selected != selectedBefore_) ++tally_.selections;
  selectedBefore_ = v.selected;
  const int last = static_cast<int>(valueOr(e, "LastCreatureObject", 0));
  for (int c = kFirstCreature; c <= last && c < kFirstCreature + kCreatureSlots; ++c) {
    const double hp = valueOr(e, "CreatureHp", 0, c - kFirstCreature);
    auto it = hpBefore_.find(c);
    if (it != hpBefore_.end() && it->second > 0 && hp <= 0) ++tally_.kills;
    hpBefore_[c] = hp;
  }
}

Held SoakPlayer::decide(int next, const rt::Engine& e) {
  const View v = look(e);
  holding_.clear();

  if (v.stage < 2) {
    // The title menu: a moment to look at it, then Play.
    if (clickedPlayAt_ == 0) clickedPlayAt_ = random(3, 40);
    mouseX_ = 500;
    mouseY_ = 295;
    if (next >= clickedPlayAt_) {
      click(500, 295);
      clickedPlayAt_ = next + 30;
    }
  } else if (v.playing) {
    count(e, v);
    // God mode comes back on after a while, or when she is hurt: a run that
    // dies plays no more.
    if (godModeBackAt_ != 0 && (next >= godModeBackAt_ || v.hp < v.maxHp * 0.4) && v.godMode == 0) {
      tap(kF1);
      godModeBackAt_ = 0;
    }
    if (v.dialogue) {
      // The knock-out's conversation too: the story goes on through its replies.
      converse(next, v);
    } else if (v.deathState != 0) {
      // Dead or knocked out: nothing answers but the interface.
      if (chance(0.01)) tap(std::array{kC, kJ, kB, kX, kTab}[random(0, 4)]);
    } else {
      replyAt_ = 0;
      if (act_.what == Doing::Nothing || next > act_.until) choose(next, e, v);
      switch (act_.what) {
        case Doing::Travel:
          travel(next, e, v);
          break;
        case Doing::Fight:
          fight(next, e, v);
          break;
        case Doing::Panel:
          panel(next, v);
          break;
        case Doing::Clicks:
          clicks(next, e, v);
          break;
        case Doing::Look:
          // The right button held and the mouse swept sideways: she turns, and A and D step aside.
          buttons_ = 2;
          mouseX_ = std::clamp(mouseX_ + act_.lookStep, 20, 1000);
          if (mouseX_ == 20 || mouseX_ == 1000) act_.lookStep = -act_.lookStep;
          if (chance(0.3)) hold(chance(0.5) ? kA : kD);
          if (chance(0.5)) hold(kW);
          if (next >= act_.until) {
            buttons_ = 0;
            act_.what = Doing::Nothing;
          }
          break;
        case Doing::Toggle:
        case Doing::Idle:
        case Doing::Nothing:
          if (next >= act_.until) act_.what = Doing::Nothing;
          break;
      }
      fidget(next, e, v);
    }
  }

  // A key let go after a tap stays up for a frame, so that its next press is seen.
  for (auto it = released_.begin(); it != released_.end();) {
    holding_.erase(it->first);
    it = --it->second <= 0 ? released_.erase(it) : std::next(it);
  }
  for (auto it = taps_.begin(); it != taps_.end();) {
    holding_.insert(it->first);
    if (--it->second == 0) {
      released_[it->first] = 1;
      it = taps_.erase(it);
    } else {
      ++it;
    }
  }
  Held want;
  want.keys.assign(holding_.begin(), holding_.end());
  want.buttons = buttons_;
  if (clickFrames_ > 0) {
    if (clickFrames_ > 1) want.buttons |= clickButton_;
    --clickFrames_;
  }
  want.mouseX = mouseX_;
  want.mouseY = mouseY_;
  return want;
}

// A short while without god mode, where she may die: begun only at good
// health with no creature about.
void SoakPlayer::riskGodMode(int frame, const View& v) {
  if (v.godMode != 1 || godModeBackAt_ != 0 || v.hp < v.maxHp * 0.8) return;
  for (const Thing& c : v.creatures)
    if (distance({v.x, v.z}, {c.at.x, c.at.z}) < 80) return;
  tap(kF1);
  godModeBackAt_ = frame + random(300, 2500);
}

// What she does on the way, whatever she is doing: a glance at the journal,
// the character sheet or the spell book (closed again a while later), the
// debug overlay, the lock-on, the talk key, a click about, a spell, and now
// and then a short while without god mode.
void SoakPlayer::fidget(int frame, const rt::Engine& e, const View& v) {
  if (panelKey_ != 0 && frame >= panelCloseAt_) {
    if (chance(0.8)) tap(panelKey_);
    panelKey_ = 0;
  } else if (panelKey_ != 0 && chance(1.0 / 40)) {
    if (panelKey_ == kC)
      click(random(137, 886), random(19, 748));
    else
      click(random(237, 860), random(109, 660));
  }
  if (panelKey_ == 0 && act_.what != Doing::Panel && chance(1.0 / 500)) {
    panelKey_ = std::array{kC, kJ, kB}[random(0, 2)];
    panelCloseAt_ = frame + random(30, 500);
    tap(panelKey_);
  }
  if (chance(1.0 / 1500)) tap(kX);
  if (chance(1.0 / 900)) tap(kTab);
  if (chance(1.0 / 1200)) tap(kT);
  if (chance(1.0 / 700)) tap(keyOfDigit(random(1, 8)));
  if (chance(1.0 / 300)) {
    const int r = random(1, 100);
    if (r <= 30 && !v.creatures.empty())
      clickCreature(e, v.creatures[random(0, static_cast<int>(v.creatures.size()) - 1)].number);
    else if (r <= 60)
      click(337 + 51 * random(0, 7), random(672, 710));  // a toolbar slot
    else
      click(random(0, 1023), random(120, 640));  // open ground
  }
  if (chance(1.0 / 8000)) riskGodMode(frame, v);
}

void SoakPlayer::converse(int frame, const View& v) {
  (void)v;
  buttons_ = 0;
  act_.what = Doing::Nothing;  // what she was doing is over
  // She reads, then answers; the first reply is the one every line has.
  if (replyAt_ == 0) replyAt_ = frame + random(15, 150);
  if (frame >= replyAt_) {
    const int r = random(1, 100);
    tap(keyOfDigit(r <= 60 ? 1 : r <= 85 ? 2 : 3), random(2, 4));
    replyAt_ = 0;
  } else if (chance(0.004)) {
    tap(std::array{kC, kJ, kB, kTab, kE}[random(0, 4)]);
  } else if (chance(0.003)) {
    click(random(0, 1023), random(0, 767));
  }
}

void SoakPlayer::choose(int frame, const rt::Engine& e, const View& v) {
  act_ = {};
  buttons_ = 0;
  const glm::dvec2 here{v.x, v.z};
  const Thing* foe = nullptr;
  for (const Thing& c : v.creatures)
    if (distance(here, {c.at.x, c.at.z}) < 45 &&
        (!foe || distance(here, {c.at.x, c.at.z}) < distance(here, {foe->at.x, foe->at.z})))
      foe = &c;
  const Thing* bag = nullptr;
  for (const Thing& b : v.bags)
    if (distance(here, {b.at.x, b.at.z}) < 40) bag = &b;

  // A creature at hand is mostly fought; a bag at hand mostly taken.
  const int r = random(1, 100);
  if (foe && chance(0.65)) {
    act_.what = Doing::Fight;
    act_.target = foe->number;
    act_.until = frame + random(300, 1500);
  } else if (bag && chance(0.4)) {
    travelTo(frame, v, {bag->at.x, bag->at.z}, bag->number, 2.5, 0);
    act_.count = random(1, 3);  // clicks on it once there
  } else if (r <= 70) {
    storyTravel(frame, e, v);
  } else if (r <= 80) {
    const Place& p = kPlaces[placeNear(v.x, random(0, kPlaceCount - 1))];
    travelTo(frame, v, {p.x, p.z}, 0, 4, 0);
  } else if (r <= 86) {
    act_.what = Doing::Panel;
    act_.key = std::array{kC, kJ, kB}[random(0, 2)];
    act_.count = random(0, 6);
    act_.nextAt = frame + random(10, 40);
    act_.until = frame + random(60, 400);
    tap(act_.key);
  } else if (r <= 92) {
    act_.what = Doing::Clicks;
    act_.count = random(1, 5);
    act_.nextAt = frame;
    act_.until = frame + 300;
  } else if (r <= 95) {
    act_.what = Doing::Look;
    act_.lookStep = chance(0.5) ? 6 : -6;
    act_.until = frame + random(20, 120);
  } else if (r <= 98) {
    act_.what = Doing::Toggle;
    act_.until = frame + random(5, 30);
    const int pick = random(1, 100);
    if (pick <= 30) {
      tap(kX);
    } else if (pick <= 55) {
      tap(kTab);
    } else if (pick <= 80) {
      tap(kT);
    } else if (pick <= 88) {
      riskGodMode(frame, v);
    } else {
      tap(keyOfDigit(random(1, 8)));
    }
  } else {
    act_.what = Doing::Idle;
    act_.until = frame + random(10, 120);
  }
}

// Where the story wants her, as the registered story values tell it. Its
// steps come in order, but a step that stalls (a part of the game not built
// yet, a conversation she answered wrongly) must not hold the whole soak:
// she goes for the first open step half of the time, else for a later one.
void SoakPlayer::storyTravel(int frame, const rt::Engine& e, const View& v) {
  const double thorinMet = valueOr(e, "ThorinMet", 1), escort = valueOr(e, "ThorinEscortStage", 5);
  const bool lizardKilled = valueOr(e, "LizardKilled", 1) != 0;
  const rt::Object* thorin = e.objects.find(kThorin);
  const rt::Object* rothwell = e.objects.find(kRothwell);
  const Thing* lizard = nullptr;  // by the dead knight, hers to kill while Thorin waits
  for (const Thing& c : v.creatures)
    if (c.number == kFirstCreature) lizard = &c;

  if (inDungeon(v.x)) {
    // Down there, about the hall and out again through its door.
    const Place& p = kPlaces[chance(0.5) ? kFirstDungeonPlace + 1 : placeNear(v.x, random(0, 2))];
    travelTo(frame, v, {p.x, p.z}, 0, 4, 0);
    return;
  }
  enum class Step { Thorin, Lizard, Rothwell, Ambush, Cave, Clearing };
  std::vector<Step> open;
  if (thorin && (thorinMet != 1 || (escort >= 1 && escort <= 4))) open.push_back(Step::Thorin);
  if (lizard && escort == 4 && !lizardKilled) open.push_back(Step::Lizard);
  // Sir Rothwell twice: for the errand to the clearing, and after the rescue for the lantern.
  const bool errand = valueOr(e, "JournalEntryTwoState", 1) != 1;
  const bool lantern = valueOr(e, "HasLantern", 0) == 1;
  if (rothwell && (errand || (valueOr(e, "Rescued", 0) == 1 && !lantern))) open.push_back(Step::Rothwell);
  if (valueOr(e, "AmbushTriggerFired", 1) == 0 && valueOr(e, "BossSceneSpawned", 0) == 1) open.push_back(Step::Ambush);
  // With the lantern the cave's door opens: the way to the dungeon.
  open.insert(lantern ? open.begin() : open.end(), Step::Cave);
  open.push_back(Step::Clearing);
  const Step step = chance(0.5) ? open.front() : open[random(0, static_cast<int>(open.size()) - 1)];

  switch (step) {
    case Step::Thorin:
      // To meet him, to follow him along his route, and to hear him out after the kill.
      travelTo(frame, v, {thorin->position.x, thorin->position.z}, kThorin, 8, 0);
      break;
    case Step::Lizard:
      if (distance({v.x, v.z}, {lizard->at.x, lizard->at.z}) < 40) {
        act_.what = Doing::Fight;
        act_.target = lizard->number;
        act_.until = frame + random(600, 1500);
      } else {
        travelTo(frame, v, {lizard->at.x, lizard->at.z}, lizard->number, 8, 0);
      }
      break;
    case Step::Rothwell:
      // T is taken within 10 of him on both axes; his own collision keeps her a few units off.
      travelTo(frame, v, {rothwell->position.x, rothwell->position.z}, kRothwell, 9, kT);
      break;
    case Step::Ambush:
      // Into the thin trigger box across the path (4 units deep).
      travelTo(frame, v, {kPlaces[kAmbushTrigger].x, kPlaces[kAmbushTrigger].z}, 0, 1.5, 0);
      break;
    case Step::Cave:
      travelTo(frame, v, {kPlaces[kCaveEntrance].x, kPlaces[kCaveEntrance].z}, 0, 3, 0);
      break;
    case Step::Clearing:
      travelTo(frame, v, {kPlaces[kClearing].x, kPlaces[kClearing].z}, 0, 6, 0);
      break;
  }
}

void SoakPlayer::travelTo(int frame, const View& v, glm::dvec2 to, int follow, double radius, int after) {
  act_ = {};
  act_.what = Doing::Travel;
  act_.follow = follow;
  act_.radius = radius;
  act_.after = after;
  const glm::dvec2 here{v.x, v.z};
  const int from = nearestPlace(here), end = nearestPlace(to);
  double length = 0;
  glm::dvec2 last = here;
  // Through the places between, unless the goal is nearer than the first of
  // them; a first place she has already passed is left out.
  if (distance(here, to) > distance(here, {kPlaces[from].x, kPlaces[from].z})) {
    std::vector<int> way = wayBetween(from, end);
    if (way.size() >= 2) {
      const glm::dvec2 first{kPlaces[way[0]].x, kPlaces[way[0]].z}, second{kPlaces[way[1]].x, kPlaces[way[1]].z};
      if (distance(here, second) < distance(first, second)) way.erase(way.begin());
    }
    for (int p : way) {
      const glm::dvec2 at{kPlaces[p].x, kPlaces[p].z};
      act_.route.push_back(at);
      length += distance(last, at);
      last = at;
    }
  }
  act_.route.push_back(to);
  length += distance(last, to);
  act_.until = frame + static_cast<int>(length / 0.3 * 3) + 600;
  act_.bestAt = frame;
  act_.burstUntil = frame + random(60, 500);
}

// One frame of walking toward the point, in bursts and with turns; true once
// she is within `radius` of it on both axes.
bool SoakPlayer::walkToward(int frame, const View& v, glm::dvec2 to, double radius) {
  const glm::dvec2 here{v.x, v.z};
  if (std::abs(here.x - to.x) <= radius && std::abs(here.y - to.y) <= radius) return true;
  // Locked on, A and D step sideways: Tab lets go first.
  if (v.facing) {
    tap(kTab);
    return false;
  }
  const double d = distance(here, to);
  if (frame < act_.detourUntil) {
    act_.best = d;  // progress is counted afresh after a detour
    act_.bestAt = frame;
  } else if (d < act_.best - 1) {
    act_.best = d;
    act_.bestAt = frame;
  }
  if (frame - act_.bestAt > 150 && frame >= act_.detourUntil) {
    // Stuck against something: off to one side for a while, then on again.
    act_.detourHeading = v.heading + (chance(0.5) ? 1 : -1) * random(70, 160);
    act_.detourUntil = frame + random(60, 200);
  }
  const double want = frame < act_.detourUntil ? act_.detourHeading : headingToward(here, to);
  const double turn = wrap180(want - v.heading);
  if (turn > 3) hold(kD);
  if (turn < -3) hold(kA);
  if (frame < act_.pauseUntil) return false;
  if (frame >= act_.burstUntil) {
    act_.pauseUntil = frame + random(3, 40);
    act_.burstUntil = act_.pauseUntil + random(60, 500);
    return false;
  }
  if (std::abs(turn) <= 20) hold(kW);
  if (chance(1.0 / 700)) tap(kSpace);
  if (chance(1.0 / 4000)) tap(kShift);
  if (chance(1.0 / 900)) tap(keyOfDigit(random(1, 8)));
  return false;
}

void SoakPlayer::travel(int frame, const rt::Engine& e, const View& v) {
  if (act_.leg + 1 == act_.route.size() && act_.follow != 0) {
    // The last leg follows what she walks to, as it moves.
    const rt::Object* o = e.objects.find(act_.follow);
    if (!o) {
      act_.what = Doing::Nothing;
      return;
    }
    act_.route.back() = {o->position.x, o->position.z};
  }
  const bool last = act_.leg + 1 == act_.route.size();
  if (!walkToward(frame, v, act_.route[act_.leg], last ? act_.radius : 4)) return;
  if (!last) {
    ++act_.leg;
    act_.best = 1e9;
    act_.bestAt = frame;
    return;
  }
  // Arrived: the key of the place (T by Sir Rothwell), or clicks on the bag.
  if (act_.after != 0) tap(act_.after);
  if (act_.follow >= kFirstBag && act_.count > 0) {
    act_.what = Doing::Clicks;
    act_.target = act_.follow;
    act_.nextAt = frame;
    act_.until = frame + 200;
    return;
  }
  act_.what = Doing::Idle;
  act_.until = frame + random(5, 60);
}

void SoakPlayer::fight(int frame, const rt::Engine& e, const View& v) {
  const Thing* foe = nullptr;
  for (const Thing& c : v.creatures)
    if (c.number == act_.target) foe = &c;
  if (!foe) {
    act_.what = Doing::Idle;
    act_.until = frame + random(10, 90);
    return;
  }
  // Select it with the mouse, as a player does, when it is in view.
  if (v.selected != foe->number && frame >= act_.nextAt) {
    clickCreature(e, foe->number);
    act_.nextAt = frame + random(10, 40);
  }
  const glm::dvec2 here{v.x, v.z}, there{foe->at.x, foe->at.z};
  const double d = distance(here, there);
  if (d > 4 && !v.facing) {
    walkToward(frame, v, there, 3);
  } else if (!v.facing) {
    const double turn = wrap180(headingToward(here, there) - v.heading);
    if (turn > 3) hold(kD);
    if (turn < -3) hold(kA);
    if (v.selected == foe->number && chance(0.02)) tap(kTab);  // lock on
  } else if (d > 4) {
    hold(kW);  // locked on, she walks at it
  } else if (chance(0.05)) {
    hold(chance(0.5) ? kA : kD);  // and steps about it
  }
  if (d < 8 && chance(1.0 / 12)) {
    tap(kE);
    ++tally_.swings;
  }
  if (d < 50 && chance(1.0 / 90)) {
    // A spell; the potions when they are wanted.
    int key = keyOfDigit(random(1, 6));
    if (v.hp < v.maxHp * 0.4 && chance(0.5)) key = keyOfDigit(7);
    if (v.mana < v.maxMana * 0.3 && chance(0.5)) key = keyOfDigit(8);
    tap(key);
    ++tally_.casts;
  }
}

void SoakPlayer::panel(int frame, const View& v) {
  (void)v;
  // Clicks inside the open panel (its items and equipment among them), then it is closed.
  if (act_.count > 0 && frame >= act_.nextAt) {
    if (act_.key == kC)
      click(random(137, 886), random(19, 748));
    else
      click(random(237, 860), random(109, 660));
    --act_.count;
    act_.nextAt = frame + random(8, 50);
  }
  if (frame >= act_.until) {
    if (chance(0.8)) tap(act_.key);
    act_.what = Doing::Nothing;
  }
}

void SoakPlayer::clicks(int frame, const rt::Engine& e, const View& v) {
  if (act_.count <= 0 || frame < act_.nextAt) {
    if (act_.count <= 0) act_.what = Doing::Nothing;
    return;
  }
  --act_.count;
  act_.nextAt = frame + random(5, 40);
  if (act_.target >= kFirstBag) {
    const rt::ScreenPoint p = screenPointOf(e, act_.target);
    if (onScreen(p, e)) click(p.x, p.y);
    return;
  }
  const int r = random(1, 100);
  if (r <= 30 && !v.creatures.empty()) {
    clickCreature(e, v.creatures[random(0, static_cast<int>(v.creatures.size()) - 1)].number);
  } else if (r <= 45 && !v.bags.empty()) {
    const rt::ScreenPoint p = screenPointOf(e, v.bags[random(0, static_cast<int>(v.bags.size()) - 1)].number);
    if (onScreen(p, e)) click(p.x, p.y);
  } else if (r <= 75) {
    // A toolbar slot: its spell or potion.
    click(337 + 51 * random(0, 7), random(672, 710));
  } else {
    click(random(0, 1023), random(120, 640));  // open ground
  }
}

}  // namespace soak
