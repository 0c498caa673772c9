#pragma once

// The ground under the heroine: the terrain height, or where the probe found ground.
extern float GroundHeight;
