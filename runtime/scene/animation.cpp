#include "runtime/scene/animation.h"

#include <cmath>

#include "runtime/core/engine_state.h"
#include "runtime/scene/transform.h"

namespace rt {

void advanceAnimation(Animation& a) {
  if (a.mode == Animation::Mode::None) return;
  a.frame += a.speed / 100.0f;
  const float first = static_cast<float>(a.first), last = static_cast<float>(a.last);
  if (a.mode == Animation::Mode::Play) {
    if (a.frame >= last) a.frame = last;
    return;
  }
  if (a.frame > last) {
    const float span = last - first;
    // The overshoot carries into the start of the range, so a loop keeps its pace.
    a.frame = span > 0 ? first + std::fmod(a.frame - last, span) : first;
  }
}

void advanceAnimations(Engine& e) {
  // Glued objects remember where they were drawn, for when their target goes.
  e.objects.forEach([&](int n, Object& o) {
    if (o.glueTarget && e.objects.contains(o.glueTarget)) o.lastWorld = worldTransform(e, n);
  });
  e.objects.forEach([](int, Object& o) { advanceAnimation(o.anim); });
}

}  // namespace rt
