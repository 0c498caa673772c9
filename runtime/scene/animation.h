#pragma once

#include "runtime/scene/object.h"

namespace rt {

struct Engine;

// One Sync's worth of animation: every object's frame moves by speed / 100.
void advanceAnimation(Animation& anim);
void advanceAnimations(Engine& e);

}  // namespace rt
