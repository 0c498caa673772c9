// Sound. Byte offsets and windows count bytes of the sound's PCM data.
#pragma once

#include <string>

// Loads a WAV file into a free number. A file that cannot be read reports
// "Runtime Error" and leaves the number empty; a number in use is left as it is.
void LoadSound(const std::string& file, int sound);

// Volume in percent, kept for the run. On an empty number it does nothing and
// is not remembered for a later load.
void SetSoundVolume(int sound, int percent);

// Plays once from the start, or from a byte offset (rounded down to a whole
// sample frame), restarting the sound if it plays.
void PlaySound(int sound);
void PlaySound(int sound, int startByte);

// Loops the whole sound, or loops bytes [startByte, endByte) of it.
void LoopSound(int sound);
void LoopSound(int sound, int startByte, int endByte);

// Stops it; a silent sound is left as it is.
void StopSound(int sound);

// 1 from the play call on while it plays (a loop until stopped), else 0.
int SoundPlaying(int sound);

void DeleteSound(int sound);
