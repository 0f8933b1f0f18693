// SPDX-License-Identifier: GPL-3.0-or-later
// The stones of a level theme, numbered like the stone grid's cell values, and the power
// stone's animation.
//
//   look stones MATERIAL    block, orb, gem, glossy, crystal, metal, rock, bubble, pixel, button
//
// 0 is see-through (the map draws every cell, empty ones too); 1 to 12 take their colour and
// their mark from assets/art/stones.art, so they look alike in every theme; 13 bomb, 14 laser,
// 15 timer, 18 power stone, 19 bonus stone; every other value is an inert grey stone.
#include <cmath>

#include "LookKit.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// Result of Shape for one pixel: In says whether the pixel belongs to the stone, Light is the
// factor Lit turns into a colour, where 1 keeps the base colour, above 1 moves it toward white and
// below 1 toward a dark tone.
struct Sample {
    bool In = false;
    double Light = 1.0;  // below 1 shaded, above 1 lit
};

// Hashes the pixel position and the seed into one byte scaled to 0..1, so the same stone value
// always gets the same grain; only the rock shape uses it, moving its light by at most ±0.11.
double Grain(int x, int y, int seed) {
    unsigned h = unsigned(x) * 73856093u ^ unsigned(y) * 19349663u ^ unsigned(seed) * 83492791u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return double((h ^ (h >> 16)) & 0xFF) / 255.0;
}

// Where (x, y) of a 24 x 24 cell lies on a stone of the material, and how lit it is.
Sample Shape(const std::string& m, int x, int y, int seed) {
    // Maps the pixel centre to about -1..1 around the cell centre: pixel 0 gives (0.5 - 12) / 11 ≈
    // -1.045 and pixel 23 gives +1.045, so the outer ring of pixels falls outside a unit shape and
    // leaves a margin.
    const double u = (x + 0.5 - 12) / 11.0, v = (y + 0.5 - 12) / 11.0;
    Sample s;
    if (m == "block" || m == "pixel") {
        // A square with its corners cut off where |u| + |v| reaches 1.86.
        s.In = std::abs(u) <= 1 && std::abs(v) <= 1 && std::abs(u) + std::abs(v) < 1.86;
        const double band = m == "pixel" ? 0.12 : 0.2;
        // The bevels are tested top, left, bottom, right, so the earlier band wins where two
        // overlap; the extra v < u test ends the top band on the diagonal at the top-right corner.
        if (v < -1 + band && v < u) s.Light = 1.5;  // the top bevel, cut diagonally at the corners
        else if (u < -1 + band) s.Light = 1.25;
        else if (v > 1 - band) s.Light = 0.55;
        else if (u > 1 - band) s.Light = 0.72;
        else s.Light = m == "pixel" ? 1.0 : 1.08 - 0.18 * v;
        // Pixel stones get a brighter flat square in the middle, drawn over whatever bevel or face
        // value was set above.
        if (m == "pixel" && std::abs(u) < 0.5 && std::abs(v) < 0.5) s.Light = 1.18;
    } else if (m == "orb" || m == "bubble" || m == "button") {
        // The round shapes share one sphere: z is the height of a unit hemisphere above (u, v),
        // and lit weighs it against a light from the upper left and front; at the centre z = 1, so
        // lit = 0.62 and an orb gets 0.68 + 0.6 × 0.62 ≈ 1.05.
        const double d2 = u * u + v * v;
        s.In = d2 <= 1.0;
        const double z = std::sqrt(std::max(0.0, 1 - d2));
        const double lit = std::max(0.0, -0.5 * u - 0.6 * v + 0.62 * z);
        if (m == "orb") {
            s.Light = 0.68 + 0.6 * lit;
            // A highlight spot centred up and to the left: very bright inside radius 0.2, at least
            // 1.45 out to 0.32.
            const double shine = std::hypot(u + 0.38, v + 0.42);
            if (shine < 0.2) s.Light = 1.9;
            else if (shine < 0.32) s.Light = std::max(s.Light, 1.45);
        } else if (m == "bubble") {
            const double d = std::sqrt(d2);
            // Bubbles have a bright rim beyond radius 0.78 and a dimmer inside that darkens
            // downward, plus two small glints.
            s.Light = d > 0.78 ? 1.25 + 0.3 * lit : 0.8 + 0.25 * (1 - d) - 0.25 * v;
            if (std::hypot(u + 0.4, v + 0.4) < 0.18) s.Light = 1.95;
            if (std::hypot(u - 0.45, v - 0.5) < 0.1) s.Light = 1.6;
        } else {
            const double d = std::sqrt(d2);
            // Buttons have three rings: an outer ring shaded like the sphere, a bevel between 0.7
            // and 0.82 that is lighter toward the top left, and a nearly flat face.
            s.Light = d > 0.82 ? 0.6 + 0.9 * lit : (d > 0.7 ? 1.35 - 0.6 * (v + u) / 2 : 1.0 - 0.15 * v);
        }
    } else if (m == "gem") {
        // A square cut by a diamond gives an octagon; the table is a smaller octagon in the
        // middle.
        s.In = std::max(std::abs(u), std::abs(v)) <= 1 && std::abs(u) + std::abs(v) <= 1.45;
        const bool table = std::max(std::abs(u), std::abs(v)) <= 0.55 && std::abs(u) + std::abs(v) <= 0.8;
        if (table) s.Light = 1.12 - 0.1 * (u + v);
        else if (v < -std::abs(u) * 0.9) s.Light = 1.5;
        else if (u < -std::abs(v) * 0.9) s.Light = 1.22;
        else if (u > std::abs(v) * 0.9) s.Light = 0.78;
        else s.Light = 0.56;
    } else if (m == "glossy") {
        // An exponent of 4 gives a rounded square between a circle and a square.
        s.In = std::pow(std::abs(u), 4) + std::pow(std::abs(v), 4) <= 1.0;
        s.Light = 1.15 - 0.45 * (v + 1) / 2;
        // A gloss band across the upper part whose half-width shrinks as v grows; the last test
        // keeps a lighter strip low on the face.
        if (v < -0.3 && v > -0.85 && std::abs(u) < 0.72 - (v + 0.3) * 0.2) s.Light = 1.65;
        if (v > 0.62 && std::abs(u) < 0.55) s.Light = 1.15;
    } else if (m == "crystal") {
        // A six-sided outline, with the height shrinking as |u| grows.
        s.In = std::abs(u) <= 0.9 && std::abs(v) + std::abs(u) * 0.55 <= 1.02;
        if (v < -0.55 && std::abs(v) + std::abs(u) * 0.55 > 0.52) s.Light = u < 0 ? 1.6 : 1.3;
        else if (u < -0.32) s.Light = 1.28;
        else if (u > 0.32) s.Light = 0.66;
        else s.Light = 1.02 - 0.1 * v;
        // The lower facets are darkened afterwards, so the factor applies on top of whichever side
        // shade was picked.
        if (v > 0.55 && std::abs(v) + std::abs(u) * 0.55 > 0.52) s.Light *= 0.8;
    } else if (m == "metal") {
        s.In = std::abs(u) <= 1 && std::abs(v) <= 1 && std::abs(u) + std::abs(v) < 1.9;
        // The sine term adds slanted brushed stripes that depend on the pixel position.
        s.Light = 1.05 - 0.3 * v + 0.1 * std::sin((y + x * 0.3) * 1.9);
        // The edge rules overwrite one another in order: a top-right pixel ends at 0.55 because
        // the right edge comes later, and a bottom-left one at 1.3 because the left edge comes
        // last.
        if (v < -0.88) s.Light = 1.6;
        if (v > 0.88 || u > 0.88) s.Light = 0.55;
        if (u < -0.88) s.Light = 1.3;
        // Four rivets near the corners: a bright head within 0.13 of each centre and a dark ring
        // out to 0.21.
        for (const double cu : {-0.68, 0.68})
            for (const double cv : {-0.68, 0.68}) {
                const double d = std::hypot(u - cu, v - cv);
                if (d < 0.13) s.Light = 1.7;
                else if (d < 0.21) s.Light = 0.5;
            }
    } else {  // rock
        const double a = std::atan2(v, u);
        // The rock's outline radius wobbles with the angle between about 0.79 and 1.05, and the
        // seed shifts the wobble so stones of different values differ.
        const double rim = 0.92 + 0.08 * std::sin(a * 3 + seed) + 0.05 * std::sin(a * 7 + seed * 2);
        const double d = std::hypot(u, v);
        s.In = d <= rim;
        // Dividing by rim makes the shading follow the wobbly outline rather than a circle.
        const double z = std::sqrt(std::max(0.0, 1 - (d / rim) * (d / rim)));
        s.Light = 0.78 + 0.5 * std::max(0.0, -0.5 * u - 0.6 * v + 0.62 * z) + (Grain(x, y, seed) - 0.5) * 0.22;
    }
    return s;
}

// Above 1 the colour goes toward white with weight (light - 1) × 0.9, capped at 1: 1.5 gives 0.45.
// At or below 1 it goes from a deep tone (dimmed base mixed with dark purple) to the base, with
// weight (light - 0.3) / 0.7: 0.65 gives 0.5, and 0.3 or below gives the deep tone.
Colour Lit(Colour base, double light) {
    if (light >= 1.0) return Mix(base, 0xFFFFFF, std::min(1.0, (light - 1.0) * 0.9));
    const Colour deep = Mix(Scale(base, 0.3), 0x180C20, 0.35);
    return Mix(deep, base, std::max(0.0, (light - 0.3) / 0.7));
}

// Paints only the pixels inside the shape in the 24 × 24 cell at the top left of r; pixels outside
// it are not touched, so they stay as the caller left them.
void Body(Canvas& c, const Rect& r, const std::string& material, Colour base, int seed) {
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x) {
            const Sample s = Shape(material, x, y, seed);
            if (s.In) c.Put(r.Left + x, r.Top + y, Lit(base, s.Light));
        }
    c.Outline(r, Mix(Scale(base, 0.22), 0x180C20, 0.6), false);
}

// The mark in a tone that stands out from the stone, with a one-pixel drop below it.
void Mark(Canvas& c, const ArtSprite& mark, const Rect& r, Colour base) {
    // A stone lighter than luma 140 gets a dark mark with a light drop, and a darker stone the
    // other way round.
    const bool lightStone = Luma(base) > 140;
    const Colour ink = lightStone ? Mix(Scale(base, 0.35), 0x180C20, 0.3) : Mix(base, 0xFFFFFF, 0.78);
    const Colour drop = lightStone ? Mix(base, 0xFFFFFF, 0.55) : Mix(Scale(base, 0.35), 0x180C20, 0.3);
    // The mark is centred in the 24 × 24 cell; an odd difference in size leaves the extra pixel on
    // the right or bottom.
    const int x0 = r.Left + (24 - mark.Width) / 2, y0 = r.Top + (24 - mark.Height) / 2;
    // The drop is drawn in the first pass and the mark in the second, so the mark covers its own
    // drop wherever they overlap.
    for (int pass = 0; pass < 2; ++pass)
        for (int y = 0; y < mark.Height; ++y)
            for (int x = 0; x < mark.Width; ++x)
                if (mark.Rows[std::size_t(y)][std::size_t(x)] != '.') {
                    if (pass == 0) c.Put(x0 + x + 1, y0 + y + 1, drop);
                    else c.Put(x0 + x, y0 + y, ink);
                }
}

// Bombs ignore the material: their own sphere of radius 9.5 sits 1.5 pixels below the middle,
// leaving room for the cap, fuse and spark above.
void Bomb(Canvas& c, const Rect& r) {
    const double cx = r.Left + 12, cy = r.Top + 13.5;
    for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = r.Left; x < r.Right; ++x) {
            const double u = (x + 0.5 - cx) / 9.5, v = (y + 0.5 - cy) / 9.5, d2 = u * u + v * v;
            if (d2 > 1) continue;
            const double z = std::sqrt(1 - d2);
            const double lit = std::max(0.0, -0.5 * u - 0.6 * v + 0.62 * z);
            Colour col = Mix(0x100818, 0x6A6090, lit);
            if (std::hypot(u + 0.4, v + 0.45) < 0.2) col = 0xE8E4FF;
            c.Put(x, y, col);
        }
    c.Fill(r.Left + 9, r.Top + 3, r.Left + 15, r.Top + 6, 0x9A9CB4);  // cap
    c.Fill(r.Left + 9, r.Top + 5, r.Left + 15, r.Top + 6, 0x5C5E78);
    c.Put(r.Left + 15, r.Top + 2, 0xC8A878);  // fuse
    c.Put(r.Left + 16, r.Top + 1, 0xC8A878);
    c.Put(r.Left + 17, r.Top + 1, 0xFFE448);  // spark
    c.Put(r.Left + 18, r.Top + 0, 0xFFFFFF);
    c.Put(r.Left + 19, r.Top + 1, 0xFF9424);
    c.Put(r.Left + 18, r.Top + 2, 0xFF9424);
    c.Put(r.Left + 17, r.Top + 0, 0xFF9424);
    c.Outline(r, 0x180C20, false);
    // a red skull-less warning band
    for (int x = r.Left + 5; x < r.Left + 20; ++x)
        if (!c.IsClear(x, r.Top + 15)) c.Put(x, r.Top + 15, (x / 2) % 2 ? 0xF03A30 : 0xFFE448);
}

// The clock face is a dark circle of radius 7.5 under a cream one of 6.5, leaving a one-pixel rim.
void Timer(Canvas& c, const Rect& r, const std::string& material, int seed) {
    Body(c, r, material, 0x4C7CF4, seed);
    const double cx = r.Left + 12, cy = r.Top + 12;
    c.Ellipse(cx, cy, 7.5, 7.5, 0x180C20);
    c.Ellipse(cx, cy, 6.5, 6.5, 0xFFFAD8);
    // h runs 0, 3, 6, 9, so ticks are placed at 12, 3, 6 and 9 o'clock; subtracting the cosine
    // puts 0 at the top, since y grows downward.
    for (int h = 0; h < 12; h += 3) {
        const double a = h * kPi / 6;
        c.Put(int(cx + std::sin(a) * 5.2), int(cy - std::cos(a) * 5.2), 0x5C5E78);
    }
    c.Line(cx - 0.5, cy - 0.5, cx - 0.5, cy - 5.5, 0x180C20);  // minute hand
    c.Line(cx - 0.5, cy - 0.5, cx + 3, cy - 0.5, 0xF03A30);    // hour hand
    c.Put(int(cx - 0.5), int(cy - 0.5), 0x180C20);
    c.Fill(r.Left + 10, r.Top + 1, r.Left + 14, r.Top + 3, 0xFFE448);  // the winder
}

// Magenta stone with a bar on rows 10 to 13, white in the two middle rows and pink on the outer
// two.
void Laser(Canvas& c, const Rect& r, const std::string& material, int seed) {
    Body(c, r, material, 0xB82C84, seed);
    // a glowing double arrow across the stone: it clears its whole row
    for (int x = r.Left + 3; x < r.Left + 21; ++x) {
        c.Put(x, r.Top + 11, 0xFFFFFF);
        c.Put(x, r.Top + 12, 0xFFFFFF);
        c.Put(x, r.Top + 10, 0xFF9CE0);
        c.Put(x, r.Top + 13, 0xFF9CE0);
    }
    // Arrowheads: step i paints a column of rows 11 - i to 12 + i, at x = Left + 2 + i on the left
    // and Left + 21 - i on the right, so each head is narrow at its outer tip and widens inward.
    for (int i = 0; i < 4; ++i) {
        for (int k = -i; k <= i; ++k) {
            c.Put(r.Left + 3 + i - 1, r.Top + 11 + k, 0xFFFFFF);
            c.Put(r.Left + 20 - i + 1, r.Top + 11 + k, 0xFFFFFF);
            c.Put(r.Left + 3 + i - 1, r.Top + 12 + k, 0xFFFFFF);
            c.Put(r.Left + 20 - i + 1, r.Top + 12 + k, 0xFFFFFF);
        }
    }
}

// The last hue repeats the first, so index i + 1 stays inside the table for i up to 6 and the
// wheel closes; t = 0.5 gives at = 3.5, halfway between the fourth and fifth hues.
Colour Rainbow(double t) {
    static const Colour hues[] = {0xF03A30, 0xFF9424, 0xFFE448, 0x48B838, 0x5CE4F4, 0x4C7CF4, 0xB45CF4, 0xF03A30};
    // Wraps any t into [0, 1), including negative ones: -0.25 becomes 0.75.
    t = t - std::floor(t);
    const double at = t * 7;
    const int i = int(at);
    return Mix(hues[i], hues[i + 1], at - i);
}

// turn is a fraction of a full rotation; it turns both the rainbow around the stone and the star
// in its middle.
void Power(Canvas& c, const Rect& r, double turn) {
    const double cx = r.Left + 12, cy = r.Top + 12;
    for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = r.Left; x < r.Right; ++x) {
            const double u = (x + 0.5 - cx) / 11, v = (y + 0.5 - cy) / 11, d2 = u * u + v * v;
            if (d2 > 1) continue;
            const double z = std::sqrt(1 - d2);
            const double lit = std::max(0.0, -0.5 * u - 0.6 * v + 0.62 * z);
            // The hue goes by the angle around the centre, in turns, shifted by turn.
            Colour col = Rainbow(std::atan2(v, u) / (2 * kPi) + turn);
            // Sphere shading gives light factors from 0.55 to 1.3.
            col = Lit(col, 0.55 + 0.75 * lit);
            if (std::hypot(u + 0.4, v + 0.42) < 0.18) col = 0xFFFFFF;
            c.Put(x, y, col);
        }
    // a white star in the middle, turning
    for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = r.Left; x < r.Right; ++x) {
            const double dx = x + 0.5 - cx, dy = y + 0.5 - cy, d = std::hypot(dx, dy);
            // Subtracting the turn rotates the star; the + π/2 puts one point straight up when
            // turn is 0.
            double a = std::atan2(dy, dx) - turn * 2 * kPi + kPi / 2;
            const double sector = 2 * kPi / 5;
            a = std::fmod(std::fmod(a, sector) + sector, sector);
            // t is 0 halfway between two points and 1 on a point, so the yellow edge reaches from
            // radius 2.6 to 7 and the white inside from 1.8 to 5.2.
            const double t = std::abs(a - sector / 2) / (sector / 2);
            if (d <= 2.6 + 4.4 * t) c.Put(x, y, d <= 1.8 + 3.4 * t ? 0xFFFFFF : 0xFFE448);
        }
    c.Outline(r, 0x180C20, false);
}

// A gold stone with the same five-point star as Power but still; its inside is white on the upper
// half and cream on the lower, with a brown edge, and two pixels of sparkle.
void Bonus(Canvas& c, const Rect& r, const std::string& material, int seed) {
    Body(c, r, material, 0xE8B820, seed);
    // a coin-star
    const double cx = r.Left + 12, cy = r.Top + 12;
    for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = r.Left; x < r.Right; ++x) {
            const double dx = x + 0.5 - cx, dy = y + 0.5 - cy, d = std::hypot(dx, dy);
            double a = std::atan2(dy, dx) + kPi / 2;
            const double sector = 2 * kPi / 5;
            a = std::fmod(std::fmod(a, sector) + sector, sector);
            const double t = std::abs(a - sector / 2) / (sector / 2);
            if (d <= 3 + 4.5 * t) c.Put(x, y, d <= 2 + 3.5 * t ? (dy < 0 ? 0xFFFFFF : 0xFFFAD8) : 0xA06010);
        }
    c.Put(r.Left + 4, r.Top + 4, 0xFFFFFF);
    c.Put(r.Left + 19, r.Top + 18, 0xFFFFFF);
}

void Inert(Canvas& c, const Rect& r, const std::string& material, int seed) {
    // Orbs and bubbles are drawn as rock; every other material keeps its own shape in grey.
    Body(c, r, material == "bubble" || material == "orb" ? "rock" : material, 0x8A8898, seed);
    // cracks
    Dice dice(unsigned(seed) + 99);
    // One crack runs twelve rows down from row 5, wandering sideways; a second runs six pixels
    // right from (15, 9), stepping down now and then; pixels the stone does not cover are skipped.
    int x = r.Left + 6 + dice.Below(4), y = r.Top + 5;
    for (int i = 0; i < 12; ++i) {
        if (!c.IsClear(x, y)) c.Put(x, y, 0x3A3448);
        x += dice.Below(3) - 1;
        ++y;
    }
    x = r.Left + 15;
    y = r.Top + 9;
    for (int i = 0; i < 6; ++i) {
        if (!c.IsClear(x, y)) c.Put(x, y, 0x3A3448);
        ++x;
        y += dice.Below(2);
    }
}

// Shape treats any name it does not test as rock, so this list is what keeps unknown materials
// out.
const char* kMaterials[] = {"block", "orb", "gem", "glossy", "crystal", "metal", "rock", "bubble", "pixel", "button"};

}  // namespace

// Paints pattern i of the grid as the stone for cell value i; fails with a message in why on a
// wrong size, a wrong argument count, an unknown material or a missing mark sprite.
bool LookStones(LookContext& look, std::string& why) {
    if (look.Grid.Width != 24 || look.Grid.Height != 24 || look.Args.Words.size() != 1) {
        why = "look stones takes a material and needs 24x24 patterns";
        return false;
    }
    const std::string& material = look.Args.Words[0];
    if (std::find_if(std::begin(kMaterials), std::end(kMaterials), [&](const char* m) { return material == m; }) ==
        std::end(kMaterials)) {
        why = "unknown stone material \"" + material + "\"";
        return false;
    }
    for (int i = 0; i < look.Grid.Count; ++i) {
        const Rect r = look.Grid.At(i);
        // Every pattern is cleared first, so cell 0 ends up fully see-through.
        look.Paint.Clear(r);
        if (i == 0) continue;  // empty: see-through
        if (i >= 1 && i <= 12) {
            const ArtSprite* mark = look.Art.Find("mark." + std::to_string(i));
            if (!mark) {
                why = "no sprite \"mark." + std::to_string(i) + "\" in assets/art";
                return false;
            }
            // The mark's colour comes from the first non-empty pixel in row order; if the art has
            // no colour for that key, the stone is grey 0x808080.
            char key = '.';
            for (const std::string& row : mark->Rows)
                for (char k : row)
                    if (key == '.' && k != '.') key = k;
            const Colour base = look.Art.ColourOf(key).value_or(0x808080);
            // The value doubles as the seed, so rocks and cracks differ from one value to the
            // next.
            Body(look.Paint, r, material, base, i);
            Mark(look.Paint, *mark, r, base);
            continue;
        }
        // Values 16, 17 and those from 20 on fall through to default and become inert stones.
        switch (i) {
            case 13: Bomb(look.Paint, r); break;
            case 14: Laser(look.Paint, r, material, i); break;
            case 15: Timer(look.Paint, r, material, i); break;
            // Turn 0 gives the still power stone used on the map.
            case 18: Power(look.Paint, r, 0.0); break;
            case 19: Bonus(look.Paint, r, material, i); break;
            default: Inert(look.Paint, r, material, i); break;
        }
    }
    return true;
}

// Frame i is turned by i / (Count × 5), plus half a turn on odd frames; with 8 frames the turns
// are 0, 0.525, 0.05, 0.575 and so on.
bool LookPowerStone(LookContext& look, std::string& why) {
    if (look.Grid.Width != 24 || look.Grid.Height != 24) {
        why = "look powerstone needs 24x24 patterns";
        return false;
    }
    for (int i = 0; i < look.Grid.Count; ++i) {
        const Rect r = look.Grid.At(i);
        look.Paint.Clear(r);
        Power(look.Paint, r, double(i) / (look.Grid.Count * 5.0) + (i % 2) * 0.5);
    }
    return true;
}
