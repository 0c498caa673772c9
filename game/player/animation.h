// Player animation.
#pragma once

// What the heroine does this frame, written by the steps of her update (the
// last write wins): 'z' idle, 'a' moving or turning, 'b' jumping or falling,
// 'c' and 'd' strafing, 'e', 'g', 'f' the three swings, 'h' casting.
extern char AnimState;

void TraceAnimation();
