// The terrain plug-in: one height-map terrain, built as an object.
#pragma once

#include <string>

// Starts the plug-in; comes before every other terrain operation.
void SetupTerrain();
// Reserves the terrain number; BuildTerrain makes the object of the same number.
void MakeObjectTerrain(int terrain);
// The height map: an 8-bit grey or 24-bit BMP. The picture's top row is the
// largest world z, its left column world x 0.
void SetTerrainHeightmap(int terrain, const std::string& file);
// World units per height-map pixel on x and z, and per height step on y;
// used by BuildTerrain. x and z must be positive (else an error code).
void SetTerrainScale(int terrain, float sx, float sy, float sz);
// A directional light baked into the terrain: direction, colour (0..1) and strength.
void SetTerrainLight(int terrain, float dx, float dy, float dz, float r, float g, float b, float factor);
// Base texture (stretched over the whole terrain) and detail texture (tiled).
void SetTerrainTexture(int terrain, int baseImage, int detailImage);
// Builds the mesh as object `terrain`. A missing or unreadable height map, or
// one of more than 2048 pixels on a side, reports "Runtime Error" and makes no
// object.
void BuildTerrain(int terrain);
// Per-frame terrain work before Sync (none headless: the grid is drawn whole).
void UpdateTerrain();
// Height of the terrain surface under (x, z), interpolated on the same
// triangles as the mesh; 0 outside the map or before the terrain is built.
float GetTerrainGroundHeight(int terrain, float x, float z);
