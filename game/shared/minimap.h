// The minimap's one transform from the world, shared by every marker on it:
// the heroine's, the creatures' blips and the NPCs' markers.
#pragma once

// One minimap pixel is 4.21 world units; a world coordinate becomes a map
// coordinate truncated toward zero. Computed in single precision, as the
// positions are, so that every marker at one x lands on one pixel.
inline int MinimapCoordinate(float world) { return static_cast<int>(world / 4.21f); }

// Where a marker's top-left corner stands on screen: world x grows to the
// right, world z upward, and world (0, 0) lies at (833, 190).
inline int MinimapScreenX(int mapX) { return mapX + 833; }
inline int MinimapScreenY(int mapY) { return 190 - mapY; }
