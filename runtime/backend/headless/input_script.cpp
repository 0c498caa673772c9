/*
 * Turns the text of an input script into events and plays them into the input state frame by
 * frame. parse cuts each line into words with splitLine; a line led by a frame number becomes
 * events, another goes to parseSteeringLine and is kept in a list of its own. Parsed events and
 * those from the builder calls all pass through add, which keeps them sorted by frame, and the
 * lookups by frame rely on that order. apply handles just the frame it is given, so it has to be
 * called for every frame in turn, or the events of a skipped frame are lost.
 */
#include "runtime/backend/headless/input_script.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <sstream>


namespace rt {

// With events at 5, 10 and 10, a new one for 10 goes last and one for 7 goes after the first.
InputScript& InputScript::add(ScriptEvent ev) {
  // Keep events sorted by frame; equal frames keep the order given.
  auto at = std::upper_bound(events_.begin(), events_.end(), ev.frame,
                             [](int f, const ScriptEvent& e) { return f < e.frame; });
  events_.insert(at, std::move(ev));
  return *this;
}

InputScript& InputScript::mouse(int frame, int x, int y) {
  return add({frame, ScriptEvent::Kind::Mouse, x, y, {}, 0});
}
InputScript& InputScript::press(int frame, int bit) { return add({frame, ScriptEvent::Kind::Press, bit, 0, {}, 0}); }
InputScript& InputScript::release(int frame, int bit) {
  return add({frame, ScriptEvent::Kind::Release, bit, 0, {}, 0});
}
InputScript& InputScript::keyDown(int frame, int scan) {
  return add({frame, ScriptEvent::Kind::KeyDown, scan, 0, {}, 0});
}
InputScript& InputScript::keyUp(int frame, int scan) { return add({frame, ScriptEvent::Kind::KeyUp, scan, 0, {}, 0}); }
InputScript& InputScript::tap(int frame, int scan, int frames) {
  keyDown(frame, scan);
  // At least one frame later: with both events in one frame, apply would set and clear the key
  // before anything could read it.
  return keyUp(frame + std::max(1, frames), scan);
}
// Down in the given frame and the one after it, up in the next: pressed at 10, released at 12.
InputScript& InputScript::click(int frame, int bit) {
  press(frame, bit);
  return release(frame + 2, bit);
}
InputScript& InputScript::close(int frame) { return add({frame, ScriptEvent::Kind::Close, 0, 0, {}, 0}); }
InputScript& InputScript::watch(int frame, std::vector<int> objects) {
  return add({frame, ScriptEvent::Kind::Watch, 0, 0, std::move(objects), 0});
}

void InputScript::apply(int frame, InputState& in) const {
  auto first = std::lower_bound(events_.begin(), events_.end(), frame,
                                [](const ScriptEvent& e, int f) { return e.frame < f; });
  for (auto it = first; it != events_.end() && it->frame == frame; ++it) {
    switch (it->kind) {
      case ScriptEvent::Kind::Mouse: in.mouseX = it->a; in.mouseY = it->b; break;
      // Bits are set and cleared singly, so the other button stays as it was: left and right
      // together give 3, and releasing left leaves 2.
      case ScriptEvent::Kind::Press: in.buttons |= it->a; break;
      case ScriptEvent::Kind::Release: in.buttons &= ~it->a; break;
      case ScriptEvent::Kind::KeyDown:
        // A scan code outside the key table is dropped here; keyDown and keyUp do not check it.
        if (it->a >= 0 && it->a < static_cast<int>(in.keys.size())) in.keys[it->a] = true;
        break;
      case ScriptEvent::Kind::KeyUp:
        if (it->a >= 0 && it->a < static_cast<int>(in.keys.size())) in.keys[it->a] = false;
        break;
      case ScriptEvent::Kind::Close: in.closeRequested = true; break;
      case ScriptEvent::Kind::Watch: break;
    }
  }
}

// Watches add up and are not withdrawn: with 50 and 52 from frame 5, and 52 and 1000 from frame 9,
// frame 8 gives 50, 52 and frame 9 gives 50, 52, 1000.
std::vector<int> InputScript::watchedAt(int frame) const {
  std::vector<int> out;
  for (const ScriptEvent& e : events_) {
    if (e.frame > frame) break;
    if (e.kind != ScriptEvent::Kind::Watch) continue;
    for (int o : e.objects)
      if (std::find(out.begin(), out.end(), o) == out.end()) out.push_back(o);
  }
  return out;
}

// The first close in sorted order is the earliest; 0 means none, as parsed frames start at 1.
int InputScript::closeFrame() const {
  for (const ScriptEvent& e : events_)
    if (e.kind == ScriptEvent::Kind::Close) return e.frame;
  return 0;
}

int InputScript::firstShotLine() const {
  for (const SteerLine& l : steering_)
    if (l.verb == SteerVerb::Shot) return l.line;
  return 0;
}

namespace {

// The whole word must be a number within the range of int: "12a", "+5" and an empty word fail.
// "-3" passes, so callers check the sign where it matters.
bool toInt(const std::string& s, int& v) {
  const char* end = s.data() + s.size();
  auto r = std::from_chars(s.data(), end, v);
  return r.ec == std::errc() && r.ptr == end;
}

// Whether `later` frames after `frame` is still a frame number.
bool fitsAfter(int frame, int later) { return later <= std::numeric_limits<int>::max() - frame; }

int buttonBit(const std::string& s) { return s == "left" ? 1 : s == "right" ? 2 : 0; }

// The carriage return counts as a blank, so lines ending in CR LF read the same; the line feed has
// already been taken off by getline.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Splits a line into words. `#` starts a comment, except where it begins a
// word and a digit follows (#17, a scan code) or stands in quotes. A text in
// double quotes may hold \" and \\; a 'code' has one to four characters.
// `source` is the line without its comment.
bool splitLine(const std::string& line, std::vector<ScriptToken>& words, std::string& source, std::string& why) {
  words.clear();
  std::size_t i = 0, end = 0;
  while (i < line.size()) {
    if (isSpace(line[i])) {
      ++i;
      continue;
    }
    ScriptToken t;
    const char c = line[i];
    if (c == '#' && !(i + 1 < line.size() && isDigit(line[i + 1]))) break;
    if (c == '"') {
      t.kind = ScriptToken::Kind::Text;
      bool closed = false;
      for (++i; i < line.size(); ++i) {
        // A backslash before any other character stays in the text as it stands.
        if (line[i] == '\\' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\')) {
          t.s += line[++i];
        } else if (line[i] == '"') {
          closed = true;
          ++i;
          break;
        } else {
          t.s += line[i];
        }
      }
      if (!closed) {
        why = "a text in double quotes is not closed";
        return false;
      }
    } else if (c == '\'') {
      t.kind = ScriptToken::Kind::Code;
      const std::size_t close = line.find('\'', i + 1);
      if (close == std::string::npos || close == i + 1 || close - i - 1 > 4) {
        why = "a code in single quotes has one to four characters";
        return false;
      }
      t.s = line.substr(i + 1, close - i - 1);
      i = close + 1;
    } else {
      // The first character is taken unchecked, so the # of #17 gets into the word; after it, a #
      // ends the word.
      t.s += line[i++];
      while (i < line.size() && !isSpace(line[i]) && line[i] != '#') t.s += line[i++];
    }
    // Catches more text right behind a closing quote, such as "a"b; a plain word has already run
    // up to a blank or a #.
    if (i < line.size() && !isSpace(line[i]) && line[i] != '#') {
      why = "words are parted by blanks";
      return false;
    }
    words.push_back(std::move(t));
    end = i;
  }
  const std::size_t first = line.find_first_not_of(" \t\r\v\f");
  // The end index is just past the last word, so "  shot # x" gives "shot"; a line with only a
  // comment leaves it at 0 and gives an empty source.
  source = first == std::string::npos || first >= end ? std::string() : line.substr(first, end - first);
  return true;
}

}  // namespace

// Stops at the first bad line, with its number and text in error; out is written only at the very
// end, so it keeps its old content on failure.
bool InputScript::parse(const std::string& text, InputScript& out, std::string& error) {
  InputScript script;
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  while (std::getline(lines, line)) {
    ++number;
    std::vector<ScriptToken> w;
    std::string source, why;
    const bool split = splitLine(line, w, source, why);
    auto fail = [&](const std::string& reason) {
      while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
      error = "script line " + std::to_string(number) + ": " + reason + ": \"" + line + "\"";
      return false;
    };
    if (!split) return fail(why);
    if (w.empty()) continue;

    // A steering line starts with its verb or with +N; a numbered line with its frame.
    const char lead = w[0].s.empty() ? ' ' : w[0].s[0];
    // A leading minus counts as a number, so "-5 close" is refused for its frame and not handed to
    // the steering parser.
    if (w[0].kind != ScriptToken::Kind::Word || !(isDigit(lead) || lead == '-')) {
      SteerLine steer;
      if (!parseSteeringLine(w, steer, why)) return fail(why);
      steer.line = number;
      steer.source = source;
      script.steering_.push_back(std::move(steer));
      continue;
    }
    for (const ScriptToken& t : w)
      if (t.kind != ScriptToken::Kind::Word) return fail("texts and codes in quotes belong to steering lines");

    int frame = 0;
    if (!toInt(w[0].s, frame) || frame < 1) return fail("a line starts with a frame number from 1");
    if (w.size() < 2) return fail("a command must follow the frame number");
    const std::string& verb = w[1].s;
    const std::size_t args = w.size() - 2;
    ScriptEvent ev;
    ev.frame = frame;
    ev.line = number;
    if (verb == "mouse") {
      if (args != 2 || !toInt(w[2].s, ev.a) || !toInt(w[3].s, ev.b)) return fail("mouse takes X Y");
      ev.kind = ScriptEvent::Kind::Mouse;
      script.add(ev);
    } else if (verb == "press" || verb == "release" || verb == "click") {
      if (args != 1 || !buttonBit(w[2].s)) return fail(verb + " takes left or right");
      const int bit = buttonBit(w[2].s);
      // Checked before the sum is formed: at frame 2147483646 the release would need 2147483648,
      // which overflows int.
      if (verb == "click" && !fitsAfter(frame, 2)) return fail("the click's release falls past the last frame");
      if (verb == "click") {
        script.add({frame, ScriptEvent::Kind::Press, bit, 0, {}, number});
        script.add({frame + 2, ScriptEvent::Kind::Release, bit, 0, {}, number});
      } else {
        script.add({frame, verb == "press" ? ScriptEvent::Kind::Press : ScriptEvent::Kind::Release, bit, 0, {},
                    number});
      }
    } else if (verb == "down" || verb == "up" || verb == "tap") {
      const bool isTap = verb == "tap";
      if (args < 1 || args > (isTap ? 2u : 1u)) return fail(verb + (isTap ? " takes KEY [N]" : " takes KEY"));
      auto code = keyCodeForScript(w[2].s);
      if (!code) return fail("unknown key \"" + w[2].s + "\"");
      if (isTap) {
        // The key is down for n frames: "10 tap KEY 3" sets it at 10 and clears it at 13, and
        // without N it is cleared at 12.
        int n = 2;
        if (args == 2 && (!toInt(w[3].s, n) || n < 1)) return fail("tap takes a frame count from 1");
        if (!fitsAfter(frame, n)) return fail("the tap's key-up falls past the last frame");
        script.add({frame, ScriptEvent::Kind::KeyDown, *code, 0, {}, number});
        script.add({frame + n, ScriptEvent::Kind::KeyUp, *code, 0, {}, number});
      } else {
        script.add({frame, verb == "down" ? ScriptEvent::Kind::KeyDown : ScriptEvent::Kind::KeyUp, *code, 0, {},
                    number});
      }
    } else if (verb == "close") {
      if (args != 0) return fail("close takes nothing");
      script.add({frame, ScriptEvent::Kind::Close, 0, 0, {}, number});
    } else if (verb == "watch") {
      if (args == 0) return fail("watch takes object numbers");
      ev.kind = ScriptEvent::Kind::Watch;
      for (std::size_t i = 2; i < w.size(); ++i) {
        int o = 0;
        if (!toInt(w[i].s, o) || o < 0) return fail("watch takes object numbers");
        ev.objects.push_back(o);
      }
      script.add(ev);
    } else if (verbIsSteering(verb)) {
      return fail(verb + " is a steering command: it takes no frame number");
    } else {
      return fail("unknown command \"" + verb + "\"");
    }
  }
  out = std::move(script);
  return true;
}

}  // namespace rt
