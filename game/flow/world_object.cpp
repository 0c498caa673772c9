// Scenery placement.
#include "game/flow/world_object.h"

#include "engine/engine.h"
#include "game/flow/object_numbers.h"
#include "game/shared/fourcc.h"

// Turns a placement code and a point into an engine object. Each row of a constant table describes
// one piece, and PlaceWorldObject finds the row and runs it through one sequence: number,
// geometry, texture, collision, transform, extras. Numbers come from the row or from the shared
// counters, so for counted pieces the order of the calls decides the number. DungeonObject stays 0
// until the dungeon is placed; the world duties then use it to show the model while the player is
// inside.
int DungeonObject = 0;

namespace {

// Fixed numbers let other code name a piece, such as Thorin's 52 or the ambush wall's 567, but
// allow one such object at a time. Collision numbers run from 301, the range whose collision
// entries RunWorldDuties updates every frame; a Free piece lies outside it, so it should have no
// collision shape.
enum class Number { Fixed, Free, Collision };
// A Clone needs its source object to exist already: code 8 copies 66, which code 9 makes, and code
// 10 copies 52.
enum class Source { Model, Clone, Box };
enum class Turn { Y, Full, None };  // Y: keep the own X and Z angles

// Columns that do not apply hold zeros or nulls and are skipped through a test: image 0, shape -1,
// nameTag 0, or a false flag.
struct Piece {
  std::int32_t code;
  Number number;
  int fixed;  // the number when fixed
  Source source;
  const char* file;  // model file
  int cloneOf;
  float box[3];
  int image;  // texture image, 0 for none
  const char* imageFile;
  // Read only for the Y and Full turns. A row with Turn::None is scaled regardless, so it must
  // give a real scale.
  bool scaled;
  float scale[3];
  // Added to the height asked for: code 2 placed at y = 3 stands at 3.3, while PosY keeps 3.
  float yOffset;
  Turn turn;
  // With Turn::Y only the middle angle is used.
  float angles[3];
  int shape;  // collision shape, -1 for no entry
  // Needs a shape of 0 or more, as there is no entry to switch on otherwise.
  bool switchOn;
  // A flag of its own, because the radius may be negative, as the gate's is.
  bool radiusSet;
  float radius;
  // In this table it is the NPC's own number plus 1000.
  int nameTag;  // 0 for none
};

// clang-format off
const Piece kPieces[] = {
  {FourCharCode("1"), Number::Free, 0, Source::Model, "Assets//gate to hell.3DS", 0, {}, 12, "Assets//rock003.bmp",
   true, {550, 550, 550}, 1, Turn::Y, {0, 150, 0}, -1, false, true, -50, 0},
  {FourCharCode("2"), Number::Fixed, 50, Source::Model, "Assets//L-Knight-Idle.x", 0, {}, 32, "Assets//knight.dds",
   true, {280, 280, 280}, 0.3f, Turn::Y, {0, 20, 0}, 0, false, false, 0, 1050},
  {FourCharCode("3"), Number::Collision, 0, Source::Box, nullptr, 0, {3, 60, 50}, 0, nullptr,
   false, {}, 0.3f, Turn::Y, {0, 59, 0}, 0, true, false, 0, 0},
  {FourCharCode("3b"), Number::Fixed, 567, Source::Box, nullptr, 0, {3, 60, 50}, 0, nullptr,
   false, {}, 0.3f, Turn::Y, {0, 149, 0}, 0, true, false, 0, 0},
  {FourCharCode("4"), Number::Collision, 0, Source::Model, "Assets//trans.X", 0, {}, 0, nullptr,
   true, {70, 60, 70}, 1, Turn::Y, {0, 61, 0}, 0, true, false, 0, 0},
  {FourCharCode("44"), Number::Collision, 0, Source::Model, "Assets//trans.X", 0, {}, 0, nullptr,
   true, {70, 60, 70}, 1, Turn::Y, {0, 96, 0}, 0, true, false, 0, 0},
  {FourCharCode("5"), Number::Fixed, 52, Source::Model, "Assets//dwarf1.x", 0, {}, 0, nullptr,
   true, {80, 80, 80}, 0, Turn::Y, {0, 71, 0}, 2, true, true, 2.5f, 1052},
  {FourCharCode("6"), Number::Fixed, 59, Source::Model, "Assets//deadknight.X", 0, {}, 0, nullptr,
   true, {3, 3, 3}, 0, Turn::Full, {270, 0, 270}, -1, false, false, 0, 0},
  {FourCharCode("7"), Number::Fixed, 52, Source::Model, "Assets//dwarf1.x", 0, {}, 0, nullptr,
   true, {80, 80, 80}, 0, Turn::Y, {0, 71, 0}, 2, true, true, 2.5f, 1052},
  {FourCharCode("8"), Number::Fixed, 56, Source::Clone, nullptr, 66, {}, 0, nullptr,
   true, {80, 80, 80}, 0, Turn::Y, {0, 71, 0}, -1, false, true, 2.5f, 1056},
  {FourCharCode("9"), Number::Fixed, 66, Source::Model, "Assets//dwarf2.x", 0, {}, 0, nullptr,
   true, {80, 80, 80}, 0, Turn::Y, {0, 71, 0}, -1, false, true, 2.5f, 1066},
  {FourCharCode("10"), Number::Fixed, 54, Source::Clone, nullptr, 52, {}, 0, nullptr,
   true, {80, 80, 80}, 0, Turn::Y, {0, 71, 0}, -1, false, true, 2.5f, 1054},
  {FourCharCode("98"), Number::Collision, 0, Source::Model, "Assets//flame.X", 0, {}, 214, "Assets//flame.bmp",
   true, {20, 20, 20}, 0, Turn::Y, {0, 0, 0}, 0, true, false, 0, 0},
  {FourCharCode("99"), Number::Collision, 0, Source::Model, "Assets//campfire.X", 0, {}, 0, nullptr,
   true, {20, 20, 20}, 0, Turn::Y, {0, 0, 0}, 0, true, false, 0, 0},
  {FourCharCode("100"), Number::Collision, 0, Source::Model, "Assets//dungeonx.X", 0, {}, 0, nullptr,
   true, {290, 290, 290}, 0, Turn::None, {}, 0, true, false, 0, 0},
  {FourCharCode("101"), Number::Collision, 0, Source::Model, "Assets//Old_church2 (1).x", 0, {}, 0, nullptr,
   false, {}, 0, Turn::Y, {0, 71, 0}, 0, true, false, 0, 0},
  {FourCharCode("102"), Number::Collision, 0, Source::Model, "Assets//hut.X", 0, {}, 0, nullptr,
   true, {20, 20, 20}, 0, Turn::Y, {0, 200, 0}, 0, true, false, 0, 0},
  {FourCharCode("103"), Number::Collision, 0, Source::Clone, nullptr, 4020, {}, 0, nullptr,
   true, {3000, 3000, 3000}, 0, Turn::Full, {90, 290, 180}, 0, true, false, 0, 0},
  {FourCharCode("104"), Number::Collision, 0, Source::Clone, nullptr, 4020, {}, 0, nullptr,
   true, {3000, 3000, 3000}, 0, Turn::Full, {90, 118, 180}, 0, true, false, 0, 0},
  {FourCharCode("110"), Number::Collision, 0, Source::Clone, nullptr, 4021, {}, 0, nullptr,
   true, {3000, 3000, 3000}, 0, Turn::Full, {90, 285, 180}, 0, true, false, 0, 0},
  {FourCharCode("111"), Number::Collision, 0, Source::Clone, nullptr, 4021, {}, 0, nullptr,
   true, {3000, 3000, 3000}, 0, Turn::Full, {90, 25, 180}, 0, true, false, 0, 0},
  {FourCharCode("112"), Number::Collision, 0, Source::Clone, nullptr, 4021, {}, 0, nullptr,
   true, {3000, 3000, 3000}, 0, Turn::Full, {90, 115, 180}, 0, true, false, 0, 0},
};
// clang-format on

const Piece* findPiece(int code) {
  // The first match wins, so a second row with the same code would never be reached.
  for (const Piece& p : kPieces)
    if (p.code == code) return &p;
  return nullptr;
}

}  // namespace

// The position is stored before the lookup, so an unknown code still changes PosX, PosY and PosZ,
// but makes no object and uses up no number. The result is 0 either way and tells the caller
// nothing.
int WorldObject::PlaceWorldObject(int code, float x, float y, float z) {
  PosX = x;
  PosY = y;
  PosZ = z;
  const Piece* p = findPiece(code);
  if (!p) return 0;

  // The gate goes up once, first of the scenery: it also puts the loot-bag template out of sight.
  if (code == FourCharCode("1")) HideObject(4000);

  int o = p->fixed;
  if (p->number == Number::Free) o = AllocFreeObject();
  if (p->number == Number::Collision) o = AllocCollisionObject();
  if (code == FourCharCode("100")) DungeonObject = o;

  // The object has to exist before the texture, collision and transform steps below can address
  // it.
  switch (p->source) {
    case Source::Model: LoadObject(p->file, o); break;
    case Source::Clone: CloneObject(o, p->cloneOf); break;
    case Source::Box: MakeObjectBox(o, p->box[0], p->box[1], p->box[2]); break;
  }
  if (p->image != 0) {
    LoadImage(p->imageFile, p->image);
    TextureObject(o, p->image);
  }
  // The entry is set up before the object is scaled and moved. Scaling is therefore allowed on it,
  // and the per-frame SC_UpdateObject calls in the world duties bring it to the final transform.
  if (p->shape >= 0) {
    SC_SetupObject(o, WorldCollisionGroup, p->shape);
    SC_AllowObjectScaling(o);
  }
  if (p->radiusSet) SetObjectRadius(o, p->radius);

  if (p->turn == Turn::None) {
    // The dungeon is placed before it is scaled, and keeps its own rotation.
    PositionObject(o, x, y + p->yOffset, z);
    ScaleObject(o, p->scale[0], p->scale[1], p->scale[2]);
  } else {
    if (p->scaled) ScaleObject(o, p->scale[0], p->scale[1], p->scale[2]);
    PositionObject(o, x, y + p->yOffset, z);
    // RotateObject sets all three angles at once, so a Y turn passes the object's current X and Z
    // angles back in.
    if (p->turn == Turn::Full)
      RotateObject(o, p->angles[0], p->angles[1], p->angles[2]);
    else
      RotateObject(o, ObjectAngleX(o), p->angles[1], ObjectAngleZ(o));
  }
  // Sir Rothwell's entry is active from its set-up and is never switched on.
  if (p->switchOn) SC_SetObjectCollisionOn(o);

  // Hiding affects only the drawing; the collision entry switched on above still blocks.
  if (code == FourCharCode("3") || code == FourCharCode("3b")) HideObject(o);  // invisible walls
  if (code == FourCharCode("98")) {
    SetObjectSpeed(o, 4850);
    LoopObject(o, 0, 410);
  }
  // The NPC's own routine places its name tag.
  if (p->nameTag != 0) MakeObjectBox(p->nameTag, 2.5f, 0.2f, 0);
  return 0;
}
