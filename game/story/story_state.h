#pragma once

#include <cstdint>

// The story's state: its step and the flags the set-pieces follow.
extern int StoryStep;       // 0 to 21
extern int AmbushPhase;     // 0 before the ambush; 1 ambush area entered; 2 encounter started
extern int RothgarKilled;   // 1 once the Unknown Assailant struck Rothgar down
extern int HasLantern;      // 1 once Sir Rothwell has handed over the lantern
extern int FadeOut;         // 1 once the knock-out conversation fades the screen out
extern int Rescued;         // 1 once the rescue has begun; never cleared
extern int WakeUpTime;      // milliseconds: when the heroine wakes at the camp
extern int ArtifactTaken;   // 1 while the heroine carries the Artifact
extern int ScriptedDefeat;  // 1 in every frame of the boss fight: 0 health knocks her out
extern int BodyguardAttack;        // 0; 1 the Minotaur Bodyguard attacks the heroine; 2 it has died
extern int BossFightActive;        // 1 once the fight with the Unknown Assailant has begun
extern int BossRevived;            // 1 once the fallen Unknown Assailant has risen again
extern std::uint8_t LizardKilled;  // 1 once any lizard has died

// Registers the story flags with the headless trace.
void TraceStory();
