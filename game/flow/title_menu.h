#pragma once

#include <string>

// One title-menu pass: the background and the Play button; a left click on it starts the game.
void UpdateTitleMenu();

// One loading screen, presented at once: the title background and the caption.
void ShowLoadingCaption(const std::string& caption);
