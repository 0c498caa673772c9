// Player animation: the frame of AnimState becomes a speed and a looping range.
#include "game/player/animation.h"

#include <cstdint>

#include "engine/engine.h"
#include "game/player/melee.h"
#include "game/player/movement.h"
#include "game/player/player.h"

char AnimState = 0;

// Loops rather than restarts: the jump range 190-210 and the idle range
// 209-232 share frames 209 and 210, so idle after a jump that ended there goes
// on from where the jump stopped.
void Player::UpdatePlayerAnimation() {
  struct Range {
    int speed, first, last;
  };
  Range r;
  switch (AnimState) {
    case 'a': r = {40, MoveAnimFirst, MoveAnimLast}; break;
    case 'b': r = {15, 190, 210}; break;
    case 'c': r = {40, 260, 279}; break;
    case 'd': r = {40, 280, 299}; break;
    case 'e': r = {AttackAnimSpeed, 319, 355}; break;
    case 'f': r = {AttackAnimSpeed, 2523, 2552}; break;
    case 'g': r = {AttackAnimSpeed, 2580, 2607}; break;
    case 'h': r = {40, 2608, 2640}; break;
    default: r = {20, 209, 232}; break;
  }
  SetObjectSpeed(1000, r.speed);
  LoopObject(1000, r.first, r.last);
}

void TraceAnimation() { TraceValue("AnimState", reinterpret_cast<const std::uint8_t*>(&AnimState)); }
