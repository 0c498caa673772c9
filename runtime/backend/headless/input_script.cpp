#include "runtime/backend/headless/input_script.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <sstream>

#include "runtime/core/scancodes.h"

namespace rt {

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
  return keyUp(frame + std::max(1, frames), scan);
}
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
      case ScriptEvent::Kind::Press: in.buttons |= it->a; break;
      case ScriptEvent::Kind::Release: in.buttons &= ~it->a; break;
      case ScriptEvent::Kind::KeyDown:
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

int InputScript::closeFrame() const {
  for (const ScriptEvent& e : events_)
    if (e.kind == ScriptEvent::Kind::Close) return e.frame;
  return 0;
}

namespace {

bool toInt(const std::string& s, int& v) {
  const char* end = s.data() + s.size();
  auto r = std::from_chars(s.data(), end, v);
  return r.ec == std::errc() && r.ptr == end;
}

// Whether `later` frames after `frame` is still a frame number.
bool fitsAfter(int frame, int later) { return later <= std::numeric_limits<int>::max() - frame; }

int buttonBit(const std::string& s) { return s == "left" ? 1 : s == "right" ? 2 : 0; }

std::optional<int> keyCode(const std::string& s) {
  int code = 0;
  if (toInt(s, code)) {
    if (code > 0 && code < 256) return code;
    return std::nullopt;
  }
  return scanCodeForName(s);
}

}  // namespace

bool InputScript::parse(const std::string& text, InputScript& out, std::string& error) {
  InputScript script;
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  while (std::getline(lines, line)) {
    ++number;
    if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string s; words >> s;) w.push_back(s);
    if (w.empty()) continue;
    auto fail = [&](const std::string& why) {
      error = "script line " + std::to_string(number) + ": " + why + ": \"" + line + "\"";
      return false;
    };
    int frame = 0;
    if (!toInt(w[0], frame) || frame < 1) return fail("a line starts with a frame number from 1");
    if (w.size() < 2) return fail("a command must follow the frame number");
    const std::string& verb = w[1];
    const std::size_t args = w.size() - 2;
    ScriptEvent ev;
    ev.frame = frame;
    ev.line = number;
    if (verb == "mouse") {
      if (args != 2 || !toInt(w[2], ev.a) || !toInt(w[3], ev.b)) return fail("mouse takes X Y");
      ev.kind = ScriptEvent::Kind::Mouse;
      script.add(ev);
    } else if (verb == "press" || verb == "release" || verb == "click") {
      if (args != 1 || !buttonBit(w[2])) return fail(verb + " takes left or right");
      const int bit = buttonBit(w[2]);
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
      auto code = keyCode(w[2]);
      if (!code) return fail("unknown key \"" + w[2] + "\"");
      if (isTap) {
        int n = 2;
        if (args == 2 && (!toInt(w[3], n) || n < 1)) return fail("tap takes a frame count from 1");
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
        if (!toInt(w[i], o) || o < 0) return fail("watch takes object numbers");
        ev.objects.push_back(o);
      }
      script.add(ev);
    } else {
      return fail("unknown command \"" + verb + "\"");
    }
  }
  out = std::move(script);
  return true;
}

}  // namespace rt
