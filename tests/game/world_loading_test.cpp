// The world as the first running frame loads it, and the village that rises
// around the camp from five seconds into play.
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "game/creatures/creature_tables.h"
#include "game/flow/game_main.h"
#include "game/flow/object_numbers.h"
#include "game/flow/setup.h"
#include "game/flow/world_object.h"
#include "game/flow/world_script.h"
#include "game/shared/fourcc.h"
#include "world_scenario.h"

namespace {

using world::object;

// FourCharCode shifts characters in from the left and adds no padding, so a code's value depends
// on its length: "1" is just 0x31, while "3b" is '3' (0x33) then 'b' (0x62), giving 0x3362.
// Placement compares these numbers, so two codes that differ in one character stay distinct.
TEST(WorldCodes, PlacementCodesPackFirstCharacterHighest) {
  struct Case {
    std::int32_t code;
    std::int32_t value;
  };
  const Case cases[] = {
      {FourCharCode("1"), 0x31},        {FourCharCode("3b"), 0x3362},     {FourCharCode("44"), 0x3434},
      {FourCharCode("10"), 0x3130},     {FourCharCode("98"), 0x3938},     {FourCharCode("100"), 0x313030},
      {FourCharCode("101"), 0x313031},  {FourCharCode("112"), 0x313132},
  };
  for (const Case& c : cases) EXPECT_EQ(c.code, c.value) << std::hex << c.value;
}

// Captions are gathered from all presented frames, then judged once at running frame 1, when
// loading is over and the world's objects, counters and creature tables can be read directly. The
// callbacks are only registered here; nothing in them runs before s.run at the end.
TEST(WorldLoading, FirstRunningFrameLoadsTheWorldBehindItsCaptions) {
  scenario::Scenario s;
  world::Play play(s);
  s.input.close(200);
  // Shared ownership lets both callbacks, which capture by value, work on the same list.
  auto captions = std::make_shared<std::vector<std::pair<int, std::vector<std::string>>>>();
  s.every([captions](const rt::PresentedFrame& f) {
    std::vector<std::string> shown;
    for (const auto& t : f.texts)
      if (t.text.rfind("Loading: ", 0) == 0) shown.push_back(t.text);
    // Frames without a caption are left out, so the list's tail is the run of loading frames just
    // before play. The frame index is kept to prove that they were consecutive.
    if (!shown.empty()) captions->push_back({f.index, shown});
  });
  play.at(1, [captions](const rt::PresentedFrame& f) {
    // Each caption is presented by its own Sync, in this order, right before the first running frame.
    const std::vector<std::string> expected = {"Loading: objects",   "Loading: enemy",      "Loading: rothNPC",
                                               "Loading: thorNPC",   "Loading: dKnightNPC", "Loading: flame",
                                               "Loading: campFire",  "Loading: mapDung"};
    // Captions shown earlier are allowed, so the list may be longer than eight. This guard also
    // keeps the unsigned subtraction below from wrapping around when it is shorter.
    ASSERT_GE(captions->size(), expected.size());
    // Takes the last eight records: with 11 captions collected, the comparison starts at index 3.
    const std::size_t first = captions->size() - expected.size();
    for (std::size_t i = 0; i < expected.size(); ++i) {
      const auto& [frame, shown] = (*captions)[first + i];
      // Counts back from the first running frame: the first of the eight captions belongs to
      // f.index - 8, the last to f.index - 1, which leaves no gap between them.
      EXPECT_EQ(frame, f.index - static_cast<int>(expected.size() - i));
      ASSERT_EQ(shown.size(), 1u) << "frame " << frame;
      EXPECT_EQ(shown[0], expected[i]);
    }

    EXPECT_EQ(WorldLoaded, 1);
    // A counter holds the number handed out last, not the next one. Plain scenery starts at 100,
    // so 101 means exactly one piece was allocated.
    EXPECT_EQ(FreeObjectCounter, 101) << "the gate";
    // Six pieces on top of the start value 300, numbered 301 to 306 in the order they were placed.
    EXPECT_EQ(CollisionObjectCounter, 306) << "two walls, flame, camp fire, portal, dungeon";
    EXPECT_EQ(CreatureObjectCounter, 507);
    // Still the start value: the first loot bag would move it to 3001.
    EXPECT_EQ(LootBagCounter, 3000);
    EXPECT_EQ(DungeonObject, 306);

    // Scenery: number, position (with the code's lift), Y angle, collision shape (-1: no entry).
    struct Piece {
      int n;
      float x, y, z, ay;
      int shape;
    };
    // Heights are those after placement: a wall's 14.3 includes the 0.3 its code adds and the
    // gate's 15 includes 1, while the flame, camp fire and dungeon stand at the height they were
    // given. The flame and the camp fire share one spot on purpose of the scene, so equal rows are
    // expected.
    const Piece pieces[] = {
        {301, 682, 14.3f, 644, 59, 0},       {302, 695, 12.3f, 627, 59, 0},   {101, 701, 15, 663, 150, -1},
        {303, 507, 3, 515, 0, 0},            {304, 507, 3, 515, 0, 0},        {305, -2572, -1.53f, 347, 96, 0},
        {306, -2770, -2, 328, 0, 0},         {59, 502, 18, 312, 0, -1},
    };
    for (const Piece& p : pieces) {
      const rt::Object* o = object(p.n);
      ASSERT_TRUE(o) << p.n;
      EXPECT_NEAR(o->position.x, p.x, 1e-3) << p.n;
      EXPECT_NEAR(o->position.y, p.y, 1e-3) << p.n;
      EXPECT_NEAR(o->position.z, p.z, 1e-3) << p.n;
      EXPECT_NEAR(o->angles.y, p.ay, 1e-3) << p.n;
      rt::CollisionEntryView v;
      // Checks presence and absence with one comparison: a piece with shape -1 must have no entry
      // at all. The view is filled, and read below, only for the others.
      ASSERT_EQ(world::entry(p.n, v), p.shape >= 0) << p.n;
      if (p.shape >= 0) {
        EXPECT_EQ(static_cast<int>(v.shape), p.shape) << p.n;
        EXPECT_EQ(v.group, 9) << p.n;
      }
    }
    for (int wall : {301, 302}) EXPECT_FALSE(object(wall)->visible) << "invisible wall " << wall;
    EXPECT_FALSE(object(4000)->visible) << "the gate puts the loot-bag template away";
    EXPECT_EQ(object(101)->scale, glm::vec3(550));
    EXPECT_EQ(object(306)->scale, glm::vec3(290));
    EXPECT_EQ(object(59)->angles, glm::vec3(270, 0, 270));
    EXPECT_FLOAT_EQ(object(303)->anim.speed, 4850);
    EXPECT_EQ(object(303)->anim.last, 410);

    // The NPCs stand where they were placed, with their name tags.
    struct Npc {
      int n, tag, shape;
      float x, z;
    };
    // Height is not compared here, just x and z. Shape 0 is a polygon entry and 2 a box, so the
    // two NPCs are expected to collide differently.
    for (const Npc& npc : {Npc{50, 1050, 0, 523, 532}, Npc{52, 1052, 2, 235, 111}}) {
      ASSERT_TRUE(object(npc.n)) << npc.n;
      EXPECT_NEAR(object(npc.n)->position.x, npc.x, 1e-3) << npc.n;
      EXPECT_NEAR(object(npc.n)->position.z, npc.z, 1e-3) << npc.n;
      EXPECT_TRUE(object(npc.tag)) << npc.tag;
      rt::CollisionEntryView v;
      ASSERT_TRUE(world::entry(npc.n, v)) << npc.n;
      EXPECT_EQ(static_cast<int>(v.shape), npc.shape) << npc.n;
    }

    // The starting creatures, 501 to 507 in spawn order.
    struct Start {
      int kind, hp, templ, speed;
      float x, y, z;
    };
    // Kinds 12 and 0 share template 4010, scale and speed, so the model check cannot tell them
    // apart; the kind and the health (1250 against 1750) do.
    const Start start[] = {
        {12, 1250, 4010, 80, 502, 23, 313}, {12, 1250, 4010, 80, 382, 0, 698}, {12, 1250, 4010, 80, 399, 0, 696},
        {0, 1750, 4010, 80, 355, 10, 561},  {0, 1750, 4010, 80, 619, 8, 643},  {0, 1750, 4010, 80, 585, 20, 627},
        {1, 1750, 4011, 40, 7410, 22, 7160},
    };
    EXPECT_EQ(LastCreatureObject, 507);
    for (int i = 0; i < 7; ++i) {
      // The creature tables are indexed from 0 while object numbers start at 501, so entry i
      // belongs to object 501 + i.
      const int c = 501 + i;
      const Start& k = start[i];
      EXPECT_EQ(CreatureKind[i], k.kind) << c;
      EXPECT_EQ(CreatureHp[i], k.hp) << c;
      EXPECT_EQ(CreatureMaxHp[i], k.hp) << c;
      EXPECT_EQ(CreaturePresent[i], 1) << c;
      EXPECT_EQ(CreatureHomeX[i], k.x) << c;
      EXPECT_EQ(CreatureHomeY[i], k.y) << c;
      EXPECT_EQ(CreatureHomeZ[i], k.z) << c;
      EXPECT_TRUE(world::sameModel(c, k.templ)) << c;
      ASSERT_TRUE(object(c));
      EXPECT_EQ(object(c)->scale, glm::vec3(15, 10, 15)) << c;
      EXPECT_FLOAT_EQ(object(c)->anim.speed, k.speed) << c;
      // It stands on the ground near its spawn point (its home keeps the height it was given).
      EXPECT_NEAR(object(c)->position.x, k.x, 1) << c;
      EXPECT_NEAR(object(c)->position.z, k.z, 1) << c;
      const rt::Object* o = object(c);
      // The ground is sampled under the creature's present position rather than its home, because
      // it may have moved by up to one unit.
      EXPECT_NEAR(o->position.y, GetTerrainGroundHeight(1, o->position.x, o->position.z), 1) << c;
      EXPECT_TRUE(object(c + 1000)) << "health plate of " << c;
      // Four hidden markers belong to a creature, a hundred numbers apart: for 501 they are 7501,
      // 7601, 7701 and 7801.
      for (int marker = 7000; marker <= 7300; marker += 100) {
        ASSERT_TRUE(object(c + marker)) << c + marker;
        EXPECT_FALSE(object(c + marker)->visible) << c + marker;
      }
    }
    // Exact equality, where the loop above allows one unit: this creature must not have moved
    // along x at all.
    EXPECT_EQ(object(507)->position.x, 7410) << "the far Minotaur";
  });
  s.run(&GameMain);
}

// One village step per second from five seconds after the first running
// frame; each piece collides from the frame it is placed.
TEST(WorldLoading, VillageRisesOneStepASecondFromFiveSecondsIn) {
  scenario::Scenario s;
  world::Play play(s);
  s.input.close(900);
  struct Seen {
    int timer = 0;
    int stage = 0;
  };
  // Maps a piece's number to the timer and stage of the first frame in which it exists. The checks
  // after the run read the timing from here.
  auto firstSeen = std::make_shared<std::map<int, Seen>>();
  auto firstTimer = std::make_shared<int>(0);
  play.each([=](int running, const rt::PresentedFrame& f) {
    if (running == 1) *firstTimer = f.timer;
    // 314 is one past the church. Watching it too lets the end of the test show that the building
    // stops.
    for (int n = 307; n <= 314; ++n) {
      // A piece already recorded is skipped, so the checks below look at the very frame it
      // appeared in. A collision entry that caught up a frame later would fail them.
      if (!ObjectExist(n) || firstSeen->count(n)) continue;
      (*firstSeen)[n] = {f.timer, GameStage};
      // Placed this frame and already solid where it stands.
      rt::CollisionEntryView v;
      ASSERT_TRUE(world::entry(n, v)) << n;
      EXPECT_EQ(v.position, object(n)->position) << n;
      EXPECT_EQ(v.angles, object(n)->angles) << n;
      EXPECT_EQ(v.size, object(n)->scale) << n;
      // Walls and corners are clones of their templates; the church keeps the model's own size.
      if (n == 313) {
        EXPECT_TRUE(world::madeFrom(n, "Old_church2 (1).x"));
        EXPECT_EQ(object(n)->scale, glm::vec3(100));
        EXPECT_EQ(object(n)->position, glm::vec3(511, 1, 549));
      } else if (n != 314) {
        // The corner template 4021 is used for 308, 311 and 312; the remaining walls 307, 309 and
        // 310 come from 4020.
        EXPECT_TRUE(world::sameModel(n, n == 308 || n == 311 || n == 312 ? 4021 : 4020)) << n;
        EXPECT_EQ(object(n)->scale, glm::vec3(3000)) << n;
      }
    }
    // The stage rests at 4 while waiting and goes up by one with each step, reaching 9 after the
    // church.
    if (running > 1 && f.timer < *firstTimer + 5000) {
      EXPECT_EQ(GameStage, 4) << "nothing before five seconds";
    }
  });
  s.after([=](const rt::HeadlessResult&) {
    // Step by step: the pieces placed, the stage after it, the template cloned.
    struct Step {
      std::vector<int> pieces;
      int stage;
    };
    const Step steps[] = {{{307}, 5}, {{308, 309}, 6}, {{310}, 7}, {{311, 312}, 8}, {{313}, 9}};
    float due = static_cast<float>(*firstTimer + 5000);
    for (const Step& step : steps) {
      ASSERT_TRUE(firstSeen->count(step.pieces[0])) << step.pieces[0];
      const Seen seen = firstSeen->at(step.pieces[0]);
      // A step needs the timer to be strictly past its due time. Together with the next check this
      // pins it to one 15 ms frame: for a due time of 10000, a timer of 10001 to 10015 passes.
      EXPECT_GT(static_cast<float>(seen.timer), due) << step.pieces[0];
      EXPECT_LE(static_cast<float>(seen.timer - 15), due) << "the first frame after it was due: " << step.pieces[0];
      EXPECT_EQ(seen.stage, step.stage);
      // Pieces of one step must share a frame. If a partner was never placed, at() throws and the
      // test fails.
      for (int n : step.pieces) EXPECT_EQ(firstSeen->at(n).timer, seen.timer) << n;
      // The next second counts from the frame that ran the step, not from the old due time, so
      // rounding to frames adds up: a step due at 10000 but run at 10010 makes the next one due at
      // 11010.
      due = static_cast<float>(seen.timer + 1000);
    }
    EXPECT_FALSE(firstSeen->count(314)) << "nothing after the church";
    EXPECT_EQ(GameStage, 9);
    // 306 after loading plus the seven pieces 307 to 313.
    EXPECT_EQ(CollisionObjectCounter, 313);
  });
  s.run(&GameMain);
}

// Guards against catching up: ten seconds would cover the initial five and several steps more, yet
// a single step may run, and the following one waits a full second from there.
TEST(WorldLoading, AFrameLongerThanASecondStillRunsOneVillageStep) {
  scenario::Scenario s;
  world::Play play(s);
  s.input.close(400);
  auto stagesAfterJump = std::make_shared<std::vector<int>>();
  // Ten seconds pass between the first two running frames.
  play.at(1, [](const rt::PresentedFrame&) { static_cast<rt::VirtualClock&>(*rt::engine().clock).jump(10000); });
  play.each([=](int running, const rt::PresentedFrame&) {
    // Running frame n lands at index n - 2, so frames 2 to 70 give 69 entries.
    if (running >= 2 && running <= 70) stagesAfterJump->push_back(GameStage);
  });
  s.after([=](const rt::HeadlessResult&) {
    ASSERT_EQ(stagesAfterJump->size(), 69u);
    EXPECT_EQ((*stagesAfterJump)[0], 5) << "one step in the long frame";
    // The next comes a full second later: 1000 ms is 66.7 frames of 15 ms.
    for (int i = 0; i <= 66; ++i) EXPECT_EQ((*stagesAfterJump)[i], 5) << "running frame " << i + 2;
    // Index 66 is 66 * 15 = 990 ms after the first step, still too early; index 67 is 1005 ms
    // after it, the first frame beyond a second.
    EXPECT_EQ((*stagesAfterJump)[67], 6);
  });
  s.run(&GameMain);
}

// An area code other than the world's own changes nothing, not even the loaded flag.
void OtherAreaEntry() {
  SetupDisplayAndWorld();
  WorldScript script;
  script.UpdateWorld(50);
  // Presents the one frame that the test counts. A loading screen would have added its own.
  Sync();
}

// The counters must still hold their start values, and 301, the first number a collision piece
// would take, must not exist.
TEST(WorldLoading, AnotherAreaCodeDoesNothing) {
  scenario::Scenario s;
  s.after([](const rt::HeadlessResult& r) {
    EXPECT_EQ(r.frames, 1) << "no loading screen";
    EXPECT_EQ(WorldLoaded, 0);
    EXPECT_EQ(CollisionObjectCounter, 300);
    EXPECT_EQ(FreeObjectCounter, 100);
    EXPECT_EQ(CreatureObjectCounter, 500);
    EXPECT_FALSE(ObjectExist(301));
  });
  s.run(&OtherAreaEntry);
}

}  // namespace
