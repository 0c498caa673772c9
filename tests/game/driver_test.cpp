// The headless driver as a person runs it: a script file in, a trace out.
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>

#include <gtest/gtest.h>

#include "tests/support/temp_files.h"
#include "driver_run.h"
#include "harness.h"

namespace {

using driver_run::numberAfter;
using driver_run::runDriver;
using driver_run::writeScript;

// Runs the script twice and returns the first trace, failing when the two differ.
std::vector<std::string> traceTwice(const std::string& script, const std::string& args) {
  // Both runs get the same script and arguments and differ only in the trace path, so a difference
  // between the files can come only from the driver or the game. The checks are EXPECT because the
  // function returns a value, where googletest's ASSERT macros do not compile. A failed run
  // therefore still reaches the comparison, and callers assert the number of lines before they
  // index into them.
  const std::string a = test_support::tempFile("trace-a.jsonl"), b = test_support::tempFile("trace-b.jsonl");
  EXPECT_EQ(runDriver(script + args + " --trace " + a).status, 0);
  EXPECT_EQ(runDriver(script + args + " --trace " + b).status, 0);
  const auto lines = scenario::readLines(a);
  EXPECT_EQ(lines, scenario::readLines(b));
  return lines;
}

TEST(Driver, UnreadableScriptLinesStopBeforeAnythingRuns) {
  struct Case {
    const char* script;
    const char* message;
  };
  const Case cases[] = {
      {"1 mouse 10 20\n2 jump\n", "script line 2: unknown command"},
      {"# comment\n\nx down W\n", "script line 3: unknown command \"x\""},
      {"1x down W\n", "script line 1: a line starts with a frame number"},
      {"1 down NoSuchKey\n", "script line 1: unknown key"},
      {"1 down 17\n", "script line 1: unknown key \"17\""},
      {"1 down #0\n", "script line 1: unknown key"},
      {"1 mouse 10\n", "script line 1: mouse takes X Y"},
      {"4 press middle\n", "script line 1: press takes left or right"},
      {"0 close\n", "script line 1:"},
      {"3 tap E 0\n", "script line 1: tap takes a frame count"},
      // Steering lines.
      {"goto 10\n", "script line 1: goto takes 2 to 3 numbers"},
      {"goto 10 20 0\n", "script line 1: goto takes a distance above 0"},
      {"walk 0\n", "script line 1: walk takes a frame count from 1"},
      {"wait\n", "script line 1: wait takes 1 numbers"},
      {"waituntil GameStage >> 4\n", "script line 1: waituntil compares with =="},
      {"waituntil GameStage\n", "script line 1: waituntil takes NAME OP VALUE"},
      {"waituntil 4 == GameStage\n", "script line 1: waituntil compares a value named"},
      {"expect GameStage < \"four\"\n", "script line 1: texts compare with == or != only"},
      {"expect GameStage == 4 5\n", "script line 1: expect takes NAME OP VALUE"},
      {"expecttext Godmode\n", "script line 1: expecttext takes one text in double quotes"},
      {"waittext \"Godmode\n", "script line 1: a text in double quotes is not closed"},
      {"expect CreatureKind[0] == 'Lizard'\n", "script line 1: a code in single quotes has one to four"},
      {"key 17\n", "script line 1: unknown key \"17\""},
      {"click middle\n", "script line 1: click takes left or right"},
      {"clickobject -3\n", "script line 1: clickobject takes an object number"},
      {"target CreatureHp[x]\n", "script line 1: \"CreatureHp[x]\" is neither a number nor a value's name"},
      {"shot ../title\n", "script line 1: shot takes a picture name"},
      {"+x wait 1\n", "script line 1: +N takes a frame count"},
      {"5 goto 1 2\n", "script line 1: goto is a steering command: it takes no frame number"},
      {"watch 1000\n", "script line 1: watch needs the number of its frame in front"},
      {"wait 3\nshot title\n", "script line 2: shot takes pictures only with --window and --shots DIR"},
      {"key E 2 3\n", "script line 1: key takes KEY [N]"},
      {"waittext \"Godmode\" 5 6\n", "script line 1: waittext takes \"TEXT\" [N]"},
  };
  for (const Case& c : cases) {
    const std::string trace = test_support::tempFile("bad-trace.jsonl");
    // A trace left at this path by an earlier case or an earlier test run would make the check for
    // a missing file fail, so it is deleted first.
    std::remove(trace.c_str());
    DriverRun r = runDriver(writeScript("bad.txt", c.script) + " --trace " + trace);
    EXPECT_EQ(r.status, 2) << c.script;
    EXPECT_NE(r.output.find(c.message), std::string::npos) << c.script << " gave: " << r.output;
    EXPECT_FALSE(std::ifstream(trace).good()) << "nothing may run for " << c.script;
  }
}

TEST(Driver, BadArgumentsAreRefused) {
  // Only the status is compared here. runDriver adds --assets to every command, so what the empty
  // case lacks is a script.
  for (const char* args : {"", "--frames", "s.txt --frames 0", "s.txt --bogus", "/no/such/script", "s.txt --shots"})
    EXPECT_EQ(runDriver(args).status, 2) << args;
  // This script is written out and parses, so the refusal must come from the option, and the
  // message is checked as well as the status.
  const DriverRun r = runDriver(writeScript("plain.txt", "1 close\n") + " --shots " + test_support::tempFile("s"));
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.output.find("--shots needs --window"), std::string::npos) << r.output;
}

TEST(Driver, WritesOneLinePerPresentedFrameTheSameEveryRun) {
  // One line for each kind of timed command, with a comment after the second to show that trailing
  // text from # on is ignored. The watch starts at frame 25, well before the end, so the last
  // trace line has objects to show.
  const std::string script = writeScript("good.txt",
                                         "1 mouse 500 295\n"
                                         "2 press left   # held from frame 2\n"
                                         "3 release left\n"
                                         "10 down W\n"
                                         "12 tap E 3\n"
                                         "20 click right\n"
                                         "25 watch 1000 501\n"
                                         "40 close\n");
  const auto lines = traceTwice(script, "");
  // The close at frame 40 takes effect before that frame is presented, so the trace holds frames 1
  // to 39 and lines[38] is the last.
  ASSERT_EQ(lines.size(), 39u);
  // rfind with position 0 can match only at the start of the line, so this fixes the order of the
  // first fields as well as their values.
  EXPECT_EQ(lines[0].rfind("{\"frame\": 1, \"timer\": 1000, \"texts\": [], ", 0), 0u) << lines[0];
  for (const char* k : {"\"pasted\"", "\"sprites\"", "\"sounds\"", "\"camera\"", "\"objects\"", "\"values\"", "\"errors\""})
    EXPECT_NE(lines[38].find(k), std::string::npos) << k;
  // The watched objects are in the lines the comparison above compares.
  EXPECT_NE(lines[38].find("\"objects\": {\"1000\": {\"x\": "), std::string::npos) << lines[38];
}

TEST(Driver, FramesOptionEndsTheRun) {
  // The script has no close line, so the run has to be ended by --frames.
  const std::string script = writeScript("long.txt", "1 mouse 1 1\n");
  const std::string trace = test_support::tempFile("trace-n.jsonl");
  ASSERT_EQ(runDriver(script + " --frames 25 --step 40 --trace " + trace).status, 0);
  const auto lines = scenario::readLines(trace);
  ASSERT_EQ(lines.size(), 25u);
  // The timer is 1000 at frame 1 and grows by the step with each frame after it: at frame 25 that
  // is 1000 + 24 * 40 = 1960.
  EXPECT_EQ(lines[24].rfind("{\"frame\": 25, \"timer\": 1960,", 0), 0u) << lines[24];
}

// Watched objects appear in the lines from the frame they exist on, with
// their position, angles, visibility and animation frame.
TEST(Driver, WatchedObjectsAppearWithTheirPositions) {
  // The watch is set on frame 1, before the models are loaded, so the trace has to cope with
  // numbers that have no object yet. 9999 is watched to cover one that never gets an object.
  const std::string script = writeScript("watch.txt",
                                         "1 watch 1000 501 9999\n"
                                         "1 mouse 500 295\n"
                                         "2 click left\n"
                                         "30 down W\n"
                                         "60 close\n");
  const std::string trace = test_support::tempFile("trace-watch.jsonl");
  ASSERT_EQ(runDriver(script + " --trace " + trace).status, 0);
  const auto lines = scenario::readLines(trace);
  ASSERT_GE(lines.size(), 59u);
  // Frame numbers start at 1, so 0 stands for "not seen yet", and each variable keeps the first
  // frame on which its object appears.
  int heroineFrom = 0, lizardFrom = 0;
  for (const std::string& l : lines) {
    const int frame = static_cast<int>(numberAfter(l, "\"frame\": "));
    if (!heroineFrom && l.find("\"1000\": {") != std::string::npos) heroineFrom = frame;
    if (!lizardFrom && l.find("\"501\": {") != std::string::npos) lizardFrom = frame;
    EXPECT_EQ(l.find("\"9999\""), std::string::npos) << "an object that does not exist is left out";
  }
  // Loaded by the loading screens: the heroine's model first, the creatures later.
  ASSERT_GT(heroineFrom, 2);
  ASSERT_GT(lizardFrom, heroineFrom);
  // Frame N is at index N - 1, so this is the line just before the heroine appears: a watch with
  // nothing to show gives an empty object, not a missing field. The assertion that heroineFrom is
  // above 2 keeps the index in range.
  EXPECT_NE(lines[heroineFrom - 2].find("\"objects\": {}"), std::string::npos) << lines[heroineFrom - 2];

  const std::string& first = lines[heroineFrom - 1];
  // 176.699997 and 83.4000015 are the floats nearest to 176.7 and 83.4, printed with nine
  // significant digits. A change in how the trace formats numbers breaks these texts even when the
  // position is right.
  EXPECT_NE(first.find("\"objects\": {\"1000\": {\"x\": 176.699997, \"y\": "), std::string::npos) << first;
  EXPECT_NE(first.find(", \"z\": 83.4000015, \"ax\": 0, \"ay\": "), std::string::npos) << first;
  EXPECT_NE(first.find("\"visible\": 1, \"frame\": 0}"), std::string::npos) << first;
  EXPECT_NE(lines[lizardFrom - 1].find("\"501\": {\"x\": 502, \"y\": "), std::string::npos) << lines[lizardFrom - 1];

  // Walking from frame 30: the watched model moves with her.
  const std::string& last = lines[58];
  const double x = numberAfter(last, "\"1000\": {\"x\": ");
  EXPECT_GT(std::abs(x - 176.7), 5) << last;
  // Exact equality is meant: the model and the player's own variable must print the same number.
  // numberAfter gives NaN for a missing key, and NaN equals nothing, so a missing field fails here
  // too.
  EXPECT_EQ(x, numberAfter(last, "\"Player.PosX\": "));
  // The anchor starts the search at the entry of object 1000, because a bare "z" could match an
  // earlier field of the line.
  EXPECT_EQ(numberAfter(last, "\"z\": ", "\"1000\": {"), numberAfter(last, "\"Player.PosZ\": "));
}

// Digits name their keys (the key 1 is scan code 2); a scan code is written #N.
TEST(Driver, KeyNamesAndScanCodes) {
  struct Case {
    const char* name;
    int code;
  };
  const Case cases[] = {
      {"1", 2},   {"9", 10},    {"0", 11},     {"#1", 1},       {"#2", 2},     {"#17", 17},   {"#255", 255},
      {"W", 17},  {"w", 17},    {"E", 18},     {"Space", 57},   {"Tab", 15},   {"LShift", 42}, {"Escape", 1},
      {"F1", 59}, {"F12", 88},  {"Enter", 28}, {"RShift", 54},
  };
  for (const Case& c : cases) {
    // The same name goes through both forms of line: with a frame number it becomes a timed event,
    // without one a steering command. The code is then read from whichever list the parser filled.
    for (const std::string& line : {std::string("3 down ") + c.name, std::string("key ") + c.name}) {
      rt::InputScript script;
      std::string error;
      ASSERT_TRUE(rt::InputScript::parse(line + "\n", script, error)) << line << ": " << error;
      const int code = script.events().empty() ? script.steering().at(0).scanCode : script.events().at(0).a;
      EXPECT_EQ(code, c.code) << line;
    }
  }
  // Scan codes run from #1 to #255, so both neighbours are refused. Bare 17 and 10 are refused
  // although #17 is accepted, because without the # only single digits name keys.
  for (const char* bad : {"#0", "#256", "#", "#x", "17", "10", "F13"}) {
    rt::InputScript script;
    std::string error;
    EXPECT_FALSE(rt::InputScript::parse(std::string("3 tap ") + bad + "\n", script, error)) << bad;
  }
  // Run through the game: the key 1 is not Escape, so the game goes on.
  const std::string trace = test_support::tempFile("trace-key1.jsonl");
  // The second tap has both uses of #: "#2" is a scan code, while the # standing alone after the
  // frame count opens a comment. All 30 lines in the trace show that neither tap ended the run
  // early.
  ASSERT_EQ(runDriver(writeScript("key1.txt", "1 tap 1\n5 tap #2 3 # a scan code, then a comment\n") +
                      " --frames 30 --trace " + trace)
                .status,
            0);
  EXPECT_EQ(scenario::readLines(trace).size(), 30u);
}

// A verb that gives up stops the run with status 3 and one line naming the
// script line and what it saw; the trace holds every frame up to that one.
TEST(Driver, GivingUpEndsWithStatusThreeNamingTheLine) {
  struct Case {
    const char* script;
    int line;
    std::vector<std::string> seen;  // in the message
  };
  const std::string play = "1 mouse 500 295\n2 click left\n";
  const Case cases[] = {
      {"waituntil GameStage >= 4 10\n", 3, {"(waituntil GameStage >= 4 10): frame 10: gave up after 10 frames",
                                            "GameStage is 3"}},
      {"waituntil GameStage >= 4\nexpect GameStage == 3\n", 4, {"(expect GameStage == 3): frame ", ": failed: ",
                                                                "GameStage is 4"}},
      {"waituntil GameStage >= 4\nexpecttext \"Godmode Off\"\n", 4, {"(expecttext \"Godmode Off\"): frame ",
                                                                     "the frame drew \"Godmode On\""}},
      {"waituntil GameStage >= 4\nexpect CreatureHp[10] == 0\n", 4, {"CreatureHp has 10 elements"}},
      {"waituntil GameStage >= 4\nexpect NoSuchValue == 0\n", 4, {"no value is named NoSuchValue"}},
      {"waituntil GameStage >= 4\nclickobject 5999\n", 4, {"(clickobject 5999): frame ", ": object 5999 does not exist"}},
      {"waituntil GameStage >= 4\nwaittext \"Nobody says this\" 5\n", 4, {"gave up after 5 frames", "no frame drew it"}},
  };
  for (const Case& c : cases) {
    const std::string trace = test_support::tempFile("trace-gaveup.jsonl");
    const DriverRun r = runDriver(writeScript("gaveup.txt", play + c.script) + " --trace " + trace);
    EXPECT_EQ(r.status, 3) << c.script;
    const std::string prefix = "vdriver: script line " + std::to_string(c.line) + " (";
    EXPECT_EQ(r.output.rfind(prefix, 0), 0u) << c.script << " gave: " << r.output;
    // A single newline in the output means the message is the only thing printed.
    EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << r.output;
    for (const std::string& s : c.seen) EXPECT_NE(r.output.find(s), std::string::npos) << s << " in " << r.output;
    // The trace ends with the frame the line saw.
    const auto lines = scenario::readLines(trace);
    ASSERT_FALSE(lines.empty()) << c.script;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(r.output, m, std::regex("\\): frame ([0-9]+): "))) << r.output;
    // The trace has one line per frame from frame 1, so its length must equal the frame in the
    // message. A frame lost at the end, or one more played after giving up, would show here; the
    // next check compares the last line's own number.
    EXPECT_EQ(static_cast<int>(lines.size()), std::stoi(m[1])) << c.script;
    EXPECT_EQ(numberAfter(lines.back(), "\"frame\": "), std::stoi(m[1]));
  }
}

// A goto into the outer wall: she walks until the wall holds her, makes no
// progress for 120 frames, and the driver says where she stands.
TEST(Driver, GotoIntoTheOuterWallGivesUp) {
  // She starts near (176.7, 83.4) and the target is (176.7, 10), so she walks straight down the z
  // axis into the wall strip, and x should hardly change.
  const std::string trace = test_support::tempFile("trace-wall.jsonl");
  const DriverRun r =
      runDriver(writeScript("wall.txt", "1 mouse 500 295\n2 click left\nwaituntil GameStage >= 4\ngoto 176.7 10\n") +
                " --trace " + trace);
  EXPECT_EQ(r.status, 3);
  std::smatch m;
  // The pattern is tied to the start and the end of the output, so nothing else may be printed. It
  // captures the frame, then x, then z.
  ASSERT_TRUE(std::regex_search(
      r.output, m,
      std::regex("^vdriver: script line 4 \\(goto 176.7 10\\): frame ([0-9]+): no progress of 1 unit "
                 "in 120 frames; she stands at \\(([0-9.]+), ([0-9.]+)\\), heading [0-9.]+, [0-9.]+ from "
                 "\\(176.7, 10\\)\n$")))
      << r.output;
  const int gaveUpAt = std::stoi(m[1]);
  const double z = std::stod(m[3]);
  EXPECT_GT(z, 43) << "held north of the south wall strip (z 41 to 43)";
  EXPECT_LT(z, 44);
  EXPECT_NEAR(std::stod(m[2]), 176.7, 1);

  // She stood still for the last 120 frames of the trace, and not before.
  const auto lines = scenario::readLines(trace);
  ASSERT_EQ(static_cast<int>(lines.size()), gaveUpAt);
  // Walks back from the last frame while the frame before is still within 1 unit of the final z.
  // stoodFrom ends as the first frame of that stretch, and stopping at 1 keeps the index from
  // going below 0.
  int stoodFrom = gaveUpAt;
  while (stoodFrom > 1 && numberAfter(lines[stoodFrom - 2], "\"Player.PosZ\": ") < z + 1) --stoodFrom;
  // The bounds leave a few frames of slack around 120. If she gave up at frame 400, the stretch
  // would have to begin between frames 276 and 282.
  EXPECT_GE(gaveUpAt - stoodFrom, 118);
  EXPECT_LE(gaveUpAt - stoodFrom, 124);
}

// The same steering script, step and seed give the same trace twice.
TEST(Driver, SteeringRunsAreTheSameEveryTime) {
  const std::string script = writeScript("steer.txt",
                                         "1 watch 1000\n1 mouse 500 295\n2 click left\n"
                                         "waituntil GameStage >= 4\n"
                                         "goto 190 95\n"
                                         "key Space\n"
                                         "+5 face 200\n");
  // The options begin with a space because traceTwice joins them directly to the script's path.
  // With no close line and no --frames, the run has to end by itself, with status 0.
  const auto lines = traceTwice(script, " --seed 7 --step 15");
  // The run ended with the sequence, after the walk and the turn.
  ASSERT_GT(lines.size(), 60u);
  const std::string& last = lines.back();
  // The goto gives no distance of its own, so the position is checked with a margin of 2 units on
  // each axis rather than exactly.
  EXPECT_NEAR(numberAfter(last, "\"Player.PosX\": "), 190, 2);
  EXPECT_NEAR(numberAfter(last, "\"Player.PosZ\": "), 95, 2);
  EXPECT_NEAR(numberAfter(last, "\"Player.AngleY\": "), 200, 1.5);
}

}  // namespace
