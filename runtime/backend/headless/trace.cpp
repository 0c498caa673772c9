/*
 * Builds one JSON object for a presented frame by appending to a single string from front to back.
 * The small helpers each write one kind of value at the end of that string, and the line builder
 * calls them in a fixed order, so the members come out in the same order for each frame. The frame
 * supplies what was drawn, heard and reported, while the engine supplies the watched objects and
 * the registered values as they stand at the time of the call.
 */
#include "runtime/backend/headless/trace.h"

#include <cmath>
#include <cstdio>

#include "runtime/core/engine_state.h"

namespace rt {
namespace {

// Nine significant digits are enough to tell any two floats apart, so float values survive the
// text form. Whole numbers come out without a point: 2.0 is written as 2.
void number(std::string& o, double v) {
  if (!std::isfinite(v)) {
    o += "null";  // JSON has no NaN or infinity
    return;
  }
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.9g", v);
  o += buf;
}

void number(std::string& o, int v) { o += std::to_string(v); }

void string(std::string& o, const std::string& s) {
  o += '"';
  // The byte is taken unsigned so that those from 0x80 up, as in UTF-8 text, are not negative and
  // do not fall into the control character case; they pass through unchanged.
  for (unsigned char c : s) {
    switch (c) {
      case '"': o += "\\\""; break;
      case '\\': o += "\\\\"; break;
      case '\n': o += "\\n"; break;
      case '\r': o += "\\r"; break;
      case '\t': o += "\\t"; break;
      default:
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          o += buf;
        } else {
          o += static_cast<char>(c);
        }
    }
  }
  o += '"';
}

// Decides on the comma from the last character written, so the string must not be empty. Right
// after "{" none is needed; after a finished value one is. The name is not escaped and must be
// plain.
void key(std::string& o, const char* k) {
  if (o.back() != '{') o += ", ";
  o += '"';
  o += k;
  o += "\": ";
}

void sprites(std::string& o, const std::vector<SpriteItem>& list, bool full) {
  o += '[';
  for (std::size_t i = 0; i < list.size(); ++i) {
    const SpriteItem& s = list[i];
    if (i) o += ", ";
    o += "{\"n\": " + std::to_string(s.sprite) + ", \"x\": " + std::to_string(s.x) + ", \"y\": " + std::to_string(s.y);
    if (full) {
      o += ", \"image\": " + std::to_string(s.image) + ", \"alpha\": " + std::to_string(s.alpha);
      // Stretch is written when either axis differs from 100, so a reader must take its absence as
      // 100 for both.
      if (s.stretchX != 100 || s.stretchY != 100)
        o += ", \"stretch\": [" + std::to_string(s.stretchX) + ", " + std::to_string(s.stretchY) + "]";
    }
    o += '}';
  }
  o += ']';
}

void ints(std::string& o, const std::vector<int>& v) {
  o += '[';
  for (std::size_t i = 0; i < v.size(); ++i) {
    if (i) o += ", ";
    number(o, v[i]);
  }
  o += ']';
}

void vec(std::string& o, const char* prefix, const glm::vec3& v) {
  o += "\"";
  o += prefix;
  o += "x\": ";
  number(o, v.x);
  o += ", \"";
  o += prefix;
  o += "y\": ";
  number(o, v.y);
  o += ", \"";
  o += prefix;
  o += "z\": ";
  number(o, v.z);
}

// The data pointer is untyped, so the entry's type must match what it really points at, and i must
// lie within its elements.
void value(std::string& o, const TraceEntry& t, int i) {
  switch (t.type) {
    case TraceEntry::Type::Int: number(o, static_cast<const int*>(t.data)[i]); break;
    case TraceEntry::Type::Float: number(o, static_cast<double>(static_cast<const float*>(t.data)[i])); break;
    case TraceEntry::Type::Byte: number(o, static_cast<int>(static_cast<const std::uint8_t*>(t.data)[i])); break;
    case TraceEntry::Type::Text: string(o, static_cast<const std::string*>(t.data)[i]); break;
  }
}

}  // namespace

std::string traceLine(const Engine& e, const PresentedFrame& f, const std::vector<int>& watched) {
  std::string o = "{";
  key(o, "frame");
  number(o, f.index);
  key(o, "timer");
  number(o, f.timer);

  key(o, "texts");
  o += '[';
  for (std::size_t i = 0; i < f.texts.size(); ++i) {
    const TextItem& t = f.texts[i];
    if (i) o += ", ";
    char rgb[8];
    // The mask keeps the colour to six digits; with "#" and the terminator that fills the eight
    // bytes exactly.
    std::snprintf(rgb, sizeof rgb, "#%06x", t.rgb & 0xFFFFFF);
    o += "{\"x\": " + std::to_string(t.x) + ", \"y\": " + std::to_string(t.y) + ", \"s\": ";
    string(o, t.text);
    o += ", \"rgb\": \"" + std::string(rgb) + "\"}";
  }
  o += ']';

  key(o, "pasted");
  sprites(o, f.pasted, false);
  key(o, "sprites");
  sprites(o, f.sprites, true);

  key(o, "sounds");
  o += "{\"started\": ";
  ints(o, f.soundsStarted);
  o += ", \"stopped\": ";
  ints(o, f.soundsStopped);
  o += '}';

  key(o, "camera");
  o += '{';
  vec(o, "", f.camera.position);
  o += ", ";
  vec(o, "a", f.camera.angles);
  o += '}';

  key(o, "objects");
  o += '{';
  bool first = true;
  for (int n : watched) {
    const Object* obj = e.objects.find(n);
    // A watched number without an object is left out of the line. Commas therefore follow a flag
    // and not the loop position, since the first number may be the one skipped.
    if (!obj) continue;
    if (!first) o += ", ";
    first = false;
    o += "\"" + std::to_string(n) + "\": {";
    vec(o, "", obj->position);
    o += ", ";
    vec(o, "a", obj->angles);
    o += ", \"visible\": " + std::to_string(obj->visible ? 1 : 0) + ", \"frame\": ";
    number(o, static_cast<double>(obj->anim.frame));
    o += '}';
  }
  o += '}';

  key(o, "values");
  o += '{';
  first = true;
  for (const auto& [name, t] : e.traceValues) {
    if (!first) o += ", ";
    first = false;
    string(o, name);
    o += ": ";
    if (t.array) {
      o += '[';
      for (int i = 0; i < t.count; ++i) {
        if (i) o += ", ";
        value(o, t, i);
      }
      o += ']';
    } else {
      value(o, t, 0);
    }
  }
  o += '}';

  key(o, "errors");
  o += '[';
  for (std::size_t i = 0; i < f.errors.size(); ++i) {
    if (i) o += ", ";
    string(o, f.errors[i]);
  }
  o += "]}";
  return o;
}

}  // namespace rt
