// The collision plug-in. Not built yet: every operation does nothing and every
// query meets nothing.
#include "engine/collision.h"

void SC_Start() {}
void SC_SetupObject(int, int, int) {}
void SC_SetupComplexObject(int, int, int) {}
void SC_AllowObjectScaling(int) {}
void SC_SetObjectCollisionOn(int) {}
void SC_UpdateObject(int) {}
void SC_RemoveObject(int) {}
int SC_ObjectCollision(int, int) { return 0; }
int SC_RayCast(int, float, float, float, float, float, float, int) { return 0; }
int SC_SphereCastGroup(int, float, float, float, float, float, float, float, int) { return 0; }
int SC_SphereSlideGroup(int, float, float, float, float, float, float, float, int) { return 0; }
int SC_SphereSlide(int, float, float, float, float, float, float, float, int) { return 0; }
float SC_GetCollisionSlideX(int) { return 0; }
float SC_GetCollisionSlideY(int) { return 0; }
float SC_GetCollisionSlideZ(int) { return 0; }
