// The world script in play: the debug overlay and god mode keys, the set
// pieces and the boss scene as the story flags come, the ambush trigger, the
// knock-out and the rescue.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "game/creatures/creature_tables.h"
#include "game/flow/dungeon_doors.h"
#include "game/flow/game_main.h"
#include "game/flow/object_numbers.h"
#include "game/flow/world_object.h"
#include "game/flow/world_script.h"
#include "game/interface/panels.h"
#include "game/interface/targeting.h"
#include "game/player/player.h"
#include "game/shared/flow_state.h"
#include "game/story/dialogue.h"
#include "game/story/rothwell.h"
#include "game/story/story_state.h"
#include "game/story/thorin.h"
#include "world_scenario.h"

namespace {

using world::object;

constexpr int kKeyX = 45, kKeyF1 = 59;

std::string textAt(const rt::PresentedFrame& f, int x, int y) {
  for (const auto& t : f.texts)
    if (t.x == x && t.y == y) return t.text;
  return "";
}

bool overlayShown(const rt::PresentedFrame& f) { return f.findText("FreeObjSC: ") != nullptr; }

TEST(WorldOverlay, XTogglesTheReadoutsOncePerPress) {
  scenario::Scenario s;
  world::Play play(s);
  s.input.close(120);
  // X held over ten frames, released, pressed again, released, pressed a third time.
  const struct {
    int running;
    bool down;
  } keys[] = {{2, true}, {12, false}, {14, true}, {15, false}, {20, true}, {22, false}};
  for (const auto& k : keys) play.at(k.running, [down = k.down](const rt::PresentedFrame&) { world::key(kKeyX, down); });
  play.at(12, [](const rt::PresentedFrame&) { JournalEntryTwoState = 1; });  // the boss scene: two more creatures
  auto shown = std::make_shared<std::vector<bool>>();
  play.each([shown](int, const rt::PresentedFrame& f) { shown->push_back(overlayShown(f)); });
  play.at(3, [](const rt::PresentedFrame& f) {
    // The readouts: labels and values as separate texts at their places.
    const struct {
      int x, y;
      const char* text;
    } labels[] = {{0, 90, "FPS    : "},   {0, 105, "POLYS  : "},   {0, 120, "X   : "},       {0, 135, "Y   : "},
                  {0, 150, "Z   : "},     {0, 165, "FreeObj  : "}, {0, 180, "FreeObjSC: "}, {0, 195, "Creatures: "},
                  {200, 165, "frame  : "}, {200, 180, "mapX: "},   {200, 200, "mapY: "}};
    for (const auto& l : labels) EXPECT_EQ(textAt(f, l.x, l.y), l.text) << l.x << "," << l.y;
    EXPECT_EQ(textAt(f, 110, 90), Str(ScreenFps()));
    EXPECT_EQ(textAt(f, 110, 120), Str(ObjectPositionX(1000)));
    EXPECT_EQ(textAt(f, 110, 165), "101");
    EXPECT_EQ(textAt(f, 110, 180), "306");
    EXPECT_EQ(textAt(f, 110, 195), "7") << "the starting creatures";
    EXPECT_EQ(textAt(f, 260, 235), Str(MouseX()));
    EXPECT_EQ(textAt(f, 330, 165), Str(ObjectFrame(52))) << "Thorin's animation frame";
    EXPECT_EQ(textAt(f, 330, 180), Str(PlayerMapX));
    EXPECT_EQ(textAt(f, 330, 200), Str(PlayerMapY));
  });
  play.at(21, [](const rt::PresentedFrame& f) {
    EXPECT_EQ(textAt(f, 110, 195), "9") << "with the boss scene";
  });
  s.after([shown](const rt::HeadlessResult&) {
    ASSERT_GT(shown->size(), 30u);
    for (int running = 1; running <= 30; ++running) {
      const bool expected = (running >= 3 && running <= 14) || running >= 21;
      EXPECT_EQ((*shown)[running - 1], expected) << "running frame " << running;
    }
  });
  s.run(&GameMain);
}

TEST(WorldScript, F1TogglesGodModeAndItsCaption) {
  scenario::Scenario s;
  world::Play play(s);
  s.input.close(70);
  // Held five frames: one flip; pressed again: back on.
  const struct {
    int running;
    bool down;
  } keys[] = {{10, true}, {15, false}, {30, true}, {32, false}};
  for (const auto& k : keys) play.at(k.running, [down = k.down](const rt::PresentedFrame&) { world::key(kKeyF1, down); });
  auto seen = std::make_shared<std::vector<std::pair<int, bool>>>();  // GodMode, the caption at (0, 0)
  play.each([seen](int, const rt::PresentedFrame& f) { seen->push_back({GodMode, textAt(f, 0, 0) == "Godmode On"}); });
  s.after([seen](const rt::HeadlessResult&) {
    ASSERT_GT(seen->size(), 40u);
    for (int running = 1; running <= 40; ++running) {
      const int expected = running >= 11 && running <= 30 ? 0 : 1;
      EXPECT_EQ((*seen)[running - 1].first, expected) << "running frame " << running;
      EXPECT_EQ((*seen)[running - 1].second, expected == 1) << "running frame " << running;
    }
  });
  s.run(&GameMain);
}

TEST(WorldScript, BossSceneAppearsOnceJournalEntryTwoIsGiven) {
  scenario::Scenario s;
  world::Play play(s);
  s.input.close(80);
  play.at(3, [](const rt::PresentedFrame&) {
    EXPECT_FALSE(ObjectExist(66));
    EXPECT_EQ(LastCreatureObject, 507);
    JournalEntryTwoState = 1;
  });
  play.at(4, [](const rt::PresentedFrame&) {
    EXPECT_EQ(BossSceneSpawned, 1);
    EXPECT_TRUE(world::madeFrom(66, "dwarf2.x")) << "dwarf ally 66";
    EXPECT_TRUE(world::sameModel(56, 66)) << "ally 56, a clone of 66";
    EXPECT_TRUE(world::sameModel(54, 52)) << "Rothgar, a clone of Thorin";
    for (int npc : {66, 54, 56}) EXPECT_TRUE(ObjectExist(npc + 1000)) << "name tag of " << npc;
    EXPECT_EQ(LastCreatureObject, 509);
    EXPECT_EQ(CreatureKind[7], 10);
    EXPECT_EQ(CreatureKind[8], 11);
    EXPECT_EQ(CreatureHomeX[7], 153);
    EXPECT_EQ(CreatureHomeZ[7], 669);
    EXPECT_EQ(CreatureHomeX[8], 158);
    EXPECT_EQ(CreatureHomeZ[8], 662);
    for (int n : {700, 701, 702, 705, 706}) EXPECT_TRUE(ObjectExist(n)) << n;
  });
  play.at(40, [](const rt::PresentedFrame&) {
    EXPECT_EQ(LastCreatureObject, 509) << "placed once";
    EXPECT_EQ(CreatureObjectCounter, 509);
    EXPECT_EQ(FreeObjectCounter, 101);
  });
  s.run(&GameMain);
}

// Steps of the ambush trigger: where the heroine stands (set after one frame's
// Sync, so the next frame's world script sees it) and whether it fires there.
struct AreaCase {
  float x, z;
  bool fires;
};

TEST(WorldScript, AmbushFiresOnlyInItsBoxOnceAndOnlyOnceTheBossSceneExists) {
  scenario::Scenario s;
  world::Play play(s);
  s.input.close(200);
  // Standing in the box before the scene exists: nothing happens.
  play.at(2, [](const rt::PresentedFrame&) { world::placeHeroine(150, 17, 704); });
  play.at(6, [](const rt::PresentedFrame&) {
    EXPECT_EQ(AmbushTriggerFired, 0);
    EXPECT_EQ(AmbushPhase, 0);
    EXPECT_EQ(InDialogue, 0);
    JournalEntryTwoState = 1;
    world::placeHeroine(150, 17, 704);
  });
  // The frame that places the scene also fires the trigger, and the wall closes the way back.
  play.at(7, [](const rt::PresentedFrame&) {
    EXPECT_EQ(BossSceneSpawned, 1);
    EXPECT_EQ(AmbushTriggerFired, 1);
    EXPECT_EQ(AmbushPhase, 1);
    EXPECT_EQ(InDialogue, 1);
    EXPECT_EQ(DialogueSpeaker, 'd');
    const rt::Object* wall = object(567);
    ASSERT_TRUE(wall);
    EXPECT_NEAR(wall->position.x, 180, 1e-4);
    EXPECT_NEAR(wall->position.y, 17.3f, 1e-4);
    EXPECT_NEAR(wall->position.z, 713, 1e-4);
    EXPECT_FLOAT_EQ(wall->angles.y, 149);
    EXPECT_FALSE(wall->visible);
    rt::CollisionEntryView v;
    ASSERT_TRUE(world::entry(567, v));
    EXPECT_EQ(v.position, wall->position) << "updated in the frame it was placed";
    EXPECT_EQ(AmbushWallSpawned, 1);
  });
  // Leaving and coming back does not fire again.
  play.at(8, [](const rt::PresentedFrame&) {
    AmbushPhase = 0;
    InDialogue = 0;
    world::placeHeroine(150, 17, 690);
  });
  play.at(9, [](const rt::PresentedFrame&) { world::placeHeroine(150, 17, 704); });
  play.at(10, [](const rt::PresentedFrame&) {
    EXPECT_EQ(AmbushPhase, 0) << "once per run";
    EXPECT_EQ(InDialogue, 0);
  });
  // The box's edges, each tried afresh: both ends included.
  static const AreaCase cases[] = {{134, 702, true},     {170, 706, true},     {150, 704, true},
                                   {133.99f, 704, false}, {170.01f, 704, false}, {150, 701.99f, false},
                                   {150, 706.01f, false}};
  for (int i = 0; i < 7; ++i) {
    const int frame = 12 + 2 * i;
    play.at(frame, [i](const rt::PresentedFrame&) {
      AmbushTriggerFired = 0;
      AmbushPhase = 0;
      world::placeHeroine(cases[i].x, 17, cases[i].z);
    });
    play.at(frame + 1, [i](const rt::PresentedFrame&) {
      EXPECT_EQ(AmbushTriggerFired, cases[i].fires ? 1 : 0) << cases[i].x << ", " << cases[i].z;
      EXPECT_EQ(AmbushPhase, cases[i].fires ? 1 : 0) << cases[i].x << ", " << cases[i].z;
    });
  }
  play.at(30, [](const rt::PresentedFrame&) { EXPECT_EQ(CollisionObjectCounter, 306) << "one wall, not a new piece"; });
  s.run(&GameMain);
}

// The heroine walks east along z 713 through where the ambush wall will stand:
// first before it exists, then once it has been placed.
TEST(WorldScript, TheAmbushWallBlocksTheHeroineFromTheFrameItIsPlaced) {
  constexpr int kKeyW = 17;
  scenario::Scenario s;
  world::Play play(s);
  s.input.close(220);
  auto startWalk = [](const rt::PresentedFrame&) {
    scenario::gameValue<float>("Player.PosX") = 170;
    scenario::gameValue<float>("Player.PosZ") = 713;
    scenario::gameValue<float>("Player.PosY") = GetTerrainGroundHeight(1, 170, 713);
    scenario::gameValue<float>("Player.AngleY") = 270;  // facing west: W walks her east
    world::key(kKeyW, true);
  };
  // Her side of the wall's plane: the wall is a box 3 thick, turned 149 degrees, centred at (180, 713).
  auto side = [] {
    const float a = glm::radians(149.0f);
    return (ObjectPositionX(1000) - 180) * std::cos(a) - (ObjectPositionZ(1000) - 713) * std::sin(a);
  };
  // No target to face: what targeting's first pass leaves.
  play.at(1, [](const rt::PresentedFrame&) { SelectedTarget = 1000; });
  play.at(3, startWalk);
  play.at(62, [side](const rt::PresentedFrame&) {
    EXPECT_FALSE(ObjectExist(567));
    EXPECT_LT(side(), -1.5f) << "without the wall she walks through its place";
    world::key(kKeyW, false);
    JournalEntryTwoState = 1;
    world::placeHeroine(150, 17, 704);  // into the ambush area: the wall goes up next frame
  });
  play.at(63, [startWalk](const rt::PresentedFrame& f) {
    ASSERT_TRUE(ObjectExist(567));
    InDialogue = 0;  // the story conversation would hold her; let her walk
    startWalk(f);
  });
  play.each([side](int running, const rt::PresentedFrame&) {
    if (running > 64 && running <= 160) {
      EXPECT_GT(side(), 1.5f) << "running frame " << running;
    }
  });
  play.at(160, [](const rt::PresentedFrame&) {
    EXPECT_GT(ObjectPositionX(1000), 171) << "she moved, sliding along the wall";
  });
  s.run(&GameMain);
}

// The boss fight lost: the knock-out holds her at 0 health, removes the
// wall, opens the conversation once; nearly black, the rescue is recorded;
// from the wake-up the Artifact is gone, the conversation opens once more and
// the screen fades back in.
TEST(WorldScript, KnockoutAndRescueFollowTheFlags) {
  scenario::Scenario s;
  world::Play play(s);
  s.input.close(700);
  play.at(2, [](const rt::PresentedFrame&) {
    JournalEntryTwoState = 1;
    world::placeHeroine(150, 17, 704);
  });
  play.at(3, [](const rt::PresentedFrame&) {
    ASSERT_TRUE(ObjectExist(567));
    DeathState = 2;
    FadeOut = 1;
    FadeAlpha = 248;
  });
  struct Seen {
    int running, timer, health, storyStep, latch, rescued, wakeUp, alpha, artifact, deathState;
    bool wall, wallEntry;
    std::uint8_t inDialogue;
  };
  auto seen = std::make_shared<std::vector<Seen>>();
  play.each([seen](int running, const rt::PresentedFrame& f) {
    if (running < 4) return;
    seen->push_back({running, f.timer, PlayerHealth, StoryStep, KnockoutTalkLatch, Rescued, WakeUpTime, FadeAlpha,
                     ArtifactTaken, DeathState, ObjectExist(567) == 1, world::hasEntry(567), InDialogue});
    // What the conversation and the heroine would do in between, undone by the script next frame.
    InDialogue = 0;
    DialogueSpeaker = 'z';
    if (DeathState != 0) PlayerHealth = 500;
    ArtifactTaken = 1;
  });
  s.after([seen](const rt::HeadlessResult& r) {
    ASSERT_FALSE(r.aborted);
    ASSERT_GT(seen->size(), 600u);
    const Seen& first = seen->front();
    EXPECT_EQ(first.storyStep, 13);
    EXPECT_EQ(first.latch, 1);
    EXPECT_EQ(first.inDialogue, 1);
    int opened = 0, rescueAt = -1, wakeAt = -1;
    for (std::size_t i = 0; i < seen->size(); ++i) {
      const Seen& v = (*seen)[i];
      if (v.inDialogue) ++opened;
      EXPECT_FALSE(v.wall) << "removed in the first knock-out frame, running frame " << v.running;
      EXPECT_FALSE(v.wallEntry) << "running frame " << v.running;
      if (v.deathState == 2) {
        EXPECT_EQ(v.health, 0) << "held at 0, running frame " << v.running;
      }
      if (rescueAt < 0 && v.rescued == 1) rescueAt = static_cast<int>(i);
      if (wakeAt < 0 && v.deathState == 0) wakeAt = static_cast<int>(i);
    }
    EXPECT_EQ(opened, 2) << "the knock-out conversation, and once more after the wake-up";
    // 248 rises by one a frame; past 252 the rescue is recorded and the rise stops.
    ASSERT_EQ(rescueAt, 5) << "248 to 253 in five frames";
    const Seen& rescue = (*seen)[rescueAt];
    EXPECT_EQ(rescue.alpha, 253);
    EXPECT_EQ(rescue.storyStep, 15);
    EXPECT_EQ(rescue.wakeUp, rescue.timer + 3000);
    ASSERT_GT(wakeAt, rescueAt);
    for (int i = rescueAt; i < wakeAt; ++i) {
      EXPECT_EQ((*seen)[i].alpha, 253) << "running frame " << (*seen)[i].running;
      EXPECT_EQ((*seen)[i].artifact, 1) << "kept until the wake-up";
    }
    // The first frame past the wake-up time: the Artifact is gone, the conversation reopens.
    const Seen& wake = (*seen)[wakeAt];
    EXPECT_GT(wake.timer, rescue.wakeUp);
    EXPECT_LE(wake.timer - 15, rescue.wakeUp);
    EXPECT_EQ(wake.latch, 2);
    EXPECT_EQ(wake.inDialogue, 1);
    for (std::size_t i = wakeAt; i < seen->size(); ++i) {
      const Seen& v = (*seen)[i];
      EXPECT_EQ(v.artifact, 0) << "cleared every frame, running frame " << v.running;
      EXPECT_EQ(v.alpha, std::max(0, 252 - static_cast<int>(i - wakeAt))) << "running frame " << v.running;
    }
  });
  s.run(&GameMain);
}

TEST(WorldScript, AKnockoutBeforeTheAmbushRemovesNoWall) {
  scenario::Scenario s;
  world::Play play(s);
  s.input.close(60);
  play.at(3, [](const rt::PresentedFrame&) { DeathState = 2; });
  play.at(10, [](const rt::PresentedFrame&) {
    EXPECT_EQ(AmbushWallRemoved, 0);
    EXPECT_EQ(StoryStep, 13);
    EXPECT_EQ(PlayerHealth, 0);
    // The wall comes later: the knock-out still under way removes it in the same frame.
    JournalEntryTwoState = 1;
    world::placeHeroine(150, 17, 704);
  });
  play.at(11, [](const rt::PresentedFrame&) {
    EXPECT_EQ(AmbushWallSpawned, 1);
    EXPECT_EQ(AmbushWallRemoved, 1);
    EXPECT_FALSE(ObjectExist(567));
    EXPECT_FALSE(world::hasEntry(567));
  });
  s.after([](const rt::HeadlessResult& r) { EXPECT_FALSE(r.aborted) << r.abortMessage; });
  s.run(&GameMain);
}

TEST(WorldScript, DeathHoldsHealthAtZeroAndShowsTheGameOverMarker) {
  scenario::Scenario s;
  world::Play play(s);
  s.input.close(40);
  play.at(3, [](const rt::PresentedFrame&) { DeathState = 1; });
  for (int frame : {4, 10})
    play.at(frame, [](const rt::PresentedFrame&) {
      EXPECT_EQ(PlayerHealth, 0);
      EXPECT_EQ(InDialogue, 1);
      EXPECT_EQ(DialogueSpeaker, 'e');
      InDialogue = 0;
      PlayerHealth = 300;
    });
  s.run(&GameMain);
}

TEST(WorldScript, EscortSetPiecesTaskMarkerDungeonAndRothwellsIdleFollowTheirDuties) {
  scenario::Scenario s;
  world::Play play(s);
  s.input.close(60);
  s.before([] {
    Sprite(3332, 0, 0, 3332);  // the task marker
    HideSprite(3332);
  });
  play.at(2, [](const rt::PresentedFrame&) {
    ThorinMet = 1;
    InDialogue = 1;
    DialogueSpeaker = 'a';  // his conversation stays open until the scenario ends it
  });
  play.at(3, [](const rt::PresentedFrame&) {
    EXPECT_EQ(SetPieceStep, 1);
    ASSERT_TRUE(world::madeFrom(307, "trans.X")) << "the cave portal, the next collision piece";
    EXPECT_EQ(object(307)->position, glm::vec3(685, 17, 632));
    EXPECT_FLOAT_EQ(object(307)->angles.y, 61);
    ThorinTalkState = 4;
  });
  play.at(4, [](const rt::PresentedFrame&) {
    EXPECT_EQ(SetPieceStep, 2);
    EXPECT_EQ(CollisionObjectCounter, 308);
    ASSERT_TRUE(ObjectExist(308)) << "the hut";
    EXPECT_EQ(object(308)->position, glm::vec3(474, 4, 512));
    InDialogue = 0;
    DialogueSpeaker = 'z';
    ThorinTalkState = 0;
  });
  play.at(6, [](const rt::PresentedFrame&) { EXPECT_EQ(CollisionObjectCounter, 308) << "each once"; });

  // The task marker for each value of the flag.
  struct Marker {
    int value;
    bool pasted;
    int x, y;
  };
  static const Marker markers[] = {{0, false, 0, 0}, {1, true, 864, 30}, {2, true, 994, 47}, {3, false, 0, 0}};
  for (int i = 0; i < 4; ++i) {
    play.at(10 + i, [i](const rt::PresentedFrame&) { MapMarker = markers[i].value; });
    play.at(11 + i, [i](const rt::PresentedFrame& f) {
      const rt::SpriteItem* m = f.findPasted(3332);
      ASSERT_EQ(m != nullptr, markers[i].pasted) << "MapMarker " << markers[i].value;
      if (m) {
        EXPECT_EQ(m->x, markers[i].x);
        EXPECT_EQ(m->y, markers[i].y);
      }
    });
  }

  // Inside the dungeon: its caption once, and the dungeon shown every frame.
  auto captions = std::make_shared<int>(0);
  s.every([captions](const rt::PresentedFrame& f) {
    if (f.findText("Loading: enemies")) ++*captions;
  });
  play.at(20, [](const rt::PresentedFrame&) {
    InDungeon = 1;
    HideObject(DungeonObject);
  });
  for (int frame : {21, 25})
    play.at(frame, [](const rt::PresentedFrame&) {
      EXPECT_TRUE(object(DungeonObject)->visible);
      HideObject(DungeonObject);
    });
  s.after([captions](const rt::HeadlessResult&) { EXPECT_EQ(*captions, 1); });

  // Sir Rothwell idles on: the same range set every frame lets the loop run, a fifth of a frame a frame.
  auto idle = std::make_shared<std::vector<float>>();
  play.each([idle](int running, const rt::PresentedFrame&) {
    const rt::Object* knight = object(50);
    ASSERT_TRUE(knight);
    EXPECT_EQ(knight->anim.first, 0);
    EXPECT_EQ(knight->anim.last, 30);
    EXPECT_FLOAT_EQ(knight->anim.speed, 20);
    if (running >= 25 && running <= 40) idle->push_back(knight->anim.frame);
  });
  s.after([idle](const rt::HeadlessResult&) {
    ASSERT_EQ(idle->size(), 16u);
    EXPECT_NEAR(idle->back() - idle->front(), 3, 1e-3) << "15 frames at 0.2";
  });
  s.run(&GameMain);
}

}  // namespace
