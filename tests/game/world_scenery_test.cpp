// Scenery placement by code and creature spawning by kind, each run on a
// small entry that sets the world up and places or spawns, then presents.
#include <string>

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "game/creatures/creature.h"
#include "game/creatures/creature_tables.h"
#include "game/flow/object_numbers.h"
#include "game/flow/setup.h"
#include "game/flow/world_object.h"
#include "game/shared/fourcc.h"
#include "world_scenario.h"

namespace {

using world::madeFrom;
using world::object;

// Taking the literal by reference to its array keeps its length, which FourCharCode needs to pack
// one to three characters alike. The default position is the one the expected rows assume.
template <std::size_t N>
void Place(const char (&code)[N], float x = 100, float y = 10, float z = 100) {
  // A temporary object serves one call, so numbering that continues from piece to piece rests on
  // the global counters.
  WorldObject().PlaceWorldObject(FourCharCode(code), x, y, z);
}
// For codes already packed into a number, including values such as 0 that no literal would give.
void Place(int code) { WorldObject().PlaceWorldObject(code, 100, 10, 100); }

// The counters and the object count before and after the codes the world does not know.
int unknownBefore[3], unknownAfter[3];
// Clones placed before their sources: whether each clone and its tag were made.
int earlyClones[4];
// Whether the loot-bag template was still shown after pieces other than the gate.
bool bagTemplateShownBeforeGate = false;

// The order of the calls is part of the test: clones before their sources, a look at the loot-bag
// template before the gate, then the known codes, repeats, and unknown codes last. What later
// calls would overwrite is copied into globals for the checks.
void PlacementEntry() {
  SetupDisplayAndWorld();
  LoadModels();
  // Code "8" clones 66 and "10" clones 52, and neither source exists yet. Placing "9" or "5"
  // before these lines would remove the case being tested.
  Place("8");
  Place("10");
  // Must be read now, because the loop below places both codes again with their sources present
  // and then makes the clones.
  earlyClones[0] = ObjectExist(56), earlyClones[1] = ObjectExist(1056);
  earlyClones[2] = ObjectExist(54), earlyClones[3] = ObjectExist(1054);
  // Placed away from the usual spot first: 567 is a fixed number, so the loop must bring the same
  // wall to (100, 100), where its row expects it.
  Place("3b", 300, 10, 300);
  Place("2", 200, 10, 200);
  // Has to come before the loop, whose first code is the gate that hides object 4000.
  bagTemplateShownBeforeGate = world::object(4000) && world::object(4000)->visible;
  // The order decides the allocated numbers that the rows expect: "3" takes 301, "4" 302, "44"
  // 303, and so on to "112" with 313. "3b" and the NPC codes have fixed numbers and use none up.
  // "5" and "9" stand before "10" and "8", so this time the clones find their sources.
  const int codes[] = {FourCharCode("1"),   FourCharCode("2"),   FourCharCode("3"),   FourCharCode("3b"),
                       FourCharCode("4"),   FourCharCode("44"),  FourCharCode("5"),   FourCharCode("6"),
                       FourCharCode("9"),   FourCharCode("8"),   FourCharCode("10"),  FourCharCode("98"),
                       FourCharCode("99"),  FourCharCode("100"), FourCharCode("101"), FourCharCode("102"),
                       FourCharCode("103"), FourCharCode("104"), FourCharCode("110"), FourCharCode("111"),
                       FourCharCode("112")};
  for (int code : codes) Place(code);
  // A fixed number placed again makes nothing new; an allocated one a new piece.
  Place("2", 200, 10, 200);
  // An allocated code makes another wall here, 314, rather than moving 301.
  Place("3", 120, 10, 120);
  // The baseline is taken after the last known code, so a change in any of the three can come only
  // from the unknown codes that follow.
  unknownBefore[0] = FreeObjectCounter, unknownBefore[1] = CollisionObjectCounter, unknownBefore[2] = rt::engine().objects.count();
  Place(0);
  Place(FourCharCode("999"));
  // Differs from the known "3b" in its last character alone, so a match on the first character
  // would show up as an extra wall.
  Place(FourCharCode("3c"));
  unknownAfter[0] = FreeObjectCounter, unknownAfter[1] = CollisionObjectCounter, unknownAfter[2] = rt::engine().objects.count();
  Sync();
}

TEST(WorldScenery, EveryPlacementCodeMakesItsPiece) {
  scenario::Scenario s;
  s.after([](const rt::HeadlessResult& r) {
    ASSERT_FALSE(r.aborted);
    // -1: no collision entry; 0 polygons; 2 box. Source: a model file, "box", or "=n" a clone of n.
    struct Row {
      const char* code;
      int n;
      std::string source;
      int texture;
      float scale[3];
      float y;
      float angles[3];
      int shape;
      bool visible;
      int tag;
      float radius;  // 0: not set
    };
    // Placement was at height 10, so y shows what a code adds: 0.3 for "2", "3" and "3b", 1 for
    // "1", "4" and "44", nothing for the rest. Clone 54 shares the model of 52 but not its box: it
    // has no collision entry.
    const Row rows[] = {
        {"1", 101, "gate to hell.3DS", 12, {550, 550, 550}, 11, {0, 150, 0}, -1, true, 0, -50},
        {"2", 50, "L-Knight-Idle.x", 32, {280, 280, 280}, 10.3f, {0, 20, 0}, 0, true, 1050, 0},
        {"3", 301, "box", 0, {100, 100, 100}, 10.3f, {0, 59, 0}, 0, false, 0, 0},
        {"3b", 567, "box", 0, {100, 100, 100}, 10.3f, {0, 149, 0}, 0, false, 0, 0},
        {"4", 302, "trans.X", 0, {70, 60, 70}, 11, {0, 61, 0}, 0, true, 0, 0},
        {"44", 303, "trans.X", 0, {70, 60, 70}, 11, {0, 96, 0}, 0, true, 0, 0},
        {"5", 52, "dwarf1.x", 0, {80, 80, 80}, 10, {0, 71, 0}, 2, true, 1052, 2.5f},
        {"6", 59, "deadknight.X", 0, {3, 3, 3}, 10, {270, 0, 270}, -1, true, 0, 0},
        {"9", 66, "dwarf2.x", 0, {80, 80, 80}, 10, {0, 71, 0}, -1, true, 1066, 2.5f},
        {"8", 56, "=66", 0, {80, 80, 80}, 10, {0, 71, 0}, -1, true, 1056, 2.5f},
        {"10", 54, "=52", 0, {80, 80, 80}, 10, {0, 71, 0}, -1, true, 1054, 2.5f},
        {"98", 304, "flame.X", 214, {20, 20, 20}, 10, {0, 0, 0}, 0, true, 0, 0},
        {"99", 305, "campfire.X", 0, {20, 20, 20}, 10, {0, 0, 0}, 0, true, 0, 0},
        {"100", 306, "dungeonx.X", 0, {290, 290, 290}, 10, {0, 0, 0}, 0, true, 0, 0},
        {"101", 307, "Old_church2 (1).x", 0, {100, 100, 100}, 10, {0, 71, 0}, 0, true, 0, 0},
        {"102", 308, "hut.X", 0, {20, 20, 20}, 10, {0, 200, 0}, 0, true, 0, 0},
        {"103", 309, "=4020", 0, {3000, 3000, 3000}, 10, {90, 290, 180}, 0, true, 0, 0},
        {"104", 310, "=4020", 0, {3000, 3000, 3000}, 10, {90, 118, 180}, 0, true, 0, 0},
        {"110", 311, "=4021", 0, {3000, 3000, 3000}, 10, {90, 285, 180}, 0, true, 0, 0},
        {"111", 312, "=4021", 0, {3000, 3000, 3000}, 10, {90, 25, 180}, 0, true, 0, 0},
        {"112", 313, "=4021", 0, {3000, 3000, 3000}, 10, {90, 115, 180}, 0, true, 0, 0},
    };
    for (const Row& row : rows) {
      // The same assertions run for all rows, so the trace names the code in a failure message.
      SCOPED_TRACE(std::string("code '") + row.code + "'");
      const rt::Object* o = object(row.n);
      ASSERT_TRUE(o) << row.n;
      if (row.source == "box") {
        EXPECT_EQ(o->kind, rt::ObjectKind::Box);
      } else if (row.source[0] == '=') {
        // Drops the "=" and reads the rest as a number: "=66" compares the model with that of
        // object 66.
        EXPECT_TRUE(world::sameModel(row.n, std::stoi(row.source.substr(1))));
      } else {
        EXPECT_TRUE(madeFrom(row.n, row.source));
      }
      // 0 in the table means the texture is not checked, not that the object must have none.
      if (row.texture != 0) {
        EXPECT_EQ(o->texture, row.texture);
      }
      EXPECT_EQ(o->scale, glm::vec3(row.scale[0], row.scale[1], row.scale[2]));
      const float at = row.n == 50 ? 200 : 100;  // Sir Rothwell was placed again
      // One value serves x and z because the final placement of each listed piece used equal
      // coordinates for both.
      EXPECT_NEAR(o->position.x, at, 1e-4);
      EXPECT_NEAR(o->position.y, row.y, 1e-4);
      EXPECT_NEAR(o->position.z, at, 1e-4);
      EXPECT_EQ(o->angles, glm::vec3(row.angles[0], row.angles[1], row.angles[2]));
      EXPECT_EQ(o->visible, row.visible);
      rt::CollisionEntryView v;
      // The entry must exist exactly when the row names a shape, so a piece that wrongly collides
      // fails as well.
      ASSERT_EQ(world::entry(row.n, v), row.shape >= 0);
      if (row.shape >= 0) {
        EXPECT_EQ(static_cast<int>(v.shape), row.shape);
        EXPECT_EQ(v.group, 9);
        EXPECT_TRUE(v.scaling);
      }
      if (row.tag != 0) {
        const rt::Object* tag = object(row.tag);
        ASSERT_TRUE(tag) << row.tag;
        EXPECT_EQ(tag->position, glm::vec3(0)) << "the NPC's own routine places it";
        EXPECT_FALSE(world::hasEntry(row.tag));
      }
      // Also proves that pieces with 0 in the table had no radius set. The gate's -50 counts as
      // set, since the test is for nonzero.
      EXPECT_EQ(o->radiusSet, row.radius != 0);
      if (row.radius != 0) {
        EXPECT_FLOAT_EQ(o->radius, row.radius);
      }
    }
    EXPECT_TRUE(bagTemplateShownBeforeGate) << "only the gate hides the loot-bag template";
    EXPECT_FALSE(object(4000)->visible) << "the gate hides the loot-bag template";
    EXPECT_EQ(DungeonObject, 306);
    EXPECT_FLOAT_EQ(object(304)->anim.speed, 4850);
    EXPECT_EQ(object(304)->anim.first, 0);
    EXPECT_EQ(object(304)->anim.last, 410);

    // A clone placed before its source is not made (and nothing ends the game); its tag is.
    EXPECT_EQ(earlyClones[0], 0);
    // Tag 1056 was made although its clone 56 was not, so code that finds a tag cannot assume that
    // its NPC exists.
    EXPECT_EQ(earlyClones[1], 1);
    EXPECT_EQ(earlyClones[2], 0);
    EXPECT_EQ(earlyClones[3], 1);
    EXPECT_EQ(CollisionObjectCounter, 314) << "the second wall is a new piece";
    EXPECT_TRUE(object(314) && !object(314)->visible);
    // The gate is the one piece that draws from the plain numbers. Placed a second time it would
    // have become 102.
    EXPECT_EQ(FreeObjectCounter, 101);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(unknownAfter[i], unknownBefore[i]) << "an unknown code makes nothing";
  });
  s.run(&PlacementEntry);
}

// Each allocator from its own start, one number after the other; creature
// numbers end with the tables' room.
int handedOut[4][2];
// Two more than the tables hold, to see the refusal twice.
int creatureNumbers[12];

// Runs without display or models, since the allocators only hand out numbers. The comma operator
// fixes the order of the two calls in a line, so the first slot holds the lower number.
void AllocatorsEntry() {
  handedOut[0][0] = AllocFreeObject(), handedOut[0][1] = AllocFreeObject();
  handedOut[1][0] = AllocCollisionObject(), handedOut[1][1] = AllocCollisionObject();
  handedOut[2][0] = AllocLootBagObject(), handedOut[2][1] = AllocLootBagObject();
  for (int& n : creatureNumbers) n = AllocCreatureObject();
}

// A refused creature gets 0, which callers can tell from a real number, and the counter stays at
// 510 rather than running on with further requests.
TEST(WorldNumbers, EachAllocatorHandsOutItsRangeInOrder) {
  scenario::Scenario s;
  s.after([](const rt::HeadlessResult&) {
    EXPECT_EQ(handedOut[0][0], 101);
    EXPECT_EQ(handedOut[0][1], 102);
    EXPECT_EQ(handedOut[1][0], 301);
    EXPECT_EQ(handedOut[1][1], 302);
    EXPECT_EQ(handedOut[2][0], 3001);
    EXPECT_EQ(handedOut[2][1], 3002);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(creatureNumbers[i], 501 + i);
    EXPECT_EQ(creatureNumbers[10], 0) << "an eleventh creature has no room";
    EXPECT_EQ(creatureNumbers[11], 0);
    EXPECT_EQ(CreatureObjectCounter, 510);
  });
  s.run(&AllocatorsEntry);
}

// Every kind spawned once, codes that name no kind, then creatures up to the tables' room and one more.
constexpr float kPoints[7][3] = {{10, 1, 10}, {20, 2, 20}, {30, 3, 30}, {40, 4, 40}, {50, 5, 50}, {60, 6, 60}, {70, 7, 70}};
int afterUnknown[3];  // LastCreatureObject, CreatureObjectCounter, FreeObjectCounter
// Kept apart because the second unknown code overwrites UnknownCodeMarker.
int markerAfterFirstUnknown = 0;
int afterEleventh[2];

// Fills the ten places in stages: seven kinds take 501 to 507, two unknown codes must take none,
// three more fill 508 to 510, and the last request finds no room. The tables are read between
// stages, as later spawns would change them.
void SpawnEntry() {
  SetupDisplayAndWorld();
  LoadModels();
  // Comes before the spawns because object 706, made along with one of them, is expected to carry
  // image 643.
  LoadImage("Assets//lightening.jpg", 643);  // the missile's picture, loaded with the heroine's spells
  Creature spawner;
  // Same order as the kinds table and kPoints in this test, so index i means creature 501 + i in
  // all three.
  const int codes[] = {FourCharCode("Liz"),  FourCharCode("Min"),  FourCharCode("SLiz"), FourCharCode("HBan"),
                       FourCharCode("DBan"), FourCharCode("Boss"), FourCharCode("MinB")};
  for (int i = 0; i < 7; ++i) spawner.SpawnCreature(codes[i], kPoints[i][0], kPoints[i][1], kPoints[i][2]);
  spawner.SpawnCreature(0, 10, 20, 30);
  markerAfterFirstUnknown = UnknownCodeMarker;
  // Codes are case-sensitive: 'b' and 'B' pack to different numbers, so "boss" must be treated
  // like any unknown code.
  spawner.SpawnCreature(FourCharCode("boss"), 11, 21, 31);  // the loot code, not the kind
  afterUnknown[0] = LastCreatureObject, afterUnknown[1] = CreatureObjectCounter, afterUnknown[2] = FreeObjectCounter;
  for (int i = 0; i < 3; ++i) spawner.SpawnCreature(FourCharCode("Liz"), 80, 8, 80);
  // Uses another kind than the three before it, so a spawn that overwrote the last table entry
  // would change CreatureKind[9] from 0 to 12.
  spawner.SpawnCreature(FourCharCode("SLiz"), 90, 9, 90);  // the eleventh
  afterEleventh[0] = LastCreatureObject, afterEleventh[1] = CreatureObjectCounter;
  Sync();
}

TEST(WorldSpawning, EachKindSpawnsWithItsTemplateScaleRadiusHealthAndPlate) {
  scenario::Scenario s;
  s.after([](const rt::HeadlessResult& r) {
    ASSERT_FALSE(r.aborted);
    struct Kind {
      const char* name;
      int kind, templ, hp;
      float radius, ay, scale[3];
      int speed;
    };
    // Several kinds share a look and differ in other values: Boss has the template, scale and
    // radius of HBan but 5000 health, and MinB those of Min but 2800. Both also face 270 instead
    // of 0.
    const Kind kinds[] = {
        {"Liz", 0, 4010, 1750, 2.5f, 0, {15, 10, 15}, 80},    {"Min", 1, 4011, 1750, 2.0f, 0, {15, 10, 15}, 40},
        {"SLiz", 12, 4010, 1250, 2.5f, 0, {15, 10, 15}, 80},  {"HBan", 3, 4015, 1750, 0.2f, 0, {8, 8, 8}, 40},
        {"DBan", 4, 4094, 1750, 0.2f, 0, {80, 80, 80}, 40},   {"Boss", 10, 4015, 5000, 0.2f, 270, {8, 8, 8}, 40},
        {"MinB", 11, 4011, 2800, 2.0f, 270, {15, 10, 15}, 40},
    };
    for (int i = 0; i < 7; ++i) {
      const Kind& k = kinds[i];
      const int c = 501 + i;
      SCOPED_TRACE(std::string("'") + k.name + "' as " + std::to_string(c));
      EXPECT_EQ(CreatureKind[i], k.kind);
      EXPECT_EQ(CreatureHp[i], k.hp);
      EXPECT_EQ(CreatureMaxHp[i], k.hp);
      EXPECT_EQ(CreaturePresent[i], 1);
      EXPECT_TRUE(world::sameModel(c, k.templ));
      const rt::Object* o = object(c);
      ASSERT_TRUE(o);
      // Compared exactly, height included: no running frame follows the spawn here, so nothing has
      // set the creature down on the ground yet.
      EXPECT_EQ(o->position, glm::vec3(kPoints[i][0], kPoints[i][1], kPoints[i][2]));
      EXPECT_EQ(CreatureHomeX[i], kPoints[i][0]);
      EXPECT_EQ(CreatureHomeY[i], kPoints[i][1]);
      EXPECT_EQ(CreatureHomeZ[i], kPoints[i][2]);
      EXPECT_FLOAT_EQ(o->radius, k.radius);
      EXPECT_FLOAT_EQ(o->angles.y, k.ay);
      EXPECT_EQ(o->scale, glm::vec3(k.scale[0], k.scale[1], k.scale[2]));
      EXPECT_FLOAT_EQ(o->anim.speed, k.speed);
      rt::CollisionEntryView v;
      ASSERT_TRUE(world::entry(c, v));
      // Spawned creatures collide as spheres, unlike the scenery, which uses polygons or boxes,
      // but they share its group 9.
      EXPECT_EQ(v.shape, rt::CollisionShape::Sphere);
      EXPECT_EQ(v.group, 9);
      EXPECT_TRUE(v.scaling);
      const rt::Object* plate = object(c + 1000);
      ASSERT_TRUE(plate);
      EXPECT_EQ(plate->texture, 21);
      EXPECT_EQ(plate->position, glm::vec3(0)) << "the creature loop places it";
      for (int marker = 7000; marker <= 7300; marker += 100) {
        ASSERT_TRUE(object(c + marker));
        EXPECT_FALSE(object(c + marker)->visible);
      }
    }
    // The Unknown Assailant brings the ambush scene's objects.
    EXPECT_EQ(object(700)->position, glm::vec3(133, 17.4f, 657));
    EXPECT_EQ(object(701)->position, glm::vec3(162, 17.4f, 670));
    EXPECT_EQ(object(702)->position, glm::vec3(138, 17.4f, 664));
    ASSERT_TRUE(object(705) && object(706));
    EXPECT_EQ(object(705)->scale, glm::vec3(6));
    EXPECT_EQ(object(706)->scale, glm::vec3(5));
    EXPECT_EQ(object(706)->texture, 643);
    EXPECT_TRUE(object(705)->visible && object(706)->visible);

    // A code that names no kind: a marker cube from the plain-scenery numbers, no creature.
    EXPECT_EQ(markerAfterFirstUnknown, 101);
    ASSERT_TRUE(object(101));
    // The marker stands half a unit above the requested height: 20 becomes 20.5.
    EXPECT_EQ(object(101)->position, glm::vec3(10, 20.5f, 30));
    // The second unknown code took a number of its own, so the variable names the latest marker.
    // Both numbers come from the plain range, which starts at 101 because no gate was placed here.
    EXPECT_EQ(UnknownCodeMarker, 102);
    EXPECT_EQ(afterUnknown[0], 507);
    EXPECT_EQ(afterUnknown[1], 507);
    EXPECT_EQ(afterUnknown[2], 102);

    // Room for ten: 510 is made, an eleventh takes no number and makes nothing.
    EXPECT_TRUE(ObjectExist(510));
    // Object 510 is the third extra "Liz", kind 0, and the refused spawn must have left its entry
    // alone.
    EXPECT_EQ(CreatureKind[9], 0);
    EXPECT_EQ(afterEleventh[0], 510);
    EXPECT_EQ(afterEleventh[1], 510);
    // The numbers a creature 511 would have used: itself, its plate at +1000, and its first and
    // last markers at +7000 and +7300.
    for (int n : {511, 1511, 7511, 7811}) EXPECT_FALSE(ObjectExist(n)) << n;
    EXPECT_FALSE(world::hasEntry(511));
  });
  s.run(&SpawnEntry);
}

}  // namespace
