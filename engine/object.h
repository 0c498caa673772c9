// 3-D objects. Every object is addressed by a number the game chooses.
// An operation on a number without an object does nothing (and records an
// error code); reads of a missing object give 0. Making, loading or cloning
// into a number in use does nothing. New objects are visible at the world
// origin with rotation 0 and scale 100 %. Angles are degrees, applied X, then
// Y, then Z; an object's facing is its rotated +Z axis.
#pragma once

#include <string>

// --- creation --------------------------------------------------------------

// Loads a model (.x, .3ds) into a free number. A file that cannot be read
// reports "Runtime Error" and leaves the number empty.
void LoadObject(const std::string& file, int object);

// A new object with the source's model (as it is now, removed limbs included),
// texture, animation, rotation and scale. It is visible and at the origin even
// when the source is hidden. A missing source makes nothing.
void CloneObject(int object, int source);

// A box centred on its origin; a zero size on an axis is allowed.
void MakeObjectBox(int object, float width, float height, float depth);
void MakeObjectCube(int object, float size);

// Deletes the object. Its collision entry (if any) stays until removed.
void DeleteObject(int object);

// 1 when the number holds an object.
int ObjectExist(int object);

// --- transforms (take effect at once) --------------------------------------

void PositionObject(int object, float x, float y, float z);
void RotateObject(int object, float ax, float ay, float az);
// Sets only the Y angle.
void YRotateObject(int object, float ay);
// Percent per axis; zero and negative values are accepted.
void ScaleObject(int object, float sx, float sy, float sz);
// Turns the object to face a point: Y angle atan2(dx, dz), X angle the pitch
// (positive looks down), Z angle 0. Pointing at its own position changes nothing.
void PointObject(int object, float x, float y, float z);
// Steps along the facing (negative steps move backwards), pitch included.
void MoveObject(int object, float step);
// Steps along the object's rotated +Y axis.
void MoveObjectUp(int object, float step);

float ObjectPositionX(int object);
float ObjectPositionY(int object);
float ObjectPositionZ(int object);
// Angles as last set (not wrapped).
float ObjectAngleX(int object);
float ObjectAngleY(int object);
float ObjectAngleZ(int object);

// Copies another object's three angles.
void SetObjectToObjectOrientation(int object, int source);
// Copies the camera's three angles (a billboard facing the way the camera looks).
void SetObjectToCameraOrientation(int object);

// --- visibility and appearance ---------------------------------------------

// Visibility only: hidden objects keep their position, their projection and
// their collision entry.
void ShowObject(int object);
void HideObject(int object);

// The image becomes the object's only texture. An image number without a
// picture changes nothing.
void TextureObject(int object, int image);

// Texture addressing (0 wrap, 1 mirror, 2 clamp, 3 clamp) and mip filter
// (0 none, 1 point, 2 linear). New objects wrap and filter linearly.
void SetObjectTexture(int object, int addressMode, int mipMode);

// 0 draws the object unlit, in its texture's own colours; 1 lit (the default).
void SetObjectLight(int object, int lit);

// Ghosted (blended) drawing from now on. Mode 0 adds the object's colours to
// the scene, mode 1 blends it by its texture's alpha; no mode is mode 0.
void GhostObjectOn(int object);
void GhostObjectOn(int object, int mode);

// The object's collision radius; a negative radius means the mesh's own bounds.
void SetObjectRadius(int object, float radius);

// --- limbs -------------------------------------------------------------------

// Takes out the limb's geometry. Limb numbers of the model stay as in the file.
void RemoveLimb(int object, int limb);

// From now on the object rides on the target's limb: its own position,
// rotation and scale act relative to the limb's world transform, every frame.
// If the target is deleted, the object stays where it was last drawn.
void GlueObjectToLimb(int object, int target, int limb);

// --- animation -------------------------------------------------------------

// speed / 100 animation frames per Sync (100 for a new object).
void SetObjectSpeed(int object, int speed);
// Loops first..last; moves the current frame to first only when it lies
// outside the range, so calling it every frame lets the loop run on. A frame
// that passes last carries its overshoot into the start of the range.
void LoopObject(int object, int first, int last);
// Plays first..last once from first (always restarting) and stops on last.
void PlayObject(int object, int first, int last);
// Sets the current frame; the range and mode stay. A frame that is not a
// finite number is refused (an error code) and the frame stays.
void SetObjectFrame(int object, float frame);
float ObjectFrame(int object);

// --- screen projection (uses the camera as it stands now) -------------------

// The object's position on screen in whole pixels (truncated), y downward,
// shown or hidden. A point behind the camera (or a position that is not a
// number) gives -10000; a missing object 0.
int ObjectScreenX(int object);
int ObjectScreenY(int object);
// 1 when the object's position projects inside the screen and lies within the
// camera's range, shown or hidden.
int ObjectInScreen(int object);
