// The terrain plug-in. Not built yet: every operation does nothing and the
// ground reads 0 everywhere.
#include "engine/terrain.h"

void SetupTerrain() {}
void MakeObjectTerrain(int) {}
void SetTerrainHeightmap(int, const std::string&) {}
void SetTerrainScale(int, float, float, float) {}
void SetTerrainLight(int, float, float, float, float, float, float, float) {}
void SetTerrainTexture(int, int, int) {}
void BuildTerrain(int) {}
void UpdateTerrain() {}
float GetTerrainGroundHeight(int, float, float) { return 0; }
