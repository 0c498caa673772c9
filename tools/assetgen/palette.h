// Colour palettes of the characters and the texture atlas they share.
//
// A character's texture is a 4 x 4 atlas of colour patches, one per Role; each
// limb maps its faces into the patch of its role, and its material has the
// same colour. So a character looks alike whether the game textures it or
// it is drawn with its material colours, and each kind keeps its own colours.
#pragma once

#include <array>
#include <string>

#include "canvas.h"
#include "mesh.h"
#include "model.h"

namespace assetgen {

enum Role {
  kSkin, kCloth, kCloth2, kLeather, kHair, kMetal, kAccent, kDark,
  kBone, kLeaf, kEye, kGlow, kRoleCount
};

struct Palette {
  std::string name;  // used in material names
  std::array<Rgba, kRoleCount> colours;
  Rgba colour(Role r) const { return colours[std::size_t(r)]; }
};

// Palettes of the kinds, each with its own dominant colour.
const Palette& heroinePalette();   // leaf green and pale skin
const Palette& lizardPalette();    // olive scales, yellow belly
const Palette& minotaurPalette();  // brown fur, bone horns, dark red
const Palette& banditPalette();    // dark red and black
const Palette& knightPalette();    // steel and blue
const Palette& thorinPalette();    // blue tunic, grey beard
const Palette& allyPalette();      // orange tunic, red beard
const Palette& deadKnightPalette();

// The texture-space patch of a role (inset so filtering stays inside it).
UvRect atlasCell(Role r);
// The atlas picture of a palette; `scales` adds a scale pattern (lizards),
// `fur` a streaky one (minotaurs).
enum class AtlasStyle { Plain, Scales, Fur, Plate };
Canvas drawAtlas(const Palette& p, int size, AtlasStyle style, unsigned seed);

// The material of a limb of role `r`, named after the palette and role,
// naming `texture` when the game textures the model.
Material roleMaterial(const Palette& p, Role r, const std::string& texture);

}  // namespace assetgen
