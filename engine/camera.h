// Camera, lights, fog and scene settings. The camera looks along its rotated
// +Z axis, with the same angle convention as objects.
#pragma once

// The engine never moves the camera by itself (it never does here; kept for the game's set-up).
void AutoCamOff();

// Moves the camera, keeping its orientation.
void PositionCamera(float x, float y, float z);
// Turns the camera to look at a point (Z angle 0).
void PointCamera(float x, float y, float z);
// Moves along the view direction (negative moves back).
void MoveCamera(float distance);
// Turns left about the camera's own up axis, relative to its current rotation:
// a quarter turn of a camera that looks down at a point faces level to the
// side, so a step then keeps its height (the orbit of turn, step, point back).
void TurnCameraLeft(float degrees);

float CameraPositionX();
float CameraPositionY();
float CameraPositionZ();

// Eases the camera toward the follow point (x - sin(angle) * distance,
// y + height, z - cos(angle) * distance) by 1/smooth of the way (at once when
// smooth <= 1) and turns it to look at (x, y, z). A negative distance puts the
// point behind the angle's direction. The collision flag is accepted and ignored.
void SetCameraToFollow(float x, float y, float z, float angle, float distance, float height,
                       float smooth, int collision);

// --- lights --------------------------------------------------------------------
// Light 0 exists from start-up. A new light is a white point light of range
// 100 at the origin, shown.
void MakeLight(int light);
// Makes the light a spot light with these cone angles (360, 360 lights all
// around); resets its colour to white and its position to the origin.
void SetSpotLight(int light, float innerDegrees, float outerDegrees);
void SetLightRange(int light, float range);
void ColorLight(int light, int r, int g, int b);
void ShowLight(int light);
void HideLight(int light);
void PositionLight(int light, float x, float y, float z);
// Ambient level in percent of full white.
void SetAmbientLight(int percent);

// --- fog and scene -----------------------------------------------------------
void FogOn();
void FogOff();
// Linear fog, full at this distance from the camera (it starts at a tenth of it).
void FogDistance(float distance);
void FogColor(int r, int g, int b);
void SetNormalizationOn();
void SetNormalizationOff();
// Clear colour of every frame, as a colour value 0x00RRGGBB.
void ColorBackdrop(int colour);
