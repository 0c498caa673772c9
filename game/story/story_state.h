#pragma once

// Story flags read by the main loop.
extern int FadeOut;     // 1 once the knock-out conversation fades the screen out
extern int Rescued;     // 1 once the rescue has begun; never cleared
extern int WakeUpTime;  // milliseconds: when the heroine wakes at the camp
