// The game's flow state: where the run is, from the title menu to the end.
#pragma once

// 1 title menu, 2 Play was clicked, 3 the player has been placed, 4 running,
// 5 to 9 the timed village steps (9 is final).
extern int GameStage;
// 0 while the title menu runs; 1 from the end of the Play pass on.
extern int GameStarted;
// 0 alive; 1 dead (game over, final); 2 knocked out in the scripted defeat.
extern int DeathState;
// 1 on (the game starts with it on), 0 off.
extern int GodMode;
// When the next village step is due, in milliseconds.
extern float NextStageAt;
// The area code the world script runs for.
extern int WorldAreaCode;
