// Input through the window: SDL's events keep the engine's own key and mouse
// table, read by the game at the next frame.
#include <SDL.h>

#include "engine/engine.h"
#include "runtime/backend/sdl/keymap.h"
#include "tests/render/render_rig.h"

using namespace render_test;

namespace {

void pushKey(SDL_Scancode key, bool down) {
  SDL_Event ev{};
  ev.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  ev.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  ev.key.keysym.scancode = key;
  SDL_PushEvent(&ev);
}

void pushButton(Uint8 button, bool down, int x, int y) {
  SDL_Event ev{};
  ev.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  ev.button.button = button;
  ev.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  ev.button.x = x;
  ev.button.y = y;
  SDL_PushEvent(&ev);
}

}  // namespace

// Every key the game reads, by its DirectInput scan code, held from the frame
// after it went down until the frame after it came up.
TEST(WindowInput, GameKeysByScanCode) {
  RenderRig rig;
  const std::pair<SDL_Scancode, int> keys[] = {
      {SDL_SCANCODE_1, 2},  {SDL_SCANCODE_2, 3},      {SDL_SCANCODE_3, 4},      {SDL_SCANCODE_4, 5},
      {SDL_SCANCODE_5, 6},  {SDL_SCANCODE_6, 7},      {SDL_SCANCODE_7, 8},      {SDL_SCANCODE_8, 9},
      {SDL_SCANCODE_TAB, 15}, {SDL_SCANCODE_W, 17},   {SDL_SCANCODE_E, 18},     {SDL_SCANCODE_T, 20},
      {SDL_SCANCODE_A, 30}, {SDL_SCANCODE_S, 31},     {SDL_SCANCODE_D, 32},     {SDL_SCANCODE_J, 36},
      {SDL_SCANCODE_LSHIFT, 42}, {SDL_SCANCODE_Z, 44}, {SDL_SCANCODE_X, 45},    {SDL_SCANCODE_C, 46},
      {SDL_SCANCODE_B, 48}, {SDL_SCANCODE_SPACE, 57}, {SDL_SCANCODE_F1, 59},    {SDL_SCANCODE_Q, 16},
      {SDL_SCANCODE_P, 25}, {SDL_SCANCODE_L, 38},     {SDL_SCANCODE_M, 50},     {SDL_SCANCODE_0, 11},
      {SDL_SCANCODE_9, 10}, {SDL_SCANCODE_F10, 68},   {SDL_SCANCODE_F12, 88},   {SDL_SCANCODE_RETURN, 28},
  };
  for (auto [key, code] : keys) {
    EXPECT_EQ(rt::sdl::directInputCode(key), code) << SDL_GetScancodeName(key);
    pushKey(key, true);
    Sync();
    EXPECT_EQ(KeyState(code), 1) << SDL_GetScancodeName(key);
    Sync();
    EXPECT_EQ(KeyState(code), 1) << "held, not pressed once: " << SDL_GetScancodeName(key);
    pushKey(key, false);
    Sync();
    EXPECT_EQ(KeyState(code), 0) << SDL_GetScancodeName(key);
  }
  // Letters as DirectInput numbers its rows: no two keys share a code.
  std::vector<int> seen;
  for (int k = SDL_SCANCODE_A; k <= SDL_SCANCODE_Z; ++k) seen.push_back(rt::sdl::directInputCode(static_cast<SDL_Scancode>(k)));
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end());
  EXPECT_TRUE(LoopRunning());
}

// The mouse in window pixels and a mask of exactly the left (1) and right (2) buttons.
TEST(WindowInput, MousePositionAndButtons) {
  RenderRig rig;
  SDL_Event move{};
  move.type = SDL_MOUSEMOTION;
  move.motion.x = 300;
  move.motion.y = 200;
  SDL_PushEvent(&move);
  Sync();
  EXPECT_EQ(MouseX(), 300);
  EXPECT_EQ(MouseY(), 200);
  EXPECT_EQ(MouseClick(), 0);

  struct Step {
    Uint8 button;
    bool down;
    int mask;
  } steps[] = {
      {SDL_BUTTON_LEFT, true, 1},   {SDL_BUTTON_RIGHT, true, 3}, {SDL_BUTTON_MIDDLE, true, 3},
      {SDL_BUTTON_X1, true, 3},     {SDL_BUTTON_LEFT, false, 2}, {SDL_BUTTON_MIDDLE, false, 2},
      {SDL_BUTTON_RIGHT, false, 0}, {SDL_BUTTON_MIDDLE, true, 0}, {SDL_BUTTON_LEFT, true, 1},
  };
  for (const Step& s : steps) {
    pushButton(s.button, s.down, 512, 700);
    Sync();
    EXPECT_EQ(MouseClick(), s.mask) << "button " << int(s.button) << (s.down ? " down" : " up");
  }
  EXPECT_EQ(MouseX(), 512);
  EXPECT_EQ(MouseY(), 700);
}

// A click or a key tap quicker than a frame is still seen, for exactly one frame.
TEST(WindowInput, PressAndReleaseBetweenTwoFramesHoldForOneFrame) {
  RenderRig rig;
  pushButton(SDL_BUTTON_LEFT, true, 500, 295);
  pushButton(SDL_BUTTON_LEFT, false, 500, 295);
  pushKey(SDL_SCANCODE_E, true);
  pushKey(SDL_SCANCODE_E, false);
  Sync();
  EXPECT_EQ(MouseClick(), 1);
  EXPECT_EQ(KeyState(18), 1);
  Sync();
  EXPECT_EQ(MouseClick(), 0);
  EXPECT_EQ(KeyState(18), 0);
  // A press in the frame after a quick click is a new press, held as usual.
  pushButton(SDL_BUTTON_LEFT, true, 500, 295);
  pushButton(SDL_BUTTON_LEFT, false, 500, 295);
  Sync();
  pushButton(SDL_BUTTON_LEFT, true, 500, 295);
  Sync();
  Sync();
  EXPECT_EQ(MouseClick(), 1);
}

// Closing the window and holding Escape both end the game's loop.
TEST(WindowInput, WindowCloseAndEscapeEndTheLoop) {
  {
    RenderRig rig;
    Sync();
    EXPECT_TRUE(LoopRunning());
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    Sync();
    EXPECT_FALSE(LoopRunning());
  }
  {
    RenderRig rig;
    pushKey(SDL_SCANCODE_ESCAPE, true);
    Sync();
    EXPECT_FALSE(LoopRunning());
  }
}
