// Sir Rothwell: proximity and conversation.
#include "game/story/rothwell.h"

int RothwellTalkState = 0;
int JournalEntryTwoState = 0;
int MapMarker = 0;
int JournalEntryOneState = 1;
float JournalNoticeUntil = 0;

// Not built yet.
void UpdateRothwell() {}
