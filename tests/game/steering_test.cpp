// Steering lines on the real game: walking to places, waiting for values and
// texts, and the input each verb gives, checked against what the game reads.
#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "game/flow/game_main.h"
#include "game/shared/fourcc.h"
#include "harness.h"
#include "runtime/core/engine_state.h"

using scenario::gameValue;
using scenario::Scenario;

namespace {

// Play on the title menu, then the first running frame.
const std::string kPlay = "1 mouse 500 295\n2 click left\nwaituntil GameStage >= 4\n";
// Indices into InputState::keys, which the tests use to see what the game reads as held.
constexpr int kKeyW = 17, kKeyE = 18, kKey1 = 2;

Scenario scripted(const std::string& text) {
  Scenario s;
  std::string error;
  EXPECT_TRUE(rt::InputScript::parse(text, s.input, error)) << error;
  s.maxFrames = 3000;
  return s;
}

// What the game read and where she stood, frame by frame (index = frame).
struct Frame {
  // A copy taken when the frame is presented, so later input can't change what is compared after
  // the run.
  rt::InputState input;
  float x = 0, z = 0, heading = 0;
  int stage = 0;
  bool loading = false;
};
using Record = std::shared_ptr<std::vector<Frame>>;

// The vector starts with one blank entry because frames count from 1: the first push lands at
// index 1, and index and frame number agree from then on. The callback shares ownership, so the
// record outlives this function. Each presented frame has to push exactly one entry, or every
// later lookup is shifted.
Record record(Scenario& s) {
  auto rec = std::make_shared<std::vector<Frame>>(1);
  s.every([rec](const rt::PresentedFrame& f) {
    Frame r;
    r.input = rt::engine().input;
    r.x = gameValue<float>("Player.PosX");
    r.z = gameValue<float>("Player.PosZ");
    r.heading = gameValue<float>("Player.AngleY");
    r.stage = gameValue<int>("GameStage");
    // rfind with position 0 can match at the start of the text alone, which makes it a prefix
    // test.
    for (const auto& t : f.texts) r.loading = r.loading || t.text.rfind("Loading: ", 0) == 0;
    rec->push_back(r);
  });
  return rec;
}

// The frames a script line held.
const rt::SteeredLine& ran(const rt::HeadlessResult& r, int line) {
  // Static, so that the reference returned after a failed lookup stays valid. Otherwise the result
  // points into r and lasts as long as r does.
  static const rt::SteeredLine none{};
  for (const auto& l : r.steered)
    if (l.line == line) return l;
  ADD_FAILURE() << "script line " << line << " never ran";
  return none;
}

// The shortest signed turn in degrees, above -180 and up to 180. fmod keeps the sign of the
// difference, so both corrections are needed: from 350 to 10 gives -340, then 20; from 10 to 350
// gives 340, then -20. Exactly half a turn comes out as 180 from either side.
double turnBetween(double from, double to) {
  double d = std::fmod(to - from, 360.0);
  if (d > 180) d -= 360;
  if (d <= -180) d += 360;
  return d;
}

TEST(Steering, GotoWalksFromTheSpawnToAPlace) {
  struct Case {
    const char* line;
    float x, z, r;
    bool behindHer;  // a turn of more than 90 degrees first, whether the lock-on faces her to the origin or not
  };
  // From the spawn at (176.7, 83.4) the wanted headings come to about 268.5, 164.9 and 48.8
  // degrees. The first two lines give no reach and are held to 2 units; the third names its own
  // reach of 3.
  const Case cases[] = {
      {"goto 200 84", 200, 84, 2, false},
      {"goto 166 123", 166, 123, 2, true},
      {"goto 150 60 3", 150, 60, 3, false},
  };
  for (const Case& c : cases) {
    // A new scenario for each case, so that every walk begins at the spawn and not where the last
    // one ended.
    Scenario s = scripted(kPlay + c.line + "\n");
    Record rec = record(s);
    // Nothing is checked until run() below has played the script. A failed ASSERT leaves this
    // lambda alone, so the remaining cases are still tried.
    s.after([c, rec](const rt::HeadlessResult& r) {
      const rt::SteeredLine& walk = ran(r, 4);
      ASSERT_GT(walk.last, walk.first) << c.line;
      // Guards the indexing below: the record must reach the walk's last frame.
      ASSERT_LT(walk.last, static_cast<int>(rec->size()));
      // The frame before the line's first one shows her before any of the walk's input has acted.
      const Frame& start = (*rec)[walk.first - 1];
      const Frame& end = (*rec)[walk.last];
      EXPECT_NEAR(start.x, 176.7f, 0.01) << "from the spawn";
      EXPECT_NEAR(start.z, 83.4f, 0.01);
      // The reach is checked on each axis separately, so she may stop anywhere in a square around
      // the place.
      EXPECT_LE(std::fabs(end.x - c.x), c.r) << c.line;
      EXPECT_LE(std::fabs(end.z - c.z), c.r) << c.line;
      // With x passed first, atan2 measures from the +z axis towards +x; the added 180 turns that
      // into the game's heading, where 180 looks along +z. For (166, 123) the offset is (-10.7,
      // 39.6), which gives -15.1 and so 164.9.
      const double wanted = std::atan2(c.x - start.x, c.z - start.z) * 180 / std::numbers::pi + 180;
      if (c.behindHer) {
        EXPECT_GT(std::fabs(turnBetween(start.heading, wanted)), 90)
            << c.line << ": from heading " << start.heading << " to " << wanted;
      }
      // No mouse: the pointer stays where the title menu left it, no button held.
      for (int f = walk.first; f <= walk.last; ++f) {
        EXPECT_EQ((*rec)[f].input.mouseX, 500) << f;
        EXPECT_EQ((*rec)[f].input.buttons, 0) << f;
      }
      // The sequence is over: the window closed after the goto's last frame.
      EXPECT_EQ(r.frames, walk.last);
    });
    s.run(&GameMain);
  }
}

TEST(Steering, WaitUntilEndsInTheFirstRunningFrame) {
  Scenario s = scripted(kPlay + "expect GameStage == 4\nwait 1\n");
  Record rec = record(s);
  s.after([rec](const rt::HeadlessResult& r) {
    int firstRunning = 0;
    // The search begins at frame 3, past the two title menu frames that kPlay's numbered lines act
    // in; those draw no loading text either and would be taken for the running game.
    for (int f = 3; f < static_cast<int>(rec->size()) && !firstRunning; ++f)
      if (!(*rec)[f].loading) firstRunning = f;
    // Fails both when no running frame was found (0) and when frame 3 was already free of loading
    // text, so a loading screen must have been seen in between.
    ASSERT_GT(firstRunning, 3);
    EXPECT_EQ((*rec)[firstRunning].stage, 4);
    EXPECT_EQ((*rec)[firstRunning - 1].stage, 3);
    // kPlay's first two lines carry their own frame numbers and don't hold up the sequence, so the
    // wait starts in frame 1 beside them.
    EXPECT_EQ(ran(r, 3).first, 1);
    EXPECT_EQ(ran(r, 3).last, firstRunning);
    // The expectation looks at that frame and takes none of its own.
    EXPECT_EQ(ran(r, 4).first, firstRunning + 1);
    // A line that takes no frame is recorded with last one below first. If the game starts running
    // in frame 40, the expect line spans 41 to 40 and the wait after it still begins in 41.
    EXPECT_EQ(ran(r, 4).last, firstRunning);
    EXPECT_EQ(ran(r, 5).first, firstRunning + 1);
  });
  s.run(&GameMain);
}

// key, click and mouse hold for the frames they say; +N waits first.
TEST(Steering, KeysAndClicksHoldForTheirFrames) {
  Scenario s = scripted(kPlay +
                        "+3 key E 3\n"
                        "click right\n"
                        "mouse 321 123\n"
                        "key 1\n"
                        "walk 4\n"
                        "wait 2\n");
  Record rec = record(s);
  s.after([rec](const rt::HeadlessResult& r) {
    const int running = ran(r, 3).last;
    const rt::SteeredLine& e = ran(r, 4);
    // The +3 passes three frames before the line's own first frame. With running at 40, frames 41
    // to 43 go by, E is down from 44 to 46, and the line ends in 48 after two frames with the key
    // up.
    EXPECT_EQ(e.first, running + 4);
    EXPECT_EQ(e.last, e.first + 4);
    const rt::SteeredLine& click = ran(r, 5);
    EXPECT_EQ(click.first, e.last + 1);
    // Without a count the button is held two frames, and one frame with it released still belongs
    // to the line.
    EXPECT_EQ(click.last, click.first + 2);
    const rt::SteeredLine& mouse = ran(r, 6);
    EXPECT_EQ(mouse.first, mouse.last);
    const rt::SteeredLine& one = ran(r, 7);
    // Two frames down by default, then two up, as for E.
    EXPECT_EQ(one.last, one.first + 3);
    const rt::SteeredLine& walk = ran(r, 8);
    // A walk has no release frames: W stays down up to and including its last frame.
    EXPECT_EQ(walk.last, walk.first + 3);
    EXPECT_EQ(ran(r, 9).last, walk.last + 2);
    // The blank entry 0 accounts for the +1. Equality shows that the run stops with the script's
    // last frame.
    ASSERT_EQ(static_cast<int>(rec->size()), ran(r, 9).last + 1);

    for (int f = 1; f < static_cast<int>(rec->size()); ++f) {
      const rt::InputState& in = (*rec)[f].input;
      // Compared in every frame and in both directions, so a key pressed early or released late
      // fails as well as one missed.
      EXPECT_EQ(in.keys[kKeyE], f >= e.first && f < e.first + 3) << "E in frame " << f;
      // The left click of the title menu reads as 1, so testing for 2 keeps it apart from this
      // one.
      EXPECT_EQ(in.buttons == 2, f >= click.first && f < click.first + 2) << "right button in frame " << f;
      EXPECT_EQ(in.keys[kKey1], f >= one.first && f < one.first + 2) << "the key 1 in frame " << f;
      EXPECT_EQ(in.keys[kKeyW], f >= walk.first && f <= walk.last) << "W in frame " << f;
      if (f >= mouse.first) {
        EXPECT_EQ(in.mouseX, 321) << f;
        EXPECT_EQ(in.mouseY, 123) << f;
      } else {
        // Until the mouse line runs, the pointer keeps the place kPlay gave it in frame 1.
        EXPECT_EQ(in.mouseX, 500) << f;
      }
    }
  });
  s.run(&GameMain);
}

// Markers standing where creature 520's pick markers would: the pointer goes to
// the centre of their screen points and the left button is held two frames.
// Nothing selects creature 520, so the wait for the selection gives up.
void placeMarkers(int creature) {
  const float x = gameValue<float>("Player.PosX"), y = gameValue<float>("Player.PosY"),
              z = gameValue<float>("Player.PosZ");
  // The corners of a square 4 units wide around her, in matching order for x and z.
  const float dx[] = {-2, 2, 2, -2}, dz[] = {-2, -2, 2, 2};
  for (int corner = 0; corner < 4; ++corner) {
    // For creature 520 this gives objects 7520, 7620, 7720 and 7820.
    const int n = creature + 7000 + 100 * corner;
    MakeObjectCube(n, 0.2f);
    PositionObject(n, x + dx[corner], y + 3, z + dz[corner]);
  }
}

// A point on the screen; 0, 0 stands for a frame without markers.
struct Centre {
  int x = 0, y = 0;
};

// Checks the three frames of the click: pressed in t.first and the next, released in the third,
// with the pointer in the same place throughout.
void checkTargetClick(const std::vector<Frame>& rec, const std::vector<Centre>& centres, const rt::SteeredLine& t) {
  ASSERT_LT(t.first + 2, static_cast<int>(rec.size()));
  // Steering works from the last frame presented, so the centre to compare with is the one
  // recorded just before the line began.
  const Centre want = centres[t.first - 1];
  // Rules out the 0, 0 of a frame without markers, which could otherwise match a pointer that was
  // never placed.
  EXPECT_GT(want.x, 0);
  EXPECT_GT(want.y, 0);
  for (int f = t.first; f <= t.first + 2; ++f) {
    EXPECT_EQ(rec[f].input.mouseX, want.x) << f;
    EXPECT_EQ(rec[f].input.mouseY, want.y) << f;
    EXPECT_EQ(rec[f].input.buttons, f < t.first + 2 ? 1 : 0) << f;
  }
  // The press must begin with the line and not be left over from an earlier one.
  EXPECT_EQ(rec[t.first - 1].input.buttons, 0);
}

// Adds two callbacks to the scenario, one for the input record and one for the markers. Both push
// once a frame, and the caller starts centres with one blank entry, so the same index names the
// same frame in both.
Record targetScenario(Scenario& s, std::shared_ptr<std::vector<Centre>> centres, bool selectOnClick) {
  Record rec = record(s);
  s.every([centres, selectOnClick](const rt::PresentedFrame&) {
    // Marker 7520 stands for all four, which are made together in the first running frame and not
    // again.
    if (gameValue<int>("GameStage") == 4 && !ObjectExist(7520)) placeMarkers(520);
    Centre c;
    if (ObjectExist(7520)) {
      // The limits start beyond any screen point, so the first corner replaces them all. The
      // centre is that of the rectangle around the four points, in whole pixels: corners from 300
      // to 341 give 320.
      int minX = 100000, maxX = -100000, minY = 100000, maxY = -100000;
      for (int corner = 0; corner < 4; ++corner) {
        const int n = 7520 + 100 * corner;
        minX = std::min(minX, ObjectScreenX(n));
        maxX = std::max(maxX, ObjectScreenX(n));
        minY = std::min(minY, ObjectScreenY(n));
        maxY = std::max(maxY, ObjectScreenY(n));
      }
      c = {(minX + maxX) / 2, (minY + maxY) / 2};
    }
    // Pushed even when there are no markers, to keep the index equal to the frame number.
    centres->push_back(c);
    // Standing in for mouse targeting: the press on the rectangle selects it.
    if (selectOnClick && ObjectExist(7520) && rt::engine().input.buttons == 1) gameValue<int>("SelectedTarget") = 520;
  });
  return rec;
}

TEST(Steering, TargetClicksThePickRectanglesCentreAndWaitsForTheSelection) {
  auto centres = std::make_shared<std::vector<Centre>>(1);
  Scenario s = scripted(kPlay + "target 520\n");
  // The target line is meant to give up here, so the failure is allowed and its text checked
  // below.
  s.allowSteeringFailure();
  Record rec = targetScenario(s, centres, false);
  s.after([rec, centres](const rt::HeadlessResult& r) {
    const rt::SteeredLine& t = ran(r, 4);
    checkTargetClick(*rec, *centres, t);
    // One click is all it tries: no button goes down again while it waits.
    for (int f = t.first + 2; f < static_cast<int>(rec->size()); ++f) EXPECT_EQ((*rec)[f].input.buttons, 0) << f;
    // It waits 120 frames after the click, then names the line and what it saw.
    EXPECT_TRUE(r.steeringFailed);
    // For a line starting in frame 50 the button is down in 50 and 51 and up in 52, and the line
    // gives up in 172.
    EXPECT_EQ(r.steeringFailedAt, t.first + 2 + 120);
    const Centre c = (*centres)[t.first - 1];
    EXPECT_EQ(r.steeringMessage, "script line 4 (target 520): frame " + std::to_string(t.first + 122) +
                                     ": no selection 120 frames after the click at (" + std::to_string(c.x) + ", " +
                                     std::to_string(c.y) + "): SelectedTarget is " +
                                     std::to_string(gameValue<int>("SelectedTarget")));
  });
  s.run(&GameMain);
}

TEST(Steering, TargetEndsOnceTheCreatureIsSelected) {
  auto centres = std::make_shared<std::vector<Centre>>(1);
  Scenario s = scripted(kPlay + "target 520\nwait 1\n");
  Record rec = targetScenario(s, centres, true);
  s.after([rec, centres](const rt::HeadlessResult& r) {
    const rt::SteeredLine& t = ran(r, 4);
    checkTargetClick(*rec, *centres, t);
    // The selection is made in the first frame of the press, yet the line runs on to the release,
    // so the button isn't left down for the next line.
    EXPECT_EQ(t.last, t.first + 2) << "selected in the press: the click still ends";
    EXPECT_EQ(ran(r, 5).first, t.last + 1);
  });
  s.run(&GameMain);
}

TEST(Steering, TargetWithoutMarkersGivesUpAtOnce) {
  Scenario s = scripted(kPlay + "target 530\n");
  s.allowSteeringFailure();
  s.after([](const rt::HeadlessResult& r) {
    // The line fails before taking a frame of its own, so the message carries the last frame of
    // the waituntil before it. The marker asked for is 530 + 7000.
    EXPECT_EQ(r.steeringMessage, "script line 4 (target 530): frame " + std::to_string(ran(r, 3).last) +
                                     ": pick marker 7530 does not exist");
  });
  s.run(&GameMain);
}

// waittext ends on the first frame that draws the text; face turns her on the
// spot; gotoobject follows a moving object named by a value.
TEST(Steering, WaitTextFaceAndGotoObject) {
  // Static because TraceValue is given its address, which also lets the lambda below use it
  // without a capture.
  static int probeObject = 5900;
  Scenario s = scripted(kPlay +
                        "waittext \"- Debug\"\n"
                        "face 180\n"
                        "gotoobject Probe.Object\n"
                        "clickobject 5900\n");
  // Registered before the game starts, so that the name is known by the time the gotoobject line
  // looks it up.
  s.before([] { TraceValue("Probe.Object", &probeObject); });
  Record rec = record(s);
  // Borrows Frame for the cube: x and z are its position, and the mouse fields hold its screen
  // point, ready to compare with the recorded pointer.
  auto cube = std::make_shared<std::vector<Frame>>(1);
  s.every([cube](const rt::PresentedFrame&) {
    if (gameValue<int>("GameStage") == 4 && !ObjectExist(5900)) {
      MakeObjectCube(5900, 1);
      PositionObject(5900, 160, 18, 100);
    }
    Frame c;
    if (ObjectExist(5900)) {
      // It walks away north-west, slower than she does.
      PositionObject(5900, ObjectPositionX(5900) - 0.05f, 18, ObjectPositionZ(5900) + 0.05f);
      c.x = ObjectPositionX(5900);
      c.z = ObjectPositionZ(5900);
      c.input.mouseX = ObjectScreenX(5900);
      c.input.mouseY = ObjectScreenY(5900);
    }
    cube->push_back(c);
  });
  int debugFrame = 0;
  // Capturing debugFrame by reference holds because run() is called before this function returns.
  // Zero means not drawn yet, so the first match is kept.
  s.every([&debugFrame](const rt::PresentedFrame& f) {
    for (const auto& t : f.texts)
      if (!debugFrame && t.text == "X - Debug") debugFrame = f.index;
  });
  s.after([rec, cube, &debugFrame](const rt::HeadlessResult& r) {
    // The script waits for "- Debug" while the text drawn is "X - Debug": part of a text is
    // enough.
    EXPECT_EQ(ran(r, 4).last, debugFrame);
    const rt::SteeredLine& face = ran(r, 5);
    // turnBetween keeps the comparison right should the angle be reported outside 0 to 360.
    EXPECT_LE(std::fabs(turnBetween((*rec)[face.last].heading, 180)), 1.5);
    EXPECT_NEAR((*rec)[face.last].x, 176.7, 0.01) << "no walking";
    for (int f = face.first; f <= face.last; ++f) EXPECT_FALSE((*rec)[f].input.keys[kKeyW]) << f;
    const rt::SteeredLine& follow = ran(r, 6);
    const Frame& her = (*rec)[follow.last];
    // Both positions are taken from the same frame, since the target doesn't stand still.
    const Frame& it = (*cube)[follow.last];
    EXPECT_LE(std::fabs(her.x - it.x), 3);
    EXPECT_LE(std::fabs(her.z - it.z), 3);
    // The cube starts at x 160 and loses 0.05 a frame, so this takes at least some 20 frames of
    // movement.
    EXPECT_LT(it.x, 159) << "it moved while she walked";
    // The click lands on the cube's screen point as seen before the click.
    const rt::SteeredLine& click = ran(r, 7);
    // The cube goes on moving during the click, but the pointer stays at the point seen before it
    // for the press and the release.
    const Frame& seen = (*cube)[click.first - 1];
    for (int f = click.first; f <= click.last; ++f) {
      EXPECT_EQ((*rec)[f].input.mouseX, seen.input.mouseX) << f;
      EXPECT_EQ((*rec)[f].input.mouseY, seen.input.mouseY) << f;
      EXPECT_EQ((*rec)[f].input.buttons, f < click.first + 2 ? 1 : 0) << f;
    }
  });
  s.run(&GameMain);
}

// Conditions on registered values, without the game: a single frame presented.
TEST(Steering, ConditionsCompareValuesTablesTextsAndCodes) {
  struct Case {
    const char* line;
    const char* failure;  // after "frame N: "; empty: the line holds
  };
  // The messages cover two kinds of failure: a condition that is false, marked "failed:", and one
  // that can't be judged, such as a table without an index, an index past the end, a text against
  // a number or an unknown name.
  const Case cases[] = {
      {"expect Probe.Stage == 4", ""},
      {"expect Probe.Stage >= 5", "frame 1: failed: Probe.Stage is 4"},
      {"expect Probe.Stage != 4", "frame 1: failed: Probe.Stage is 4"},
      {"expect Probe.X == 176.7", ""},
      {"expect Probe.X < 176.7", "frame 1: failed: Probe.X is 176.7"},
      {"expect Probe.X > 176.69", ""},
      {"expect Probe.Kinds[1] == 'Liz'", ""},
      {"expect Probe.Kinds[0] == 'Liz'", "frame 1: failed: Probe.Kinds[0] is 1397516666"},
      {"expect Probe.Kinds[2] == Probe.Stage", ""},
      {"expect Probe.Kind == 'z'", ""},
      {"expect Probe.Name == \"Sharp Sword\"", ""},
      {"expect Probe.Name != \"Sharp Sword\"", "frame 1: failed: Probe.Name is \"Sharp Sword\""},
      {"expect Probe.Names[1] == \"Note # 2\"", ""},
      {"expect Probe.Kinds == 0", "frame 1: Probe.Kinds is a table of 3: name an element, Probe.Kinds[0]"},
      {"expect Probe.Stage[0] == 4", "frame 1: Probe.Stage is a single value, not a table"},
      {"expect Probe.Kinds[3] == 4", "frame 1: Probe.Kinds has 3 elements, Probe.Kinds[3] is past them"},
      {"expect Probe.Name == 4", "frame 1: Probe.Name is \"Sharp Sword\": a text compares only with a text"},
      {"expect Probe.Stage == \"4\"", "frame 1: Probe.Stage is 4: a text compares only with a text"},
      {"expect Probe.Stage == Probe.Name", "frame 1: Probe.Name is a text, not a number"},
      {"expect Nothing == 0", "frame 1: no value is named Nothing"},
      {"expecttext \"mode O\"", ""},
      {"expecttext \"Godmode Off\"", "frame 1: failed: the frame drew \"Godmode On\", \"X - Debug\""},
      {"waituntil Probe.Stage == 4", ""},
      {"waituntil Probe.Stage == 5 1", "frame 2: gave up after 1 frames: Probe.Stage is 4"},
      {"shot title", "frame 1: no picture of frame 1: no pictures without --window"},
  };
  static int stage = 4;
  // The nearest float to 176.7 is about 176.699997, so comparing as doubles would make "== 176.7"
  // fail and "< 176.7" hold. The cases above expect the reverse.
  static float x = 176.7f;
  // The first character goes into the highest byte, so "SLiz" is 0x534C697A, the 1397516666 in the
  // failure text above.
  static int kinds[3] = {FourCharCode("SLiz"), FourCharCode("Liz"), 4};
  static std::uint8_t kind = 'z';
  static std::string name = "Sharp Sword";
  // The second name has a # in it, which must survive parsing inside the quotes.
  static std::string names[2] = {"", "Note # 2"};
  for (const Case& c : cases) {
    // Each case has its own engine, and the values are registered anew after every start.
    rt::Engine& e = rt::startEngine();
    TraceValue("Probe.Stage", &stage);
    TraceValue("Probe.X", &x);
    TraceArray("Probe.Kinds", kinds, 3);
    TraceValue("Probe.Kind", &kind);
    TraceValue("Probe.Name", &name);
    TraceArray("Probe.Names", names, 2);
    rt::InputScript script;
    std::string error;
    // The leading wait makes the tested line number 2 and gives it a presented frame to look at.
    ASSERT_TRUE(rt::InputScript::parse(std::string("wait 1\n") + c.line + "\n", script, error)) << error;
    // No picture function is passed, which is what the shot case reports.
    rt::Steering steering(script.steering(), nullptr);
    rt::InputState in;
    // The order of a real run: input for a frame comes before that frame is presented and
    // observed. The tested line is therefore judged in input(2), on what frame 1 showed.
    steering.input(1, e, in);
    rt::PresentedFrame f;
    f.index = 1;
    f.texts.resize(2);
    f.texts[0].text = "Godmode On";
    f.texts[1].text = "X - Debug";
    steering.observe(f);
    steering.input(2, e, in);
    // A waituntil that doesn't hold yet needs one more frame. With a limit of 1 it lets frame 2
    // pass and gives up in input(3), hence "frame 2" in its message.
    if (!steering.failed() && !steering.finished()) {
      f.index = 2;
      steering.observe(f);
      steering.input(3, e, in);
    }
    if (*c.failure) {
      EXPECT_EQ(steering.failure(), std::string("script line 2 (") + c.line + "): " + c.failure);
    } else {
      // Both are needed: a line still waiting hasn't failed, but it hasn't finished either.
      EXPECT_FALSE(steering.failed()) << c.line << ": " << steering.failure();
      EXPECT_TRUE(steering.finished()) << c.line;
    }
    rt::stopEngine();
  }
}

}  // namespace

// A window run reads back only the pictures a shot line may look at: those of
// the frames on which the line running may end (a wait or a walk on its last
// frame only) with nothing before the shot but lines that may take no frame,
// and of the frames a shot's +N waits over.
TEST(Steering, OnlyTheFramesAShotMayLookAtWantTheirPictures) {
  static int stage = 4;
  rt::Engine& e = rt::startEngine();
  TraceValue("Probe.Stage", &stage);
  rt::InputScript script;
  std::string error;
  ASSERT_TRUE(rt::InputScript::parse("wait 2\n"
                                     "expect Probe.Stage == 4\n"
                                     "shot a\n"
                                     "wait 3\n"
                                     "+2 shot b\n"
                                     "walk 2\n"
                                     "waituntil Probe.Stage == 5\n"
                                     "expecttext \"Godmode On\"\n"
                                     "shot c\n"
                                     "walk 2\n"
                                     "waituntil Probe.Stage == 5\n"  // holds at once: no frame of its own
                                     "shot d\n",
                                     script, error))
      << error;
  auto looked = std::make_shared<std::vector<std::pair<std::string, int>>>();
  int presented = 0;
  // Stores the last frame presented when the shot is taken, and returns true so that the script
  // goes on.
  rt::Steering steering(script.steering(), [looked, &presented](const std::string& name, std::string&) {
    looked->emplace_back(name, presented);
    return true;
  });
  std::vector<int> wanted;
  rt::InputState in;
  // Frame by frame: wait 1-2, shot a at 2, wait 3-5, the +2 passes 6-7, shot b at 7, walk 8-9,
  // waituntil 10-12, shot c at 12, walk 13-14, shot d at 14.
  for (int next = 1; next <= 16; ++next) {
    if (next > 1) {
      rt::PresentedFrame f;
      f.index = presented = next - 1;
      f.texts.resize(1);
      f.texts[0].text = "Godmode On";
      steering.observe(f);
    }
    // Set before input(13), so the first waituntil ends on frame 12 and the second finds its
    // condition already true.
    stage = next > 12 ? 5 : 4;  // seen from the input after frame 12
    steering.input(next, e, in);
    // Asked before the frame is presented, when it isn't known yet whether a waituntil will end on
    // it. Frames 9, 10 and 11 are therefore wanted although no shot uses them, while 5 is not,
    // because shot b first waits two frames.
    if (steering.mayShoot(next)) wanted.push_back(next);
  }
  EXPECT_FALSE(steering.failed()) << steering.failure();
  EXPECT_TRUE(steering.finished());
  const std::vector<std::pair<std::string, int>> shots = {{"a", 2}, {"b", 7}, {"c", 12}, {"d", 14}};
  EXPECT_EQ(*looked, shots);
  EXPECT_EQ(wanted, (std::vector<int>{2, 6, 7, 9, 10, 11, 12, 14}));
  rt::stopEngine();
}
