/*
 * Calls every generator in turn on one set and returns it.
 */
#include "generators.h"

namespace assetgen {

AssetSet generateAll() {
  AssetSet out;
  addTerrainAssets(out);
  addTextures(out);
  addInterfacePictures(out);
  addSounds(out);
  addCharacterModels(out);
  addPropModels(out);
  return out;
}

}  // namespace assetgen
