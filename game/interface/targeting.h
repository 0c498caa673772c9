#pragma once

// The selected creature's number, 1000 when none. Starts at 0, which the
// first targeting pass replaces by 1000.
extern int SelectedTarget;
// 1 while the pointer is over the interface: targeting ignores clicks (copied each running frame).
extern int TargetingBlocked;
// The selected creature's position, refreshed every frame.
extern float TargetX, TargetY, TargetZ;
