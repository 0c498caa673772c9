// Mouse targeting as a player meets it: a creature moved into view ahead of
// the heroine is clicked, shown with its ring, health bar and portrait, faced,
// and let go; the toolbar keeps clicks for itself a frame late.
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "game/creatures/creature_tables.h"
#include "game/flow/game_main.h"
#include "game/interface/hud.h"
#include "game/interface/targeting.h"
#include "game/player/player.h"
#include "game/player/spells.h"
#include "harness.h"
#include "interface_scenario.h"
#include "world_scenario.h"

namespace {

using scenario::gameValue;
using scenario::Scenario;
using ui::shown;

constexpr int kPortraits[] = {341, 342, 343, 349};
// By then the follow camera has settled behind her and a creature's pick
// rectangle stands still on screen.
constexpr int kSettled = 60;
constexpr int kOpenGround[] = {100, 400};

void pointAt(int c) {
  const ui::ScreenPoint p = ui::pickPoint(c);
  ui::pointer(p.x, p.y);
}

TEST(Targeting, AClickOnACreatureSelectsItWithSoundRingBarAndPortraitAndLockOnFacesIt) {
  Scenario s;
  world::Play play(s);
  play.at(1, [](const rt::PresentedFrame& f) {
    EXPECT_EQ(SelectedTarget, 1000) << "the first pass turns the starting 0 into none";
    EXPECT_FALSE(shown(f, 347));
    for (int p : kPortraits) EXPECT_FALSE(shown(f, p)) << p;
    EXPECT_FALSE(ui::object(1083).visible);
  });
  // Off to one side, so that facing it turns her.
  play.at(2, [](const rt::PresentedFrame&) { ui::moveCreature(501, ui::kAheadX, ui::kAheadZ + 10); });
  play.at(kSettled - 1, [](const rt::PresentedFrame&) { pointAt(501); });
  play.at(kSettled, [](const rt::PresentedFrame&) { ui::buttons(1); });
  play.at(kSettled + 1, [](const rt::PresentedFrame& f) {
    EXPECT_EQ(SelectedTarget, 501);
    EXPECT_EQ(TargetSelectSoundState, 1);
    EXPECT_EQ(ClickLatch, 1);
    EXPECT_FALSE(ui::started(f, 22)) << "the sound is due in the next frame";
    EXPECT_TRUE(shown(f, 342)) << "the lizard portrait";
    EXPECT_EQ(f.findSprite(342)->x, 5);
    EXPECT_EQ(f.findSprite(342)->y, 5);
    EXPECT_FLOAT_EQ(TargetX, ObjectPositionX(501));
    EXPECT_FLOAT_EQ(TargetZ, ObjectPositionZ(501));
    EXPECT_EQ(gameValue<std::uint8_t>("Player.FacingTarget"), 1);
  });
  play.at(kSettled + 2, [](const rt::PresentedFrame& f) {
    EXPECT_TRUE(ui::started(f, 22)) << "held over the creature";
    EXPECT_EQ(TargetSelectSoundState, 2);
    const rt::SpriteItem* bar = f.findSprite(347);
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->x, 5);
    EXPECT_EQ(bar->y, 150);
    EXPECT_EQ(bar->stretchX, 104) << "a full Juvenile Lizard: 1250 / 12";
    const rt::Object& ring = ui::object(1083);
    EXPECT_TRUE(ring.visible);
    EXPECT_EQ(ring.position, glm::vec3(ObjectPositionX(501), ObjectPositionY(501), ObjectPositionZ(501)));
    EXPECT_FLOAT_EQ(ring.anim.speed, 3000);
    EXPECT_EQ(ring.anim.first, 1200);
    EXPECT_EQ(ring.anim.last, 6000);
    for (int p : kPortraits) EXPECT_EQ(shown(f, p), p == 342) << p;
    ui::buttons(0);
  });
  play.at(kSettled + 3, [](const rt::PresentedFrame& f) {
    EXPECT_FALSE(ui::started(f, 22)) << "once only";
    EXPECT_EQ(TargetSelectSoundState, 0);
  });
  play.at(kSettled + 10, [](const rt::PresentedFrame&) {
    // Lock-on: the way W walks points at the creature.
    const float toTarget = std::atan2(TargetX - ObjectPositionX(1000), TargetZ - ObjectPositionZ(1000));
    const float heading = std::fmod(toTarget * 180 / 3.14159265f + 180 + 360, 360.0f);
    EXPECT_NEAR(WrapValue(gameValue<float>("Player.AngleY")), heading, 1e-2);
    EXPECT_NEAR(heading, 259.7f, 0.1f) << "she turned from 270";
    ui::pointer(kOpenGround[0], kOpenGround[1]);
    ui::buttons(1);
  });
  play.at(kSettled + 11, [](const rt::PresentedFrame& f) {
    EXPECT_EQ(SelectedTarget, 1000) << "a click on open ground lets go";
    EXPECT_FALSE(shown(f, 347));
    for (int p : kPortraits) EXPECT_FALSE(shown(f, p)) << p;
    EXPECT_FALSE(ui::object(1083).visible);
    EXPECT_EQ(gameValue<std::uint8_t>("Player.FacingTarget"), 0);
    ui::buttons(0);
    ui::closeWindow();
  });
  s.run(&GameMain);
}

TEST(Targeting, ThePickRectangleIncludesItsBoundsAndNothingBeyond) {
  // Offsets from the rectangle measured the frame before: between the plate's
  // and the creature's screen y, and within either diagonal's screen x.
  struct Probe {
    const char* name;
    int dx, dy;  // from (left, top) for the first two, (right, bottom) for the rest
    bool fromTopLeft;
    bool selects;
  };
  const std::vector<Probe> probes = {
      {"top-left corner", 0, 0, true, true},        {"bottom-right corner", 0, 0, false, true},
      {"left of it", -1, 5, true, false},           {"above it", 5, -1, true, false},
      {"right of it", 1, -5, false, false},         {"below it", -5, 1, false, false},
  };
  Scenario s;
  world::Play play(s);
  play.at(2, [](const rt::PresentedFrame&) { ui::moveCreature(501, ui::kAheadX, ui::kAheadZ); });
  play.each([probes](int n, const rt::PresentedFrame&) {
    const int step = n - kSettled;
    if (step < 0) return;
    const int i = step / 2;
    if (step % 2 == 1 && i < static_cast<int>(probes.size())) {
      EXPECT_EQ(SelectedTarget == 501, probes[i].selects) << probes[i].name;
      SelectedTarget = 1000;
      ui::buttons(0);
    }
    if (step % 2 == 0 && i < static_cast<int>(probes.size())) {
      int a[] = {ObjectScreenX(7501), ObjectScreenX(7601), ObjectScreenX(7701), ObjectScreenX(7801)};
      const int left = std::min(std::min(a[0], a[1]), std::min(a[2], a[3]));
      const int right = std::max(std::max(a[0], a[1]), std::max(a[2], a[3]));
      const int top = ObjectScreenY(1501), bottom = ObjectScreenY(501);
      ASSERT_LT(left + 10, right);
      ASSERT_LT(top + 10, bottom);
      const Probe& p = probes[i];
      ui::pointer(p.fromTopLeft ? left + p.dx : right + p.dx, p.fromTopLeft ? top + p.dy : bottom + p.dy);
      ui::buttons(1);
    }
    if (i == static_cast<int>(probes.size())) ui::closeWindow();
  });
  s.run(&GameMain);
}

TEST(Targeting, AClickOverASlotHoveredTheFrameBeforeNeitherSelectsNorDeselects) {
  static constexpr int kSlot7[] = {640, 690};  // the health potion: any click is taken
  Scenario s;
  world::Play play(s);
  play.at(2, [](const rt::PresentedFrame&) { ui::moveCreature(501, ui::kAheadX, ui::kAheadZ); });
  // Selected, the pointer rests on a slot, then clicks it.
  play.at(kSettled, [=](const rt::PresentedFrame&) {
    SelectedTarget = 501;
    ui::pointer(kSlot7[0], kSlot7[1]);
  });
  play.at(kSettled + 1, [](const rt::PresentedFrame&) {
    EXPECT_EQ(TargetingBlocked, 1);
    ui::buttons(1);
  });
  play.at(kSettled + 2, [](const rt::PresentedFrame&) {
    EXPECT_EQ(SelectedTarget, 501);
    EXPECT_EQ(HpPotionClicked, 1);
    ui::buttons(0);
    SelectedTarget = 1000;
  });
  // Not selected, the pointer leaves the slot for the creature and clicks in the same frame.
  play.at(kSettled + 3, [](const rt::PresentedFrame&) {
    pointAt(501);
    ui::buttons(1);
  });
  play.at(kSettled + 4, [](const rt::PresentedFrame&) {
    EXPECT_EQ(SelectedTarget, 1000) << "the slot was hovered the frame before";
    ui::buttons(0);
  });
  // The block is a frame late: reaching the slot and clicking in the same
  // frame deselects, and the toolbar finds the press used.
  play.at(kSettled + 6, [](const rt::PresentedFrame&) {
    EXPECT_EQ(SelectedTarget, 1000) << "still over the creature, unpressed";
    SelectedTarget = 501;
    HpPotionClicked = 0;
    HpPotions = 0;  // so that a flag would stay to be seen
    ui::pointer(kSlot7[0], kSlot7[1]);
    ui::buttons(1);
  });
  play.at(kSettled + 7, [](const rt::PresentedFrame&) {
    EXPECT_EQ(SelectedTarget, 1000);
    EXPECT_EQ(HpPotionClicked, 0);
    ui::buttons(0);
    ui::closeWindow();
  });
  s.run(&GameMain);
}

TEST(Targeting, TheHealthBarAndPortraitFollowTheTargetsKindAndHealth) {
  struct Row {
    int kind, hp, maxHp;
    int percent;
    int portrait;  // 0: none
  };
  const std::vector<Row> rows = {
      {0, 1750, 1750, 102, 342}, {12, 1250, 1250, 104, 342}, {0, 875, 1750, 51, 342},
      {1, 1750, 1750, 102, 341}, {11, 2800, 2800, 100, 341}, {3, 1750, 1750, 102, 343},
      {10, 5000, 5000, 100, 349}, {11, 2800, 2800, 100, 341},  // from the Assailant to the Bodyguard
      {4, 1750, 1750, 102, 0},     {0, 1, 1750, 0, 342},
      {0, 0, 1750, 0, 0},  // below 1 health: dropped in that pass, with its frame
  };
  Scenario s;
  world::Play play(s);
  ui::rowPerFrame<Row>(
      play, rows, 4,
      [](const Row& r) {
        CreatureKind[0] = r.kind;
        CreatureHp[0] = r.hp;
        CreatureMaxHp[0] = r.maxHp;
        SelectedTarget = 501;
      },
      [](const Row& r, const rt::PresentedFrame& f) {
        EXPECT_EQ(SelectedTarget, r.hp >= 1 ? 501 : 1000);
        EXPECT_EQ(shown(f, 347), r.hp >= 1);
        if (r.hp >= 1) {
          EXPECT_EQ(f.findSprite(347)->stretchX, r.percent);
        }
        for (int p : kPortraits) EXPECT_EQ(shown(f, p), p == r.portrait) << p;
      });
  s.run(&GameMain);
}

TEST(Targeting, AfterADeselectingClickOrAToolbarPressDraggedOffOneClickActs) {
  Scenario s;
  world::Play play(s);
  play.at(2, [](const rt::PresentedFrame&) {
    ui::moveCreature(501, ui::kAheadX, ui::kAheadZ);
    ui::moveCreature(502, ui::kAheadX, ui::kAheadZ + 8);
  });
  // Deselected by a click on open ground, released there; then the pointer
  // reaches the creature and presses in one frame.
  play.at(kSettled, [](const rt::PresentedFrame&) {
    SelectedTarget = 501;
    ui::pointer(kOpenGround[0], kOpenGround[1]);
    ui::buttons(1);
  });
  play.at(kSettled + 1, [](const rt::PresentedFrame&) {
    EXPECT_EQ(SelectedTarget, 1000);
    ui::buttons(0);
  });
  play.at(kSettled + 2, [](const rt::PresentedFrame&) {
    EXPECT_EQ(ClickLatch, 0) << "released over open ground";
    pointAt(501);
    ui::buttons(1);
  });
  play.at(kSettled + 3, [](const rt::PresentedFrame&) {
    EXPECT_EQ(SelectedTarget, 501);
    ui::buttons(0);
  });
  // A press on a slot dragged off and released over open ground; then the
  // pointer reaches another slot and presses in one frame.
  play.at(kSettled + 4, [](const rt::PresentedFrame&) {
    SelectedTarget = 1000;
    HpPotions = 0;  // the health-potion order stays pending
    ui::pointer(640, 690);
  });
  play.at(kSettled + 5, [](const rt::PresentedFrame&) { ui::buttons(1); });
  play.at(kSettled + 6, [](const rt::PresentedFrame&) {
    EXPECT_EQ(HpPotionClicked, 1);
    EXPECT_EQ(ClickLatch, 1);
    ui::pointer(kOpenGround[0], kOpenGround[1]);
  });
  play.at(kSettled + 7, [](const rt::PresentedFrame&) { ui::buttons(0); });
  play.at(kSettled + 8, [](const rt::PresentedFrame&) {
    EXPECT_EQ(ClickLatch, 0);
    ui::pointer(690, 690);
    ui::buttons(1);
  });
  play.at(kSettled + 9, [](const rt::PresentedFrame&) {
    EXPECT_EQ(MpPotionClicked, 1) << "the mana potion took the first press";
    ui::buttons(0);
    ui::pointer(kOpenGround[0], kOpenGround[1]);
    SelectedTarget = 501;
  });
  // As the game has it, a click on another creature only lets the selected one go.
  play.at(kSettled + 10, [](const rt::PresentedFrame&) {
    pointAt(502);
    ui::buttons(1);
  });
  play.at(kSettled + 11, [](const rt::PresentedFrame&) {
    EXPECT_EQ(SelectedTarget, 1000);
    ui::buttons(0);
  });
  play.at(kSettled + 12, [](const rt::PresentedFrame&) { ui::buttons(1); });
  play.at(kSettled + 13, [](const rt::PresentedFrame&) {
    EXPECT_EQ(SelectedTarget, 502) << "a second click selects it";
    ui::buttons(0);
    ui::closeWindow();
  });
  s.run(&GameMain);
}

}  // namespace
