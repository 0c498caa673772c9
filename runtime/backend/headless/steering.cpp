/*
 * Turns steering lines into checked commands, then plays them against the running game by holding
 * keys, buttons and the pointer. parseSteeringLine handles one line by the verb table and rejects
 * bad literals; named values can only be checked when their line starts. At run time observe()
 * stores the presented frame, and input() for the next frame then runs the current line through
 * step() until a line holds, gives up or the list ends. Everything meets in the current line, its
 * start frame and the per-line state in run_. observe() for frame k - 1 must come before input()
 * for frame k, otherwise conditions are not tested.
 */
#include "runtime/backend/headless/steering.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>
#include <numbers>
#include <optional>

#include "runtime/core/engine_state.h"
#include "runtime/core/scancodes.h"
#include "runtime/scene/projection.h"

namespace rt {
namespace {

// The game's own keys and numbers the steering works with.
constexpr int kKeyW = 17, kKeyA = 30, kKeyD = 32, kKeyTab = 15;
constexpr int kPickMarkerBase = 7000;         // creature C's pick markers: C + 7000, + 7100, + 7200, + 7300
constexpr double kWalkStep = 0.3;             // W's step per frame
// Half of the 3 degree step, so steps of 3 cannot jump over the band: from 2 degrees off, one step
// leaves 1 on the other side, which counts as arrived. A smaller value could swing to and fro
// without end.
constexpr double kTurnTolerance = 1.5;        // a turn of 3 degrees a frame ends within this
// Wider than the turn tolerance, so between 1.5 and 6 degrees off she walks and corrects her
// heading at once.
constexpr double kWalkCone = 6;               // W is held once the heading is this close
constexpr int kNoProgressFrames = 120;        // goto: frames allowed without coming 1 unit nearer
constexpr int kFaceBound = 240;               // face: a half turn takes 60 frames
constexpr int kTargetBound = 120;             // target: frames after the click for the selection
constexpr int kWaitBound = 6000;              // waituntil / waittext without a bound

// What a number stands for, for the checks of literals (at parse) and of values (at start).
enum class Role { Coordinate, Radius, Object, Count, Pixel, Angle };

// Whole numbers (counts, object numbers, codes) in full; others to 6 digits.
std::string show(double v) {
  // Large enough for both formats: a whole number below 1e15 needs at most 15 digits and a sign.
  // Infinity and NaN fail the test below and take the %.6g branch.
  char buf[40];
  if (std::floor(v) == v && std::fabs(v) < 1e15)
    std::snprintf(buf, sizeof buf, "%.0f", v);
  else
    std::snprintf(buf, sizeof buf, "%.6g", v);
  return buf;
}

// On failure `why` is only a noun phrase, because callers put it into their own sentence: "takes
// ... where" at parse, "is 0, not ..." at start. On success it is left alone.
bool checkRole(Role role, double v, std::string& why) {
  // NaN is never equal to itself, so it is not whole; infinity passes as whole but fails the range
  // tests below.
  const bool whole = std::floor(v) == v;
  switch (role) {
    case Role::Coordinate:
    case Role::Angle:
      if (std::isfinite(v)) return true;
      why = "a finite number";
      return false;
    case Role::Radius:
      if (std::isfinite(v) && v > 0) return true;
      why = "a distance above 0";
      return false;
    case Role::Object:
      if (whole && v >= 0 && v < NumberTable<Object>::kLimit) return true;
      why = "an object number";
      return false;
    case Role::Count:
      // The upper limit lets step() cast the count to int and add it to a frame number without
      // leaving the int range in any ordinary run.
      if (whole && v >= 1 && v <= 100000000) return true;
      why = "a frame count from 1";
      return false;
    case Role::Pixel:
      if (whole && std::fabs(v) <= 1000000) return true;
      why = "a whole pixel";
      return false;
  }
  return false;
}

struct VerbForm {
  SteerVerb verb;
  // Matched by position to the line's numbers; those past `required` are optional. Words and texts
  // are not counted, so for waituntil the one Count is the bound and not the compared value.
  std::vector<Role> roles;  // of its numbers
  std::size_t required;     // how many of them must be given
};

const std::map<std::string, VerbForm>& verbs() {
  // Built on the first call and kept, so references that formOf and the parser take into it stay
  // valid.
  static const std::map<std::string, VerbForm> table = {
      {"goto", {SteerVerb::Goto, {Role::Coordinate, Role::Coordinate, Role::Radius}, 2}},
      {"gotoobject", {SteerVerb::GotoObject, {Role::Object, Role::Radius}, 1}},
      {"face", {SteerVerb::Face, {Role::Angle}, 1}},
      {"walk", {SteerVerb::Walk, {Role::Count}, 1}},
      {"wait", {SteerVerb::Wait, {Role::Count}, 1}},
      {"waituntil", {SteerVerb::WaitUntil, {Role::Count}, 0}},
      {"waittext", {SteerVerb::WaitText, {Role::Count}, 0}},
      {"key", {SteerVerb::Key, {Role::Count}, 0}},
      {"mouse", {SteerVerb::Mouse, {Role::Pixel, Role::Pixel}, 2}},
      {"click", {SteerVerb::Click, {}, 0}},
      {"target", {SteerVerb::Target, {Role::Object}, 1}},
      {"clickobject", {SteerVerb::ClickObject, {Role::Object}, 1}},
      {"expect", {SteerVerb::Expect, {}, 0}},
      {"expecttext", {SteerVerb::ExpectText, {}, 0}},
      {"shot", {SteerVerb::Shot, {}, 0}},
      {"close", {SteerVerb::Close, {}, 0}},
  };
  return table;
}

const VerbForm& formOf(SteerVerb v) {
  for (const auto& [name, form] : verbs())
    if (form.verb == v) return form;
  // Reached only for a verb without an entry. In name order the first entry is click, whose role
  // list is empty.
  return verbs().begin()->second;
}

// The cast matters: isalpha and isalnum are undefined for a negative char, which a non-ASCII byte
// can be.
bool isNameStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool isNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.'; }

// A registered value's name, with an element index: "Player.PosX", "CreatureHp[3]".
bool parseValueName(const std::string& s, SteerOperand& out) {
  std::size_t i = 0;
  if (s.empty() || !isNameStart(s[0])) return false;
  while (i < s.size() && isNameChar(s[i])) ++i;
  // Clears what a failed number attempt in parseOperand may have left behind: "Infantry" starts
  // with "inf", which from_chars reads as infinity before stopping.
  out = {};
  out.kind = SteerOperand::Kind::Value;
  out.name = s.substr(0, i);
  if (i == s.size()) return true;
  // Needs at least one character between the brackets: "A[3]" has size 4 and passes with i = 1,
  // while "A[]" has size 3 and fails.
  if (s[i] != '[' || s.back() != ']' || i + 2 >= s.size()) return false;
  int index = 0;
  const char* first = s.data() + i + 1;
  const char* last = s.data() + s.size() - 1;
  auto r = std::from_chars(first, last, index);
  // A negative index is refused here because valueLabel and readValue take one to mean that no
  // element was named.
  if (r.ec != std::errc() || r.ptr != last || index < 0) return false;
  out.index = index;
  return true;
}

// Texts are allowed only on the right side of a condition. For a word the number is tried first,
// then the value name; the name is not looked up until the line runs, so a misspelt one still
// parses.
bool parseOperand(const ScriptToken& t, bool textAllowed, SteerOperand& out, std::string& why) {
  out = {};
  switch (t.kind) {
    case ScriptToken::Kind::Text:
      if (!textAllowed) {
        why = "a text in double quotes is not a number";
        return false;
      }
      out.kind = SteerOperand::Kind::Text;
      out.text = t.s;
      return true;
    case ScriptToken::Kind::Code: {
      // Packed like the game packs its codes: the first character in the most significant used byte.
      std::uint32_t v = 0;
      // For example, "ab" gives 97 * 256 + 98 = 24930. With more than four characters the earliest
      // are shifted out.
      for (unsigned char c : t.s) v = (v << 8) | c;
      // Goes through a signed 32-bit number so that a code whose top bit is set equals the same
      // bits read from an int value.
      out.number = static_cast<double>(static_cast<std::int32_t>(v));
      return true;
    }
    case ScriptToken::Kind::Word: {
      const char* first = t.s.data();
      const char* last = first + t.s.size();
      auto r = std::from_chars(first, last, out.number);
      // "nan" and "infinity" are read as numbers by from_chars, fail isfinite and so end up as
      // value names.
      if (r.ec == std::errc() && r.ptr == last && std::isfinite(out.number)) return true;
      if (parseValueName(t.s, out)) return true;
      why = "\"" + t.s + "\" is neither a number nor a value's name";
      return false;
    }
  }
  return false;
}

bool parseOp(const std::string& s, CompareOp& op) {
  static const std::map<std::string, CompareOp> ops = {{"==", CompareOp::Eq}, {"!=", CompareOp::Ne},
                                                       {"<", CompareOp::Lt},  {"<=", CompareOp::Le},
                                                       {">", CompareOp::Gt},  {">=", CompareOp::Ge}};
  auto it = ops.find(s);
  if (it == ops.end()) return false;
  op = it->second;
  return true;
}

// With a NaN on either side only != holds, so a wait for any other comparison goes on until its
// bound.
template <class T>
bool compare(const T& a, CompareOp op, const T& b) {
  switch (op) {
    case CompareOp::Eq: return a == b;
    case CompareOp::Ne: return !(a == b);
    case CompareOp::Lt: return a < b;
    case CompareOp::Le: return a <= b;
    case CompareOp::Gt: return a > b;
    case CompareOp::Ge: return a >= b;
  }
  return false;
}

// A registered value as read now.
struct Reading {
  // Tells which member below is filled: text for Text, number for the other types.
  TraceEntry::Type type = TraceEntry::Type::Int;
  double number = 0;
  std::string text;

  std::string shown() const { return type == TraceEntry::Type::Text ? "\"" + text + "\"" : show(number); }
};

// `index` is -1 when the script named no element. A table must have an index and a single value
// must not; any mismatch, unknown name or index past the end returns false with the reason in
// `why`.
bool readValue(const Engine& e, const std::string& name, int index, Reading& out, std::string& why) {
  auto it = e.traceValues.find(name);
  if (it == e.traceValues.end()) {
    why = "no value is named " + name;
    return false;
  }
  const TraceEntry& t = it->second;
  if (t.array && index < 0) {
    why = name + " is a table of " + std::to_string(t.count) + ": name an element, " + name + "[0]";
    return false;
  }
  if (!t.array && index >= 0) {
    why = name + " is a single value, not a table";
    return false;
  }
  // A single value is read as element 0, so it goes through the same count check as a table.
  const int i = index < 0 ? 0 : index;
  if (i >= t.count) {
    why = name + " has " + std::to_string(t.count) + " elements, " + name + "[" + std::to_string(index) +
          "] is past them";
    return false;
  }
  out.type = t.type;
  // The data pointer has no type of its own; the entry's type picks the element size, so a cast
  // that disagrees with it would read the wrong bytes.
  switch (t.type) {
    case TraceEntry::Type::Int: out.number = static_cast<const int*>(t.data)[i]; break;
    case TraceEntry::Type::Float: out.number = static_cast<const float*>(t.data)[i]; break;
    case TraceEntry::Type::Byte: out.number = static_cast<const std::uint8_t*>(t.data)[i]; break;
    case TraceEntry::Type::Text: out.text = static_cast<const std::string*>(t.data)[i]; break;
  }
  return true;
}

std::string valueLabel(const SteerOperand& op) {
  return op.index < 0 ? op.name : op.name + "[" + std::to_string(op.index) + "]";
}

// Whether a frame drew a text containing `s`.
bool draws(const std::vector<TextItem>& texts, const std::string& s) {
  // The match is case-sensitive and within one item: a sentence drawn as two items is not found as
  // a whole.
  return std::any_of(texts.begin(), texts.end(), [&](const TextItem& t) { return t.text.find(s) != std::string::npos; });
}

// The signed turn from heading `from` to heading `to`, in (-180, 180].
double turn(double from, double to) {
  // fmod keeps the sign of the difference, so one correction is enough: from 350 to 10 gives -340,
  // then 20; from 10 to 350 gives 340, then -20. An exact half turn comes out as +180 either way.
  double d = std::fmod(to - from, 360.0);
  if (d > 180) d -= 360;
  if (d <= -180) d += 360;
  return d;
}

// Lines that may take no frame: an expectation, a wait whose condition holds
// already, a walk to where she stands.
bool mayTakeNoFrame(SteerVerb v) {
  // mayShoot uses this to look past such lines for a later shot. The verbs under default hold for
  // at least one frame, so a shot behind them belongs to a later picture.
  switch (v) {
    case SteerVerb::Expect:
    case SteerVerb::ExpectText:
    case SteerVerb::WaitUntil:
    case SteerVerb::WaitText:
    case SteerVerb::Goto:
    case SteerVerb::GotoObject:
    case SteerVerb::Face:
    case SteerVerb::Shot: return true;
    default: return false;
  }
}

}  // namespace

bool verbIsSteering(const std::string& verb) { return verbs().count(verb) != 0; }

// Reads an optional +N, the verb, then the rest as that verb wants it. On false `why` holds the
// reason and `out` may be half filled. `out` is reset first and its line number and source are not
// set here, so the caller must fill them in after this call; failure messages quote both.
bool parseSteeringLine(const std::vector<ScriptToken>& words, SteerLine& out, std::string& why) {
  out = {};
  std::size_t at = 0;
  if (!words.empty() && words[0].kind == ScriptToken::Kind::Word && words[0].s.size() > 1 && words[0].s[0] == '+') {
    const std::string& w = words[0].s;
    // Starts behind the plus sign, which from_chars does not accept. "+-3" does parse, as -3, and
    // is caught by the range test.
    auto r = std::from_chars(w.data() + 1, w.data() + w.size(), out.delay);
    if (r.ec != std::errc() || r.ptr != w.data() + w.size() || out.delay < 0 || out.delay > 100000000) {
      why = "+N takes a frame count";
      return false;
    }
    at = 1;
  }
  if (at >= words.size() || words[at].kind != ScriptToken::Kind::Word) {
    why = "a command must follow +N";
    return false;
  }
  const std::string& verb = words[at].s;
  auto found = verbs().find(verb);
  if (found == verbs().end()) {
    if (verb == "watch" || verb == "press" || verb == "release" || verb == "down" || verb == "up" || verb == "tap")
      why = verb + " needs the number of its frame in front";
    else
      why = "unknown command \"" + verb + "\"";
    return false;
  }
  const VerbForm& form = found->second;
  out.verb = form.verb;
  std::vector<ScriptToken> rest(words.begin() + static_cast<std::ptrdiff_t>(at) + 1, words.end());

  auto numbers = [&](std::size_t from, const std::vector<Role>& roles, std::size_t required) {
    // Unsigned, so `from` must not exceed the number of words; bound() returns before calling when
    // there is nothing past the fixed ones.
    const std::size_t given = rest.size() - from;
    if (given < required || given > roles.size()) {
      why = verb + " takes " + std::to_string(required) +
            (roles.size() > required ? " to " + std::to_string(roles.size()) : std::string()) + " numbers";
      return false;
    }
    for (std::size_t i = from; i < rest.size(); ++i) {
      SteerOperand op;
      if (!parseOperand(rest[i], false, op, why)) return false;
      std::string want;
      // Only literals can be judged now. A named value has no number until the line starts, and
      // start() makes the same check then.
      if (op.kind == SteerOperand::Kind::Number && !checkRole(roles[i - from], op.number, want)) {
        why = verb + " takes " + want + " where \"" + rest[i].s + "\" stands";
        return false;
      }
      out.args.push_back(op);
    }
    return true;
  };
  auto text = [&](std::size_t i) {
    if (i >= rest.size() || rest[i].kind != ScriptToken::Kind::Text || rest[i].s.empty()) {
      why = verb + " takes a text in double quotes";
      return false;
    }
    out.text = rest[i].s;
    return true;
  };
  // Leaves the compared value in args[0], so a bound parsed afterwards lands in args[1], where
  // start() looks for it.
  auto condition = [&]() {
    if (rest.size() < 3) {
      why = verb + " takes NAME OP VALUE";
      return false;
    }
    if (rest[0].kind != ScriptToken::Kind::Word || !parseValueName(rest[0].s, out.subject)) {
      why = verb + " compares a value named as the trace names it";
      return false;
    }
    if (rest[1].kind != ScriptToken::Kind::Word || !parseOp(rest[1].s, out.op)) {
      why = verb + " compares with == != < <= > or >=";
      return false;
    }
    SteerOperand v;
    if (!parseOperand(rest[2], true, v, why)) return false;
    // Catches only a literal text on the right. Whether the named value itself is a text shows
    // when it is read.
    if (v.kind == SteerOperand::Kind::Text && out.op != CompareOp::Eq && out.op != CompareOp::Ne) {
      why = "texts compare with == or != only";
      return false;
    }
    out.args.push_back(v);
    return true;
  };

  // After the `fixed` words, at most a bound.
  auto bound = [&](std::size_t fixed, const std::string& usage) {
    if (rest.size() > fixed + 1) {
      why = verb + " takes " + usage;
      return false;
    }
    // No bound given is fine: args then stays without one and step() uses its default.
    return rest.size() <= fixed || numbers(fixed, form.roles, 0);
  };

  switch (form.verb) {
    case SteerVerb::WaitUntil:
      // The order of the two calls matters, as each appends to args: first the compared value,
      // then the bound.
      if (!condition() || !bound(3, "NAME OP VALUE [N]")) return false;
      break;
    case SteerVerb::Expect:
      if (!condition()) return false;
      if (rest.size() != 3) {
        why = "expect takes NAME OP VALUE";
        return false;
      }
      break;
    case SteerVerb::WaitText:
      if (!text(0) || !bound(1, "\"TEXT\" [N]")) return false;
      break;
    case SteerVerb::ExpectText:
      if (!text(0) || rest.size() != 1) {
        why = "expecttext takes one text in double quotes";
        return false;
      }
      break;
    case SteerVerb::Key: {
      if (rest.empty() || rest[0].kind != ScriptToken::Kind::Word) {
        why = "key takes KEY [N]";
        return false;
      }
      auto code = keyCodeForScript(rest[0].s);
      if (!code) {
        why = "unknown key \"" + rest[0].s + "\"";
        return false;
      }
      out.scanCode = *code;
      if (!bound(1, "KEY [N]")) return false;
      break;
    }
    case SteerVerb::Click:
      if (rest.size() != 1 || (rest[0].s != "left" && rest[0].s != "right") ||
          rest[0].kind != ScriptToken::Kind::Word) {
        why = "click takes left or right";
        return false;
      }
      out.button = rest[0].s == "left" ? 1 : 2;
      break;
    case SteerVerb::Shot: {
      // A plain file name: the picture goes into the shots folder and nowhere else.
      const bool plain = rest.size() == 1 && rest[0].kind == ScriptToken::Kind::Word && !rest[0].s.empty() &&
                         rest[0].s[0] != '.' && std::all_of(rest[0].s.begin(), rest[0].s.end(), [](char c) {
                           return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.';
                         });
      // A leading dot is refused and slashes are not in the allowed set, so "a.b-1" passes while
      // ".." and "a/b" do not.
      if (!plain) {
        why = "shot takes a picture name of letters, digits, - _ and .";
        return false;
      }
      out.text = rest[0].s;
      break;
    }
    case SteerVerb::Close:
      if (!rest.empty()) {
        why = "close takes nothing";
        return false;
      }
      break;
    default:
      // The remaining verbs take nothing but numbers, so their table entry describes them fully.
      if (!numbers(0, form.roles, form.required)) return false;
      break;
  }
  return true;
}

std::optional<int> keyCodeForScript(const std::string& s) {
  // A scan code is written #N; a bare digit is always its own key.
  if (s.size() > 1 && s[0] == '#') {
    // "#17" gives 17; 0, 256 and "#17x" give no key. A lone "#" is not a code and goes to the name
    // lookup.
    int code = 0;
    auto r = std::from_chars(s.data() + 1, s.data() + s.size(), code);
    if (r.ec == std::errc() && r.ptr == s.data() + s.size() && code > 0 && code < 256) return code;
    return std::nullopt;
  }
  return scanCodeForName(s);
}

Steering::Steering(std::vector<SteerLine> lines, ShotWriter shot) : lines_(std::move(lines)), shot_(std::move(shot)) {
  // Reads the member, as the parameter has been moved from. Frames count from 1, so a first line
  // with +3 starts at frame 4.
  if (!lines_.empty()) startFrame_ = 1 + lines_[0].delay;
}

// Tells whether a shot line may want the picture of frame `next`, judging from the line that
// input() left current. The shot itself would run in the input() call for the frame after. It may
// say true for a shot that never comes, for example when an expect before it fails.
bool Steering::mayShoot(int next) const {
  if (failed() || current_ >= lines_.size()) return false;
  const SteerLine& now = lines_[current_];
  if (now.verb == SteerVerb::Shot) return true;  // waiting out its +N
  // A verb of fixed length ends on a known frame: the one it looks at last.
  if (started_) {
    // Without a number only key needs this default; it is the same 2 frames that step() uses.
    const int n = run_.n.empty() ? 2 : static_cast<int>(run_.n[0]);
    int last = -1;
    switch (now.verb) {
      case SteerVerb::Wait:
      case SteerVerb::Walk: last = startFrame_ + n - 1; break;
      case SteerVerb::Key: last = startFrame_ + n + 1; break;
      case SteerVerb::Click: last = startFrame_ + 2; break;
      case SteerVerb::Mouse:
      case SteerVerb::Close: last = startFrame_; break;
      default: break;
    }
    // A walk of 5 started at frame 10 holds frames 10 to 14, so only 14 can be the frame a
    // following shot sees. Verbs without a known end keep last at -1, since any of their frames
    // may be the final one.
    if (last >= 0 && next != last) return false;
  }
  for (std::size_t i = current_ + 1; i < lines_.size(); ++i) {
    const SteerLine& l = lines_[i];
    // A delay or a line that must hold a frame pushes any later shot beyond this picture.
    if (l.delay > 0 || !mayTakeNoFrame(l.verb)) return false;
    if (l.verb == SteerVerb::Shot) return true;
  }
  return false;
}

// Keeps the texts for waittext and expecttext; the index lets step() tell whether they belong to
// the frame just before the one being prepared.
void Steering::observe(const PresentedFrame& frame) {
  observedFrame_ = frame.index;
  observedTexts_ = frame.texts;
}

Steering::Step Steering::giveUp(const std::string& why) {
  // Only the bare reason; input() later puts the script line and the frame in front of it.
  failure_ = why;
  return Step::GiveUp;
}

// On false the reason is already in failure_, so callers return without adding their own.
bool Steering::number(const SteerOperand& op, const Engine& e, double& out) {
  if (op.kind == SteerOperand::Kind::Number) {
    out = op.number;
    return true;
  }
  Reading r;
  std::string why;
  if (!readValue(e, op.name, op.index, r, why)) {
    failure_ = why;
    return false;
  }
  if (r.type == TraceEntry::Type::Text) {
    failure_ = valueLabel(op) + " is a text, not a number";
    return false;
  }
  out = r.number;
  return true;
}

// Fills run_.n with the line's numbers in the order of args. For waituntil the compared value is
// left out, so n[0] is the bound there just as it is for waittext.
bool Steering::start(int next, const Engine& e) {
  run_ = {};
  run_.phaseStart = next;
  const SteerLine& l = lines_[current_];
  // A condition's value is read each frame; every other number once, here.
  const bool condition = l.verb == SteerVerb::WaitUntil || l.verb == SteerVerb::Expect;
  // Reading once fixes the aim: a goto to a named coordinate keeps the first value even if that
  // value changes during the walk.
  if (!condition) {
    const std::vector<Role>& roles = formOf(l.verb).roles;
    for (std::size_t i = 0; i < l.args.size(); ++i) {
      double v = 0;
      if (!number(l.args[i], e, v)) return false;
      std::string want;
      // Literals passed this check at parse, so only values read from the game are tested again.
      if (l.args[i].kind == SteerOperand::Kind::Value && !checkRole(roles[i], v, want)) {
        failure_ = valueLabel(l.args[i]) + " is " + show(v) + ", not " + want;
        return false;
      }
      run_.n.push_back(v);
    }
  } else if (l.args.size() > 1) {  // waituntil's bound
    double v = 0;
    std::string want;
    if (!number(l.args[1], e, v)) return false;
    if (!checkRole(Role::Count, v, want)) {
      failure_ = valueLabel(l.args[1]) + " is " + show(v) + ", not " + want;
      return false;
    }
    run_.n.push_back(v);
  }
  return true;
}

// Prepares the input for frame `next`. One call may finish several lines: a walk of 5 begun at
// frame 10 holds through 14, is done in the call for 15, and a following line without +N starts in
// that same call. A line with +N sets a later start and leaves the loop with nothing held.
void Steering::input(int next, const Engine& e, InputState& in) {
  Want want;
  while (!failed() && current_ < lines_.size()) {
    if (!started_) {
      if (next < startFrame_) break;  // the line's +N: nothing held
      started_ = true;
      // The last frame starts out one before the first, so a line that takes no frame keeps an
      // empty span.
      log_.push_back({lines_[current_].line, next, next - 1});
      if (!start(next, e)) break;
    }
    // Each line starts with nothing wanted, so keys of a line that just finished do not leak into
    // the next one.
    want = {};
    const Step s = step(next, e, want);
    if (s == Step::Hold) break;
    if (s == Step::GiveUp) {
      want = {};
      break;
    }
    // Done: the line's last frame was the one just presented.
    log_.back().last = next - 1;
    finishedAt_ = next - 1;
    want = {};
    started_ = false;
    // Past the final line the loop ends with an empty want, and the code below releases whatever
    // was still held.
    if (++current_ < lines_.size()) startFrame_ = next + lines_[current_].delay;
  }
  // The failedAt_ test makes the prefix go on once. Later calls skip the loop and only keep
  // everything released.
  if (failed() && failedAt_ < 0) {
    // What the verb saw, after the line it came from.
    const SteerLine& l = lines_[current_];
    failure_ = "script line " + std::to_string(l.line) + " (" + l.source + "): frame " + std::to_string(next - 1) +
               ": " + failure_;
    failedAt_ = next - 1;
  }

  // Let go of what is no longer wanted, then hold what is.
  for (int k : heldKeys_)
    if (std::find(want.keys.begin(), want.keys.end(), k) == want.keys.end()) in.keys[k] = false;
  for (int k : want.keys) in.keys[k] = true;
  // Only what was recorded here is let go in the next call, so a key that something else pressed
  // stays down unless a steering line held it too.
  heldKeys_ = want.keys;
  // Clears just the bits held before and no longer wanted: with 1 held and 0 wanted, bit 1 goes
  // while a right button set elsewhere stays.
  in.buttons &= ~(heldButtons_ & ~want.buttons);
  in.buttons |= want.buttons;
  heldButtons_ = want.buttons;
  // Without a wanted pointer the last position stays; it is not moved back.
  if (want.pointer) {
    in.mouseX = want.x;
    in.mouseY = want.y;
  }
  if (want.close) in.closeRequested = true;
}

// Decides one line for frame `next`: Hold with the wanted input, Done without using the frame, or
// GiveUp with failure_ set. It is called again each frame, so progress comes from k and run_.
Steering::Step Steering::step(int next, const Engine& e, Want& want) {
  const SteerLine& l = lines_[current_];
  const int k = next - startFrame_;  // frames this line has held so far
  // False when observe() was not called for the frame just before. The next > 1 test keeps frame 1
  // from matching an index of 0.
  const bool presented = next > 1 && observedFrame_ == next - 1;
  auto nothingYet = [&] { return giveUp("nothing has been presented yet"); };

  // Whether the line's condition holds now; empty when it cannot be read (the line gives up).
  auto holds = [&]() -> std::optional<bool> {
    Reading a;
    std::string why;
    if (!readValue(e, l.subject.name, l.subject.index, a, why)) {
      giveUp(why);
      return std::nullopt;
    }
    const SteerOperand& v = l.args[0];
    // A text against a number is an error rather than false, since waiting would never make it
    // true.
    if (a.type == TraceEntry::Type::Text || v.kind == SteerOperand::Kind::Text) {
      if (a.type != TraceEntry::Type::Text || v.kind != SteerOperand::Kind::Text) {
        giveUp(valueLabel(l.subject) + " is " + a.shown() + ": a text compares only with a text");
        return std::nullopt;
      }
      return compare(a.text, l.op, v.text);
    }
    double b = 0;
    if (!number(v, e, b)) return std::nullopt;
    // A float compares with the float nearest the number written, as the trace shows it.
    if (a.type == TraceEntry::Type::Float) return compare(static_cast<float>(a.number), l.op, static_cast<float>(b));
    // Int and byte readings are exact as doubles. A float is not: 0.1 stored as float widens to
    // about 0.1000000015 and would not equal a written 0.1 here.
    return compare(a.number, l.op, b);
  };
  auto seenValue = [&] {
    Reading a;
    std::string why;
    return readValue(e, l.subject.name, l.subject.index, a, why) ? valueLabel(l.subject) + " is " + a.shown() : why;
  };

  switch (l.verb) {
    case SteerVerb::Walk:
      // k is 0 on the first frame, so walk 5 holds W for k = 0 to 4 and is done at 5.
      if (k >= run_.n[0]) return Step::Done;
      want.keys.push_back(kKeyW);
      return Step::Hold;
    case SteerVerb::Wait:
      return k >= run_.n[0] ? Step::Done : Step::Hold;
    case SteerVerb::Key: {
      const int down = run_.n.empty() ? 2 : static_cast<int>(run_.n[0]);
      // Two frames with the key up follow the press, so a next line with the same key makes a new
      // press. By default it is down at k = 0 and 1, up at 2 and 3, and done at 4.
      if (k >= down + 2) return Step::Done;
      if (k < down) want.keys.push_back(l.scanCode);
      return Step::Hold;
    }
    case SteerVerb::Mouse:
      if (k >= 1) return Step::Done;
      want.pointer = true;
      want.x = static_cast<int>(run_.n[0]);
      want.y = static_cast<int>(run_.n[1]);
      return Step::Hold;
    case SteerVerb::Click:
      if (k >= 3) return Step::Done;
      // Down for k = 0 and 1, up for k = 2, so the release is in a frame of its own before the
      // next line.
      if (k < 2) want.buttons = l.button;
      return Step::Hold;
    case SteerVerb::Close:
      if (k >= 1) return Step::Done;
      want.close = true;
      return Step::Hold;

    case SteerVerb::WaitUntil:
    case SteerVerb::WaitText: {
      const int bound = run_.n.empty() ? kWaitBound : static_cast<int>(run_.n[0]);
      // Before anything is presented this waits, where expect gives up. At k = 0 the frame shown
      // before the line began is tested, so the wait may take no frame.
      if (presented) {
        std::optional<bool> ok = true;
        if (l.verb == SteerVerb::WaitText)
          ok = draws(observedTexts_, l.text);
        else
          ok = holds();
        if (!ok) return Step::GiveUp;
        if (*ok) return Step::Done;
      }
      // Comes after the test, so a condition that becomes true with the last allowed frame still
      // counts.
      if (k >= bound) {
        const std::string saw = l.verb == SteerVerb::WaitText ? "no frame drew it" : seenValue();
        return giveUp("gave up after " + std::to_string(bound) + " frames: " + saw);
      }
      return Step::Hold;
    }
    case SteerVerb::Expect: {
      if (!presented) return nothingYet();
      const std::optional<bool> ok = holds();
      // An empty result means the value could not be read, and holds() has already set the reason.
      if (!ok) return Step::GiveUp;
      if (!*ok) return giveUp("failed: " + seenValue());
      return Step::Done;
    }
    case SteerVerb::ExpectText: {
      if (!presented) return nothingYet();
      if (draws(observedTexts_, l.text)) return Step::Done;
      std::string drawn;
      for (const TextItem& t : observedTexts_) drawn += (drawn.empty() ? "\"" : ", \"") + t.text + "\"";
      return giveUp("failed: the frame drew " + (drawn.empty() ? std::string("no text") : drawn));
    }
    case SteerVerb::Shot: {
      if (!presented) return nothingYet();
      std::string why = "no pictures without --window";
      // The preset reason is used when no writer was given; otherwise the writer is called and may
      // replace it.
      if (!shot_ || !shot_(l.text, why)) return giveUp("no picture of frame " + std::to_string(next - 1) + ": " + why);
      return Step::Done;
    }

    case SteerVerb::ClickObject:
    case SteerVerb::Target: {
      // The point is worked out once and kept in run_, so the click does not follow an object that
      // moves during it.
      if (k == 0) {
        if (!presented) return nothingYet();
        const int n = static_cast<int>(run_.n[0]);
        std::vector<int> points;
        if (l.verb == SteerVerb::ClickObject)
          points = {n};
        else
          for (int corner = 0; corner < 4; ++corner) points.push_back(n + kPickMarkerBase + 100 * corner);
        // The click goes to the middle of the box around the points: markers between x 100 and 140
        // give 120. For clickobject the box is a single point.
        int minX = 0, maxX = 0, minY = 0, maxY = 0;
        for (std::size_t i = 0; i < points.size(); ++i) {
          const std::string what =
              (l.verb == SteerVerb::Target ? "pick marker " : "object ") + std::to_string(points[i]);
          const Object* o = e.objects.find(points[i]);
          if (!o) return giveUp(what + " does not exist");
          const ScreenPoint p = projectToScreen(e.camera, e.display.width, e.display.height, o->position);
          if (p.x == kBehindCamera && p.y == kBehindCamera) return giveUp(what + " is behind the camera");
          if (i == 0 || p.x < minX) minX = p.x;
          if (i == 0 || p.x > maxX) maxX = p.x;
          if (i == 0 || p.y < minY) minY = p.y;
          if (i == 0 || p.y > maxY) maxY = p.y;
        }
        run_.x = (minX + maxX) / 2;
        run_.y = (minY + maxY) / 2;
        if (run_.x < 0 || run_.y < 0 || run_.x >= e.display.width || run_.y >= e.display.height)
          return giveUp("its screen point (" + std::to_string(run_.x) + ", " + std::to_string(run_.y) +
                        ") is off the screen");
      }
      if (l.verb == SteerVerb::Target && k >= 1 && presented) {
        Reading r;
        std::string why;
        if (!readValue(e, "SelectedTarget", -1, r, why)) return giveUp(why);
        // Remembered once seen, so a selection that comes early still counts at k = 3. One that
        // already stood before the click counts as well.
        if (r.number == run_.n[0]) run_.phase = 1;
        // Not before k = 3, so the button has been up for a frame when the next line starts.
        if (k >= 3 && run_.phase == 1) return Step::Done;
        if (k >= 3 + kTargetBound)
          return giveUp("no selection " + std::to_string(kTargetBound) + " frames after the click at (" +
                        std::to_string(run_.x) + ", " + std::to_string(run_.y) + "): SelectedTarget is " +
                        r.shown());
      } else if (l.verb == SteerVerb::ClickObject && k >= 3) {
        return Step::Done;
      }
      // The pointer stays one frame longer than the button, so that the release happens on the
      // same spot as the press.
      if (k <= 2) {
        want.pointer = true;
        want.x = run_.x;
        want.y = run_.y;
      }
      if (k < 2) want.buttons = 1;
      return Step::Hold;
    }

    case SteerVerb::Face:
    case SteerVerb::Goto:
    case SteerVerb::GotoObject:
      if (!presented) return nothingYet();
      return stepGoto(next, e, want);
  }
  return Step::Done;
}

// goto, gotoobject and face: steer as a player does, with A and D to turn and W to walk.
Steering::Step Steering::stepGoto(int next, const Engine& e, Want& want) {
  const SteerLine& l = lines_[current_];
  const int k = next - startFrame_;
  // The frame the readings below belong to; progress is counted in presented frames, while key
  // taps count from the one being prepared.
  const int seen = next - 1;
  double x = 0, z = 0, heading = 0, facing = 0;
  for (auto [name, out] : {std::pair<const char*, double*>{"Player.PosX", &x}, {"Player.PosZ", &z},
                           {"Player.AngleY", &heading}, {"Player.FacingTarget", &facing}}) {
    Reading r;
    std::string why;
    if (!readValue(e, name, -1, r, why)) return giveUp(why + ": the heroine is not in the game");
    *out = r.number;
  }
  const bool face = l.verb == SteerVerb::Face;
  double tx = 0, tz = 0, radius = 0;
  if (l.verb == SteerVerb::Goto) {
    tx = run_.n[0];
    tz = run_.n[1];
    radius = run_.n.size() > 2 ? run_.n[2] : 2;
  } else if (l.verb == SteerVerb::GotoObject) {
    const int n = static_cast<int>(run_.n[0]);
    const Object* o = e.objects.find(n);
    if (!o) return giveUp("object " + std::to_string(n) + " does not exist");
    // Read afresh each frame, so a moving object is followed, though the deadline keeps the
    // distance measured at the start.
    tx = o->position.x;
    tz = o->position.z;
    radius = run_.n.size() > 1 ? run_.n[1] : 3;
  }
  // For face the target stays (0, 0) and this distance means nothing; the tests that use it are
  // skipped there.
  const double dx = tx - x, dz = tz - z, distance = std::hypot(dx, dz);
  // Arrival is judged per axis, so the area is a square: with radius 2, an offset of (2, 2) counts
  // although the distance is about 2.83.
  const bool there = face ? std::fabs(turn(heading, run_.n[0])) <= kTurnTolerance
                          : std::fabs(dx) <= radius && std::fabs(dz) <= radius;
  auto where = [&] {
    std::string s = "she stands at (" + show(x) + ", " + show(z) + "), heading " + show(heading);
    if (!face) s += ", " + show(distance) + " from (" + show(tx) + ", " + show(tz) + ")";
    return s;
  };
  // Tab is down for two frames and up for two; the result is true while the tap still needs
  // frames.
  auto tapTab = [&](int frames) {
    if (frames < 2) want.keys.push_back(kKeyTab);
    return frames < 4;
  };

  // Phases: 0 the start, 1 Tab to let go of the lock-on, 2 turning and walking, 3 Tab again.
  if (run_.phase == 0) {
    // Already there before any key was touched, so the line takes no frame and the lock-on stays
    // as it is.
    if (there) return Step::Done;
    // Four times the straight walk plus 240 frames: a distance of 30 is about 100 steps, so the
    // limit is about 640 frames after the start.
    run_.deadline = face ? startFrame_ + kFaceBound
                         : startFrame_ + static_cast<int>(4 * distance / kWalkStep) + 240;
    run_.best = distance;
    run_.bestFrame = seen;
    // Facing a selected creature, A and D step sideways: walk free of it first.
    run_.phase = facing == 1 ? 1 : 2;
    // Kept for the end of the walk, when the facing value alone can no longer tell that Tab was
    // used.
    run_.tabbed = facing == 1;
    run_.phaseStart = next;
  }
  if (run_.phase == 1) {
    if (tapTab(next - run_.phaseStart)) return Step::Hold;
    // Checked only after the full tap, so the game has had its frames to react. Walking on would
    // fail, as A and D would not turn her.
    if (facing == 1) return giveUp("Tab did not free her from facing her target; " + where());
    run_.phase = 2;
    run_.phaseStart = next;
    // Restarts the progress clock, so the frames spent on Tab do not count as standing still.
    run_.bestFrame = seen;
  }
  if (run_.phase == 2) {
    if (there) {
      // face ends here even after Tab and leaves the lock-on off; only a walk goes on to tap Tab
      // again.
      if (!run_.tabbed || face) return Step::Done;
      run_.phase = 3;
      // The code drops out of this block to the tap below in the same call, so this frame already
      // holds Tab and no longer W.
      run_.phaseStart = next;
    } else {
      // Small gains add up because best moves only after more than a whole unit: from 20, a
      // distance of 19.5 changes nothing and 18.9 becomes the new best.
      if (!face && distance < run_.best - 1) {
        run_.best = distance;
        run_.bestFrame = seen;
      }
      if (!face && seen - run_.bestFrame >= kNoProgressFrames)
        return giveUp("no progress of 1 unit in " + std::to_string(kNoProgressFrames) +
                      " frames; " + where());
      if (next > run_.deadline)
        return giveUp("not there after " + std::to_string(k) + " frames; " + where());
      // W walks along the heading's opposite: toward (dx, dz) the heading is atan2(dx, dz) + 180.
      const double wanted = face ? run_.n[0] : std::atan2(dx, dz) * 180 / std::numbers::pi + 180;
      // For a target at dx = 10, dz = 0 the wanted heading is 90 + 180 = 270. At heading 260 the
      // turn is +10: D is held, and W waits until she is within 6. The turn also wraps a wanted
      // value of 360.
      const double off = turn(heading, wanted);
      if (off > kTurnTolerance) want.keys.push_back(kKeyD);
      if (off < -kTurnTolerance) want.keys.push_back(kKeyA);
      if (!face && std::fabs(off) <= kWalkCone) want.keys.push_back(kKeyW);
      return Step::Hold;
    }
  }
  // Phase 3: the lock-on back as it was.
  return tapTab(next - run_.phaseStart) ? Step::Hold : Step::Done;
}

}  // namespace rt
