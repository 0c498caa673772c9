// The generator's parts; each adds its files to the set, with paths relative
// to the Assets folder.
#pragma once

#include "asset_set.h"

namespace assetgen {

void addTerrainAssets(AssetSet& out);    // terrain.cpp
void addTextures(AssetSet& out);         // textures.cpp
void addInterfacePictures(AssetSet& out);  // interface.cpp
void addSounds(AssetSet& out);           // sounds.cpp
void addCharacterModels(AssetSet& out);  // characters.cpp
void addPropModels(AssetSet& out);       // props.cpp

// Everything, in one set.
AssetSet generateAll();

}  // namespace assetgen
