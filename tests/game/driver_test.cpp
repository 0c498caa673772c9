// The headless driver as a person runs it: a script file in, a trace out.
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include <gtest/gtest.h>

#include "tests/support/temp_files.h"
#include "harness.h"

namespace {

struct DriverRun {
  int status = -1;
  std::string output;  // stdout and stderr
};

DriverRun runDriver(const std::string& args) {
  DriverRun r;
  // The game runs from the build folder, which holds the stand-in Assets/.
  const std::string cmd = std::string(VDRIVER_PATH) + " " + args + " --assets " + VALDREN_BUILD_DIR + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  for (std::size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) r.output.append(buf, n);
  const int status = pclose(p);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

std::string writeScript(const std::string& name, const std::string& text) {
  const std::string path = test_support::tempFile(name);
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

TEST(Driver, UnreadableScriptLinesStopBeforeAnythingRuns) {
  struct Case {
    const char* script;
    const char* message;
  };
  const Case cases[] = {
      {"1 mouse 10 20\n2 jump\n", "script line 2: unknown command"},
      {"# comment\n\nx down W\n", "script line 3: a line starts with a frame number"},
      {"1 down NoSuchKey\n", "script line 1: unknown key"},
      {"1 mouse 10\n", "script line 1: mouse takes X Y"},
      {"4 press middle\n", "script line 1: press takes left or right"},
      {"0 close\n", "script line 1:"},
      {"3 tap E 0\n", "script line 1: tap takes a frame count"},
  };
  for (const Case& c : cases) {
    const std::string trace = test_support::tempFile("bad-trace.jsonl");
    std::remove(trace.c_str());
    DriverRun r = runDriver(writeScript("bad.txt", c.script) + " --trace " + trace);
    EXPECT_EQ(r.status, 2) << c.script;
    EXPECT_NE(r.output.find(c.message), std::string::npos) << c.script << " gave: " << r.output;
    EXPECT_FALSE(std::ifstream(trace).good()) << "nothing may run for " << c.script;
  }
}

TEST(Driver, BadArgumentsAreRefused) {
  for (const char* args : {"", "--frames", "s.txt --frames 0", "s.txt --bogus", "/no/such/script"})
    EXPECT_EQ(runDriver(args).status, 2) << args;
}

TEST(Driver, WritesOneLinePerPresentedFrameTheSameEveryRun) {
  const std::string script = writeScript("good.txt",
                                         "1 mouse 500 295\n"
                                         "2 press left   # held from frame 2\n"
                                         "3 release left\n"
                                         "10 down W\n"
                                         "12 tap E 3\n"
                                         "20 click right\n"
                                         "25 watch 1000 501\n"
                                         "40 close\n");
  const std::string a = test_support::tempFile("trace-a.jsonl"), b = test_support::tempFile("trace-b.jsonl");
  ASSERT_EQ(runDriver(script + " --trace " + a).status, 0);
  ASSERT_EQ(runDriver(script + " --trace " + b).status, 0);
  const auto lines = scenario::readLines(a);
  ASSERT_EQ(lines.size(), 39u);
  EXPECT_EQ(lines, scenario::readLines(b));
  EXPECT_EQ(lines[0].rfind("{\"frame\": 1, \"timer\": 1000, \"texts\": [], ", 0), 0u) << lines[0];
  for (const char* k : {"\"pasted\"", "\"sprites\"", "\"sounds\"", "\"camera\"", "\"objects\"", "\"values\"",
                        "\"errors\""})
    EXPECT_NE(lines[38].find(k), std::string::npos) << k;
}

TEST(Driver, FramesOptionEndsTheRun) {
  const std::string script = writeScript("long.txt", "1 mouse 1 1\n");
  const std::string trace = test_support::tempFile("trace-n.jsonl");
  ASSERT_EQ(runDriver(script + " --frames 25 --step 40 --trace " + trace).status, 0);
  const auto lines = scenario::readLines(trace);
  ASSERT_EQ(lines.size(), 25u);
  EXPECT_EQ(lines[24].rfind("{\"frame\": 25, \"timer\": 1960,", 0), 0u) << lines[24];
}

}  // namespace
