// Writes a small binary .3DS file: one named object with one triangle mesh,
// its texture coordinates and one textured material.
#pragma once

#include <string>

#include "asset_set.h"
#include "mesh.h"
#include "model.h"

namespace assetgen {

// `mesh` is in our axes (y up, left-handed, fronts clockwise). The file keeps
// the 3DS convention (z up, right-handed, fronts counter-clockwise), which
// the importer turns into y up again: see the mapping in tds.cpp.
Bytes write3ds(const std::string& objectName, const Mesh& mesh, const Material& material);

}  // namespace assetgen
