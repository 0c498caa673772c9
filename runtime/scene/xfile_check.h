// A first pass over a DirectX .x file before Assimp reads it.
//
// Assimp's .x reader trusts the counts and indices in the file: a face that
// names a vertex past the end, a skin weight on a missing vertex, a material
// list without materials, more face materials than faces, a frame name longer
// than its fixed-size name buffer or a count larger than the file all make it
// read or write out of bounds, or try to allocate gigabytes. Worse, it reads a
// stray value (a number, a separator, an empty reference) inside a frame or a
// mesh as the name of an unknown object and skips ahead to the next block, past
// closing braces, so it would not read the file the way any check of ours did.
//
// So this pass reads the file into its data objects, checks them, and writes
// them out again as a plain text file holding only what the loader uses, with
// one fixed layout of numbers and separators; Assimp is given that text. What
// Assimp reads is then exactly what was checked. Binary and compressed (MSZIP)
// files come out as text too.
//
// It also reports what Assimp does not: which kind of key each animation
// channel was written with (Assimp conjugates quaternion keys but not matrix
// keys, and the loader must undo the first).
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
  // Per AnimationSet that has at least one Animation (Assimp drops the others),
  // its Animations in file order: the channels of Assimp's animation of the
  // same index, in the same order.
  std::vector<std::vector<ChannelKeys>> animationSets;
};

// Checks the file (its whole contents in `bytes`) and replaces `bytes` with the
// text Assimp is to read. False with a reason when the file is damaged.
bool checkXFile(std::string& bytes, Facts& facts, std::string& error);

}  // namespace rt::xfile
