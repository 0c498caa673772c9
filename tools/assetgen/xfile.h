// Writes a Model as a text DirectX .x file ("xof 0303txt 0032").
//
// What the engine's loader relies on:
// - one top-level Frame (limb 0), so the importer adds no root of its own;
// - frames in limb order, each limb's mesh directly inside its frame;
// - every real number written with a decimal point ("1.000000"): the
//   importer's parser misreads comma-separated bare integers in float lists;
// - one AnimationSet of matrix keys (type 4) whose key times are the engine's
//   frame numbers; matrix keys are used as they are, where quaternion keys of
//   .x files come back inverted.
#pragma once

#include <string>

#include "asset_set.h"
#include "model.h"

namespace assetgen {

constexpr int kAnimTicksPerSecond = 30;

std::string formatReal(double v);
Bytes writeXFile(const Model& model);

}  // namespace assetgen
