// Seed inputs for the model readers' fuzzers (tests/fuzz): the stand-in set's
// small models as the generator writes them, under xfile/ and 3ds/.
#pragma once

#include "asset_set.h"

namespace assetgen {

AssetSet fuzzSeeds();

}  // namespace assetgen
