// The interface's values in the headless trace.
#include "game/interface/interface_trace.h"

#include "engine/engine.h"
#include "game/interface/hud.h"
#include "game/interface/item_tables.h"
#include "game/interface/panels.h"
#include "game/interface/targeting.h"

// SelectedTarget and TargetingBlocked are registered with the flow state.
void TraceInterface() {
  // The whole table is registered, unfilled slots included; InventoryCount tells how many entries
  // from slot 0 hold an item.
  TraceArray("InventoryNames", InventoryNames, kInventorySlots);
  TraceValue("InventoryCount", &InventoryCount);
  TraceValue("ClickLatch", &ClickLatch);
  // The trace gets addresses, which stay valid because these are globals. The three remaining
  // times are recomputed by DrawHud and can be negative once a buff is over.
  TraceValue("StoneskinLeft", &StoneskinLeft);
  TraceValue("FlamingWeaponsLeft", &FlamingWeaponsLeft);
  TraceValue("MirrorImageLeft", &MirrorImageLeft);
  TraceValue("TargetX", &TargetX);
  TraceValue("TargetY", &TargetY);
  TraceValue("TargetZ", &TargetZ);
  TraceValue("MouseOverCreature", &MouseOverCreature);
  TraceValue("MouseOverLootBag", &MouseOverLootBag);
  TraceValue("TargetSelectSoundState", &TargetSelectSoundState);
  TraceValue("PlayerMapX", &PlayerMapX);
  TraceValue("PlayerMapY", &PlayerMapY);
  TraceValue("JournalOpen", &JournalOpen);
  TraceValue("SpellBookOpen", &SpellBookOpen);
  // These latches are 1 from the press that was acted on until the key is seen up.
  TraceValue("ControlsKeyLatch", &ControlsKeyLatch);
  TraceValue("JournalKeyLatch", &JournalKeyLatch);
  TraceValue("SpellBookKeyLatch", &SpellBookKeyLatch);
}
