#include "checks.h"

#include <cmath>
#include <sstream>

#include "values.h"

namespace soak {

namespace {

// The outer wall strips of the forest (x 14 to 746, z 41 to 754) keep her
// in; the stand-in height map rises beyond them.
constexpr double kWallWest = 14, kWallEast = 746, kWallSouth = 41, kWallNorth = 754;
// The dungeon hall: the dungeon model, from x -21 to 101 and z -9 to 17 in
// its own units with its walls, 2.9 times its size at (-2770, -2, 328).
constexpr double kDungeonWest = -2770 - 21 * 2.9, kDungeonEast = -2770 + 101 * 2.9;
constexpr double kDungeonSouth = 328 - 9 * 2.9, kDungeonNorth = 328 + 17 * 2.9;

// The Unknown Assailant's one heal has no upper limit: it starts at a quarter
// of its health and adds 20 a frame for 3000 ms.
constexpr int kUnknownAssailant = 10;
int healthCeiling(int kind, int maxHp) { return kind == kUnknownAssailant ? maxHp / 4 + 20 * (3000 / 15 + 1) : maxHp; }

// A creature's health is clamped to 0 by the creature loop of the frame after
// the hit; a present creature below 0 for longer was skipped by it. (Three
// frames, not two: a loading caption presents a frame inside a game frame.)
constexpr int kBelowZeroFrames = 3;

std::string show(double v) {
  std::ostringstream s;
  s.precision(9);
  s << v;
  return s.str();
}

bool finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

std::string showPoint(const glm::vec3& v) { return "(" + show(v.x) + ", " + show(v.y) + ", " + show(v.z) + ")"; }

}  // namespace

bool insideTheWorld(double x, double z) {
  const bool forest = x >= kWallWest && x <= kWallEast && z >= kWallSouth && z <= kWallNorth;
  const bool dungeon = x >= kDungeonWest && x <= kDungeonEast && z >= kDungeonSouth && z <= kDungeonNorth;
  return forest || dungeon;
}

std::vector<std::string> FrameChecks::afterFrame(const rt::Engine& e, const rt::PresentedFrame& frame,
                                                 bool artifactTaken) {
  std::vector<std::string> faults;
  // On the stand-in assets nothing is ever missing or misused.
  for (const std::string& error : frame.errors) faults.push_back("the frame reported: " + error);

  e.objects.forEach([&](int n, const rt::Object& o) {
    if (!finite(o.position) || !finite(o.angles) || !finite(o.scale) || !std::isfinite(o.anim.frame))
      faults.push_back("object " + std::to_string(n) + " is at " + showPoint(o.position) + ", turned " +
                       showPoint(o.angles) + ", scaled " + showPoint(o.scale) + ", frame " + show(o.anim.frame));
  });
  if (!finite(e.camera.position) || !finite(e.camera.angles))
    faults.push_back("the camera is at " + showPoint(e.camera.position) + ", turned " + showPoint(e.camera.angles));

  const int deathStateBefore = deathStateBefore_;
  deathStateBefore_ = static_cast<int>(valueOr(e, "DeathState", 0));
  if (valueOr(e, "Player.Spawned", 0) != 1) return faults;

  const double x = valueOr(e, "Player.PosX", 0), y = valueOr(e, "Player.PosY", 0), z = valueOr(e, "Player.PosZ", 0);
  if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z) || !insideTheWorld(x, z))
    faults.push_back("the heroine stands at (" + show(x) + ", " + show(y) + ", " + show(z) +
                     "), outside the outer walls");

  // The player update holds health and mana in their bounds at its end; it
  // runs only in frames she began alive (the wake-up adds its 1300 after it).
  if (deathStateBefore == 0) {
    const double hp = valueOr(e, "PlayerHealth", 0), maxHp = valueOr(e, "PlayerMaxHealth", 0);
    const double mana = valueOr(e, "PlayerMana", 0), maxMana = valueOr(e, "PlayerMaxMana", 0);
    const bool godMode = valueOr(e, "GodMode", 0) == 1 && !artifactTaken;
    const double floor = godMode ? 1 : 0;
    if (godMode && hp < floor) {
      faults.push_back("PlayerHealth " + show(hp) + " lies below 1 in god mode");
    } else if (hp < floor || hp > maxHp) {
      faults.push_back("PlayerHealth " + show(hp) + " lies outside " + show(floor) + " to PlayerMaxHealth " +
                       show(maxHp) + (godMode ? " (god mode)" : ""));
    }
    if (mana < 0 || mana > maxMana)
      faults.push_back("PlayerMana " + show(mana) + " lies outside 0 to PlayerMaxMana " + show(maxMana));
  }

  const int last = static_cast<int>(valueOr(e, "LastCreatureObject", 0));
  for (int c = 501; c <= last; ++c) {
    const int i = c - 501;
    const auto present = readValue(e, "CreaturePresent", i);
    if (!present) break;  // past the tables' room
    if (*present != 1) {
      creatureBelowZero_.erase(c);
      continue;
    }
    const double hp = valueOr(e, "CreatureHp", 0, i), maxHp = valueOr(e, "CreatureMaxHp", 0, i);
    const int kind = static_cast<int>(valueOr(e, "CreatureKind", 0, i));
    if (hp > healthCeiling(kind, static_cast<int>(maxHp)))
      faults.push_back("creature " + std::to_string(c) + " has health " + show(hp) + " above its maximum " +
                       show(maxHp));
    if (hp < 0) {
      Below& below = creatureBelowZero_[c];
      below.frames = below.hp == hp ? below.frames + 1 : 1;
      below.hp = hp;
      if (below.frames == kBelowZeroFrames)
        faults.push_back("creature " + std::to_string(c) + " has stayed at health " + show(hp) + " for " +
                         std::to_string(kBelowZeroFrames) + " frames");
    } else {
      creatureBelowZero_.erase(c);
    }
  }
  return faults;
}

}  // namespace soak
