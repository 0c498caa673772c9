// Title menu and loading screens.
#include "game/flow/title_menu.h"

#include "engine/engine.h"
#include "game/flow/setup.h"
#include "game/shared/flow_state.h"

void UpdateTitleMenu() {
  const int bx = ScreenWidth / 2 - 50, by = ScreenHeight / 2 - 100;
  Sprite(5000, 0, 0, 5000);
  Sprite(5001, bx, by, 5001);
  Sprite(5002, bx, by, 5002);
  Sprite(5003, 0, 0, 5003);
  HideSprite(5003);

  // A 90 x 24 box, both ends included, from wherever the button stands now.
  const bool over = MouseX() >= SpriteX(5001) && MouseX() <= SpriteX(5001) + 89 && MouseY() >= SpriteY(5001) &&
                    MouseY() <= SpriteY(5001) + 23;
  if (over) {
    HideSprite(5001);
    ShowSprite(5002);
    // Held state, no latch: the left button alone starts the game.
    if (MouseClick() == 1) {
      GameStage = 2;
      HideSprite(5000);
      PasteSprite(5000, 0, 0);
      HideSprite(5002);
      HideSprite(5001);
      ShowSprite(5003);
    }
  } else {
    HideSprite(5002);
    ShowSprite(5001);
  }
}

void ShowLoadingCaption(const std::string& caption) {
  PasteSprite(5000, 0, 0);
  Text(425, GetScreenHeight() - 30, caption);
  Sync();
}
