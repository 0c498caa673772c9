// Follow camera and distance culling.
#pragma once

extern float CameraGroundHeight;  // terrain under the camera, sampled before it moves this frame
extern int AmbushCameraFrames;    // frames of the ambush camera's approach, up to 200, never reset
extern const int ViewDistance;    // half the side of the square in which scenery shows

// The heroine's update samples the ground under the camera as its last but one step.
void SampleCameraGround();

void TraceCamera();
