/*
 * Turns what the player holds into script events by comparing each frame's wanted state with the
 * one before. Every change goes both to the in-memory script, which the running game is fed from,
 * and to a text line kept in memory and, when a file is open, written there. Because only
 * differences are written, a frame that changes nothing leaves no line, and each call relies on
 * the state the last call left.
 */
#include "recorder.h"

#include <algorithm>

namespace soak {

std::string keyName(int scanCode) {
  struct Name {
    int code;
    const char* name;
  };
  static constexpr Name kNames[] = {
      {2, "1"},       {3, "2"},  {4, "3"},  {5, "4"},  {6, "5"},  {7, "6"},      {8, "7"},   {9, "8"},
      {15, "Tab"},    {17, "W"}, {18, "E"}, {20, "T"}, {30, "A"}, {31, "S"},     {32, "D"},  {36, "J"},
      {42, "LShift"}, {44, "Z"}, {45, "X"}, {46, "C"}, {48, "B"}, {57, "Space"}, {59, "F1"},
  };
  for (const Name& n : kNames)
    if (n.code == scanCode) return n.name;
  return "#" + std::to_string(scanCode);
}

// A newline in the header starts a new "# " line, so all of it stays a comment. If the file can't
// be opened, file_ stays null and the text is still gathered in memory.
ScriptRecorder::ScriptRecorder(const std::string& header, const std::string& file) {
  if (!file.empty()) file_ = std::fopen(file.c_str(), "wb");
  std::string comment = "# ";
  for (char c : header) {
    comment += c;
    if (c == '\n') comment += "# ";
  }
  line(comment);
}

ScriptRecorder::~ScriptRecorder() {
  if (file_) std::fclose(file_);
}

void ScriptRecorder::line(const std::string& s) {
  text_ += s;
  text_ += '\n';
  if (file_) {
    std::fputs(s.c_str(), file_);
    std::fputc('\n', file_);
  }
}

void ScriptRecorder::record(int frame, const Held& want) {
  const std::string f = std::to_string(frame) + " ";
  bool wrote = false;
  // Both key lists must be ascending for the binary searches. From {17, 42} to {17, 57} this
  // writes "up LShift", then "down Space", and nothing for W.
  for (int k : held_.keys)
    if (!std::binary_search(want.keys.begin(), want.keys.end(), k)) {
      script_.keyUp(frame, k);
      line(f + "up " + keyName(k));
      wrote = true;
    }
  for (int k : want.keys)
    if (!std::binary_search(held_.keys.begin(), held_.keys.end(), k)) {
      script_.keyDown(frame, k);
      line(f + "down " + keyName(k));
      wrote = true;
    }
  // pointerSet_ forces a mouse line on the first call, even when the pointer is wanted at 0, 0,
  // where held_ starts.
  if (!pointerSet_ || want.mouseX != held_.mouseX || want.mouseY != held_.mouseY) {
    script_.mouse(frame, want.mouseX, want.mouseY);
    line(f + "mouse " + std::to_string(want.mouseX) + " " + std::to_string(want.mouseY));
    pointerSet_ = true;
    wrote = true;
  }
  for (int bit : {1, 2}) {
    const char* name = bit == 1 ? "left" : "right";
    if ((held_.buttons & bit) && !(want.buttons & bit)) {
      script_.release(frame, bit);
      line(f + "release " + name);
      wrote = true;
    } else if (!(held_.buttons & bit) && (want.buttons & bit)) {
      script_.press(frame, bit);
      line(f + "press " + name);
      wrote = true;
    }
  }
  held_ = want;
  // Without the flush the lines could still sit in the stdio buffer when the process dies.
  if (wrote && file_) std::fflush(file_);
}

void ScriptRecorder::close(int frame) {
  script_.close(frame);
  line(std::to_string(frame) + " close");
  if (file_) std::fflush(file_);
}

}  // namespace soak
