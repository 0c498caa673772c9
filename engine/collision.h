// The collision plug-in. An object takes part once set up as polygons (0), a
// sphere (1) or a box (2) in a numbered group. An entry takes the object's
// position, rotation and size only at set-up and at SC_UpdateObject, ignores
// visibility and outlives the object until removed. Queries return the number
// of the object hit (0 for none) and fill result slot 0.
// Shapes: polygons are the object's mesh at set-up (rest pose); a sphere sits
// on the object's position with radius SetObjectRadius (unset or negative:
// half the largest side of the mesh's bounds) times the largest of its three
// scale factors, so 4.5 at 6 % is 0.27; a box is the mesh's bounds, turned
// with the object.
// Misuse (setting up a missing object, with an unknown shape or with fewer
// than 1 face per node; updating, testing or removing an entry that was not
// set up, or naming one as the only target of a ray or slide) shows
// "Collision Error" and ends the program.
#pragma once

// Starts the plug-in; comes before every other collision operation.
void SC_Start();
// Sets up (or replaces) the object's entry. Shape 0 polygons, 1 sphere, 2 box.
void SC_SetupObject(int object, int group, int shape);
// A polygon entry with a spatial tree of at least `facesPerNode` faces per node.
void SC_SetupComplexObject(int object, int group, int facesPerNode);
// The entry's shape follows the object's scale at every SC_UpdateObject;
// without it the shape keeps the scale it had at set-up.
void SC_AllowObjectScaling(int object);
// Entries are active from set-up; kept for the game's set-up.
void SC_SetObjectCollisionOn(int object);
// Copies the object's current transform (and radius) into its entry. An entry
// whose object was deleted keeps its last snapshot.
void SC_UpdateObject(int object);
// Removes the entry (also after the object was deleted).
void SC_RemoveObject(int object);
// 1 when the two entries' shapes overlap as last updated (a sphere inside a
// closed mesh counts), else 0.
int SC_ObjectCollision(int objectA, int objectB);
// The first entry met on the segment from the first point to the second
// (object 0 = every entry); `exclude` may name a number without an entry.
// Shapes the ray starts inside do not stop it. Shapes that hold the end point
// do not hide one another: of those, the one entered last is reported (a ray
// to the heroine's centre passes her melee cone and reports her sphere).
// Slot 0's slide position is the hit point (the end when nothing is hit).
int SC_RayCast(int object, float x1, float y1, float z1, float x2, float y2, float z2, int exclude);
// The first entry of the group met by a sphere swept from the first point to
// the second; slot 0's slide position is the sphere's centre at contact, a
// skin short (the end when nothing is hit). Shapes the sphere starts inside
// are ignored: its centre is in a sphere or box, or over half its radius is
// sunk in the shape.
int SC_SphereCastGroup(int group, float x1, float y1, float z1, float x2, float y2, float z2,
                       float radius, int exclude);
// Sweeps a sphere and slides it along what it meets; slot 0 holds the slid end
// point. Shapes the sphere starts inside are ignored.
int SC_SphereSlideGroup(int group, float x1, float y1, float z1, float x2, float y2, float z2,
                        float radius, int exclude);
int SC_SphereSlide(int object, float x1, float y1, float z1, float x2, float y2, float z2,
                   float radius, int exclude);
// The slide position of the last ray, cast or slide. Other slots read 0 and
// record an error code.
float SC_GetCollisionSlideX(int slot);
float SC_GetCollisionSlideY(int slot);
float SC_GetCollisionSlideZ(int slot);
