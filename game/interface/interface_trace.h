#pragma once

// Registers the interface's values with the headless trace: the item tables,
// the heads-up display, targeting and the panels.
void TraceInterface();
