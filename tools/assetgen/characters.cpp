// The characters: the heroine, the creatures, the dwarves and the knights.
// Each is an articulated figure with a distinct palette; fronts and sizes
// are those the game's placement and movement code assume.
#include <cmath>

#include "figure.h"
#include "generators.h"
#include "xfile.h"

namespace assetgen {
namespace {

// Limb numbers of a humanoid's moving parts (-1 where it has none).
struct Rig {
  // The motions hand these numbers to Pose without checking them, so a -1 entry does reach rotate
  // and move. Only torso is tested, where a figure without one has to lean from the root instead.
  int root = -1, torso = -1, neck = -1, head = -1;
  int rArm = -1, rFore = -1, rHand = -1, lArm = -1, lFore = -1, lHand = -1;
  int rThigh = -1, rShin = -1, rFoot = -1, lThigh = -1, lShin = -1, lFoot = -1;
  int cloak = -1, jaw = -1, tail1 = -1, tail2 = -1, tail3 = -1;
  // All three are in model units, which differ widely between figures (a height of 2 for one, 200
  // for another). Motions therefore scale their root movement by height, while the fall in
  // deathPose uses hipY and depth.
  double hipY = 0, height = 0, depth = 0;  // depth: half the body's thickness
};

// ---------------------------------------------------------------- motions

Pose walkPose(const Rig& r, double u, double cycles, double amp, double armAmp, double bob) {
  // Builds one moment of a stride from a single swing value s. The thighs get opposite signs and
  // each arm runs against the thigh on its own side. amp and armAmp are degrees, bob is a fraction
  // of the figure's height, and a whole number of cycles is needed for the clip to loop without a
  // jump.
  Pose p;
  double s = cycle(u, cycles);
  p.rotate(r.rThigh, {-amp * s, 0, 0});
  p.rotate(r.lThigh, {amp * s, 0, 0});
  // The clamp at zero lets a knee bend one way only. The offsets 0.25 and 0.75 lie half a cycle
  // apart, so the two knees bend in turn. The 0.8 keeps the bend below the thigh swing: amp 25
  // gives at most 20 degrees.
  p.rotate(r.rShin, {0.8 * amp * std::max(0.0, cycle(u, cycles, 0.25)), 0, 0});
  p.rotate(r.lShin, {0.8 * amp * std::max(0.0, cycle(u, cycles, 0.75)), 0, 0});
  p.rotate(r.rArm, {armAmp * s, 0, 0});
  p.rotate(r.lArm, {-armAmp * s, 0, 0});
  p.rotate(r.rFore, {-15, 0, 0});
  p.rotate(r.lFore, {-15, 0, 0});
  // The absolute value makes the body dip twice per stride, lowest when the legs are furthest
  // apart and back at full height as they pass. With bob 0.01 and height 83 the dip is 0.83 units.
  p.move(r.root, {0, -bob * r.height * std::fabs(s), 0});
  p.rotate(r.cloak, {8 + 4 * std::fabs(s), 0, 0});
  p.rotate(r.tail1, {0, 12 * s, 0});
  p.rotate(r.tail2, {0, 10 * cycle(u, cycles, 0.1), 0});
  return p;
}

// Starts from a wide walkPose and then sets the lean, the bent elbows and the streaming cloak over
// it, so a change to walkPose also shows in the run.
Pose runPose(const Rig& r, double u, double cycles) {
  Pose p = walkPose(r, u, cycles, 45, 40, 0.03);
  p.rotate(r.torso, {10, 0, 0});
  p.rotate(r.rFore, {-50, 0, 0});
  p.rotate(r.lFore, {-50, 0, 0});
  // A figure whose body is a single limb has no torso to tip, so the whole figure leans from the
  // root. The angle is a little smaller because the legs tilt with it.
  if (r.torso < 0) p.rotate(r.root, {8, 0, 0});
  p.rotate(r.cloak, {20, 0, 0});
  return p;
}

// side is 1 or -1 and mirrors the step. Only the signs of the Z rotations depend on it, so one
// function serves both directions.
Pose strafePose(const Rig& r, double u, double cycles, double side) {
  Pose p;
  double s = cycle(u, cycles);
  // The right leg moves while s is positive and the left while it is negative, both towards the
  // same side. One leg therefore steps out and the other closes up, instead of the two crossing.
  p.rotate(r.rThigh, {0, 0, side * 18 * std::max(0.0, s)});
  p.rotate(r.lThigh, {0, 0, side * 18 * std::max(0.0, -s)});
  p.rotate(r.rShin, {20 * std::max(0.0, s), 0, 0});
  p.rotate(r.lShin, {20 * std::max(0.0, -s), 0, 0});
  p.rotate(r.root, {0, 0, side * 4 * s});
  p.rotate(r.rArm, {-10, 0, 8});
  p.rotate(r.lArm, {-10, 0, -8});
  p.move(r.root, {0, -0.02 * r.height * std::fabs(s), 0});
  return p;
}

// Breathing, swaying arms and a turning head. look is the largest head turn in degrees, and 0
// keeps the head facing forward.
Pose idlePose(const Rig& r, double u, double cycles, double look) {
  Pose p;
  double s = cycle(u, cycles);
  p.move(r.root, {0, 0.008 * r.height * s, 0});
  p.rotate(r.torso, {2 * s, 0, 0});
  // The head turns at about half the breathing rate, rounded down to a whole number of turns so
  // that it is back in place when the clip loops. Four cycles give 2 turns, three give 1, and the
  // lower limit of 1 keeps a one-cycle idle from losing the turn.
  p.rotate(r.head, {0, look * cycle(u, std::max(1.0, std::floor(cycles / 2))), 0});
  p.rotate(r.rArm, {0, 0, 4 + 6 * s});
  p.rotate(r.lArm, {0, 0, -4 - 6 * s});
  p.rotate(r.rFore, {-10, 0, 0});
  p.rotate(r.lFore, {-10, 0, 0});
  p.rotate(r.tail1, {0, 6 * s, 0});
  p.rotate(r.cloak, {3 + 2 * s, 0, 0});
  return p;
}

// Three overlapping curves drive the jump. All of them are 0 at both ends, so the clip begins and
// finishes in the rest pose.
Pose jumpPose(const Rig& r, double u) {
  Pose p;
  // The first crouch, at 0.15, is the push-off and the shallower one, at 0.92, absorbs the
  // landing. Lift stays at 0 until 0.15 and is back to 0 by 0.9, so the body is not raised during
  // the push-off.
  double crouch = keyed(u, {{0, 0}, {0.15, 1}, {0.3, 0}, {0.85, 0}, {0.92, 0.6}, {1, 0}});
  double lift = keyed(u, {{0, 0}, {0.15, 0}, {0.45, 1}, {0.75, 0.6}, {0.9, 0}, {1, 0}});
  double arms = keyed(u, {{0, 0}, {0.2, 0.2}, {0.45, 1}, {0.8, 0.5}, {1, 0}});
  // Both terms scale with height. At the top of the jump (u = 0.45) crouch is 0 and lift is 1,
  // which raises a figure of height 83 by 9.96 units.
  p.move(r.root, {0, -0.08 * r.height * crouch + 0.12 * r.height * lift, 0});
  p.rotate(r.rThigh, {-40 * crouch - 20 * lift, 0, 0});
  p.rotate(r.lThigh, {-40 * crouch - 10 * lift, 0, 0});
  p.rotate(r.rShin, {70 * crouch + 35 * lift, 0, 0});
  p.rotate(r.lShin, {70 * crouch + 20 * lift, 0, 0});
  p.rotate(r.rArm, {-140 * arms, 0, 15 * arms});
  p.rotate(r.lArm, {-140 * arms, 0, -15 * arms});
  p.rotate(r.cloak, {30 * lift, 0, 0});
  return p;
}

// Three sword strokes: 0 overhead chop, 1 horizontal sweep, 2 rising thrust.
Pose swingPose(const Rig& r, double u, int stroke) {
  // wind is the draw back, full at 0.3, and hit is the blow, full at 0.5 with a slow
  // follow-through. Both are 0 at u = 0 and u = 1, and callers rely on this to play strokes back
  // to back without a jump.
  Pose p;
  double wind = keyed(u, {{0, 0}, {0.3, 1}, {0.5, 0}, {1, 0}});
  double hit = keyed(u, {{0, 0}, {0.3, 0}, {0.5, 1}, {0.7, 0.8}, {1, 0}});
  if (stroke == 0) {
    // The arm is drawn up to -160 degrees at u = 0.3 and has come down to -40 at u = 0.5, so the
    // chop itself takes a fifth of the stroke.
    p.rotate(r.rArm, {-160 * wind - 40 * hit, -20 * hit, 0});
    p.rotate(r.torso, {-8 * wind + 12 * hit, 0, 0});
    // For a one-piece body the root carries the lean. The angles are smaller than the torso's
    // because the legs swing along with it.
    if (r.torso < 0) p.rotate(r.root, {-4 * wind + 8 * hit, 0, 0});
  } else if (stroke == 1) {
    // Taking the larger of the two curves holds the arm at -85 degrees at both peaks, while the Y
    // angle sweeps across from 75 at u = 0.3 to -60 at u = 0.5.
    p.rotate(r.rArm, {-85 * std::max(wind, hit), 75 * wind - 60 * hit, 0});
    p.rotate(r.root, {0, 20 * wind - 25 * hit, 0});
  } else {
    // Any stroke other than 0 or 1 ends up here. The body sinks during the draw and then moves
    // forward along +Z with the blow, with the thighs parted as in a lunge.
    p.rotate(r.rArm, {-30 * wind - 110 * hit, 10 * wind, 20 * wind});
    p.move(r.root, {0, -0.03 * r.height * wind, 0.08 * r.height * hit});
    p.rotate(r.rThigh, {-30 * hit, 0, 0});
    p.rotate(r.lThigh, {20 * hit, 0, 0});
  }
  p.rotate(r.rFore, {-20 * wind, 0, 0});
  p.rotate(r.lArm, {-30 * (wind + hit) * 0.5, 0, -20 * hit});
  return p;
}

// Both arms go up by u = 0.3, are held until 0.8 and then come down. The rest of the body follows
// the same curve.
Pose castPose(const Rig& r, double u) {
  Pose p;
  double up = keyed(u, {{0, 0}, {0.3, 1}, {0.8, 1}, {1, 0}});
  // Maps a swing between -1 and 1 onto 0 to 1, giving three pulses over the clip. The factor up
  // fades them out at both ends, so the arms move between -110 and -120 degrees only while raised.
  double pulse = up * 0.5 * (1 + cycle(u, 3));
  p.rotate(r.rArm, {-110 * up - 10 * pulse, 0, 25 * up});
  p.rotate(r.lArm, {-110 * up - 10 * pulse, 0, -25 * up});
  p.rotate(r.head, {-12 * up, 0, 0});
  p.rotate(r.torso, {-6 * up, 0, 0});
  p.rotate(r.cloak, {15 * pulse, 0, 0});
  return p;
}

// A fall to the ground, pivoting about the feet: backward (about X) or onto
// the side (about Z). The figure lies still from u = 0.85 on.
Pose deathPose(const Rig& r, double u, bool sideways) {
  Pose p;
  double e = smoothstep(0, 0.85, u);
  // Squaring e makes the fall start slowly and gather speed, as a toppling body does. Halfway to
  // the stop, at u = 0.425, e is 0.5 and the tilt is only 22.5 degrees.
  double th = 90 * e * e, rad = radians(th);
  // Without this the body's centre line would end up at ground level and half of the body below
  // it. The lift grows with the tilt until it equals the half thickness.
  double lift = r.depth * std::sin(rad);
  if (sideways) {
    p.rotate(r.root, {0, 0, th});
    // The root turns about the hips, so this movement carries the hips along a circle around the
    // feet. Without it the figure would spin in the air at hip height.
    p.move(r.root, {-r.hipY * std::sin(rad), r.hipY * (std::cos(rad) - 1) + lift, 0});
  } else {
    p.rotate(r.root, {-th, 0, 0});
    // The same circle, but towards -Z. For hipY 43 and depth 5 the full 90 degrees moves the hips
    // down by 38 and back by 43, which leaves them 5 units above the ground.
    p.move(r.root, {0, r.hipY * (std::cos(rad) - 1) + lift, -r.hipY * std::sin(rad)});
  }
  // The knees give way early in the fall and keep a slight bend. The last two keys are equal, so
  // the legs are also still once the body has landed.
  double buckle = keyed(u, {{0, 0}, {0.4, 1}, {0.85, 0.3}, {1, 0.3}});
  p.rotate(r.rShin, {35 * buckle, 0, 0});
  p.rotate(r.lShin, {25 * buckle, 0, 0});
  // Arms fall open on the back; rolled onto the side they stay in front.
  double spread = sideways ? 0 : 60 * e;
  p.rotate(r.rArm, {-20 * e, 0, spread});
  p.rotate(r.lArm, {-20 * e, 0, -spread});
  p.rotate(r.head, {-20 * e, 0, 0});
  p.rotate(r.jaw, {25 * e, 0, 0});
  p.rotate(r.tail1, {0, -25 * e, 0});  // up, away from the ground it rolls onto
  // Weapons turn down along the arm rather than point at the sky.
  p.rotate(r.rHand, {80 * e, 0, 0});
  return p;
}

// Turns the figure into X file text and stores it under path. It takes the figure as it stands, so
// call it after the last add and animate.
void writeModel(AssetSet& out, const std::string& path, const Figure& f) { out.add(path, writeXFile(f.model())); }

// ---------------------------------------------------------------- the heroine

// The heroine's limbs are numbered as the game expects: 2 the right hand (the
// sword), 3 a small leaf the game removes at spawn, 35 the left hand (the
// dagger), 37 the left forearm (the shield). Her front is local -Z.
void heroine(AssetSet& out) {
  // The parts are modelled facing +Z, with the eyes at +Z and the cloak at -Z. The 180 given to
  // Figure turns the front round to -Z.
  const Palette& pal = heroinePalette();
  const std::string tex = "tree elf MELEE_D2.dds";
  auto mat = [&](Role r) { return roleMaterial(pal, r, tex); };
  auto cell = [](Role r) { return atlasCell(r); };
  Figure f("tree elf MELEE", 180);
  Rig r;
  // These values must agree with the parts below. Thigh, shin and foot measure 20 + 19.7 + 3.3 =
  // 43, which puts the soles at 0 when the hips are at 43. Neck, head offset and skull add 23 + 4
  // + 13, which gives the height of 83.
  r.height = 83, r.hipY = 43, r.depth = 5;

  Mesh body = box({-8, -4, -4.5}, {8, 3, 4.5}, cell(kCloth));
  body.append(box({-9, 3, -5}, {9, 23, 5}, cell(kCloth)));
  // Limb numbers follow the order of the add calls, with Body as 0. Inserting, removing or moving
  // a call shifts the numbers of the limbs after it and breaks those the game relies on, so new
  // parts belong after LeftForearm.
  r.root = f.add("Body", -1, {0, 43, 0}, body, mat(kCloth));
  // Hips and chest are one limb here. The -1 makes runPose and the overhead stroke lean the root.
  r.torso = -1;
  r.rArm = f.add("RightArm", r.root, {10.5, 21.5, 0}, box({-2.4, -27, -2.4}, {2.4, 1.5, 2.4}, cell(kSkin)), mat(kSkin));
  r.rHand = f.add("RightHand", r.rArm, {0, -27, 0}, box({-2, -5, -2.2}, {2, 0, 2.2}, cell(kSkin)), mat(kSkin));
  f.add("RightHandLeaf", r.rHand, {2.1, -2.5, 0}, transformed(leaf(4, 2.4, cell(kLeaf)), {0, 0, 0}, {0, 90, -40}),
        mat(kLeaf));
  r.neck = f.add("Neck", r.root, {0, 23, 0}, frustum(2.2, 2, 0, 4, 8, cell(kSkin)), mat(kSkin));
  Mesh headMesh = ellipsoid({0, 6.5, 0}, {5.2, 6.5, 5.8}, 8, 12, cell(kSkin));
  r.head = f.add("Head", r.neck, {0, 4, 0}, headMesh, mat(kSkin));
  int hair = f.add("Hair", r.head, {0, 6.5, 0}, ellipsoid({0, 1.2, -1.2}, {5.8, 5.8, 5.6}, 8, 12, cell(kHair)),
                   mat(kHair));
  f.add("HairLeafLeft", hair, {-4.5, 3.5, 1}, leaf(4.5, 3, cell(kLeaf)), mat(kLeaf), {0, 20, 40});
  f.add("HairLeafRight", hair, {4.5, 3.5, 1}, leaf(4.5, 3, cell(kLeaf)), mat(kLeaf), {0, -20, -40});
  f.add("HairTail", hair, {0, 0, -5.5}, box({-1.8, -14, -1.5}, {1.8, 0, 1.5}, cell(kHair)), mat(kHair), {12, 0, 0});
  // The ear is a flat triangle pointing to +X. The left one is the same mesh turned half round
  // about Y so that it points to -X.
  Mesh ear = slabXY({{0, -1.2}, {0, 1.5}, {5, 4.5}}, 0.8, cell(kSkin));
  f.add("LeftEar", r.head, {-5, 7, 0}, ear, mat(kSkin), {0, 180, 0});
  f.add("RightEar", r.head, {5, 7, 0}, ear, mat(kSkin));
  f.add("LeftEye", r.head, {-2, 7, 5.3}, box({-0.7, -0.5, -0.3}, {0.7, 0.5, 0.4}, cell(kEye)), mat(kEye));
  f.add("RightEye", r.head, {2, 7, 5.3}, box({-0.7, -0.5, -0.3}, {0.7, 0.5, 0.4}, cell(kEye)), mat(kEye));
  f.add("Circlet", r.head, {0, 9.5, 0}, squareTorus(5.6, 0.4, 0.5, 12, cell(kAccent)), mat(kAccent), {-8, 0, 0});
  f.add("Collar", r.root, {0, 22, 0}, squareTorus(3.6, 1.0, 0.8, 10, cell(kCloth2)), mat(kCloth2));
  int belt = f.add("Belt", r.root, {0, 0, 0}, box({-9.4, -1, -5.4}, {9.4, 1.6, 5.4}, cell(kLeather)), mat(kLeather));
  f.add("Pouch", belt, {8.5, -2, 2}, box({-1.5, -3, -2}, {1.5, 1, 2}, cell(kLeather)), mat(kLeather));
  f.add("Sheath", belt, {-9.5, -1, 0}, box({-0.8, -14, -1.2}, {0.8, 1, 1.2}, cell(kLeather)), mat(kLeather),
        {20, 0, 0});
  // The mesh hangs down from its own origin, so the cloak swings from its top edge. The 6 degrees
  // are its resting slant away from the legs.
  r.cloak = f.add("Cloak", r.root, {0, 22, -5.2}, box({-8, -36, -0.8}, {8, 0, 0}, cell(kCloth2)), mat(kCloth2),
                  {6, 0, 0});
  f.add("CloakClasp", r.cloak, {0, -1, 0.1}, transformed(leaf(3.5, 3, cell(kLeaf)), {0, -1.8, 0}), mat(kLeaf));
  // Limbs are modelled with their origin at the joint and the mesh hanging below it, so a rotation
  // bends the leg at the hip, knee or ankle.
  r.rThigh = f.add("RightThigh", r.root, {4.5, 0, 0}, box({-3.3, -20, -3.4}, {3.3, 0, 3.4}, cell(kCloth2)),
                   mat(kCloth2));
  r.rShin = f.add("RightShin", r.rThigh, {0, -20, 0}, box({-3, -19.7, -3}, {3, 0.5, 3}, cell(kLeather)),
                  mat(kLeather));
  r.rFoot = f.add("RightFoot", r.rShin, {0, -19.7, 0}, box({-2.8, -3.3, -3}, {2.8, 0.5, 6.5}, cell(kLeather)),
                  mat(kLeather));
  f.add("RightBootLeaf", r.rFoot, {3, -1, 1}, leaf(3, 2, cell(kLeaf)), mat(kLeaf), {0, 90, -70});
  r.lThigh = f.add("LeftThigh", r.root, {-4.5, 0, 0}, box({-3.3, -20, -3.4}, {3.3, 0, 3.4}, cell(kCloth2)),
                   mat(kCloth2));
  r.lShin = f.add("LeftShin", r.lThigh, {0, -20, 0}, box({-3, -19.7, -3}, {3, 0.5, 3}, cell(kLeather)),
                  mat(kLeather));
  r.lFoot = f.add("LeftFoot", r.lShin, {0, -19.7, 0}, box({-2.8, -3.3, -3}, {2.8, 0.5, 6.5}, cell(kLeather)),
                  mat(kLeather));
  int skirtF = f.add("SkirtFront", r.root, {0, -1, 5}, box({-8, -12, -0.5}, {8, 0, 0.5}, cell(kCloth)), mat(kCloth),
                     {-6, 0, 0});
  int skirtB = f.add("SkirtBack", r.root, {0, -1, -5}, box({-8, -12, -0.5}, {8, 0, 0.5}, cell(kCloth)), mat(kCloth),
                     {6, 0, 0});
  f.add("SkirtLeft", r.root, {-9, -1, 0}, box({-0.5, -10, -4}, {0.5, 0, 4}, cell(kCloth)), mat(kCloth), {0, 0, -6});
  f.add("SkirtRight", r.root, {9, -1, 0}, box({-0.5, -10, -4}, {0.5, 0, 4}, cell(kCloth)), mat(kCloth), {0, 0, 6});
  f.add("RightShoulderPad", r.root, {10.5, 22, 0}, ellipsoid({0, 0, 0}, {3.4, 2.2, 3.4}, 5, 8, cell(kLeather)),
        mat(kLeather));
  f.add("LeftShoulderPad", r.root, {-10.5, 22, 0}, ellipsoid({0, 0, 0}, {3.4, 2.2, 3.4}, 5, 8, cell(kLeather)),
        mat(kLeather));
  r.lArm = f.add("LeftArm", r.root, {-10.5, 21.5, 0}, box({-2.4, -27, -2.4}, {2.4, 1.5, 2.4}, cell(kSkin)), mat(kSkin));
  r.lHand = f.add("LeftHand", r.lArm, {0, -27, 0}, box({-2, -5, -2.2}, {2, 0, 2.2}, cell(kSkin)), mat(kSkin));
  f.add("LeftHandLeaf", r.lHand, {-2.1, -2.5, 0}, leaf(4, 2.4, cell(kLeaf)), mat(kLeaf), {0, 90, 40});
  // This number is not stored in r.lFore. The motions that bend forearms therefore leave the band
  // alone, and it simply follows the left arm.
  f.add("LeftForearm", r.lArm, {0, -19, 0}, squareTorus(3.0, 0.6, 3.5, 10, cell(kLeather)), mat(kLeather));

  auto skirt = [&](Pose p) {
    // The skirt panels follow the thighs so the legs do not poke through.
    auto th = [&](int limb) { auto it = p.rotation.find(limb); return it == p.rotation.end() ? 0.0 : it->second.x; };
    // The front panel takes the angle of whichever thigh is further forward, meaning more
    // negative, and the limit of 0 stops it from swinging back into the body. In a stride of 25
    // degrees the front panel gets -25 and the back one 25; in a full crouch with both thighs at
    // -40 the front gets -40 and the back stays at 0.
    p.rotate(skirtF, {std::min(0.0, std::min(th(r.rThigh), th(r.lThigh))), 0, 0});
    p.rotate(skirtB, {std::max(0.0, std::max(th(r.rThigh), th(r.lThigh))), 0, 0});
    return p;
  };
  // Each entry gives its first and last frame, and its function receives u running from 0 to 1
  // between them. The functions capture r and skirt by reference, which works because both live
  // until after the model is written.
  f.animate(
      {
          {1, 19, 3, [&](double u) { return deathPose(r, u, false); }},
          {190, 210, 2, [&](double u) { return skirt(jumpPose(r, u)); }},
          {209, 232, 4, [&](double u) { return idlePose(r, u, 1, 10); }},
          {235, 259, 3, [&](double u) { return skirt(walkPose(r, u, 1, 25, 20, 0.01)); }},
          {260, 279, 3, [&](double u) { return strafePose(r, u, 1, 1); }},
          {280, 299, 3, [&](double u) { return strafePose(r, u, 1, -1); }},
          {300, 318, 2, [&](double u) { return skirt(runPose(r, u, 1)); }},
          {319, 355, 3, [&](double u) { return swingPose(r, u, 0); }},
          {2523, 2552, 3, [&](double u) { return swingPose(r, u, 2); }},
          {2580, 2607, 3, [&](double u) { return swingPose(r, u, 1); }},
          {2608, 2640, 4, [&](double u) { return castPose(r, u); }},
      },
      2640);
  writeModel(out, "tree elf MELEE.X", f);
}

// ---------------------------------------------------------------- humanoids

struct HumanoidParams {
  // buildHumanoid does not read name or frontYaw. The caller passes them to the Figure it creates.
  std::string name;
  double frontYaw = 0;
  double height = 1;  // model units along Y
  double width = 1;   // shoulder half-width, model units along X and Z
  double legs = 0.52;  // hip height as a fraction of the height
  double head = 1;     // head size factor
  // Must be set before buildHumanoid is called, which dereferences it without a check.
  const Palette* palette = nullptr;
  std::string texture;
  // footRole colours the shins as well as the feet, so it acts as a boot. Hands, neck and head use
  // kSkin whatever is chosen here.
  Role bodyRole = kCloth, armRole = kSkin, legRole = kCloth2, footRole = kLeather;
  bool horns = false, beard = false, hood = false, helmet = false, plume = false, cloak = false, belt = true;
  enum Weapon { kNone, kSword, kAxe } weapon = kNone;
  bool shieldOnArm = false;
};

// Adds a complete humanoid to f and returns its limb numbers. Parents are added before their
// children because each child needs its parent's number. Vertical sizes come from the height and
// horizontal ones from width, so the two can be tuned separately for games that scale the axes
// unevenly. Jaw and tail stay -1, as does the cloak unless it is asked for.
Rig buildHumanoid(Figure& f, const HumanoidParams& s) {
  const Palette& pal = *s.palette;
  auto mat = [&](Role r) { return roleMaterial(pal, r, s.texture); };
  auto cell = [](Role r) { return atlasCell(r); };
  // U is the height above the hips. With a height of 80 and legs of 0.48, hipY is 38.4 and U is
  // 41.6.
  const double H = s.height, W = s.width, hipY = s.legs * H, U = H - hipY;
  // Knee and ankle are heights above the ground, not lengths. The leg parts are the differences
  // between them, so for hipY 38.4 they measure 18.43, 17.28 and 2.69, which add up to 38.4 and
  // put the soles at 0.
  const double kneeY = hipY * 0.52, ankleY = hipY * 0.07;
  Rig r;
  // Half of W is also the half thickness of the torso box below, so a fallen body rests on its
  // back. Change the two together.
  r.height = H, r.hipY = hipY, r.depth = 0.5 * W;

  r.root = f.add("Hips", -1, {0, hipY, 0}, box({-0.8 * W, -0.1 * U, -0.48 * W}, {0.8 * W, 0.16 * U, 0.48 * W}, cell(s.legRole)),
                 mat(s.legRole));
  r.torso = f.add("Torso", r.root, {0, 0.15 * U, 0},
                  box({-0.85 * W, 0, -0.5 * W}, {0.85 * W, 0.48 * U, 0.5 * W}, cell(s.bodyRole)), mat(s.bodyRole));
  r.neck = f.add("Neck", r.torso, {0, 0.47 * U, 0}, frustum(0.22 * W, 0.2 * W, 0, 0.07 * U, 8, cell(kSkin)), mat(kSkin));
  // The skull is 0.3 U tall at a head factor of 1, which brings the crown to 0.98 U above the
  // hips. A factor of 1.2 raises that to 1.04 U, so a large head goes slightly beyond the nominal
  // height.
  const double hr = 0.42 * W * s.head, hh = 0.15 * U * s.head;
  Mesh headMesh = ellipsoid({0, hh, 0}, {hr, hh, hr * 1.05}, 8, 12, cell(kSkin));
  // The final 1 selects the second entry in the material list given to add, so the eyes get their
  // own material without being separate limbs.
  headMesh.append(box({-0.45 * hr, hh * 1.05, hr * 0.85}, {-0.15 * hr, hh * 1.25, hr * 1.05}, cell(kEye), 1));
  headMesh.append(box({0.15 * hr, hh * 1.05, hr * 0.85}, {0.45 * hr, hh * 1.25, hr * 1.05}, cell(kEye), 1));
  r.head = f.add("Head", r.neck, {0, 0.06 * U, 0}, headMesh, {mat(kSkin), mat(kEye)});
  if (s.horns) {
    // The horn is a cone standing along +Y. Turning it 70 degrees about Z, with opposite signs,
    // points each copy outwards and slightly up.
    Mesh horn = frustum(0.22 * hr, 0.02 * hr, 0, 1.6 * hr, 8, cell(kBone));
    f.add("LeftHorn", r.head, {-0.8 * hr, 1.5 * hh, 0}, horn, mat(kBone), {0, 0, 70});
    f.add("RightHorn", r.head, {0.8 * hr, 1.5 * hh, 0}, horn, mat(kBone), {0, 0, -70});
    f.add("Snout", r.head, {0, 0.7 * hh, 0.8 * hr}, box({-0.45 * hr, -0.4 * hh, 0}, {0.45 * hr, 0.4 * hh, 0.6 * hr}, cell(kSkin)),
          mat(kSkin));
  }
  if (s.beard)
    f.add("Beard", r.head, {0, 0.7 * hh, 0.75 * hr},
          slabXY({{-0.9 * hr, 0}, {0.9 * hr, 0}, {0.4 * hr, -1.6 * hh}, {0, -2.0 * hh}, {-0.4 * hr, -1.6 * hh}}, 0.5 * hr,
                 cell(kHair)),
          mat(kHair));
  // The hood is wider than the skull but sits further back. Its front reaches 0.9 hr while the
  // eyes come out to 1.05 hr, so the face stays visible.
  if (s.hood)
    f.add("Hood", r.head, {0, hh, -0.1 * hr}, ellipsoid({0, 0.15 * hh, -0.1 * hr}, {1.12 * hr, 1.15 * hh, 1.1 * hr}, 8, 12, cell(kCloth2)),
          mat(kCloth2));
  if (s.helmet) {
    int helm = f.add("Helmet", r.head, {0, 1.35 * hh, 0}, ellipsoid({0, 0, 0}, {1.1 * hr, 0.8 * hh, 1.1 * hr}, 6, 12, cell(kMetal)),
                     mat(kMetal));
    // The plume is attached to the helmet, so asking for it without a helmet has no effect.
    if (s.plume)
      f.add("Plume", helm, {0, 0.7 * hh, -0.2 * hr}, box({-0.12 * hr, 0, -0.9 * hr}, {0.12 * hr, 0.8 * hh, 0.5 * hr}, cell(kCloth)),
            mat(kCloth));
  }
  // Adds one arm as a chain of three limbs and writes their numbers through the pointers into the
  // rig. x is the signed shoulder position, positive for the right side.
  auto arm = [&](const char* side, double x, int* upper, int* fore, int* hand) {
    std::string n = side;
    *upper = f.add(n + "UpperArm", r.torso, {x, 0.43 * U, 0},
                   box({-0.22 * W, -0.42 * U, -0.22 * W}, {0.22 * W, 0.04 * U, 0.22 * W}, cell(s.armRole)), mat(s.armRole));
    *fore = f.add(n + "Forearm", *upper, {0, -0.42 * U, 0},
                  box({-0.2 * W, -0.38 * U, -0.2 * W}, {0.2 * W, 0.02 * U, 0.2 * W}, cell(s.armRole)), mat(s.armRole));
    *hand = f.add(n + "Hand", *fore, {0, -0.38 * U, 0}, box({-0.17 * W, -0.12 * U, -0.19 * W}, {0.17 * W, 0, 0.19 * W}, cell(kSkin)),
                  mat(kSkin));
  };
  // The right arm has to exist before the weapon, which is attached to r.rHand. The shield
  // likewise needs the left arm first.
  arm("Right", 1.0 * W, &r.rArm, &r.rFore, &r.rHand);
  // Weapons point forward from the hand, so they are sized by the horizontal unit.
  if (s.weapon == HumanoidParams::kSword) {
    // Grip, guard and blade are one mesh using material slots 0, 1 and 2, in the same order as the
    // list passed to add. The blade ends 3.2 W in front of the hand, or 30.4 units for a width of
    // 9.5.
    Mesh sword = box({-0.12 * W, -0.12 * W, -0.5 * W}, {0.12 * W, 0.12 * W, 0.15 * W}, cell(kLeather));
    sword.append(box({-0.45 * W, -0.16 * W, 0.15 * W}, {0.45 * W, 0.16 * W, 0.3 * W}, cell(kAccent), 1));
    sword.append(box({-0.1 * W, -0.05 * W, 0.3 * W}, {0.1 * W, 0.05 * W, 3.2 * W}, cell(kMetal), 2));
    f.add("Sword", r.rHand, {0, -0.07 * U, 0}, sword, {mat(kLeather), mat(kAccent), mat(kMetal)});
  } else if (s.weapon == HumanoidParams::kAxe) {
    // The haft runs along Z. The blade is drawn flat in XY, turned a quarter about Y to line up
    // with the haft, and then set 1.35 W along it, just short of the end at 1.7 W.
    Mesh axe = box({-0.09 * W, -0.09 * W, -0.4 * W}, {0.09 * W, 0.09 * W, 1.7 * W}, cell(kLeather));
    // The blade hangs below the head of the haft, in the haft's plane of swing.
    axe.append(slabXY({{0, 0}, {0.35 * W, -0.8 * W}, {-0.35 * W, -0.8 * W}}, 0.1 * W, cell(kMetal), 1),
               Mat4::rotationY(90) * Mat4::translation({0, 0, 1.35 * W}));
    f.add("Axe", r.rHand, {0, -0.07 * U, 0}, axe, {mat(kLeather), mat(kMetal)});
  }
  arm("Left", -1.0 * W, &r.lArm, &r.lFore, &r.lHand);
  // The shield is a flat disc whose axis is turned from Y to X so that it faces sideways, set just
  // outside the left forearm. Being attached to the forearm, it follows the elbow.
  if (s.shieldOnArm)
    f.add("Shield", r.lFore, {-0.3 * W, -0.2 * U, 0}, transformed(frustum(0.5 * U, 0.5 * U, -0.03 * W, 0.03 * W, 12, cell(kCloth)), {}, {0, 0, 90}),
          mat(kCloth));
  // The length combines a share of the upper body with a share of the legs, so the hem clears the
  // ground at any proportion. With hipY 39 and U 36 it hangs about 23 units up.
  if (s.cloak)
    r.cloak = f.add("Cloak", r.torso, {0, 0.46 * U, -0.52 * W},
                    box({-0.8 * W, -0.46 * U - 0.55 * hipY, -0.08 * W}, {0.8 * W, 0, 0}, cell(kCloth2)), mat(kCloth2),
                    {5, 0, 0});
  if (s.belt) f.add("Belt", r.root, {0, 0.1 * U, 0}, box({-0.84 * W, -0.04 * U, -0.51 * W}, {0.84 * W, 0.04 * U, 0.51 * W}, cell(kLeather)),
                    mat(kLeather));
  // Builds one leg as a chain from the hips and stores its limb numbers, in the same way as the
  // arm helper.
  auto leg = [&](const char* side, double x, int* thigh, int* shin, int* foot) {
    std::string n = side;
    *thigh = f.add(n + "Thigh", r.root, {x, 0, 0},
                   box({-0.3 * W, -(hipY - kneeY), -0.32 * W}, {0.3 * W, 0, 0.32 * W}, cell(s.legRole)), mat(s.legRole));
    *shin = f.add(n + "Shin", *thigh, {0, -(hipY - kneeY), 0},
                  box({-0.27 * W, -(kneeY - ankleY), -0.28 * W}, {0.27 * W, 0.02 * hipY, 0.28 * W}, cell(s.footRole)),
                  mat(s.footRole));
    *foot = f.add(n + "Foot", *shin, {0, -(kneeY - ankleY), 0},
                  box({-0.27 * W, -ankleY, -0.3 * W}, {0.27 * W, 0.02 * hipY, 0.6 * W}, cell(s.footRole)), mat(s.footRole));
  };
  leg("Right", 0.42 * W, &r.rThigh, &r.rShin, &r.rFoot);
  leg("Left", -0.42 * W, &r.lThigh, &r.lShin, &r.lFoot);
  return r;
}

// The minotaurs: about 8 world units tall after the game's 15/10/15 scale.
void minotaur(AssetSet& out) {
  HumanoidParams s;
  s.name = "minotaur 1 MELEE";
  s.frontYaw = 180;
  // The width allows for the wider horizontal scale: 12 units at 15 percent make a half-width of
  // 1.8, while 80 at 10 percent make the height of 8.
  s.height = 80, s.width = 12, s.legs = 0.48, s.head = 1.2;
  s.palette = &minotaurPalette();
  s.texture = "minotaur 1 MELEE_D2.dds";
  s.bodyRole = kSkin, s.legRole = kCloth, s.footRole = kHair;
  s.horns = true, s.weapon = HumanoidParams::kAxe;
  Figure f(s.name, s.frontYaw);
  Rig r = buildHumanoid(f, s);
  f.animate({{1, 19, 2, [&](double u) { return deathPose(r, u, false); }},
             {209, 232, 4, [&](double u) { return idlePose(r, u, 1, 12); }},
             {235, 259, 3, [&](double u) { return walkPose(r, u, 1, 22, 18, 0.01); }},
             {300, 318, 2, [&](double u) { return runPose(r, u, 1); }},
             {2523, 2552, 3, [&](double u) { return swingPose(r, u, 0); }}},
            2552);
  writeModel(out, "minotaur 1 MELEE.X", f);
}

// The bandit model serves the Human Bandit and the Unknown Assailant: about
// 6 world units tall at 8 %, front at local -Z.
void bandit(AssetSet& out) {
  HumanoidParams s;
  s.name = "bandit1";
  s.frontYaw = 180;
  s.height = 75, s.width = 9.5, s.legs = 0.52;
  s.palette = &banditPalette();
  s.texture = "bandit1.dds";
  s.bodyRole = kCloth, s.armRole = kCloth2, s.legRole = kCloth2, s.footRole = kLeather;
  s.hood = true, s.cloak = true, s.weapon = HumanoidParams::kSword;
  Figure f(s.name, s.frontYaw);
  Rig r = buildHumanoid(f, s);
  // A front kick: the thigh swings up to -80 degrees while the torso leans back and the arms
  // spread for balance. It starts and ends at rest, as strike requires.
  auto kick = [&](double u) {
    Pose p;
    double k = keyed(u, {{0, 0}, {0.35, 0.3}, {0.6, 1}, {0.8, 0.4}, {1, 0}});
    p.rotate(r.rThigh, {-80 * k, 0, 0});
    // The product is 0 at k = 0 and k = 1 and largest in between, so the knee bends by up to 30
    // degrees on the way and the leg is straight at full reach.
    p.rotate(r.rShin, {60 * (1 - k) * k * 2, 0, 0});
    p.rotate(r.torso, {-12 * k, 0, 0});
    p.rotate(r.rArm, {30 * k, 0, 20 * k});
    p.rotate(r.lArm, {-40 * k, 0, -20 * k});
    return p;
  };
  auto strike = [&](double u) {
    // 130-146 a kick, 146-161 an overhead chop, 161-177 a sweep, then recovery.
    double t = 130 + u * 77;
    // The limits are tested in rising order and each part rescales t to its own 0 to 1. Frame
    // 153.5 gives (153.5 - 146) / 15 = 0.5, the moment the chop lands. The joins are smooth
    // because every part begins and ends at rest.
    if (t < 146) return kick((t - 130) / 16);
    if (t < 161) return swingPose(r, (t - 146) / 15, 0);
    if (t < 177) return swingPose(r, (t - 161) / 16, 1);
    return Pose{};  // back at rest, where the loop starts again
  };
  auto ghost = [&](double u) {
    // The revived assailant fades: arms spread, he sinks into the ground.
    Pose p = idlePose(r, u, 2, 0);
    p.rotate(r.rArm, {0, 0, 70 * smoothstep(0, 0.4, u)});
    p.rotate(r.lArm, {0, 0, -70 * smoothstep(0, 0.4, u)});
    // He sinks by 0.6 of his height, 45 units here, starting only after a fifth of the clip so
    // that the arms are already spreading. The quarter turn runs evenly through the whole clip.
    p.move(r.root, {0, -0.6 * r.height * smoothstep(0.2, 1, u), 0});
    p.rotate(r.root, {0, 90 * u, 0});
    return p;
  };
  f.animate({{19, 41, 3, [&](double u) { return walkPose(r, u, 1, 25, 20, 0.01); }},
             {42, 61, 2, [&](double u) { return runPose(r, u, 1); }},
             {130, 207, 2, strike},
             {377, 500, 6, [&](double u) { return idlePose(r, u, 4, 15); }},
             {803, 825, 2, [&](double u) { return deathPose(r, u, false); }},
             {852, 881, 3, ghost}},
            881);
  writeModel(out, "bandit1.x", f);
}

// The dwarves: compact and stocky, front at local +Z, about 4.5 to 5 world
// units tall at 80 %.
HumanoidParams dwarfParams(const std::string& name, double height, double width, const Palette& pal) {
  // Holds what the dwarves have in common; callers change individual fields afterwards. Only the
  // address of pal is kept, so the palette must outlive the returned parameters.
  HumanoidParams s;
  s.name = name;
  s.height = height, s.width = width, s.legs = 0.38, s.head = 1.15;
  s.palette = &pal;
  s.bodyRole = kCloth, s.armRole = kCloth, s.legRole = kCloth2, s.footRole = kLeather;
  s.beard = true, s.helmet = true;
  return s;
}

// Axe chops over the allies' fight loop, landing in the middle of the game's
// sound windows (118-121, 132-135, 150-154, 169-172), at rest in between.
Pose chopPose(const Rig& r, double frame) {
  // Five borders for four chops, the last being just an end. A stroke lands halfway through its
  // span, so the blows fall at frames 119.5, 133.5, 152 and 170.5. Moving a border shifts the
  // blows on both sides of it. Frames must not be below 111, or the first stroke would get a
  // negative time.
  const double starts[] = {111, 128, 139, 165, 176};
  for (int i = 0; i < 4; ++i)
    if (frame < starts[i + 1]) return swingPose(r, (frame - starts[i]) / (starts[i + 1] - starts[i]), 0);
  return Pose{};
}

void dwarfAllies(AssetSet& out) {
  HumanoidParams s = dwarfParams("dwarf2", 6.0, 1.15, allyPalette());
  s.weapon = HumanoidParams::kAxe;
  Figure f(s.name);
  Rig r = buildHumanoid(f, s);
  // The fight clip covers 80 frames, so 111 + 80 * u turns u back into the frame number that
  // chopPose works with.
  f.animate({{1, 13, 2, [&](double u) { return walkPose(r, u, 1, 25, 20, 0.01); }},
             {15, 25, 2, [&](double u) { return runPose(r, u, 1); }},
             {74, 109, 4, [&](double u) { return idlePose(r, u, 2, 12); }},
             {111, 191, 1, [&](double u) { return chopPose(r, 111 + 80 * u); }},
             {229, 250, 2, [&](double u) { return deathPose(r, u, false); }}},
            250);
  writeModel(out, "dwarf2.x", f);
}

void thorin(AssetSet& out) {
  HumanoidParams s = dwarfParams("dwarf1", 5.6, 1.0, thorinPalette());
  // Swaps the shared dwarf helmet for a hood. The weapon stays at kNone, so this one goes unarmed
  // and has no fight clip.
  s.helmet = false, s.hood = true;
  Figure f(s.name);
  Rig r = buildHumanoid(f, s);
  auto idleArmsCrossed = [&](double u) {
    Pose p = idlePose(r, u, 3, 20);
    p.rotate(r.rArm, {-30, 0, 0});
    p.rotate(r.lArm, {-30, 0, 0});
    // The two forearms turn inwards by opposite Y angles, which folds them across the chest. The
    // upper arms come forward first to make room in front of the torso.
    p.rotate(r.rFore, {-70, -60, 0});
    p.rotate(r.lFore, {-70, 60, 0});
    return p;
  };
  f.animate({{1, 13, 2, [&](double u) { return walkPose(r, u, 1, 18, 14, 0.01); }},
             {15, 25, 2, [&](double u) { return walkPose(r, u, 1, 28, 24, 0.015); }},
             {74, 109, 4, [&](double u) { return idlePose(r, u, 2, 12); }},
             {229, 250, 2, [&](double u) { return deathPose(r, u, false); }},
             {291, 359, 4, idleArmsCrossed}},
            359);
  writeModel(out, "dwarf1.x", f);
}

// Sir Rothwell: about 5.5 world units tall at 280 %.
void knight(AssetSet& out) {
  HumanoidParams s;
  s.name = "L-Knight-Idle";
  // Modelled at close to life-size numbers: 2.0 at 280 percent gives 5.6 world units. The motions
  // still fit because they scale by height.
  s.height = 2.0, s.width = 0.27, s.legs = 0.5;
  s.palette = &knightPalette();
  s.texture = "knight.dds";
  s.bodyRole = kCloth, s.armRole = kMetal, s.legRole = kMetal, s.footRole = kMetal;
  s.helmet = true, s.plume = true, s.weapon = HumanoidParams::kSword, s.shieldOnArm = true, s.cloak = true;
  Figure f(s.name);
  Rig r = buildHumanoid(f, s);
  // The single clip starts at frame 0 and lasts 30 frames, with one breath so that it loops.
  f.animate({{0, 30, 3, [&](double u) {
               Pose p = idlePose(r, u, 1, 6);
               p.rotate(r.rArm, {-20, 0, 0});  // the sword held low before him
               p.rotate(r.rFore, {-40, 0, 0});
               return p;
             }}},
            30);
  writeModel(out, "L-Knight-Idle.x", f);
}

// The dead knight: a knight figure the game lays on the ground; about 6 world
// units long at 3 %.
void deadKnight(AssetSet& out) {
  HumanoidParams s;
  s.name = "deadknight";
  // The same proportions as the standing knight at a hundred times the size, to suit the much
  // smaller scale in the game.
  s.height = 200, s.width = 27, s.legs = 0.5;
  s.palette = &deadKnightPalette();
  s.bodyRole = kCloth, s.armRole = kMetal, s.legRole = kMetal, s.footRole = kMetal;
  s.helmet = true, s.weapon = HumanoidParams::kNone, s.cloak = true;
  Figure f(s.name);
  // The returned rig is not needed because this figure has no clips. It is written upright in its
  // rest pose.
  buildHumanoid(f, s);
  writeModel(out, "deadknight.X", f);
}

// ---------------------------------------------------------------- the lizard

// A two-legged lizard: about 4 world units tall and long after the game's
// 15/10/15 scale, front at local +Z.
void lizard(AssetSet& out) {
  const Palette& pal = lizardPalette();
  const std::string tex = "monster.jpg";
  auto mat = [&](Role r) { return roleMaterial(pal, r, tex); };
  auto cell = [](Role r) { return atlasCell(r); };
  Figure f("creature");
  Rig r;
  // This figure falls on its side, so depth is measured sideways: 3.5 from the centre to the hip
  // joint plus 2 for half a foot.
  r.height = 40, r.hipY = 17, r.depth = 5.5;  // depth: hip to the outside of a foot
  r.root = f.add("Hips", -1, {0, 17, 0}, box({-4, -3, -4}, {4, 3, 3}, cell(kSkin)), mat(kSkin));
  Mesh body = box({-4.2, -3.5, 0}, {4.2, 4.5, 10}, cell(kSkin));
  body.append(box({-3.6, -4, 1}, {3.6, -3.4, 9}, cell(kCloth)));  // pale belly
  // The body is modelled lying along +Z and pitched up by 55 degrees. Neck and head each turn back
  // by 25, which leaves the head only 5 degrees from level. If one of the three changes, the
  // others need adjusting.
  r.torso = f.add("Body", r.root, {0, 1, 0}, body, mat(kSkin), {-55, 0, 0});
  r.neck = f.add("Neck", r.torso, {0, 1, 10}, box({-2.4, -2.4, -1}, {2.4, 2.4, 4}, cell(kSkin)), mat(kSkin), {25, 0, 0});
  Mesh headMesh = box({-3, -1.5, -1}, {3, 3.5, 6.5}, cell(kSkin));
  headMesh.append(box({-2.9, 1.6, 4}, {-2.1, 2.6, 5.2}, cell(kEye), 1));
  headMesh.append(box({2.1, 1.6, 4}, {2.9, 2.6, 5.2}, cell(kEye), 1));
  r.head = f.add("Head", r.neck, {0, 0, 4}, headMesh, {mat(kSkin), mat(kEye)}, {25, 0, 0});
  // The jaw's origin is at its rear edge, so a positive X rotation opens it like a hinge.
  r.jaw = f.add("Jaw", r.head, {0, -1.5, -0.5}, box({-2.6, -1.6, 0}, {2.6, 0, 6.5}, cell(kCloth)), mat(kCloth));
  Mesh crest;
  // Four fins run from front to back, each 0.5 shorter than the one before (3.2 down to 1.7) and
  // 2.2 further back.
  for (int i = 0; i < 4; ++i)
    crest.append(slabXY({{0, 0}, {1.4, 0}, {0.3, 3.2 - 0.5 * i}}, 0.6, cell(kHair)),
                 Mat4::rotationY(-90) * Mat4::translation({0, 3.5, 5.5 - 2.2 * i}));
  f.add("Crest", r.head, {0, 0, 0}, crest, mat(kHair));
  r.rArm = f.add("RightArm", r.torso, {4.2, -1, 8}, box({-1, -6, -1}, {1, 0.5, 1}, cell(kSkin)), mat(kSkin), {-40, 0, 0});
  r.lArm = f.add("LeftArm", r.torso, {-4.2, -1, 8}, box({-1, -6, -1}, {1, 0.5, 1}, cell(kSkin)), mat(kSkin), {-40, 0, 0});
  r.tail1 = f.add("Tail1", r.root, {0, 0.5, -4}, box({-3, -2.5, -3.5}, {3, 2.5, 0}, cell(kCloth2)), mat(kCloth2), {20, 0, 0});
  r.tail2 = f.add("Tail2", r.tail1, {0, 0, -3.5}, box({-2, -1.8, -3.5}, {2, 1.8, 0}, cell(kCloth2)), mat(kCloth2), {15, 0, 0});
  // The cone is built along +Y, and the -90 lays it along -Z behind the tail. No motion turns this
  // limb by itself; it follows Tail2.
  r.tail3 = f.add("Tail3", r.tail2, {0, 0, -3.5}, frustum(1.6, 0.2, 0, 4, 6, cell(kCloth2)), mat(kCloth2), {-90, 0, 0});
  // The resting angles of thigh, shin and foot are -20, 40 and -20. They cancel out, so the leg is
  // bent but the foot stays flat.
  r.rThigh = f.add("RightThigh", r.root, {3.5, 0, 0}, box({-1.8, -9, -2.2}, {1.8, 1, 2.2}, cell(kSkin)), mat(kSkin), {-20, 0, 0});
  r.rShin = f.add("RightShin", r.rThigh, {0, -9, 0}, box({-1.4, -8.5, -1.4}, {1.4, 0.5, 1.4}, cell(kSkin)), mat(kSkin), {40, 0, 0});
  r.rFoot = f.add("RightFoot", r.rShin, {0, -8.5, 0}, box({-2, -1.5, -2}, {2, 0.5, 5}, cell(kBone)), mat(kBone), {-20, 0, 0});
  r.lThigh = f.add("LeftThigh", r.root, {-3.5, 0, 0}, box({-1.8, -9, -2.2}, {1.8, 1, 2.2}, cell(kSkin)), mat(kSkin), {-20, 0, 0});
  r.lShin = f.add("LeftShin", r.lThigh, {0, -9, 0}, box({-1.4, -8.5, -1.4}, {1.4, 0.5, 1.4}, cell(kSkin)), mat(kSkin), {40, 0, 0});
  r.lFoot = f.add("LeftFoot", r.lShin, {0, -8.5, 0}, box({-2, -1.5, -2}, {2, 0.5, 5}, cell(kBone)), mat(kBone), {-20, 0, 0});

  auto strike = [&](double u) {
    // A lunge and a snapping bite: the jaw shuts at about frame 290.
    double t = 240 + u * 91;
    Pose p = idlePose(r, u, 1, 0);
    // The curves are keyed in real frame numbers, which is why u is first converted to t. The
    // mouth is fully open at 275, the lunge peaks at 288 and the jaw shuts at 289, so the bite
    // closes at full reach.
    double lunge = keyed(t, {{240, 0}, {270, 0.3}, {288, 1}, {300, 0.6}, {331, 0}});
    double jaw = keyed(t, {{240, 0}, {275, 1}, {289, 0}, {300, 0.3}, {331, 0}});
    p.move(r.root, {0, -1.5 * lunge, 4 * lunge});
    p.rotate(r.torso, {12 * lunge, 0, 0});
    // The head tips back while the jaw is open and dips as the lunge carries it forward.
    p.rotate(r.head, {-15 * jaw + 10 * lunge, 0, 0});
    p.rotate(r.jaw, {35 * jaw, 0, 0});
    p.rotate(r.rArm, {-50 * lunge, 0, 0});
    p.rotate(r.lArm, {-50 * lunge, 0, 0});
    p.rotate(r.tail1, {10 * lunge, 0, 0});
    return p;
  };
  // Walk and run both hold four strides. Over 122 frames a stride takes about 30, and over 60
  // frames it takes 15.
  f.animate({{0, 122, 4, [&](double u) { return walkPose(r, u, 4, 25, 15, 0.01); }},
             {150, 210, 2, [&](double u) { return runPose(r, u, 4); }},
             {240, 331, 3, strike},
             {496, 564, 3, [&](double u) { return deathPose(r, u, true); }}},
            564);
  writeModel(out, "creature.X", f);
}

}  // namespace

// Adds all eight character models to out. Each function builds its own figure and depends on none
// of the others.
void addCharacterModels(AssetSet& out) {
  heroine(out);
  minotaur(out);
  bandit(out);
  dwarfAllies(out);
  thorin(out);
  knight(out);
  deadKnight(out);
  lizard(out);
}

}  // namespace assetgen
