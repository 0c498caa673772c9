// A first pass over a 3D Studio .3ds file before Assimp reads it.
//
// A .3ds file is a tree of chunks, each starting with its id and its length.
// Assimp's reader trusts what it reads there in two places that it does not
// survive:
// - a keyframer track's key count: it reserves room for that many keys before
//   reading one, so a damaged count asks for up to 96 GB (std::bad_alloc, which
//   a sanitizer build reports and ends on);
// - the keyframer's node tree, which each node can deepen by one and which it
//   walks recursively: a chain of some ten thousand nodes runs out of stack.
// So this pass walks the chunks that lead to those counts, the way Assimp
// does, and refuses a file whose counts ask for more than its chunks hold, or
// whose chunks run past the end of the file (a file cut short).
#pragma once

#include <string>

namespace rt::tds {

// False with a reason when the file is cut short or its keyframer is damaged.
bool check3dsFile(const std::string& bytes, std::string& error);

}  // namespace rt::tds
