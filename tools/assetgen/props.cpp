// Weapons, effects, scenery and buildings.
#include <cmath>

#include "figure.h"
#include "generators.h"
#include "tds.h"
#include "xfile.h"

namespace assetgen {
namespace {

Material plain(const std::string& name, int r, int g, int b) { return colourMaterial(name, r, g, b); }
Material glowing(const std::string& name, int r, int g, int b, const std::string& texture = "") {
  Material m = colourMaterial(name, r, g, b, texture);
  m.emissive = {r / 255.0 * 0.6, g / 255.0 * 0.6, b / 255.0 * 0.6};
  return m;
}

// A model of one limb.
Model single(const std::string& name, Mesh mesh, std::vector<Material> materials) {
  Model m;
  m.name = name;
  m.addLimb(name, -1, Mat4::identity(), std::move(mesh), std::move(materials));
  return m;
}

void write(AssetSet& out, const std::string& path, const Model& m) { out.add(path, writeXFile(m)); }

// ------------------------------------------------------------ the melee cone

// The heroine's melee reach: a wedge from her origin along local +X (the
// game turns it by her heading + 90), 28 long, +-12 wide, from 4 below to 16
// above. Horizontal fins inside, 1.5 apart, make the hidden volume hit even
// the smallest creature sphere (0.2 world units = 0.8 here at 25 %) whose
// centre lies inside it, whether or not the collision treats it as solid.
void meleeCone(AssetSet& out) {
  const std::vector<Vec2> outline{{0, 0}, {28, 12}, {28, -12}};
  Mesh m = prism(outline, -4, 16);
  for (double y = -2.5; y < 16; y += 1.5) {
    m.triangleFacing({0, y, 0}, {28, y, 12}, {28, y, -12}, {0, 1, 0}, {0, 0}, {1, 0}, {1, 1});
    m.triangleFacing({0, y, 0}, {28, y, 12}, {28, y, -12}, {0, -1, 0}, {0, 0}, {1, 0}, {1, 1});
  }
  write(out, "meleecone.X", single("meleecone", m, {plain("ConeMat", 255, 255, 0)}));
}

// ------------------------------------------------------------ weapons

// Sizes of the glued weapons are in the heroine's model units (she is drawn
// at 6 %, and a glued object rides on her limb's transform): the sword about
// 1.75 world units long at its 60 %, the shield about 1 across.
Mesh swordMesh() {
  Mesh m = box({-1.2, -7, -1.2}, {1.2, 2, 1.2}, {0.4, 0.8, 0.6, 1.0});   // grip
  m.append(box({-6, 2, -1.6}, {6, 4, 1.6}, {0.0, 0.8, 1.0, 1.0}));       // cross-guard
  m.append(box({-1.8, 4, -0.5}, {1.8, 38, 0.5}, {0.1, 0.05, 0.9, 0.8}));  // blade
  m.append(pyramid(1.8, 38, 43, {0.1, 0.0, 0.9, 0.05}));                  // point
  m.append(box({-1.6, -9, -1.6}, {1.6, -7, 1.6}, {0.0, 0.8, 1.0, 1.0}));  // pommel
  return m;
}

void swordAnimated(AssetSet& out) {
  // Frames 0-150 loop while the blade burns (the flame sheath flickers);
  // frame 200 is the still blade.
  Figure f("swordanimated");
  const std::string tex = "tx_w_darksword_glow.jpg";
  int sword = f.add("Sword", -1, {}, swordMesh(), colourMaterial("SwordSteel", 170, 176, 196, tex));
  Mesh sheath = box({-2.6, 4, -1.0}, {2.6, 41, 1.0}, {0, 0, 1, 1});
  int flame = f.add("SwordFlame", sword, {0, 0, 0}, sheath, glowing("SwordFlame", 255, 150, 40, tex));
  f.animate({{0, 150, 10,
              [&](double u) {
                Pose p;
                p.resize(flame, {1 + 0.25 * cycle(u, 6), 1 + 0.05 * cycle(u, 4, 0.3), 1 + 0.25 * cycle(u, 5, 0.6)});
                return p;
              }},
             {200, 200, 1, [](double) { return Pose{}; }}},
            200);
  write(out, "swordanimated.x", f.model());
}

// The dagger's blade lies in the local X-Z plane (the game squashes local Y
// to 15 %); it points along +Z from the grip at the origin.
Mesh daggerMesh() {
  Mesh m = box({-1.4, -1.6, -9}, {1.4, 1.6, 0}, {}, 0);   // grip
  m.append(box({-6, -1.8, 0}, {6, 1.8, 2}, {}, 1));       // guard
  m.append(prism({{-2.6, 2}, {2.6, 2}, {0.6, 28}, {0, 31}, {-0.6, 28}}, -1.2, 1.2, {}, 2), Mat4::identity());
  return m;
}

void dagger(AssetSet& out) {
  write(out, "dagger.x",
        single("dagger", daggerMesh(),
               {plain("DaggerGrip", 96, 62, 34), plain("DaggerGuard", 200, 170, 70), plain("DaggerBlade", 190, 194, 206)}));
}

void daggerAnimated(AssetSet& out) {
  // Frames 0-90 loop while burning; frame 100 is still.
  Figure f("daggeranimated");
  const std::string tex = "background2.bmp";
  int d = f.add("Dagger", -1, {}, daggerMesh(),
                {colourMaterial("FlameGrip", 96, 62, 34, tex), colourMaterial("FlameGuard", 200, 170, 70, tex),
                 colourMaterial("FlameBlade", 230, 120, 40, tex)});
  int flame = f.add("DaggerFlame", d, {}, box({-3.4, -2.2, 1}, {3.4, 2.2, 33}), glowing("DaggerFire", 255, 140, 30, tex));
  f.animate({{0, 90, 6,
              [&](double u) {
                Pose p;
                p.resize(flame, {1 + 0.3 * cycle(u, 5), 1, 1 + 0.1 * cycle(u, 7, 0.4)});
                return p;
              }},
             {100, 100, 1, [](double) { return Pose{}; }}},
            100);
  write(out, "daggeranimated.x", f.model());
}

void shield(AssetSet& out) {
  // A round shield in the X-Y plane, its boss on the -Z face.
  Mesh m = disc(8.3, 1.0, 24);
  m.append(ellipsoid({0, 0, -0.5}, {2.2, 2.2, 1.4}, 6, 10, {0.4, 0.4, 0.6, 0.6}));
  write(out, "shield.X", single("shield", m, {colourMaterial("ShieldWood", 150, 70, 40, "shield_rbd.jpg")}));
}

// ------------------------------------------------------------ effects

void targetRing(AssetSet& out) {
  // A flat ring on the ground, one full turn over frames 1200-6000.
  Figure f("targetring");
  int ring = f.add("Ring", -1, {0, 0.2, 0}, annulus(14.5, 19.5, 0, 48), glowing("RingGlow", 255, 200, 60, "ring.jpg"));
  f.animate({{1200, 6000, 400, [&](double u) {
               Pose p;
               p.rotate(ring, {0, 360 * u, 0});
               return p;
             }}},
            6000);
  write(out, "targetring.X", f.model());
}

// Small bright diamonds around a circle of radius r at height y.
Mesh sparkles(int count, double r, double y, double size, double rise) {
  Mesh m;
  for (int i = 0; i < count; ++i) {
    double a = 360.0 * i / count;
    Mesh d = slabXY({{0, -size}, {size * 0.6, 0}, {0, size}, {-size * 0.6, 0}}, size * 0.3);
    m.append(transformed(d, {r, y + rise * (i % 3), 0}), Mat4::rotationY(a));
  }
  return m;
}

void healSpell(AssetSet& out) {
  // A glowing column about 83 units tall with circling sparkles; loops 0-200.
  Figure f("healspell");
  int column = f.add("HealColumn", -1, {}, tube(9, 6, 0, 83, 16), glowing("HealLight", 150, 255, 140));
  int a = f.add("SparklesLow", column, {}, sparkles(8, 11, 10, 2.5, 8), glowing("HealSparkA", 255, 250, 170));
  int b = f.add("SparklesHigh", column, {}, sparkles(6, 8, 45, 2.0, 10), glowing("HealSparkB", 200, 255, 200));
  f.animate({{0, 200, 10,
              [&](double u) {
                Pose p;
                p.resize(column, {1 + 0.08 * cycle(u, 4), 1, 1 + 0.08 * cycle(u, 4)});
                p.rotate(a, {0, 720 * u, 0});
                p.rotate(b, {0, -360 * u, 0});
                p.move(b, {0, 6 * cycle(u, 2), 0});
                return p;
              }}},
            200);
  write(out, "healspell.X", f.model());
}

void vines(AssetSet& out) {
  // Tendrils rising round the heroine's feet, about 11 units across.
  Mesh m;
  Rng rng(1032);
  for (int i = 0; i < 9; ++i) {
    double a = 40.0 * i + rng.range(-8, 8), r = rng.range(3.8, 5.2);
    Mesh tendril;
    double lean = rng.range(-25, -10);
    Mat4 at = Mat4::translation({0, 0, 0});
    for (int k = 0; k < 4; ++k) {
      Mesh seg = box({-0.5, 0, -0.5}, {0.5, 2.6, 0.5}, {0, 0, 1, 1});
      tendril.append(seg, at);
      if (k % 2 == 1) tendril.append(leaf(2.2, 1.6, {0, 0, 1, 1}), Mat4::rotationZ(-60) * Mat4::translation({0.4, 1.5, 0}) * at);
      at = Mat4::rotationX(lean) * Mat4::translation({0, 2.4, 0}) * at;
    }
    m.append(tendril, Mat4::translation({0, 0, r}) * Mat4::rotationY(a));
  }
  write(out, "vines.X", single("vines", m, {colourMaterial("Vine", 70, 140, 50, "vine.jpg")}));
}

void shockwave(AssetSet& out) {
  // A ring that grows to radius 43 (10 world units at 23 %) over 0-3400.
  Figure f("shockwave");
  Mesh ring = annulus(38, 47, 0.5, 48);
  ring.append(tube(43, 45, 0, 4, 48));
  int w = f.add("Wave", -1, {}, ring, glowing("WaveLight", 170, 210, 255, "light2.bmp"));
  f.animate({{0, 3400, 340,
              [&](double u) {
                Pose p;
                double s = 0.05 + 0.95 * std::sqrt(u);
                p.resize(w, {s, 1 - 0.5 * u, s});
                p.rotate(w, {0, 90 * u, 0});
                return p;
              }},
             {3400, 3500, 100,
              [&](double u) {
                Pose p;
                p.resize(w, {1 + 0.05 * u, 0.5, 1 + 0.05 * u});
                p.rotate(w, {0, 90 + 3 * u, 0});
                return p;
              }}},
            3500);
  write(out, "shockwave.X", f.model());
}

void fireball(AssetSet& out) {
  // About 20 units across, flying along +Z; spins and pulses over 1-24.
  Figure f("fireball");
  Mesh ball = ellipsoid({0, 0, 0}, {7, 7, 7}, 8, 12);
  Mesh tail = transformed(frustum(6, 0.5, 0, 13, 10), {0, 0, -2}, {-90, 0, 0});
  ball.append(tail);
  int b = f.add("Fireball", -1, {}, ball, glowing("FireballFlame", 255, 140, 30, "background2.bmp"));
  int core = f.add("FireballCore", b, {}, ellipsoid({0, 0, 2}, {3.5, 3.5, 3.5}, 6, 10), glowing("FireballCore", 255, 240, 160, "background2.bmp"));
  f.animate({{1, 24, 2,
              [&](double u) {
                Pose p;
                p.rotate(b, {0, 0, 360 * u});
                p.resize(core, {1 + 0.2 * cycle(u, 3), 1 + 0.2 * cycle(u, 3), 1 + 0.2 * cycle(u, 3)});
                return p;
              }}},
            24);
  write(out, "fireball.X", f.model());
}

// ------------------------------------------------------------ sky

void sky(AssetSet& out) {
  // An inward-facing sphere of radius 5 (1500 world units at 30000 %), in
  // bands from the night zenith to a dusky horizon, with stars. UVs stay in
  // 0..1 for clamped addressing.
  const int rings = 12, segments = 24;
  Mesh m;
  auto band = [&](int ring) { return ring < 3 ? 0 : ring < 5 ? 1 : ring < 6 ? 2 : 3; };
  for (int ring = 0; ring < rings; ++ring) {
    Mesh part = ellipsoid({0, 0, 0}, {5, 5, 5}, rings, segments);
    // Keep only this ring's triangles (their vertices sit at this latitude).
    for (std::size_t t = 0; t < part.triangles.size(); ++t) {
      const auto& tri = part.triangles[t];
      double y = (part.vertices[tri[0]].p.y + part.vertices[tri[1]].p.y + part.vertices[tri[2]].p.y) / 3;
      double lat = std::acos(std::clamp(y / 5, -1.0, 1.0)) / kPi * rings;
      if (int(lat) != ring) continue;
      Vertex a = part.vertices[tri[0]], b = part.vertices[tri[1]], c = part.vertices[tri[2]];
      int ia = m.addVertex(a.p, a.n, a.uv), ib = m.addVertex(b.p, b.n, b.uv), ic = m.addVertex(c.p, c.n, c.uv);
      m.addTriangle(ia, ib, ic, band(ring));
    }
  }
  m.flip();  // seen from inside
  Rng rng(2);
  Mesh stars;
  for (int i = 0; i < 160; ++i) {
    double a = rng.range(0, 2 * kPi), y = rng.range(0.15, 0.98);
    double r = std::sqrt(1 - y * y);
    Vec3 p{4.9 * r * std::cos(a), 4.9 * y, 4.9 * r * std::sin(a)};
    Vec3 n = normalize(-p);
    Vec3 t1 = normalize(cross(n, {0, 1, 0.001})), t2 = cross(n, t1);
    double s = rng.range(0.012, 0.03);
    stars.triangleFacing(p + t1 * s, p + t2 * s, p - t1 * s - t2 * s, n, {0.5, 0.5}, {0.5, 0.5}, {0.5, 0.5}, 4);
  }
  m.append(stars);
  write(out, "ngt.x",
        single("ngt", m,
               {glowing("SkyZenith", 10, 14, 44), glowing("SkyHigh", 22, 30, 72), glowing("SkyLow", 60, 52, 92),
                glowing("SkyHorizon", 26, 30, 40), glowing("Stars", 240, 240, 255)}));
}

// ------------------------------------------------------------ scenery

void lootBag(AssetSet& out) {
  // A tied sack about 7.5 units tall, origin at its bottom.
  Mesh m = ellipsoid({0, 3, 0}, {3.4, 3, 3.4}, 8, 12, {0, 0, 1, 0.7});
  m.append(frustum(1.4, 2.0, 5.4, 7.5, 10, {0, 0.7, 1, 1}));
  m.append(squareTorus(1.5, 0.3, 0.3, 10, {0, 0.9, 1, 1}), Mat4::translation({0, 5.7, 0}));
  write(out, "lootbag.X", single("lootbag", m, {colourMaterial("Sack", 150, 110, 60, "leather.jpg")}));
}

// The village walls. The game turns them by (90, a, 180), which stands local
// Z upright, so both pieces are symmetric about local Z = 0 and stand
// whichever way that axis ends up; their length is along local X.
void walls(AssetSet& out) {
  Mesh wall = box({-0.4, -0.02, -0.35}, {0.4, 0.02, 0.35});
  wall.append(box({-0.42, -0.03, -0.36}, {-0.36, 0.03, 0.36}));  // end posts
  wall.append(box({0.36, -0.03, -0.36}, {0.42, 0.03, 0.36}));
  write(out, "wall.x", single("wall", wall, {colourMaterial("Wood", 150, 104, 58, "WoodWall.jpg")}));

  Mesh corner = box({0, -0.02, -0.35}, {0.4, 0.02, 0.35});
  corner.append(box({-0.02, 0, -0.35}, {0.02, 0.4, 0.35}));
  corner.append(box({-0.04, -0.04, -0.36}, {0.04, 0.04, 0.36}));  // corner post
  write(out, "wallCorner.x", single("wallCorner", corner, {colourMaterial("Wood", 150, 104, 58, "WoodWall.jpg")}));
}

void gate(AssetSet& out) {
  // A rough stone arch about 3.6 units tall (20 world units at 550 %), its
  // opening facing local +Z.
  Mesh m = box({-1.45, 0, -0.3}, {-0.95, 3.0, 0.3});
  m.append(box({0.95, 0, -0.3}, {1.45, 3.0, 0.3}));
  m.append(box({-1.7, 3.0, -0.38}, {1.7, 3.45, 0.38}));
  for (double x : {-1.3, 0.0, 1.3}) m.append(pyramid(0.18, 3.45, 3.9 - 0.2 * std::fabs(x)), Mat4::translation({x, 0, 0}));
  m.append(box({-1.55, 0, -0.4}, {-0.85, 0.3, 0.4}));  // plinths
  m.append(box({0.85, 0, -0.4}, {1.55, 0.3, 0.4}));
  out.add("gate to hell.3DS", write3ds("Gate", m, colourMaterial("GateStone", 130, 120, 110, "rock003.bmp")));
}

void portal(AssetSet& out) {
  // A thin standing portal, about 13 units tall and +-7 wide (the game's
  // 70/60/70 scale keeps it within the entrance corridor).
  Mesh frame = box({-7, 0, -0.8}, {-5.6, 12, 0.8});
  frame.append(box({5.6, 0, -0.8}, {7, 12, 0.8}));
  frame.append(box({-7.5, 12, -1}, {7.5, 13.4, 1}));
  Model m;
  m.name = "trans";
  int root = m.addLimb("Portal", -1, Mat4::identity(), frame, {plain("PortalStone", 120, 116, 130)});
  Mesh veil;
  veil.doubleQuad({-5.6, 0.3, 0}, {-5.6, 12, 0}, {5.6, 12, 0}, {5.6, 0.3, 0}, {});
  m.addLimb("PortalVeil", root, Mat4::identity(), veil, {glowing("PortalLight", 120, 90, 255)});
  write(out, "trans.X", m);
}

void flame(AssetSet& out) {
  // Three crossed flame cards about 15 units tall, flickering over 0-410.
  Figure f("flame");
  const std::string tex = "flame.bmp";
  int root = f.add("Flame", -1, {}, Mesh{}, std::vector<Material>{});
  std::vector<int> cards;
  for (int i = 0; i < 3; ++i) {
    Mesh card;
    card.doubleQuad({-4, 0, 0}, {-4, 15, 0}, {4, 15, 0}, {4, 0, 0}, {});
    cards.push_back(f.add("FlameCard" + std::to_string(i), root, {}, card, glowing("FlameLight", 255, 170, 60, tex),
                          {0, 60.0 * i, 0}));
  }
  f.animate({{0, 410, 10,
              [&](double u) {
                Pose p;
                const double cycles[] = {9, 11, 13};
                for (int i = 0; i < 3; ++i) {
                  p.resize(cards[std::size_t(i)], {1 + 0.08 * cycle(u, cycles[i] + 2, 0.2 * i), 1 + 0.18 * cycle(u, cycles[i], 0.3 * i), 1});
                  p.rotate(cards[std::size_t(i)], {0, 0, 4 * cycle(u, cycles[i] - 4, 0.1 * i)});
                }
                return p;
              }}},
            410);
  write(out, "flame.X", f.model());
}

void campfire(AssetSet& out) {
  // A ring of stones with crossed logs, under 15 units across.
  Mesh stones, logs;
  for (int i = 0; i < 9; ++i) {
    double a = 2 * kPi * i / 9;
    stones.append(ellipsoid({5.6 * std::cos(a), 0.9, 5.6 * std::sin(a)}, {1.3, 1.0, 1.1}, 4, 6));
  }
  for (int i = 0; i < 4; ++i)
    logs.append(transformed(box({-0.7, -0.7, -4.5}, {0.7, 0.7, 4.5}), {0, 1.2 + 0.3 * (i % 2), 0}, {-12, 45.0 * i, 0}));
  Model m;
  m.name = "campfire";
  int root = m.addLimb("Stones", -1, Mat4::identity(), stones, {plain("FireStone", 110, 106, 100)});
  m.addLimb("Logs", root, Mat4::identity(), logs, {plain("FireLog", 90, 58, 30)});
  m.addLimb("Embers", root, Mat4::identity(), annulus(0, 4.2, 0.15, 12), {glowing("Embers", 200, 70, 20)});
  write(out, "campfire.X", m);
}

// The dungeon, in its own units (the game scales it by 2.9 and places it at
// (-2770, -2, 328)): a hall from x -20 to 100 and z -8 to 16 whose floor top
// is at y -0.1724, i.e. world y -2.5, where the heroine's ground probe rests.
// It covers the arrival point (local 58.6, 6.6) and the exit zone (local x 65
// to 90, z 0.7 to 9.3); pillars stand only west of x 50, clear of both.
void dungeon(AssetSet& out) {
  const double floorY = -0.1724, ceilingY = floorY + 8;
  Mesh floor = box({-20.5, floorY - 0.5, -8.5}, {100.5, floorY, 16.5}, {0, 0, 12, 3});
  Mesh walls;
  walls.append(box({-21, floorY, -9}, {101, ceilingY, -8}, {0, 0, 12, 1}));   // south
  walls.append(box({-21, floorY, 16}, {101, ceilingY, 17}, {0, 0, 12, 1}));   // north
  walls.append(box({-21, floorY, -8}, {-20, ceilingY, 16}, {0, 0, 3, 1}));    // west
  walls.append(box({100, floorY, -8}, {101, ceilingY, 16}, {0, 0, 3, 1}));    // east
  Mesh ceiling = box({-21, ceilingY, -9}, {101, ceilingY + 0.5, 17}, {0, 0, 12, 3});
  Mesh pillars, torches;
  for (double x = -10; x <= 50; x += 15)
    for (double z : {-5.0, 13.0}) pillars.append(box({x - 0.6, floorY, z - 0.6}, {x + 0.6, ceilingY, z + 0.6}));
  for (double x = -5; x <= 95; x += 20)
    for (double z : {-7.9, 15.9}) torches.append(box({x - 0.15, floorY + 3.5, z - 0.15}, {x + 0.15, floorY + 4.2, z + 0.15}));
  Model m;
  m.name = "dungeonx";
  int root = m.addLimb("DungeonFloor", -1, Mat4::identity(), floor, {plain("Flagstones", 96, 90, 84)});
  m.addLimb("DungeonWalls", root, Mat4::identity(), walls, {plain("DungeonWall", 74, 68, 64)});
  m.addLimb("DungeonCeiling", root, Mat4::identity(), ceiling, {plain("DungeonCeiling", 44, 40, 38)});
  m.addLimb("DungeonPillars", root, Mat4::identity(), pillars, {plain("Pillar", 118, 108, 96)});
  m.addLimb("DungeonTorches", root, Mat4::identity(), torches, {glowing("TorchFlame", 255, 160, 60)});
  write(out, "dungeonx.X", m);
}

// The church is placed unscaled: world units, a 16 x 18 footprint, 20 tall
// with its tower; door on +Z.
void church(AssetSet& out) {
  Mesh walls = box({-6, 0, -7}, {6, 10, 9});
  walls.append(box({-3.2, 0, -9}, {3.2, 16, -3}));  // tower
  Mesh roof = transformed(prism({{-6.8, 0}, {0, 6}, {6.8, 0}}, -7.5, 9.5), {0, 10, 0}, {-90, 0, 0});
  roof.append(pyramid(3.6, 16, 20), Mat4::translation({0, 0, -6}));
  Mesh door = box({-1.4, 0, 9}, {1.4, 4.2, 9.25});
  for (double z : {-3.0, 2.0, 6.0})
    for (double x : {-6.1, 6.1}) door.append(box({x - 0.15, 5, z - 0.7}, {x + 0.15, 8, z + 0.7}));
  Model m;
  m.name = "Old_church2 (1)";
  int root = m.addLimb("ChurchWalls", -1, Mat4::identity(), walls, {plain("ChurchStone", 172, 162, 142)});
  m.addLimb("ChurchRoof", root, Mat4::identity(), roof, {plain("ChurchRoof", 96, 52, 42)});
  m.addLimb("ChurchDoor", root, Mat4::identity(), door, {plain("ChurchWood", 62, 40, 26)});
  write(out, "Old_church2 (1).x", m);
}

void hut(AssetSet& out) {
  // About 6 x 6 world units and 6 tall at 20 %; door on +Z.
  Mesh walls = box({-14, 0, -14}, {14, 15, 14});
  Mesh roof = pyramid(17, 15, 30);
  Mesh door = box({-3.5, 0, 14}, {3.5, 10, 14.5});
  Model m;
  m.name = "hut";
  int root = m.addLimb("HutWalls", -1, Mat4::identity(), walls, {plain("HutWood", 132, 92, 52)});
  m.addLimb("HutRoof", root, Mat4::identity(), roof, {plain("Thatch", 176, 144, 72)});
  m.addLimb("HutDoor", root, Mat4::identity(), door, {plain("HutDoor", 70, 44, 24)});
  write(out, "hut.X", m);
}

}  // namespace

void addPropModels(AssetSet& out) {
  meleeCone(out);
  swordAnimated(out);
  dagger(out);
  daggerAnimated(out);
  shield(out);
  targetRing(out);
  healSpell(out);
  vines(out);
  shockwave(out);
  fireball(out);
  sky(out);
  lootBag(out);
  walls(out);
  gate(out);
  portal(out);
  flame(out);
  campfire(out);
  dungeon(out);
  church(out);
  hut(out);
}

}  // namespace assetgen
