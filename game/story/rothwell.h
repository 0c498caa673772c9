// Sir Rothwell, the knight at the outpost: his name tag, minimap marker,
// journal entry 1 and his conversation, which gives journal entry 2.
#pragma once

extern int RothwellTalkState;     // Sir Rothwell's conversation state, 0 to 6
extern int RothwellMapX, RothwellMapY;  // his minimap coordinates
extern int JournalEntryTwoState;  // journal entry 2 (the package from Rothgar): 0 not given, 1 given
extern int JournalEntryOneState;  // journal entry 1 (follow Thorin to the outpost): 1 active, 2 done
extern float JournalNoticeUntil;  // milliseconds: the journal-update picture shows until then
extern int MapMarker;             // the minimap task marker: 1 at Rothgar's clearing, 2 later

// Sir Rothwell's frame, run by the world script.
void UpdateRothwell();

// Registers Sir Rothwell's values and the journal's story values with the headless trace.
void TraceRothwell();
