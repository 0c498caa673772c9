// Everything the game calls in the engine.
#pragma once

#include "engine/camera.h"
#include "engine/collision.h"
#include "engine/display.h"
#include "engine/frame.h"
#include "engine/image.h"
#include "engine/input.h"
#include "engine/object.h"
#include "engine/sound.h"
#include "engine/terrain.h"
#include "engine/text.h"
#include "engine/trace.h"
