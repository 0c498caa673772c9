/*
 * Holds the single definition and starting value of each flow-state global.
 */
#include "game/shared/flow_state.h"

int GameStage = 0;
int GameStarted = 0;
int DeathState = 0;
int GodMode = 1;
float NextStageAt = 0;
int WorldAreaCode = 49;
