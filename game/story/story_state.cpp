// Story conversation and story state.
#include "game/story/story_state.h"

#include "game/story/dialogue.h"

int StoryStep = 0;
int AmbushPhase = 0;
int RothgarKilled = 0;
int HasLantern = 0;
int FadeOut = 0;
int Rescued = 0;
int WakeUpTime = 0;
int ArtifactTaken = 0;
int ScriptedDefeat = 0;
int BodyguardAttack = 0;
int BossFightActive = 0;
int BossRevived = 0;
std::uint8_t LizardKilled = 0;

// The story conversation comes later: until then it draws nothing and leaves the conversation open.
void Dialogue::TalkStory() {}
