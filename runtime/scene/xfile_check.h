// A first pass over a DirectX .x file before Assimp reads it.
//
// Assimp's .x reader trusts the counts and indices in the file: a face that
// names a vertex past the end, a skin weight on a missing vertex, a material
// list without materials or a count larger than the file all make it read or
// write out of bounds, or try to allocate gigabytes. This pass checks them, so
// a damaged file is refused with a reason instead.
//
// It also reports what Assimp does not: which kind of key each animation
// channel was written with (Assimp conjugates quaternion keys but not matrix
// keys, and the loader must undo the first), and it patches text files for a
// quirk of Assimp's number reader (an integer directly followed by a comma,
// "1,0", is read as the decimal number 1.0).
#pragma once

#include <string>
#include <vector>

namespace rt::xfile {

struct ChannelKeys {
  std::string frame;     // the animated frame's name
  bool rotation = false; // has quaternion keys (type 0)
  bool matrix = false;   // has matrix keys (types 3, 4); Assimp then ignores the others
};

struct Facts {
  // False for compressed files (tzip, bzip): they go to Assimp unchecked.
  bool checked = false;
  // Per AnimationSet that has at least one Animation (Assimp drops the others),
  // its Animations in file order: the channels of Assimp's animation of the
  // same index, in the same order.
  std::vector<std::vector<ChannelKeys>> animationSets;
};

// Checks the file (its whole contents in `bytes`) and patches a text file in
// place so that Assimp reads the numbers as written. False with a reason when
// the file is damaged.
bool checkXFile(std::string& bytes, Facts& facts, std::string& error);

}  // namespace rt::xfile
