#pragma once

extern int RothwellTalkState;     // Sir Rothwell's conversation state
extern int JournalEntryTwoState;  // journal entry 2 (the package from Rothgar): 0 not given, 1 given
extern int JournalEntryOneState;  // journal entry 1 (follow Thorin to the outpost): 1 active, 2 done
extern float JournalNoticeUntil;  // milliseconds: the journal-update picture shows until then
extern int MapMarker;             // the minimap task marker: 1 at Rothgar's clearing, 2 later

// Sir Rothwell's frame, run by the world script.
void UpdateRothwell();
