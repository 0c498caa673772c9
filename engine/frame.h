// Frame loop, timing and maths.
#pragma once

// Presents one frame: the 3-D scene as it stands now, then the sprites pasted
// since the last Sync (in paste order), the visible sprites (ascending number)
// and the texts queued since the last Sync. Then forgets the pastes and texts,
// advances every object's animation by speed/100 frames, runs the window and
// input updates and holds the frame limit. Frames are presented only by Sync.
void Sync();

// Manual presentation: frames are presented only by Sync (always the case here).
void SyncOn();

// Frame limit. SyncRate(60) gives a minimum frame period of 15 ms; other rates
// give 1000/rate ms rounded down; 0 turns the limit off.
void SyncRate(int framesPerSecond);

// True until the window was closed or Escape was pressed (checked at each Sync).
bool LoopRunning();

// Milliseconds since a small positive origin at engine start (never machine uptime).
int Timer();

// A whole number from 0 to n inclusive (0 for n <= 0).
int Rnd(int n);

// Brings an angle in degrees into [0, 360).
float WrapValue(float degrees);

// x + sin(angle) * step and z + cos(angle) * step; any angle in degrees.
float NewXValue(float x, float degrees, float step);
float NewZValue(float z, float degrees, float step);

// Absolute value.
float Abs(float value);
