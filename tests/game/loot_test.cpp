// Creatures dying and the loot they leave, as a player meets it: the death
// loops, the bodies taken away, the rolled bags and the story's bags, the
// bodyguard and the Unknown Assailant moving the story on, and the loot
// window's pick-up.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "combat_scenario.h"
#include "engine/engine.h"
#include "game/creatures/creature.h"
#include "game/creatures/creature_tables.h"
#include "game/creatures/death.h"
#include "game/flow/object_numbers.h"
#include "game/interface/item_tables.h"
#include "game/player/player.h"
#include "game/shared/fourcc.h"
#include "game/story/dialogue.h"
#include "game/story/rothwell.h"
#include "game/story/story_state.h"
#include "interface_scenario.h"

namespace {

using namespace combat;
using scenario::gameValue;
using scenario::Scenario;
using world::object;

constexpr int kLootSound = 20;

// Every creature keeps still from now on: none arms a roaming leg, so no roll
// but the loot's takes a queued result.
void holdCreatures() {
  for (int c = 501; c <= LastCreatureObject; ++c) {
    RoamLegArmed[slot(c)] = 1;
    RoamPauseUntil[slot(c)] = 1e9f;
    RoamLegUntil[slot(c)] = 2e9f;
  }
}

const rt::Animation& animOf(int c) { return object(c)->anim; }

// Only the last queued result is left: every creature that died rolled once in its life at most.
void expectOnlyLeft(int value) {
  ASSERT_EQ(rt::engine().rndQueue.size(), 1u) << "one roll in each life";
  EXPECT_EQ(rt::engine().rndQueue.front(), value);
}

// --- death and removal --------------------------------------------------------------------------

// A creature's body plays its kind's death loop, lies on its hold frame, and is taken away the
// removal delay after it first lay there, not a frame sooner.
TEST(CreatureDeath, TheDeathLoopHoldsItsLastFrameAndTheBodyGoesTheDelayAfter) {
  struct Row {
    int c;  // 504 a Roaming Lizard, 507 the Minotaur
    int first, last, hold, delay;
    bool lizard;
  };
  for (const Row row : {Row{504, 496, 564, 563, 6000, true}, Row{507, 1, 19, 18, 4000, false}}) {
    SCOPED_TRACE(row.c);
    Fight run(40);
    run.at(1, [](const rt::PresentedFrame&) { holdCreatures(); });
    run.at(3, [row](const rt::PresentedFrame&) {
      queueRnd({29, 77});  // no bag; the 77 stays unused
      CreatureHp[slot(row.c)] = 0;
    });
    run.at(4, [row](const rt::PresentedFrame&) {
      EXPECT_EQ(AiState[slot(row.c)], FourCharCode("die"));
      EXPECT_EQ(animOf(row.c).mode, rt::Animation::Mode::Loop);
      EXPECT_EQ(animOf(row.c).first, row.first);
      EXPECT_EQ(animOf(row.c).last, row.last);
      EXPECT_FLOAT_EQ(animOf(row.c).speed, 32);
      EXPECT_FLOAT_EQ(animOf(row.c).frame, static_cast<float>(row.first)) << "started over";
      EXPECT_EQ(LootRoll, 29);
      EXPECT_EQ(LastLootBag, 0);
      EXPECT_EQ(LootBagCounter, 3000) << "no number is taken for no bag";
      EXPECT_EQ(LizardKilled, row.lizard ? 1 : 0);
      // Close to the end of the loop: 0.32 of a frame per frame.
      SetObjectFrame(row.c, static_cast<float>(row.hold) - 2.5f);
    });
    auto lastLooping = std::make_shared<int>(0);  // the timer of the last frame before the hold
    auto held = std::make_shared<int>(0);         // the running frame it first lay on its hold frame
    run.each([row, lastLooping, held](int n, const rt::PresentedFrame& f) {
      if (n < 5 || *held != 0) return;
      if (DeathFrame[slot(row.c)] == row.hold) {
        *held = n;
        EXPECT_EQ(RemoveAt[slot(row.c)], *lastLooping + row.delay);
      } else {
        EXPECT_EQ(RemoveAt[slot(row.c)], f.timer + row.delay);
        *lastLooping = f.timer;
      }
    });
    run.at(20, [row, held](const rt::PresentedFrame&) {
      ASSERT_GT(*held, 5);
      EXPECT_GE(animOf(row.c).frame, static_cast<float>(row.hold));
      EXPECT_LT(animOf(row.c).frame, row.hold + 0.5f) << "held";
      // The next frame's timer is RemoveAt itself: still there.
      jumpClock(RemoveAt[slot(row.c)] - (Timer() + 15));
    });
    run.at(21, [row](const rt::PresentedFrame& f) {
      EXPECT_EQ(f.timer, RemoveAt[slot(row.c)]);
      EXPECT_TRUE(ObjectExist(row.c));
      EXPECT_EQ(CreaturePresent[slot(row.c)], 1);
      EXPECT_TRUE(world::hasEntry(row.c));
    });
    run.at(22, [row](const rt::PresentedFrame& f) {
      EXPECT_FALSE(ObjectExist(row.c));
      EXPECT_FALSE(world::hasEntry(row.c));
      EXPECT_FALSE(rt::engine().sprites.find(MinimapBlip(row.c))) << "its blip";
      EXPECT_EQ(CreaturePresent[slot(row.c)], 0);
      EXPECT_TRUE(f.errors.empty());
    });
    // Gone for good, and the loop goes on without it and without an error; it rolled once in its life.
    run.at(40, [row](const rt::PresentedFrame& f) {
      EXPECT_FALSE(ObjectExist(row.c));
      EXPECT_TRUE(f.errors.empty());
      expectOnlyLeft(77);
    });
    run.run();
  }
}

// A creature sent roaming while she is dead restarts its death loop when it is given 'die' again,
// its body staying the full delay again, and drops no second bag.
TEST(CreatureDeath, BackInItsDeathItStartsOverWithNoSecondBag) {
  Fight run(14);
  run.at(1, [](const rt::PresentedFrame&) { holdCreatures(); });
  run.at(3, [](const rt::PresentedFrame&) {
    queueRnd({100});
    CreatureHp[slot(504)] = 0;
  });
  run.at(5, [](const rt::PresentedFrame&) {
    EXPECT_EQ(LastLootBag, 3001);
    DeathState = 1;
  });
  run.at(6, [](const rt::PresentedFrame&) {
    EXPECT_EQ(AiState[slot(504)], FourCharCode("roam"));
    SetObjectFrame(504, 10);  // a roaming frame
    DeathState = 0;
  });
  run.at(7, [](const rt::PresentedFrame& f) {
    EXPECT_EQ(AiState[slot(504)], FourCharCode("die"));
    EXPECT_FLOAT_EQ(animOf(504).frame, 496);
    EXPECT_EQ(RemoveAt[slot(504)], f.timer + 6000);
    EXPECT_EQ(LastLootBag, 3001);
    EXPECT_EQ(LootBagCounter, 3001);
  });
  run.run();
}

// --- the loot ------------------------------------------------------------------------------------

// One roll of 0 to 100 in a creature's life decides its bag; the first Juvenile Lizard always
// leaves the story bag by the dead knight and the Unknown Assailant the Artifact's bag, unrolled.
TEST(Loot, RollsDropTheirBagsInOrderAndTheStoryBagsComeUnrolled) {
  struct Kill {
    int c;
    int roll;      // -1: none is taken
    int contents;  // 0: no bag
  };
  struct Run {
    std::vector<Kill> kills;  // 501, the first Juvenile Lizard, dies first, alone, away from the knight
  };
  // 502 and 503, Juvenile Lizards too, roll like the rest.
  const std::vector<Run> runs = {
      {{{502, 100, 1}, {503, 80, 1}, {504, 79, 2}, {505, 60, 2}, {506, 59, 3}, {507, 40, 3}, {508, -1, 11},
        {509, 39, 4}}},
      {{{502, 30, 4}, {503, 29, 0}, {504, 0, 0}}},
  };
  for (const Run& r : runs) {
    Fight run(12);
    run.at(1, [](const rt::PresentedFrame&) { JournalEntryTwoState = 1; });  // the boss pair: 508, 509
    run.at(3, [](const rt::PresentedFrame&) {
      holdCreatures();
      placeCreature(501, 390, 700);
      queueRnd({55});  // for the first roll to come
      CreatureHp[slot(501)] = 0;
    });
    run.at(4, [](const rt::PresentedFrame&) {
      EXPECT_EQ(BodyBagDropped, 1);
      EXPECT_EQ(LastLootBag, 3001);
      EXPECT_EQ(LootBagType[1], 10);
      EXPECT_EQ(object(3001)->position, glm::vec3(501, 18, 307)) << "by the knight, not where it died";
      EXPECT_EQ(LootRoll, 0);
      EXPECT_EQ(rt::engine().rndQueue.size(), 1u) << "no roll";
      rt::engine().rndQueue.clear();
    });
    run.at(5, [r](const rt::PresentedFrame&) {
      for (const Kill& k : r.kills) {
        if (k.roll >= 0) queueRnd({k.roll});
        CreatureHp[slot(k.c)] = 0;
      }
      queueRnd({77});
    });
    run.at(6, [r](const rt::PresentedFrame& f) {
      int bag = 3001;
      for (const Kill& k : r.kills) {
        SCOPED_TRACE(k.c);
        EXPECT_EQ(LootDropped[slot(k.c)], 1);
        if (k.contents == 0) continue;
        ++bag;
        EXPECT_EQ(LootBagType[bag - 3000], k.contents) << bag;
        EXPECT_TRUE(world::sameModel(bag, 4000));
        EXPECT_TRUE(object(bag)->visible);
        const float x = ObjectPositionX(k.c), z = ObjectPositionZ(k.c);
        EXPECT_EQ(object(bag)->position, glm::vec3(x, GetTerrainGroundHeight(1, x, z) + 1, z)) << "above its body";
      }
      EXPECT_EQ(LastLootBag, bag);
      EXPECT_EQ(LootBagCounter, bag) << "numbers only for bags";
      EXPECT_FALSE(ObjectExist(bag + 1));
      EXPECT_EQ(LootRoll, r.kills.back().roll);
      EXPECT_TRUE(f.errors.empty());
    });
    run.at(12, [](const rt::PresentedFrame&) { expectOnlyLeft(77); });
    run.run();
  }
}

// A loot code that names no bag makes nothing and takes no number.
TEST(Loot, ACodeThatNamesNoBagDropsNothing) {
  Fight run(2);
  run.at(1, [](const rt::PresentedFrame&) {
    Creature drop;
    for (int code : {FourCharCode("Boss"), FourCharCode("5"), 0, 10}) drop.DropLootBag(code, 200, 17, 90);
    EXPECT_EQ(LastLootBag, 0);
    EXPECT_EQ(LootBagCounter, 3000);
    EXPECT_FALSE(ObjectExist(3001));
    drop.DropLootBag(FourCharCode("3"), 200, 17, 90);
    EXPECT_EQ(LastLootBag, 3001);
    EXPECT_EQ(object(3001)->position, glm::vec3(200, 18, 90));
  });
  run.run();
}

// --- the story's hooks --------------------------------------------------------------------------

// The Minotaur Bodyguard's death moves the story on only at step 7, and only once.
TEST(StoryHooks, TheBodyguardFallingAtStepSevenOpensTheStoryOnce) {
  Fight run(14);
  run.at(1, [](const rt::PresentedFrame&) { JournalEntryTwoState = 1; });
  run.at(3, [](const rt::PresentedFrame&) {
    holdCreatures();
    StoryStep = 5;
    BodyguardAttack = 1;
    CreatureHp[slot(509)] = 0;
  });
  for (int n : {4, 5, 6})
    run.at(n, [](const rt::PresentedFrame&) {
      EXPECT_EQ(AiState[slot(509)], FourCharCode("die"));
      EXPECT_EQ(StoryStep, 5);
      EXPECT_EQ(BodyguardAttack, 1);
      EXPECT_EQ(InDialogue, 0);
    });
  run.at(6, [](const rt::PresentedFrame&) { StoryStep = 7; });
  run.at(7, [](const rt::PresentedFrame&) {
    EXPECT_EQ(StoryStep, 8);
    EXPECT_EQ(BodyguardAttack, 2);
    EXPECT_EQ(DialogueSpeaker, 'd');
    EXPECT_EQ(InDialogue, 1);
    // The story conversation's reply, which is not this test's: closed by hand.
    DialogueSpeaker = 'z';
  });
  for (int n = 9; n <= 14; ++n)
    run.at(n, [](const rt::PresentedFrame&) {
      EXPECT_EQ(InDialogue, 0) << "not opened again";
      EXPECT_EQ(StoryStep, 8);
    });
  run.run();
}

// The Unknown Assailant falls, leaves the Artifact's bag, lies still for as long as it is not
// taken, keeps the story open once it is, rises as a ghost at step 11 and is made whole once
// revived; his body is never taken away and he never leaves a second bag or experience.
TEST(StoryHooks, TheUnknownAssailantLiesStillUntilTheArtifactIsTakenThenRisesAsAGhost) {
  constexpr int kBoss = 508;
  Fight run(90);
  run.at(1, [](const rt::PresentedFrame&) { JournalEntryTwoState = 1; });
  run.at(3, [](const rt::PresentedFrame&) {
    holdCreatures();
    ASSERT_EQ(CreatureKind[slot(kBoss)], 10);
    StoryStep = 9;
    CreatureHp[slot(kBoss)] = 0;
  });
  auto xp = std::make_shared<int>();
  run.at(4, [xp](const rt::PresentedFrame&) {
    EXPECT_EQ(LastLootBag, 3001);
    EXPECT_EQ(LootBagType[1], 11);
    const float x = ObjectPositionX(kBoss), z = ObjectPositionZ(kBoss);
    EXPECT_EQ(object(3001)->position, glm::vec3(x, GetTerrainGroundHeight(1, x, z) + 1, z));
    EXPECT_EQ(StoryStep, 10);
    EXPECT_EQ(animOf(kBoss).first, 803);
    EXPECT_EQ(animOf(kBoss).last, 825);
    EXPECT_FLOAT_EQ(animOf(kBoss).speed, 32);
    SetObjectFrame(kBoss, 819);
    StoryStep = 9;  // written anew in every frame of the loop
    *xp = PlayerXp;
  });
  // 819.32, 819.64, ... (the frame set moves on with the Sync that follows): 821 is reached in
  // running frame 11, and from then on he lies at 824.
  run.each([](int n, const rt::PresentedFrame&) {
    if (n < 5 || n > 20) return;
    SCOPED_TRACE("running frame " + std::to_string(n));
    const bool lying = n >= 11;
    EXPECT_EQ(DeathFrame[slot(kBoss)], lying ? (n == 11 ? 821 : 824) : 819 + (n - 4) * 32 / 100);
    EXPECT_EQ(StoryStep, lying ? 9 : 10);
    if (n == 10) StoryStep = 9;
    if (lying) { EXPECT_GE(animOf(kBoss).frame, 824); }
  });
  run.at(20, [](const rt::PresentedFrame&) { jumpClock(60000); });
  run.at(21, [](const rt::PresentedFrame&) {
    EXPECT_TRUE(ObjectExist(kBoss)) << "never taken away";
    EXPECT_EQ(CreaturePresent[slot(kBoss)], 1);
    EXPECT_EQ(InDialogue, 0);
    ArtifactTaken = 1;
    StoryStep = 10;
  });
  // The story stays open: closed between frames, it is open again in the next.
  for (int n : {22, 23, 24})
    run.at(n, [](const rt::PresentedFrame&) {
      EXPECT_EQ(DialogueSpeaker, 'd');
      EXPECT_EQ(InDialogue, 1);
      EXPECT_EQ(DeathFrame[slot(kBoss)], 824);
      EXPECT_EQ(object(kBoss)->ghostMode, -1);
      DialogueSpeaker = 'z';
      InDialogue = 0;
    });
  run.at(24, [](const rt::PresentedFrame&) { StoryStep = 11; });
  run.at(25, [](const rt::PresentedFrame&) {
    EXPECT_EQ(object(kBoss)->ghostMode, 1);
    EXPECT_EQ(animOf(kBoss).first, 852);
    EXPECT_EQ(animOf(kBoss).last, 881);
    EXPECT_FLOAT_EQ(animOf(kBoss).frame, 852);
    EXPECT_EQ(BossGhostFadeDone, 0);
    SetObjectFrame(kBoss, 876);
  });
  auto faded = std::make_shared<int>(0);
  run.each([faded](int n, const rt::PresentedFrame&) {
    if (n < 26 || *faded != 0) return;
    if (BossGhostFadeDone == 1) {
      *faded = n;
      EXPECT_EQ(DeathFrame[slot(kBoss)], 878);
      EXPECT_EQ(animOf(kBoss).first, 377);
      EXPECT_EQ(animOf(kBoss).last, 500);
      EXPECT_FLOAT_EQ(animOf(kBoss).frame, 377) << "his standing loop";
    } else {
      EXPECT_EQ(animOf(kBoss).first, 852);
    }
  });
  run.at(40, [faded](const rt::PresentedFrame&) {
    EXPECT_GT(*faded, 26);
    EXPECT_EQ(animOf(kBoss).first, 377);
    EXPECT_EQ(object(kBoss)->ghostMode, 1);
    CreatureHp[slot(kBoss)] = 0;  // still down
    BossRevived = 1;
  });
  run.at(41, [xp](const rt::PresentedFrame&) {
    EXPECT_EQ(CreatureHp[slot(kBoss)], 5000);
    EXPECT_EQ(CreatureHp[slot(kBoss)], CreatureMaxHp[slot(kBoss)]);
    // Down again: refilled at once, with no second bag or experience.
    CreatureHp[slot(kBoss)] = 0;
  });
  run.at(42, [xp](const rt::PresentedFrame&) {
    EXPECT_EQ(CreatureHp[slot(kBoss)], 5000);
    EXPECT_EQ(LastLootBag, 3001);
    EXPECT_EQ(PlayerXp, *xp);
  });
  run.run();
}

// --- the loot window ----------------------------------------------------------------------------

// A bag on open ground before her at (kBagX, kBagY, kBagZ): its point on screen lies clear of the
// toolbar and of every creature.
constexpr float kBagX = 200, kBagY = 20, kBagZ = 90;
constexpr float kHeroX = 190, kHeroZ = 90;

struct Window {
  int mx, my;
};

// The pointer on the bag's point on screen, moved by (dx, dy).
Window pointAtBag(int bag, int dx = 0, int dy = 0) {
  const Window w{ObjectScreenX(bag) + dx, ObjectScreenY(bag) + dy};
  ui::pointer(w.mx, w.my);
  return w;
}

bool windowShown(const rt::PresentedFrame& f, Window w) {
  return ui::pastedAt(f, 3012, w.mx + 20, w.my + 20) && ui::textAtOr(f, w.mx + 24, w.my + 25) == "Contains:" &&
         ui::textAtOr(f, w.mx + 24, w.my + 91) == "Left-click to take items";
}

// Drops a bag of the loot code at the bag spot (1 below it: bags stand 1 above the drop point).
int dropBag(int code) {
  Creature().DropLootBag(code, kBagX, kBagY - 1, kBagZ);
  return LastLootBag;
}

// Reach is tested on x and y with the ends included, on z without them; the pointer within 40
// pixels of the bag's point on screen, ends included.
TEST(LootWindow, ItShowsWhileSheIsWithinReachAndThePointerOnTheBag) {
  struct Row {
    float dx, dy, dz;  // where her model stands from the bag
    int px, py;        // where the pointer is from the bag on screen
    bool shown;
  };
  const std::vector<Row> rows = {
      {-10, 0, 0, 0, 0, true},      {10, 0, 0, 0, 0, true},      {-10.01f, 0, 0, 0, 0, false},
      {10.01f, 0, 0, 0, 0, false},  {-10, 10, 0, 0, 0, true},    {-10, -10, 0, 0, 0, true},
      {-10, 10.01f, 0, 0, 0, false}, {-10, 0, 10, 0, 0, false},  {-10, 0, -10, 0, 0, false},
      {-10, 0, 9.99f, 0, 0, true},  {-10, 0, -9.99f, 0, 0, true}, {-10, 0, 0, 40, 40, true},
      {-10, 0, 0, -40, -40, true},  {-10, 0, 0, 41, 0, false},   {-10, 0, 0, 0, -41, false},
  };
  Scenario s;
  world::Play play(s);
  auto bag = std::make_shared<int>();
  auto window = std::make_shared<Window>();
  play.at(3, [bag](const rt::PresentedFrame&) {
    standAt(kHeroX, kHeroZ, 270);
    *bag = dropBag(FourCharCode("2"));
  });
  ui::rowPerFrame<Row>(
      play, rows, 5,
      [bag, window](const Row& r) {
        // Her model, where the next frame's loot pass reads it, before her update places it again.
        PositionObject(1000, kBagX + r.dx, kBagY + r.dy, kBagZ + r.dz);
        *window = pointAtBag(*bag, r.px, r.py);
      },
      [bag, window](const Row& r, const rt::PresentedFrame& f) {
        SCOPED_TRACE(std::to_string(r.dx) + ", " + std::to_string(r.dy) + ", " + std::to_string(r.dz) + "; " +
                     std::to_string(r.px) + ", " + std::to_string(r.py));
        EXPECT_EQ(windowShown(f, *window), r.shown);
        EXPECT_EQ(ui::textAtOr(f, window->mx + 24, window->my + 50) == "HP Potion", r.shown);
        EXPECT_EQ(ui::textAtOr(f, window->mx + 24, window->my + 70) == "5 Gold", r.shown);
        if (r.shown) { EXPECT_EQ(ui::textAt(f, window->mx + 24, window->my + 50)->rgb, 0xFFFFFF); }
        EXPECT_TRUE(ObjectExist(*bag)) << "no click";
      });
  s.run(&GameMain);
}

// What each bag holds, as the window lists it, and what a click on it gives her; the bag goes with
// the loot sound and is never offered again.
TEST(LootWindow, AClickTakesTheBagsContentsAndTheBagWithTheLootSound) {
  struct Row {
    const char* code;
    const char* lines[2];
    std::vector<std::string> items;  // the inventory's new names
    int gold;
    float potions;
  };
  const std::vector<Row> rows = {
      {"body", {"Note", "Sharp Longsword"}, {"Note", "Sharp Sword"}, 0, 0},
      {"1", {"37 Gold", "Key"}, {"Key"}, 37, 0},
      {"2", {"HP Potion", "5 Gold"}, {}, 5, 1},
      {"3", {"Sharp Dagger", "3 Gold"}, {"sDagger"}, 3, 0},
      {"4", {"HP Potion x2", "45 Gold"}, {}, 45, 2},
      {"boss", {"Artifact", ""}, {}, 0, 0},
  };
  auto codeOf = [](const std::string& c) {
    if (c == "body") return FourCharCode("body");
    if (c == "boss") return FourCharCode("boss");
    return FourCharCode("1") + (c[0] - '1');
  };
  constexpr int kFirst = 5, kEvery = 3;
  Scenario s;
  world::Play play(s);
  play.at(3, [](const rt::PresentedFrame&) { standAt(kHeroX, kHeroZ, 270); });
  struct Before {
    int bag, count, gold;
    float potions;
    Window window;
  };
  auto before = std::make_shared<Before>();
  for (int k = 0; k < static_cast<int>(rows.size()); ++k) {
    const Row row = rows[k];
    const int n = kFirst + kEvery * k;
    const int code = codeOf(row.code);
    play.at(n - 1, [code, before](const rt::PresentedFrame&) {
      const int bag = dropBag(code);
      *before = {bag, InventoryCount, Gold, HpPotions, pointAtBag(bag)};
    });
    play.at(n, [row, before](const rt::PresentedFrame& f) {
      SCOPED_TRACE(row.code);
      const Window w = before->window;
      EXPECT_TRUE(windowShown(f, w));
      EXPECT_EQ(ui::textAtOr(f, w.mx + 24, w.my + 50), row.lines[0]);
      EXPECT_EQ(ui::textAtOr(f, w.mx + 24, w.my + 70), row.lines[1]);
      ui::buttons(1);
    });
    play.at(n + 1, [row, before](const rt::PresentedFrame& f) {
      SCOPED_TRACE(row.code);
      EXPECT_FALSE(ObjectExist(before->bag));
      EXPECT_TRUE(ui::started(f, kLootSound));
      ASSERT_EQ(InventoryCount, before->count + static_cast<int>(row.items.size()));
      for (std::size_t i = 0; i < row.items.size(); ++i) EXPECT_EQ(InventoryNames[before->count + i], row.items[i]);
      EXPECT_EQ(Gold, before->gold + row.gold);
      EXPECT_FLOAT_EQ(HpPotions, before->potions + row.potions);
      EXPECT_EQ(ArtifactTaken, std::string(row.code) == "boss" ? 1 : 0);
      if (ArtifactTaken == 1) { EXPECT_EQ(ui::textAtOr(f, 824, 485), "Regeneration: "); }
      ui::buttons(0);
    });
    play.at(n + 2, [before](const rt::PresentedFrame& f) {
      EXPECT_FALSE(windowShown(f, before->window)) << "taken for good";
      EXPECT_FALSE(ui::started(f, kLootSound));
    });
  }
  play.at(kFirst + kEvery * static_cast<int>(rows.size()), [](const rt::PresentedFrame&) {
    EXPECT_EQ(Gold, 10 + 37 + 5 + 3 + 45);
    EXPECT_FLOAT_EQ(HpPotions, 2 + 1 + 2);
    ui::closeWindow();
  });
  s.run(&GameMain);
}

// The button held down is a click in every frame: she walks into reach of a bag under the pointer
// and takes it at once, and two bags at one place are taken in one frame.
TEST(LootWindow, AHeldButtonTakesWhateverBagComesIntoReach) {
  Scenario s;
  world::Play play(s);
  auto window = std::make_shared<Window>();
  play.at(3, [window](const rt::PresentedFrame&) {
    standAt(kHeroX, kHeroZ, 270);
    dropBag(FourCharCode("2"));
    dropBag(FourCharCode("4"));
    *window = pointAtBag(3001);
    ui::buttons(1);
    PositionObject(1000, kBagX - 10.5f, kBagY, kBagZ);  // just out of reach
  });
  play.at(4, [window](const rt::PresentedFrame& f) {
    EXPECT_TRUE(ObjectExist(3001));
    EXPECT_TRUE(ObjectExist(3002));
    EXPECT_FALSE(windowShown(f, *window));
    PositionObject(1000, kBagX - 9.5f, kBagY, kBagZ);
  });
  play.at(5, [window](const rt::PresentedFrame& f) {
    EXPECT_FALSE(ObjectExist(3001));
    EXPECT_FALSE(ObjectExist(3002));
    // Both windows at the same place, one over the other.
    int boxes = 0;
    for (const auto& p : f.pasted) boxes += p.sprite == 3012 && p.x == window->mx + 20 && p.y == window->my + 20;
    EXPECT_EQ(boxes, 2);
    EXPECT_EQ(Gold, 10 + 5 + 45);
    EXPECT_FLOAT_EQ(HpPotions, 2 + 1 + 2);
    ui::closeWindow();
  });
  s.run(&GameMain);
}

// --- the mended overflow -------------------------------------------------------------------------

// A full inventory takes no item: the add refuses and writes nothing, and a bag whose items do not
// all fit stays whole, silent, until there is room; gold and potions alone are always taken.
TEST(Mends, AFullInventoryRefusesItemsAndLeavesTheBagWholeUntilThereIsRoom) {
  Scenario s;
  world::Play play(s);
  auto window = std::make_shared<Window>();
  play.at(3, [](const rt::PresentedFrame&) {
    standAt(kHeroX, kHeroZ, 270);
    ASSERT_EQ(InventoryCount, 3) << "the starting kit";
    for (int i = 3; i < kInventorySlots; ++i) EXPECT_TRUE(AddInventoryItem(3));
    EXPECT_EQ(InventoryCount, 20);
    EXPECT_FALSE(AddInventoryItem(6));
    EXPECT_EQ(InventoryCount, 20);
    for (int i = 3; i < kInventorySlots; ++i) EXPECT_EQ(InventoryNames[i], "Key") << i;
    // A gold-and-potion bag is taken even so.
    dropBag(FourCharCode("2"));
    pointAtBag(3001);
    ui::buttons(1);
  });
  play.at(4, [window](const rt::PresentedFrame& f) {
    EXPECT_FALSE(ObjectExist(3001));
    EXPECT_TRUE(ui::started(f, kLootSound));
    EXPECT_EQ(Gold, 15);
    ui::buttons(0);
    // One slot free: the story bag's two items do not fit.
    InventoryCount = 19;
    InventoryNames[19].clear();
    dropBag(FourCharCode("body"));
    *window = pointAtBag(3002);
  });
  play.at(5, [](const rt::PresentedFrame&) { ui::buttons(1); });
  for (int n : {6, 7})
    play.at(n, [window](const rt::PresentedFrame& f) {
      EXPECT_TRUE(windowShown(f, *window)) << "still offered";
      EXPECT_TRUE(ObjectExist(3002));
      EXPECT_FALSE(ui::started(f, kLootSound));
      EXPECT_EQ(InventoryCount, 19);
      EXPECT_EQ(InventoryNames[19], "");
      EXPECT_EQ(Gold, 15);
    });
  play.at(7, [](const rt::PresentedFrame&) { InventoryCount = 18; });  // room made
  play.at(8, [](const rt::PresentedFrame& f) {
    EXPECT_FALSE(ObjectExist(3002));
    EXPECT_TRUE(ui::started(f, kLootSound));
    EXPECT_EQ(InventoryCount, 20);
    EXPECT_EQ(InventoryNames[18], "Note");
    EXPECT_EQ(InventoryNames[19], "Sharp Sword");
    ui::closeWindow();
  });
  s.run(&GameMain);
}

// --- the trace ----------------------------------------------------------------------------------

TEST(Trace, TheLootAndDeathValuesAreRegistered) {
  Fight run(1);
  run.at(1, [](const rt::PresentedFrame&) {
    for (const char* name : {"LastLootBag", "LootRoll", "BodyBagDropped", "BossGhostFadeDone", "ArtifactTaken",
                             "BossRevived", "ScriptedDefeat", "AmbushPhase"})
      gameValue<int>(name);
    gameValue<std::uint8_t>("LizardKilled");
    const rt::TraceEntry& bags = rt::engine().traceValues.at("LootBagType");
    EXPECT_TRUE(bags.array);
    EXPECT_EQ(bags.count, 100);
  });
  run.run();
}

}  // namespace
