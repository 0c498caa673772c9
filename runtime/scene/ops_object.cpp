// 3-D objects: creation, transforms, appearance, limbs, animation and projection.
#include <cmath>

#include "engine/object.h"
#include "runtime/core/engine_state.h"
#include "runtime/scene/model_loader.h"
#include "runtime/scene/projection.h"
#include "runtime/scene/transform.h"

using namespace rt;

namespace {

// The shared lookup of the object commands: a missing number is recorded here, so callers just
// return or answer 0 on nullptr.
Object* find(int object) {
  Object* o = engine().objects.find(object);
  if (!o) recordError(ErrorCode::NoSuchObject);
  return o;
}

// A free number for a new object, or nullptr (the code is recorded).
Object* createAt(int object) {
  Engine& e = engine();
  // The range is tested before create, so that a nullptr from create can be reported as a number
  // in use.
  if (!NumberTable<Object>::inRange(object)) {
    recordError(ErrorCode::NumberOutOfRange);
    return nullptr;
  }
  Object* o = e.objects.create(object);
  if (!o) recordError(ErrorCode::NumberInUse);
  return o;
}

void setModel(Object& o, std::shared_ptr<const Model> model, ObjectKind kind) {
  o.kind = kind;
  // The flags are sized before the pointer is moved into the object, because `model` is null after
  // the move. They start out false, so a new model has its limbs all present.
  o.limbRemoved.assign(model->limbs.size(), false);
  o.model = std::move(model);
}

}  // namespace

// --- creation -------------------------------------------------------------------

void LoadObject(const std::string& file, int object) {
  Engine& e = engine();
  // Both number checks come before the file is read, so a bad number costs no loading and is
  // reported ahead of any fault in the file.
  if (!NumberTable<Object>::inRange(object)) {
    recordError(ErrorCode::NumberOutOfRange);
    return;
  }
  if (e.objects.contains(object)) {
    recordError(ErrorCode::NumberInUse);
    return;
  }
  std::string why;
  // The object is created after the model has loaded; a failed load therefore leaves the number
  // free.
  std::shared_ptr<Model> model = loadModelFile(file, &why);
  if (!model) {
    runtimeError("cannot load object \"" + file + "\" (" + why + ")");
    return;
  }
  // The result of create is used without a null test, which relies on the range and in-use checks
  // above.
  setModel(*e.objects.create(object), std::move(model), ObjectKind::Model);
}

void CloneObject(int object, int source) {
  Engine& e = engine();
  const Object* src = find(source);
  if (!src) return;
  // Cloning an object onto its own number ends here too, as a number in use.
  if (!NumberTable<Object>::inRange(object) || e.objects.contains(object)) {
    recordError(e.objects.contains(object) ? ErrorCode::NumberInUse : ErrorCode::NumberOutOfRange);
    return;
  }
  // The copy starts from a fresh Object, and what is not assigned below keeps its default: it
  // stands at the origin, visible, not ghosted and not glued, with default address and mip modes,
  // whatever the source has.
  Object copy;
  // The terrain look is not copied, so a clone of a terrain becomes a plain model object.
  copy.kind = src->kind == ObjectKind::Terrain ? ObjectKind::Model : src->kind;
  // Both objects share one Model; the limb flags and the animation state are copied, so they can
  // differ from here on.
  copy.model = src->model;
  copy.limbRemoved = src->limbRemoved;
  copy.texture = src->texture;
  copy.angles = src->angles;
  copy.scale = src->scale;
  copy.anim = src->anim;
  copy.lit = src->lit;
  copy.radius = src->radius;
  copy.radiusSet = src->radiusSet;
  e.objects.put(object, std::move(copy));
}

void MakeObjectBox(int object, float width, float height, float depth) {
  if (Object* o = createAt(object)) setModel(*o, makeBoxModel(width, height, depth), ObjectKind::Box);
}

void MakeObjectCube(int object, float size) { MakeObjectBox(object, size, size, size); }

void DeleteObject(int object) {
  if (!engine().objects.erase(object)) recordError(ErrorCode::NoSuchObject);
}

int ObjectExist(int object) { return engine().objects.contains(object) ? 1 : 0; }

// --- transforms --------------------------------------------------------------------

void PositionObject(int object, float x, float y, float z) {
  if (Object* o = find(object)) o->position = {x, y, z};
}

void RotateObject(int object, float ax, float ay, float az) {
  if (Object* o = find(object)) o->angles = {ax, ay, az};
}

void YRotateObject(int object, float ay) {
  if (Object* o = find(object)) o->angles.y = ay;
}

void ScaleObject(int object, float sx, float sy, float sz) {
  if (Object* o = find(object)) o->scale = {sx, sy, sz};
}

void PointObject(int object, float x, float y, float z) {
  Object* o = find(object);
  if (!o) return;
  const glm::vec3 d = glm::vec3(x, y, z) - o->position;
  // A target at the object's own position gives no direction, so the angles are left alone.
  if (d.x == 0 && d.y == 0 && d.z == 0) return;
  o->angles = anglesToward(d);
}

void MoveObject(int object, float step) {
  // The step follows the object's own forward axis and is not affected by its scale.
  if (Object* o = find(object)) o->position += rotationXYZ(o->angles) * glm::vec3(0, 0, 1) * step;
}

void MoveObjectUp(int object, float step) {
  // This is the object's own up axis: unrotated, a step of 5 adds 5 to y, but a tilted object
  // moves along its tilt.
  if (Object* o = find(object)) o->position += rotationXYZ(o->angles) * glm::vec3(0, 1, 0) * step;
}

// A missing object gives 0, which is also a valid coordinate; ObjectExist tells the two apart. The
// value is the stored position, not the translation in lastWorld.
float ObjectPositionX(int object) {
  const Object* o = find(object);
  return o ? o->position.x : 0;
}
float ObjectPositionY(int object) {
  const Object* o = find(object);
  return o ? o->position.y : 0;
}
float ObjectPositionZ(int object) {
  const Object* o = find(object);
  return o ? o->position.z : 0;
}
float ObjectAngleX(int object) {
  const Object* o = find(object);
  return o ? o->angles.x : 0;
}
float ObjectAngleY(int object) {
  const Object* o = find(object);
  return o ? o->angles.y : 0;
}
float ObjectAngleZ(int object) {
  const Object* o = find(object);
  return o ? o->angles.z : 0;
}

void SetObjectToObjectOrientation(int object, int source) {
  Object* o = find(object);
  const Object* s = find(source);
  // The angles are copied once, and later turns of the source do not carry over. Both lookups have
  // run by now, so two missing objects are both recorded.
  if (o && s) o->angles = s->angles;
}

void SetObjectToCameraOrientation(int object) {
  if (Object* o = find(object)) o->angles = engine().camera.angles;
}

// --- appearance ----------------------------------------------------------------------

void ShowObject(int object) {
  if (Object* o = find(object)) o->visible = true;
}

void HideObject(int object) {
  if (Object* o = find(object)) o->visible = false;
}

void TextureObject(int object, int image) {
  Object* o = find(object);
  if (!o) return;
  // An unknown image is refused before anything is assigned, so the object keeps its former
  // texture.
  if (!engine().images.contains(image)) {
    recordError(ErrorCode::NoSuchImage);
    return;
  }
  o->texture = image;
}

void SetObjectTexture(int object, int addressMode, int mipMode) {
  if (Object* o = find(object)) {
    o->addressMode = addressMode;
    o->mipMode = mipMode;
  }
}

void SetObjectLight(int object, int lit) {
  if (Object* o = find(object)) o->lit = lit != 0;
}

void GhostObjectOn(int object) { GhostObjectOn(object, 0); }

void GhostObjectOn(int object, int mode) {
  // Negative modes become 0 because -1 in this field means not ghosted, and storing it would turn
  // the effect off.
  if (Object* o = find(object)) o->ghostMode = mode < 0 ? 0 : mode;
}

void SetObjectRadius(int object, float radius) {
  if (Object* o = find(object)) {
    o->radius = radius;
    // The flag tells a radius deliberately set to 0 from one that was never set.
    o->radiusSet = true;
  }
}

// --- limbs -------------------------------------------------------------------------------

void RemoveLimb(int object, int limb) {
  Object* o = find(object);
  if (!o) return;
  // The flags hold one entry per limb of the model, so a model of 3 limbs accepts 0 to 2.
  if (limb < 0 || limb >= static_cast<int>(o->limbRemoved.size())) {
    recordError(ErrorCode::NoSuchLimb);
    return;
  }
  // The mark belongs to this object; the shared Model is untouched, so clones still have the limb.
  o->limbRemoved[limb] = true;
}

void GlueObjectToLimb(int object, int target, int limb) {
  Object* o = find(object);
  if (!o) return;
  // An object glued to itself would need its own transform to work out that transform.
  if (object == target) {
    recordError(ErrorCode::BadArgument);
    return;
  }
  const Object* t = find(target);
  if (!t) return;
  // The target is kept by number, not by pointer, so its Object has to be looked up again when the
  // glue is resolved.
  o->glueTarget = target;
  o->glueLimb = limb;
}

// --- animation ---------------------------------------------------------------------------

void SetObjectSpeed(int object, int speed) {
  // The speed is in hundredths of a frame per Sync: 100 advances one frame, 50 half a frame.
  if (Object* o = find(object)) o->anim.speed = static_cast<float>(speed);
}

void LoopObject(int object, int first, int last) {
  Object* o = find(object);
  if (!o) return;
  if (last < first) std::swap(first, last);
  Animation& a = o->anim;
  a.mode = Animation::Mode::Loop;
  a.first = first;
  a.last = last;
  // A frame already inside the range is kept, so repeating the call does not restart the loop. For
  // a loop from 10 to 20, frame 12 stays and frame 25 goes to 10.
  if (a.frame < first || a.frame > last) a.frame = static_cast<float>(first);
}

void PlayObject(int object, int first, int last) {
  Object* o = find(object);
  if (!o) return;
  if (last < first) std::swap(first, last);
  Animation& a = o->anim;
  a.mode = Animation::Mode::Play;
  a.first = first;
  a.last = last;
  // Unlike LoopObject, this rewinds on each call, so repeating it holds the animation at its
  // start.
  a.frame = static_cast<float>(first);
}

void SetObjectFrame(int object, float frame) {
  Object* o = find(object);
  if (!o) return;
  // A frame that is no number would stay one for good: loops could never wrap it.
  if (!std::isfinite(frame)) {
    recordError(ErrorCode::BadArgument);
    return;
  }
  // The frame is not limited to first and last, and the mode stays as it is; a later LoopObject
  // pulls a frame outside its range back to the first.
  o->anim.frame = frame;
}

float ObjectFrame(int object) {
  const Object* o = find(object);
  return o ? o->anim.frame : 0;
}

// --- projection ---------------------------------------------------------------------------

int ObjectScreenX(int object) {
  const Object* o = find(object);
  if (!o) return 0;
  const Engine& e = engine();
  // The object's position is projected through the camera as it stands now, so move the camera
  // before asking.
  return projectToScreen(e.camera, e.display.width, e.display.height, o->position).x;
}

int ObjectScreenY(int object) {
  const Object* o = find(object);
  if (!o) return 0;
  const Engine& e = engine();
  return projectToScreen(e.camera, e.display.width, e.display.height, o->position).y;
}

int ObjectInScreen(int object) {
  const Object* o = find(object);
  if (!o) return 0;
  const Engine& e = engine();
  // The test is made on the position alone: an object whose origin is out of view answers 0 even
  // if part of its mesh would show.
  return projectToScreen(e.camera, e.display.width, e.display.height, o->position).inView ? 1 : 0;
}
