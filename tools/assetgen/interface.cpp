// The title menu, heads-up display, panels, markers and item icons.
#include <cmath>
#include <string>
#include <vector>

#include "generators.h"
#include "picture_files.h"

namespace assetgen {
namespace {

// The toolbar, panels, portraits and unlit button take their borders from kPanelEdge, so a change
// to it shows in many files at once.
const Rgba kPanel = rgb(28, 30, 40), kPanelEdge = rgb(150, 120, 60), kGold = rgb(236, 196, 80),
           kParchment = rgb(232, 214, 170), kInk = rgb(40, 30, 20), kWhite = rgb(255, 255, 255);

// A framed panel: dark fill, bronze border with a lighter inner line.
void panel(Canvas& c, int x, int y, int w, int h, Rgba fill = kPanel) {
  // The fill goes first because the borders lie on top of it. The light line is inset by the 3
  // pixels of the bronze border: a 300 x 70 panel gets an inner frame of 294 x 64.
  c.fillRect(x, y, w, h, fill);
  c.frameRect(x, y, w, h, 3, kPanelEdge);
  c.frameRect(x + 3, y + 3, w - 6, h - 6, 1, scaleColour(kPanelEdge, 1.4));
}

Canvas titleBackground() {
  Canvas c(1024, 768);
  // The sky and ground gradients meet at y 520 and together cover the full height, 520 + 248 =
  // 768.
  c.verticalGradient(0, 0, 1024, 520, rgb(18, 20, 52), rgb(150, 96, 90));
  c.verticalGradient(0, 520, 1024, 248, rgb(40, 52, 34), rgb(14, 20, 12));
  // Moor hills and a line of fir trees against the dusk.
  std::vector<Vec2> hills{{0, 768}};
  // The outline starts and ends in the bottom corners, so the polygon fills everything below the
  // ridge. The two waves keep the ridge between y 454 and 546.
  for (int x = 0; x <= 1024; x += 16) hills.push_back({double(x), 500 + 30 * std::sin(x * 0.006) + 16 * std::sin(x * 0.021)});
  hills.push_back({1024, 768});
  c.fillPolygon(hills, rgb(26, 36, 26));
  // Trees and stars take their numbers in turn from one generator with a fixed seed, so an added
  // or removed draw shifts everything drawn after it.
  Rng rng(5000);
  for (int i = 0; i < 40; ++i) {
    double x = rng.range(0, 1024), base = 520 + rng.range(0, 60), h = rng.range(50, 120);
    // The tree is a triangle 0.44 times as wide as it is high, so a height of 100 gives a foot 44
    // wide.
    c.fillPolygon({{x - h * 0.22, base}, {x, base - h}, {x + h * 0.22, base}}, rgb(12, 20, 14));
  }
  // Drawn after the hills and trees but clear of them: the moon ends at y 334 and the stars stay
  // above 380, while no tree reaches higher than 400 (base 520 less height 120).
  c.fillCircle(860, 300, 34, rgb(240, 230, 200));  // the moon
  for (int i = 0; i < 120; ++i) c.set(int(rng.range(0, 1024)), int(rng.range(0, 380)), rgb(230, 230, 255));
  c.textShadowed(512 - Canvas::textWidth("VALDRENMOOR", 10) / 2, 120, "VALDRENMOOR", 10, kGold, rgb(20, 10, 0));
  return c;
}

// Both states share size and lettering position and differ only in colours, so swapping one
// picture for the other does not make the button jump.
Canvas playButton(bool lit) {
  Canvas c(90, 24);
  c.verticalGradient(0, 0, 90, 24, lit ? rgb(120, 96, 40) : rgb(50, 46, 60), lit ? rgb(70, 50, 16) : rgb(24, 22, 30));
  c.frameRect(0, 0, 90, 24, 2, lit ? rgb(255, 220, 120) : kPanelEdge);
  c.textCentred(45, 5, "PLAY", 2, lit ? rgb(255, 240, 170) : rgb(220, 220, 220));
  return c;
}

Canvas loadingBanner() {
  // Magenta everywhere but the banner, so the pasted background shows through.
  Canvas c(1024, 768, kMagenta);
  // The 300 wide panel starts at 362, which puts its middle at 512, half the canvas width and the
  // centre of the text. checkPicture() lists this file as see-through, so some magenta must remain
  // around the panel.
  panel(c, 362, 330, 300, 70);
  c.textCentred(512, 351, "LOADING...", 4, kGold);
  return c;
}

Canvas bar(int w, int h, Rgba light, Rgba dark) {
  Canvas c(w, h);
  c.verticalGradient(0, 0, w, h, light, dark);
  // The lighter top row is drawn after the gradient, which would otherwise cover it.
  c.fillRect(0, 0, w, 1, scaleColour(light, 1.2));
  return c;
}

Canvas barFrame(int w, int h, int barX, int barY, int barW, int barH) {
  Canvas c(w, h, rgb(60, 48, 30));
  c.frameRect(0, 0, w, h, 2, kPanelEdge);
  // The dark groove is one pixel larger than the bar on every side. It is drawn after the border,
  // so for xpBar.bmp, where it is 250 wide from x 0, it runs across both side borders.
  c.fillRect(barX - 1, barY - 1, barW + 2, barH + 2, rgb(10, 10, 12));
  return c;
}

// Toolbar icons, each drawn into the square (x, y, s).
void iconFireball(Canvas& c, int x, int y, int s) {
  // Positions and sizes are fractions of s, because the same icon functions serve the toolbar at
  // 36 pixels and the spell book at 40. The spell icons share one signature so that both places
  // can hold them in a table.
  c.fillCircle(x + s * 0.55, y + s * 0.55, s * 0.3, rgb(230, 90, 20));
  c.fillCircle(x + s * 0.58, y + s * 0.52, s * 0.16, rgb(255, 220, 90));
  c.line(x + s * 0.1, y + s * 0.1, x + s * 0.35, y + s * 0.35, s * 0.12, rgb(255, 150, 40));
}
void iconShockwave(Canvas& c, int x, int y, int s) {
  // The rings span 0.12 to 0.17, 0.25 to 0.30 and 0.38 to 0.43 of s, so the outermost stays within
  // the half width of the square.
  for (int i = 0; i < 3; ++i) c.ring(x + s / 2.0, y + s / 2.0, s * (0.12 + 0.13 * i), s * (0.17 + 0.13 * i), rgb(110, 180, 255));
}
void iconHeal(Canvas& c, int x, int y, int s) {
  // Whole-number arithmetic, so the multiplication comes before the division; 2 / 5 on its own
  // would be 0. For s = 40 the upright bar is 8 wide and 26 high, starting 16 across and 6 down.
  c.fillRect(x + s * 2 / 5, y + s / 6, s / 5, s * 2 / 3, rgb(90, 230, 90));
  c.fillRect(x + s / 6, y + s * 2 / 5, s * 2 / 3, s / 5, rgb(90, 230, 90));
}
void iconMirror(Canvas& c, int x, int y, int s) {
  for (int k = 0; k < 2; ++k) {
    // The two figures stand at 0.35 and 0.65 of the width, evenly about the middle.
    double cx = x + s * (0.35 + 0.3 * k);
    Rgba col = k ? rgb(200, 140, 255) : rgb(140, 90, 220);
    c.fillCircle(cx, y + s * 0.3, s * 0.1, col);
    c.fillRect(int(cx - s * 0.1), int(y + s * 0.42), int(s * 0.2), int(s * 0.4), col);
  }
}
void iconStoneskin(Canvas& c, int x, int y, int s) {
  c.fillPolygon({{x + s * 0.2, y + s * 0.8}, {x + s * 0.15, y + s * 0.4}, {x + s * 0.45, y + s * 0.15},
                 {x + s * 0.8, y + s * 0.3}, {x + s * 0.85, y + s * 0.75}},
                rgb(150, 140, 128));
  // The crack is 2 pixels thick at any icon size, unlike the outline, which scales with s.
  c.line(x + s * 0.35, y + s * 0.4, x + s * 0.6, y + s * 0.65, 2, rgb(80, 74, 68));
}
void iconFlamingWeapon(Canvas& c, int x, int y, int s) {
  c.line(x + s * 0.2, y + s * 0.8, x + s * 0.75, y + s * 0.25, s * 0.1, rgb(200, 200, 210));
  c.line(x + s * 0.15, y + s * 0.6, x + s * 0.4, y + s * 0.85, s * 0.08, rgb(150, 110, 50));
  // The flames come last so that they lie over the blade.
  c.fillCircle(x + s * 0.7, y + s * 0.3, s * 0.14, rgb(255, 130, 20));
  c.fillCircle(x + s * 0.55, y + s * 0.45, s * 0.1, rgb(255, 190, 40));
}
// The extra colour gives this a different signature from the spell icons, so it cannot join their
// table and toolbar() calls it separately.
void iconPotion(Canvas& c, int x, int y, int s, Rgba liquid) {
  c.fillCircle(x + s / 2.0, y + s * 0.62, s * 0.28, liquid);
  c.fillRect(x + s * 2 / 5, y + s / 6, s / 5, s / 4, rgb(200, 210, 220));
  // The stopper sticks out one pixel beyond the neck on both sides.
  c.fillRect(x + s * 2 / 5 - 1, y + s / 8, s / 5 + 2, s / 12 + 1, rgb(120, 80, 40));
  c.fillCircle(x + s * 0.42, y + s * 0.55, s * 0.06, scaleColour(liquid, 1.6));
}

Canvas toolbar() {
  Canvas c(408, 50, rgb(40, 34, 26));
  c.frameRect(0, 0, 408, 50, 2, kPanelEdge);
  // Slot ranges the hover test uses (left edges; each about 50 wide).
  const int slots[8][2] = {{0, 50}, {52, 102}, {103, 153}, {153, 202}, {202, 252}, {252, 302}, {304, 356}, {356, 406}};
  using Icon = void (*)(Canvas&, int, int, int);
  // The order follows the keys 1 to 6 and must agree with the spell list in spellBook(), which
  // prints those key numbers.
  Icon icons[6] = {iconFireball, iconShockwave, iconHeal, iconMirror, iconStoneskin, iconFlamingWeapon};
  for (int i = 0; i < 8; ++i) {
    // Leaves a gap between neighbours: the first slot, 0 to 50, is drawn from x 3 with width 45
    // and so ends at 48.
    int x0 = slots[i][0] + 3, w = slots[i][1] - slots[i][0] - 5;
    c.fillRect(x0, 4, w, 42, rgb(16, 16, 20));
    c.frameRect(x0, 4, w, 42, 1, rgb(110, 90, 50));
    // Limits the icon to the 40 pixel height and keeps a margin. A width of 45 gives s = 36, set 4
    // pixels in from the slot's left edge and 7 from the top of the toolbar.
    int s = std::min(w, 40) - 4, ix = x0 + (w - s) / 2, iy = 5 + (40 - s) / 2;
    // The two slots after the spells hold the potions, red for health on key 7 and blue for mana
    // on key 8, as controls() lists them.
    if (i < 6) icons[i](c, ix, iy, s);
    else iconPotion(c, ix, iy, s, i == 6 ? rgb(220, 30, 30) : rgb(40, 80, 230));
    // Drawn after the icon so that the key number stays readable on top of it.
    c.text(x0 + 2, 6, std::to_string(i + 1), 1, rgb(230, 230, 230));
  }
  return c;
}

Canvas solid(int w, int h, Rgba c) { return Canvas(w, h, c); }

Canvas marker(Rgba fill) {
  Canvas c(5, 5, fill);
  // The one-pixel dark rim leaves a 3 x 3 centre in the marker's own colour.
  c.frameRect(0, 0, 5, 5, 1, scaleColour(fill, 0.5));
  return c;
}

Canvas mapMarker() {
  Canvas c(10, 10, kMagenta);
  // Ten points, alternating between the five tips and the five notches of a star. The corners
  // outside it stay magenta and so see-through.
  c.fillPolygon({{5, 0}, {6.5, 3.5}, {10, 4}, {7.5, 6.5}, {8.5, 10}, {5, 8}, {1.5, 10}, {2.5, 6.5}, {0, 4}, {3.5, 3.5}},
                rgb(255, 220, 0));
  return c;
}

Canvas minimapFrame() {
  Canvas c(202, 202, kMagenta);
  // A 6 pixel border on a 202 pixel square leaves a 190 x 190 opening of magenta for the map to
  // show through.
  c.frameRect(0, 0, 202, 202, 6, rgb(90, 70, 40));
  c.frameRect(2, 2, 198, 198, 1, kGold);
  c.text(96, 1, "N", 1, kWhite);
  return c;
}

Canvas portrait(Rgba bg, const std::string& label, void (*face)(Canvas&)) {
  Canvas c(140, 140);
  c.verticalGradient(0, 0, 140, 140, bg, scaleColour(bg, 0.4));
  // The face is painted before the border and the label strip, which cover whatever lies beneath
  // them. Face functions draw in the full 140 x 140 coordinates and should keep their features
  // above y 118, where the strip begins.
  face(c);
  c.frameRect(0, 0, 140, 140, 3, kPanelEdge);
  c.fillRect(3, 118, 134, 19, rgb(0, 0, 0));
  c.textCentred(70, 122, label, 2, kWhite);
  return c;
}

void minotaurFace(Canvas& c) {
  c.fillEllipse(70, 66, 34, 40, rgb(112, 70, 44));
  // The horns start inside the head's outline, so no gap shows where they join it.
  c.fillPolygon({{40, 44}, {10, 20}, {16, 12}, {48, 36}}, rgb(228, 216, 184));   // horns
  c.fillPolygon({{100, 44}, {130, 20}, {124, 12}, {92, 36}}, rgb(228, 216, 184));
  c.fillEllipse(70, 90, 18, 12, rgb(150, 100, 70));  // muzzle
  c.fillCircle(56, 58, 5, rgb(214, 36, 30));
  c.fillCircle(84, 58, 5, rgb(214, 36, 30));
  c.ring(70, 100, 5, 8, rgb(200, 180, 90));  // nose ring
}
void lizardFace(Canvas& c) {
  c.fillEllipse(62, 64, 40, 30, rgb(112, 150, 56));
  c.fillEllipse(100, 74, 30, 16, rgb(112, 150, 56));  // snout
  c.fillEllipse(96, 84, 26, 6, rgb(206, 192, 92));
  c.fillCircle(66, 52, 8, rgb(250, 200, 0));
  // A pupil of radii 2 by 7 inside an eye of radius 8 makes an upright slit.
  c.fillEllipse(66, 52, 2, 7, rgb(0, 0, 0));
  // The spines are 12 wide and 12 apart, so their feet touch and form one crest from x 30 to 90.
  for (int i = 0; i < 5; ++i) c.fillPolygon({{30.0 + i * 12, 36}, {36.0 + i * 12, 18}, {42.0 + i * 12, 36}}, rgb(200, 82, 38));
}
void banditFace(Canvas& c) {
  c.fillEllipse(70, 54, 44, 46, rgb(44, 40, 46));  // hood
  c.fillEllipse(70, 66, 26, 32, rgb(206, 160, 122));
  // Covers the face from y 72 to 98, leaving the eyes at y 60 free.
  c.fillRect(44, 72, 52, 26, rgb(132, 28, 30));  // scarf over the mouth
  c.fillCircle(60, 60, 4, rgb(30, 20, 10));
  c.fillCircle(80, 60, 4, rgb(30, 20, 10));
  c.fillRect(52, 50, 16, 3, rgb(40, 26, 16));
  c.fillRect(72, 50, 16, 3, rgb(40, 26, 16));
}
void assailantFace(Canvas& c) {
  c.fillEllipse(70, 54, 46, 48, rgb(30, 24, 40));  // dark hood
  // The face is nearly black so that the two bright eyes stand out in the hood.
  c.fillEllipse(70, 68, 24, 30, rgb(10, 8, 14));
  c.fillCircle(60, 62, 5, rgb(160, 120, 255));  // glowing eyes
  c.fillCircle(80, 62, 5, rgb(160, 120, 255));
  c.ring(70, 64, 40, 44, rgb(120, 80, 200));
}

Canvas controls() {
  Canvas c(320, 400);
  panel(c, 0, 0, 320, 400);
  // The top line stays free for the "Z - Controls" text drawn over it.
  c.text(14, 24, "CONTROLS", 3, kGold);
  // The second column is lined up with spaces: the key names are padded to 11 characters, and a
  // new line should keep to that.
  const char* lines[] = {"W / S      RUN FORWARD / BACK", "A / D      TURN (STRAFE WHILE", "           RIGHT MOUSE HELD)",
                         "RIGHT DRAG LOOK AND CAMERA HEIGHT", "LEFT SHIFT WALK",  "SPACE      JUMP",
                         "E          ATTACK", "TAB        FACE THE TARGET", "LEFT CLICK SELECT / TAKE LOOT",
                         "1 - 6      SPELLS", "7 / 8      HEALTH / MANA POTION", "T          TALK",
                         "1 2 3      CHOOSE A REPLY", "J          JOURNAL", "B          SPELL BOOK",
                         "C          CHARACTER SHEET", "Z          THIS LIST", "X          DEBUG READOUT"};
  // Eighteen lines at a spacing of 18 put the last one at y 368. Another would start at 386, close
  // to the border's inner line at 396, so a longer list needs a taller picture.
  int y = 62;
  for (const char* l : lines) {
    c.text(14, y, l, 1, kWhite);
    y += 18;
  }
  return c;
}

Canvas gameOver() {
  Canvas c(300, 300);
  c.verticalGradient(0, 0, 300, 300, rgb(90, 0, 0), rgb(20, 0, 0));
  c.frameRect(0, 0, 300, 300, 4, rgb(160, 30, 30));
  c.textCentred(150, 110, "GAME", 6, rgb(255, 220, 200));
  c.textCentred(150, 164, "OVER", 6, rgb(255, 220, 200));
  return c;
}

Canvas journal() {
  // Starts fully transparent. The page covers 411 of the 423 pixels each way, which leaves a clear
  // margin of 6 on every side.
  Canvas c(423, 423, rgb(0, 0, 0, 0));
  // Parchment with a soft transparent margin (PNG alpha).
  c.fillRect(6, 6, 411, 411, kParchment);
  for (int y = 6; y < 417; ++y)
    for (int x = 6; x < 417; ++x) {
      double n = tiledFractal(x / 20.0, y / 20.0, 22, 4101, 3);
      // The noise changes brightness rather than hue: a noise value of 0.5 scales the parchment by
      // 0.975.
      c.set(x, y, scaleColour(kParchment, 0.9 + 0.15 * n));
    }
  c.frameRect(6, 6, 411, 411, 2, rgb(140, 110, 70));
  c.textCentred(211, 30, "JOURNAL", 4, kInk);
  c.fillRect(40, 62, 343, 2, rgb(140, 110, 70));
  return c;
}

Canvas spellBook() {
  Canvas c(550, 550, rgb(0, 0, 0, 0));
  c.fillRect(10, 10, 530, 530, rgb(96, 40, 30));  // cover
  // The pages run from x 26 to 266 and from 284 to 524, with the spine at 268 to 282 between them.
  // The cover shows 16 pixels beyond both outer edges.
  c.fillRect(26, 26, 240, 498, kParchment);
  c.fillRect(284, 26, 240, 498, kParchment);
  c.fillRect(268, 20, 14, 510, rgb(70, 28, 20));
  c.textCentred(146, 44, "SPELL BOOK", 3, kInk);
  struct Spell {
    const char* name;
    const char* line;
    void (*icon)(Canvas&, int, int, int);
  };
  Spell spells[6] = {{"FIREBALL", "KEY 1: A BOLT OF FIRE", iconFireball},
                     {"SHOCKWAVE", "KEY 2: HURTS ALL NEAR YOU", iconShockwave},
                     {"LIGHT HEALING", "KEY 3: RESTORES HEALTH", iconHeal},
                     {"MIRROR IMAGE", "KEY 4: TWO IMAGES FIGHT", iconMirror},
                     {"STONESKIN", "KEY 5: HARDENS THE SKIN", iconStoneskin},
                     {"FLAMING WEAPONS", "KEY 6: BURNING BLADES", iconFlamingWeapon}};
  for (int i = 0; i < 6; ++i) {
    // Three spells to a page, 140 pixels apart. The fifth, i = 4, lands on the right page at x
    // 290, y 230.
    int px = i < 3 ? 36 : 290, py = 90 + (i % 3) * 140;
    c.fillRect(px, py, 48, 48, rgb(20, 20, 26));
    // A 40 pixel icon placed 4 pixels in sits centred in its 48 pixel box.
    spells[i].icon(c, px + 4, py + 4, 40);
    c.text(px + 54, py + 6, spells[i].name, 2, kInk);
    c.text(px + 54, py + 30, spells[i].line, 1, rgb(90, 60, 40));
  }
  return c;
}

// Lowers the letter scale until the text fits with 6 pixels to spare on both sides, which clears
// the 4 pixels of border. It stops at 1, so a text still too wide at that scale is drawn as it is.
Canvas notice(int w, int h, const std::string& text, int scale) {
  Canvas c(w, h);
  panel(c, 0, 0, w, h, rgb(36, 30, 20));
  while (scale > 1 && Canvas::textWidth(text, scale) > w - 12) --scale;
  c.textCentred(w / 2, (h - Canvas::textHeight(scale)) / 2, text, scale, kGold);
  return c;
}

Canvas characterSheet() {
  Canvas c(750, 730);
  for (int y = 0; y < 730; ++y)
    for (int x = 0; x < 750; ++x)
      c.set(x, y, scaleColour(kParchment, 0.86 + 0.16 * tiledFractal(x / 24.0, y / 24.0, 32, 8301, 3)));
  c.frameRect(0, 0, 750, 730, 6, rgb(110, 80, 46));
  c.textCentred(375, 24, "CHARACTER", 4, kInk);
  // Each label ends just left of where the game prints its number (positions
  // relative to the sheet's top-left; the numbers' tops are at these y).
  struct Label {
    // The left edge and top of the number that the game prints, not the position of the label.
    int numberX, y;
    const char* text;
  };
  const Label labels[] = {{240, 100, "LEVEL"},       {492, 116, "EXPERIENCE"}, {551, 136, "TO NEXT LEVEL"},
                          {460, 184, "DAMAGE"},      {502, 206, "CRITICAL"},   {450, 240, "ARMOUR"},
                          {520, 265, "DODGE"},       {575, 288, "DAMAGE REDUCTION"}, {424, 318, "GOLD"},
                          {501, 579, "HP POTIONS"},  {501, 602, "MP POTIONS"}, {209, 579, "HEALTH"},
                          {209, 603, "MANA"}};
  // The label's own width is subtracted so that labels of any length end 8 pixels before the
  // number. LEVEL, with its number at x 240, ends at 232.
  for (const Label& l : labels) c.text(l.numberX - 8 - Canvas::textWidth(l.text, 2), l.y + 2, l.text, 2, kInk);
  // The inside measures 44 x 43, the size of the item icons, and x, y is its top-left corner. The
  // border lies outside it, so an icon placed at x, y does not cover the frame.
  auto slot = [&](int x, int y) {
    c.fillRect(x, y, 44, 43, rgb(60, 50, 38));
    c.frameRect(x - 2, y - 2, 48, 47, 2, rgb(110, 80, 46));
  };
  // Two rows of six make twelve slots. At a spacing of 50 the 48 wide frames stay 2 pixels apart.
  for (int k = 0; k < 6; ++k) {
    slot(369 + 50 * k, 355);
    slot(369 + 50 * k, 405);
  }
  c.text(369, 454, "INVENTORY", 2, kInk);
  slot(81, 307);
  slot(308, 308);
  c.text(81, 296, "WEAPON", 1, kInk);
  c.text(308, 297, "OFF-HAND", 1, kInk);
  // A figure between the two hands' slots.
  c.fillCircle(215, 170, 26, rgb(120, 96, 70));
  c.fillRect(185, 200, 60, 90, rgb(90, 120, 70));
  c.fillRect(160, 205, 22, 70, rgb(120, 96, 70));
  c.fillRect(248, 205, 22, 70, rgb(120, 96, 70));
  c.fillRect(190, 292, 22, 110, rgb(80, 60, 40));
  c.fillRect(218, 292, 22, 110, rgb(80, 60, 40));
  return c;
}

// Item icons, 44 x 43, magenta background (colour key) except key.png (alpha).
Canvas iconCanvas(bool alpha) { return Canvas(44, 43, alpha ? rgb(0, 0, 0, 0) : kMagenta); }

// Both swords share this shape and differ in the two colours passed in. Neither may be pure
// magenta, or that part would turn see-through.
Canvas swordIcon(Rgba blade, Rgba hilt) {
  Canvas c = iconCanvas(false);
  c.line(10, 34, 36, 6, 5, blade);
  c.line(12, 32, 34, 8, 1.5, scaleColour(blade, 1.3));
  // The guard is drawn across the blade's lower end and the grip continues beyond it, so both must
  // follow the blade.
  c.line(6, 26, 18, 38, 4, hilt);        // cross-guard
  c.line(9, 35, 4, 40, 4, rgb(90, 60, 30));  // grip
  return c;
}
Canvas daggerIcon(Rgba blade) {
  Canvas c = iconCanvas(false);
  // A tapering blade: the edge at the guard is wider than the one at the tip.
  c.fillPolygon({{14, 30}, {34, 8}, {36, 10}, {17, 33}}, blade);
  c.line(10, 24, 20, 36, 4, rgb(150, 120, 60));
  c.line(12, 33, 6, 39, 4, rgb(90, 60, 30));
  return c;
}
Canvas shieldIcon() {
  Canvas c = iconCanvas(false);
  // Discs painted from the largest to the smallest, so what remains of the first is a rim 3 pixels
  // wide.
  c.fillCircle(22, 21, 18, rgb(96, 90, 84));
  c.fillCircle(22, 21, 15, rgb(140, 60, 34));
  c.fillCircle(22, 21, 5, rgb(150, 140, 128));
  c.fillCircle(14, 14, 3, rgb(110, 70, 40));
  return c;
}
Canvas keyIcon() {
  Canvas c = iconCanvas(true);
  c.ring(13, 21, 5, 9, rgb(230, 190, 60));
  // The shaft starts at x 21, inside the ring's outer edge at 22, so the two join without a gap.
  c.fillRect(21, 19, 19, 5, rgb(230, 190, 60));
  c.fillRect(32, 24, 4, 7, rgb(230, 190, 60));
  c.fillRect(38, 24, 3, 5, rgb(230, 190, 60));
  return c;
}
Canvas noteIcon() {
  Canvas c = iconCanvas(false);
  c.fillPolygon({{8, 6}, {34, 4}, {37, 38}, {10, 39}}, rgb(238, 228, 196));
  // The writing rises one pixel from left to right to go with the tilted sheet. The fifth line
  // begins at y 32, still above the sheet's lower edge.
  for (int i = 0; i < 5; ++i) c.line(13, 12.0 + i * 5, 31, 11.0 + i * 5, 1, rgb(80, 70, 60));
  return c;
}
Canvas lanternIcon() {
  Canvas c = iconCanvas(false);
  c.ring(22, 8, 3, 5, rgb(60, 60, 64));
  c.fillRect(12, 12, 20, 4, rgb(60, 60, 64));
  c.fillRect(14, 16, 16, 18, rgb(255, 200, 80));
  c.fillCircle(22, 25, 4, rgb(255, 250, 200));
  // The frame goes over the glass and its flame. Cap, glass and base meet at y 16 and 34, so a
  // change in height has to move the parts below.
  c.frameRect(14, 16, 16, 18, 2, rgb(60, 60, 64));
  c.fillRect(12, 34, 20, 4, rgb(60, 60, 64));
  return c;
}

}  // namespace

// The names given here must match the expected list in spelling, case and folder, or checkAssets()
// reports one file missing and another as unread. Pictures with alpha are stored as PNG, while the
// 24-bit BMP files have no alpha and mark see-through parts with magenta.
void addInterfacePictures(AssetSet& out) {
  out.add("Menu/background.bmp", encodeBmp24(titleBackground()));
  out.add("Menu/buttonPlay.bmp", encodeBmp24(playButton(false)));
  out.add("Menu/buttonPlayHi.bmp", encodeBmp24(playButton(true)));
  out.add("Menu/loading.bmp", encodeBmp24(loadingBanner()));

  // The groove is cut for a bar of 272 x 8, the size of hpbar.bmp and mpbar.bmp below, so the
  // three sizes must change together.
  out.add("hpmpdisplay.bmp", encodeBmp24(barFrame(300, 20, 14, 9, 272, 8)));
  out.add("hpbar.bmp", encodeBmp24(bar(272, 8, rgb(240, 60, 50), rgb(140, 10, 10))));
  out.add("mpbar.bmp", encodeBmp24(bar(272, 8, rgb(80, 120, 255), rgb(20, 30, 150))));
  out.add("corner.bmp", encodeBmp24(solid(16, 16, kPanelEdge)));
  out.add("toolbar.bmp", encodeBmp24(toolbar()));
  out.add("xpBar.bmp", encodeBmp24(barFrame(250, 18, 1, 6, 248, 6)));
  out.add("xp.bmp", encodeBmp24(bar(250, 6, rgb(255, 230, 60), rgb(190, 150, 0))));

  out.add("minimapframe.bmp", encodeBmp24(minimapFrame()));
  out.add("marker.bmp", encodeBmp24(marker(rgb(255, 255, 255))));
  out.add("hostileMarker.bmp", encodeBmp24(marker(rgb(230, 30, 30))));
  out.add("friendlyMarker.bmp", encodeBmp24(marker(rgb(40, 220, 60))));
  out.add("mapMarker.bmp", encodeBmp24(mapMarker()));
  out.add("minoicon.jpg", encodeJpg(portrait(rgb(120, 60, 40), "MINOTAUR", minotaurFace)));
  out.add("lizicon.jpg", encodeJpg(portrait(rgb(60, 110, 50), "LIZARD", lizardFace)));
  out.add("bandIcon.jpg", encodeJpg(portrait(rgb(110, 40, 40), "BANDIT", banditFace)));
  out.add("bandIconboss.jpg", encodeJpg(portrait(rgb(60, 40, 90), "ASSAILANT", assailantFace)));
  out.add("eHP.bmp", encodeBmp24(bar(140, 12, rgb(240, 60, 50), rgb(130, 10, 10))));
  out.add("black.bmp", encodeBmp24(solid(1024, 768, rgb(0, 0, 0))));
  out.add("Controls.bmp", encodeBmp24(controls()));
  out.add("GameOver.bmp", encodeBmp24(gameOver()));
  out.add("journal.png", encodePng(journal()));
  // The lambda is called on the spot, so its result goes straight into the encoder without a named
  // function for a single panel.
  out.add("dialogueBox.bmp", encodeBmp24([] {
            Canvas c(720, 180);
            panel(c, 0, 0, 720, 180, rgb(24, 26, 40));
            return c;
          }()));
  out.add("mouseBox.bmp", encodeBmp24([] {
            Canvas c(240, 92);
            panel(c, 0, 0, 240, 92, rgb(20, 22, 30));
            return c;
          }()));
  out.add("SpellBookDetail.png", encodePng(spellBook()));
  out.add("lvlup.bmp", encodeBmp24(notice(100, 40, "LEVEL UP!", 2)));
  out.add("journalUpdate.bmp", encodeBmp24(notice(420, 60, "JOURNAL UPDATED", 3)));
  out.add("linethrough.bmp", encodeBmp24(solid(330, 3, rgb(20, 16, 12))));

  out.add("characterSheet.bmp", encodeBmp24(characterSheet()));
  out.add("key.png", encodePng(keyIcon()));
  out.add("rustysword.bmp", encodeBmp24(swordIcon(rgb(150, 100, 70), rgb(110, 80, 50))));
  out.add("rustydagger.bmp", encodeBmp24(daggerIcon(rgb(150, 100, 70))));
  out.add("rustyshield.bmp", encodeBmp24(shieldIcon()));
  out.add("note.bmp", encodeBmp24(noteIcon()));
  out.add("lantern.bmp", encodeBmp24(lanternIcon()));
  out.add("medsword.bmp", encodeBmp24(swordIcon(rgb(210, 214, 226), rgb(200, 170, 60))));
  out.add("sharpdagger.bmp", encodeBmp24(daggerIcon(rgb(214, 218, 230))));
}

}  // namespace assetgen
