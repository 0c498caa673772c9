// Closed-loop input for scripted runs: steering lines say what a player
// intends (walk there, wait for this, click that) and the sequence turns them
// into keys and mouse frame by frame, reading the game's registered values and
// the engine's state after each presented frame.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "runtime/core/input_state.h"
#include "runtime/core/presented_frame.h"

namespace rt {

struct Engine;

// One word of a script line.
struct ScriptToken {
  enum class Kind { Word, Text, Code };  // plain word, "text in double quotes", 'Four' character code
  Kind kind = Kind::Word;
  std::string s;
};

// A number written in a steering line: a literal, or a registered value read
// when the verb starts ("CreatureHp[0]", "LastLootBag"), or a quoted text.
struct SteerOperand {
  enum class Kind { Number, Value, Text };
  Kind kind = Kind::Number;
  double number = 0;
  std::string name;  // Value
  int index = -1;    // Value: the element of a table, -1 for a single value
  std::string text;  // Text
};

enum class SteerVerb {
  Goto, GotoObject, Face, Walk, Wait, WaitUntil, WaitText, Key, Mouse, Click,
  Target, ClickObject, Expect, ExpectText, Shot, Close,
};

enum class CompareOp { Eq, Ne, Lt, Le, Gt, Ge };

struct SteerLine {
  int line = 0;          // in the script
  std::string source;    // the line as written, without its comment
  int delay = 0;         // +N: frames of no input before the verb
  SteerVerb verb = SteerVerb::Wait;
  std::vector<SteerOperand> args;  // the verb's numbers, in the order written (the bound last)
  SteerOperand subject;  // waituntil / expect: the value compared
  CompareOp op = CompareOp::Eq;
  std::string text;      // waittext / expecttext / shot
  int scanCode = 0;      // key
  int button = 1;        // click: 1 left, 2 right
};

// Whether a command's name is one of the steering verbs.
bool verbIsSteering(const std::string& verb);

// Reads the steering line in `words` (its first word is the verb or +N). On
// a line it cannot read, returns false and says why.
bool parseSteeringLine(const std::vector<ScriptToken>& words, SteerLine& out, std::string& why);

// The scan code of a key as scripts name it: "W", "1" (the key 1), "Space",
// "#17" (scan code 17). Empty when unknown.
std::optional<int> keyCodeForScript(const std::string& name);

// Writes the frame just presented as a picture named `name`; false (with the
// reason) when it cannot.
using ShotWriter = std::function<bool(const std::string& name, std::string& why)>;

// One steering line as it ran: the frames its input held (last < first when
// it took none).
struct SteeredLine {
  int line = 0;
  int first = 0;
  int last = 0;
};

class Steering {
 public:
  Steering(std::vector<SteerLine> lines, ShotWriter shot);

  // After every presented frame: keeps what it drew for the text verbs.
  void observe(const PresentedFrame& frame);
  // Sets the steering's part of the input for frame `next`, from the state
  // after frame next - 1 (for next = 1, before anything was presented).
  void input(int next, const Engine& e, InputState& in);

  bool active() const { return !lines_.empty(); }
  // Every line has finished.
  bool finished() const { return current_ >= lines_.size(); }
  // The frame in which the last line finished (0 when there are none).
  int finishedAt() const { return finishedAt_; }
  // A verb gave up or an expectation failed: the run stops.
  bool failed() const { return !failure_.empty(); }
  const std::string& failure() const { return failure_; }
  // The last frame presented before it failed (0: none).
  int failedAt() const { return failedAt_; }
  const std::vector<SteeredLine>& log() const { return log_; }
  // After input(next): whether a shot line may look at frame `next` once it
  // is presented: the line running now may end on it, and only lines that
  // may take no frame stand between it and the shot. A window run reads
  // back only the pictures of such frames.
  bool mayShoot(int next) const;

 private:
  enum class Step { Hold, Done, GiveUp };
  struct Want {
    std::vector<int> keys;
    int buttons = 0;
    bool pointer = false;
    int x = 0, y = 0;
    bool close = false;
  };

  bool start(int next, const Engine& e);
  Step step(int next, const Engine& e, Want& want);
  Step stepGoto(int next, const Engine& e, Want& want);
  Step giveUp(const std::string& why);
  bool number(const SteerOperand& op, const Engine& e, double& out);

  std::vector<SteerLine> lines_;
  ShotWriter shot_;
  std::size_t current_ = 0;
  int startFrame_ = 1;  // where the current line's input begins (after its delay)
  bool started_ = false;
  int finishedAt_ = 0;
  int observedFrame_ = 0;  // the last presented frame
  std::vector<TextItem> observedTexts_;
  std::vector<int> heldKeys_;
  int heldButtons_ = 0;
  std::string failure_;
  int failedAt_ = -1;
  std::vector<SteeredLine> log_;

  // The running verb's state.
  struct Run {
    std::vector<double> n;  // its numbers, read at the start
    int phase = 0;
    int phaseStart = 0;     // frame the phase began
    bool tabbed = false;    // goto: Tab was tapped to let go of the lock-on
    double best = 0;        // goto: the nearest it came
    int bestFrame = 0;
    int deadline = 0;       // last frame it may hold
    int x = 0, y = 0;       // pointer
  } run_;
};

}  // namespace rt
