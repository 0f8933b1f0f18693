// SPDX-License-Identifier: GPL-3.0-or-later
// Effect pictures drawn in code: sparkles, spinning stars, particle colour ramps, the big
// explosion, the laser beam, the enemy shots and the aiming gauge.
#include <cmath>

#include "LookKit.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr Colour kInk = 0x180C20;

// Smooth value noise in 0..1, the same for the same arguments.
double Hash(int x, int y, int seed) {
    // Mixes the three integers into one unsigned word, where wrapping on overflow is defined. The
    // low 16 bits of the final mix are then divided by 65535, so the result spans 0..1 inclusive.
    unsigned h = unsigned(x) * 374761393u + unsigned(y) * 668265263u + unsigned(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return double((h ^ (h >> 16)) & 0xFFFF) / 65535.0;
}

// Blends the hashed values at the four integer corners around (x, y). The weight 3f² − 2f³
// flattens the slope at each corner, so f 0.5 gives weight 0.5. At integer x and y the result is
// exactly that corner's Hash.
double Noise(double x, double y, int seed) {
    const int xi = int(std::floor(x)), yi = int(std::floor(y));
    const double fx = x - xi, fy = y - yi;
    const double sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const double a = Hash(xi, yi, seed), b = Hash(xi + 1, yi, seed);
    const double c = Hash(xi, yi + 1, seed), d = Hash(xi + 1, yi + 1, seed);
    // Interpolates along x on the top and bottom edges, then between those two results along y.
    return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy;
}

double Turbulence(double x, double y, int seed) {
    // Three octaves at growing frequency, each with its own seed so their lattices do not line up.
    // The weights sum to 1.0, so the result stays in 0..1.
    return 0.55 * Noise(x, y, seed) + 0.3 * Noise(x * 2.1, y * 2.1, seed + 1) + 0.15 * Noise(x * 4.3, y * 4.3, seed + 2);
}

// Inside test of a star with `points` tips, outer radius ro, inner ri, turned by `turn`.
bool InStar(double dx, double dy, int points, double ro, double ri, double turn) {
    const double d = std::hypot(dx, dy);
    if (d > ro) return false;
    // Adding a quarter turn puts the fold point of the first sector straight up in screen
    // coordinates, where y grows downward. With turn 0, one tip therefore points up.
    double a = std::atan2(dy, dx) - turn + kPi / 2;
    const double sector = 2 * kPi / points;
    // The double fmod folds negative angles into [0, sector) as well.
    a = std::fmod(std::fmod(a, sector) + sector, sector);
    // With 5 points the sector is 72°; an angle of 36° within the sector gives t 0 (inner corner),
    // and 0° or 72° gives t 1 (a tip).
    const double t = std::abs(a - sector / 2) / (sector / 2);  // 1 at a tip, 0 between tips
    // the edge runs straight from the inner corner to the tip
    const double edge = ri + (ro - ri) * t;
    return d <= edge;
}

// Hands the fallback list to look.Colours; the looks below that have default colours get their
// palette through this call.
std::vector<Colour> Or(const LookContext& look, const std::vector<Colour>& fallback) {
    return look.Colours(fallback);
}

}  // namespace

// Pattern i shrinks linearly as i grows and the last pattern stays clear; with Count 5 the arms
// scale by 1, 0.75, 0.5 and 0.25, and pattern 4 is empty. Because the empty pattern is skipped
// before the division, a single-pattern grid cannot divide by zero. Colours cycle through the tint
// list by pattern index.
bool LookSparkle(LookContext& look, std::string&) {
    const std::vector<Colour> tint = Or(look, {0xFFFFFF, 0xFFF8C0, 0xFFE890, 0xE8D070});
    for (int i = 0; i < look.Grid.Count; ++i) {
        const Rect r = look.Grid.At(i);
        look.Paint.Clear(r);
        if (i == look.Grid.Count - 1) continue;  // the last pattern is empty
        const double grow = 1.0 - double(i) / (look.Grid.Count - 1);
        // The arm reaches from the centre to one pixel short of the cell's half width at full
        // size, so a 16-pixel-wide cell gives 7 pixels times grow.
        const double arm = (r.Width() / 2.0 - 1) * grow, cx = r.Left + r.Width() / 2.0, cy = r.Top + r.Height() / 2.0;
        const Colour c = tint[std::size_t(i) % tint.size()];
        for (int y = r.Top; y < r.Bottom; ++y)
            for (int x = r.Left; x < r.Right; ++x) {
                const double dx = std::abs(x + 0.5 - cx), dy = std::abs(y + 0.5 - cy);
                // four long rays, four short diagonal ones and a round glow in the middle
                const double straight = std::max(0.0, 1 - std::min(dx, dy) / 1.2) *
                                        std::max(0.0, 1 - std::max(dx, dy) / arm);
                // The diagonal rays are nonzero only where dx and dy are within 1.1 of each other,
                // and they end sooner than the straight rays, at 0.9 of the arm measured as dx +
                // dy.
                const double diag = std::max(0.0, 1 - std::abs(dx - dy) / 1.1) * std::max(0.0, 1 - (dx + dy) / (arm * 0.9));
                const double glow = std::max(0.0, 1 - std::hypot(dx, dy) / (arm * 0.38));
                const double v = std::max({straight, diag * 0.9, glow * 1.2});
                // Skips pixels weaker than 0.12 plus half the Bayer value at that pixel, so the
                // faint ends of the rays break into a dither pattern instead of a soft fade.
                if (v < Bayer(x, y) * 0.5 + 0.12) continue;
                // Strength picks a shade between a darkened tint and the tint pushed 60% toward
                // white, capped at full strength.
                look.Paint.Put(x, y, Mix(Scale(c, 0.75), Mix(c, 0xFFFFFF, 0.6), std::min(1.0, v)));
            }
    }
    return true;
}

bool LookStars(LookContext& look, std::string& why) {
    // With no word the shape defaults to star; any other word fails with a message in why.
    const std::string shape = look.Args.Words.empty() ? "star" : look.Args.Words[0];
    if (shape != "star" && shape != "twinkle" && shape != "ring" && shape != "shard") {
        why = "look stars takes star, twinkle, ring or shard";
        return false;
    }
    const std::vector<Colour> cols = Or(look, {0xF03A30, 0xA01C24});
    // A single given colour gets its dark partner as 60% of itself.
    const Colour light = cols[0], dark = cols.size() > 1 ? cols[1] : Scale(cols[0], 0.6);
    for (int i = 0; i < look.Grid.Count; ++i) {
        const Rect r = look.Grid.At(i);
        look.Paint.Clear(r);
        const double cx = r.Left + r.Width() / 2.0, cy = r.Top + r.Height() / 2.0;
        // The star fills the smaller side of the cell, less a one-pixel margin.
        const double ro = std::min(r.Width(), r.Height()) / 2.0 - 1.0;
        // Over the whole grid the turn adds up to one fifth of a circle, one tip spacing of a
        // five-point star, so the last pattern leads back into the first; with 8 patterns each
        // step is 9°.
        const double turn = i * (2 * kPi / 5) / look.Grid.Count;
        for (int y = r.Top; y < r.Bottom; ++y)
            for (int x = r.Left; x < r.Right; ++x) {
                const double dx = x + 0.5 - cx, dy = y + 0.5 - cy, d = std::hypot(dx, dy);
                bool in = false;
                // t is the distance as a fraction of the outer radius and drives the shading; the
                // ring shape replaces it with its own value.
                double t = d / ro;
                if (shape == "star") {
                    in = InStar(dx, dy, 5, ro, ro * 0.45, turn);
                } else if (shape == "twinkle") {
                    // The twinkle turns 22.5° per pattern: a cross of two bars 2.4 pixels thick
                    // with a disc at its centre.
                    const double a = i * kPi / 8;
                    const double u = dx * std::cos(a) + dy * std::sin(a), v = -dx * std::sin(a) + dy * std::cos(a);
                    in = (std::abs(u) < 1.2 && std::abs(v) < ro) || (std::abs(v) < 1.2 && std::abs(u) < ro) ||
                         d < ro * 0.38;
                } else if (shape == "ring") {
                    // The ring's radius alternates between 0.55 and 0.7 of ro on even and odd
                    // patterns, and a dot marks the centre.
                    const double rr = ro * (0.55 + 0.15 * (i % 2));
                    in = std::abs(d - rr) < 1.6 || d < 1.5;
                    // For the ring, t measures distance from the middle of the band, so the band's
                    // centre line is lit brightest.
                    t = std::abs(d - rr) / 1.6;
                } else {  // shard: a small tumbling diamond
                    // The shard turns 45° per pattern; the diamond's half-axes are ro and 0.55 ro.
                    const double a = i * kPi / 4;
                    const double u = dx * std::cos(a) + dy * std::sin(a), v = -dx * std::sin(a) + dy * std::cos(a);
                    in = std::abs(u) / (ro * 1.0) + std::abs(v) / (ro * 0.55) <= 1.0;
                }
                // Up to t 0.35 the pixel is the light colour pushed toward white; beyond that it
                // grades from light to dark, reaching dark at t 1.
                if (in) look.Paint.Put(x, y, t < 0.35 ? Mix(light, 0xFFFFFF, 0.6) : Mix(light, dark, (t - 0.35) / 0.65));
            }
        look.Paint.Outline(r, kInk, false);
    }
    return true;
}

bool LookRamp(LookContext& look, std::string& why) {
    // Reads Source.Colours directly, with no fallback. It fails when there are fewer colours than
    // patterns and ignores any extra colours.
    if (look.Source.Colours.size() < std::size_t(look.Grid.Count)) {
        why = "look ramp needs one colour per pattern";
        return false;
    }
    for (int i = 0; i < look.Grid.Count; ++i) {
        const Rect r = look.Grid.At(i);
        look.Paint.Fill(r.Left, r.Top, r.Right, r.Bottom, look.Source.Colours[std::size_t(i)]);
    }
    return true;
}

bool LookFireball(LookContext& look, std::string&) {
    const int n = look.Grid.Count;
    for (int i = 0; i < n; ++i) {
        const Rect r = look.Grid.At(i);
        look.Paint.Clear(r);
        // max(1, n − 1) keeps a one-pattern grid from dividing by zero; that single pattern gets
        // age 0.
        const double age = double(i) / std::max(1, n - 1);       // 0 fresh .. 1 smoke
        // sqrt makes the ball swell fast early and slowly later; a 32-pixel-wide cell grows from
        // radius 5.1 at age 0 to 14.7 at age 1.
        const double radius = r.Width() * (0.16 + 0.30 * std::sqrt(age));
        // The centre moves 6 pixels down the picture over the life of the explosion.
        const double cx = r.Left + r.Width() / 2.0, cy = r.Top + r.Height() / 2.0 + age * 6;
        for (int y = r.Top; y < r.Bottom; ++y)
            for (int x = r.Left; x < r.Right; ++x) {
                const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
                const double d = std::hypot(dx, dy) / radius;
                // The noise is sampled every 11 pixels and slides with age, with a different seed
                // per pattern, so each pattern's outline differs.
                const double turb = Turbulence((x - r.Left) / 11.0, (y - r.Top) / 11.0 + age * 3, 40 + i);
                // The outline wanders between 0.75 and 1.25 of the radius.
                const double edge = 0.75 + 0.5 * turb;
                if (d > edge) continue;
                // heat: hot in the middle and early, cooling out and with age
                double heat = (1 - d / edge) * (1.25 - age * 1.1) + (turb - 0.5) * 0.5;
                if (age > 0.7) {  // smoke: holes open up
                    // The skip threshold rises with age; at age 1, pixels with turb below about
                    // 0.66 plus a little for distance are dropped, so the smoke thins into holes.
                    if (turb < 0.3 + (age - 0.7) * 1.2 + d * 0.1) continue;
                }
                // The outer 0.12 of the edge is dithered so the rim looks ragged.
                if (d > edge - 0.12 && Bayer(x, y) > 0.5) continue;  // ragged rim
                Colour c;
                if (heat > 0.85) c = Mix(0xFFF4C0, 0xFFFFFF, (heat - 0.85) * 4);
                else if (heat > 0.6) c = Mix(0xFFC040, 0xFFF4C0, (heat - 0.6) / 0.25);
                else if (heat > 0.35) c = Mix(0xF06020, 0xFFC040, (heat - 0.35) / 0.25);
                else if (heat > 0.12) c = Mix(0xA01C24, 0xF06020, (heat - 0.12) / 0.23);
                else c = Mix(0x3A2A3A, 0x7A2A28, std::max(0.0, heat) / 0.12);
                // After age 0.55 every colour drifts toward a smoke grey that darkens outward; by
                // age 1 the blend reaches 0.72.
                if (age > 0.55) c = Mix(c, Mix(0x5C5E78, 0x2A2438, d), (age - 0.55) * 1.6);
                look.Paint.Put(x, y, c);
            }
    }
    return true;
}

bool LookBeam(LookContext& look, std::string&) {
    // The beam is horizontal through the cell's middle. Its core within 1.6 pixels of the centre
    // line takes the first colour, the next 1.6 pixels blend to the second, and a dithered glow
    // beyond uses the third colour or a dimmed second one.
    const std::vector<Colour> cols = Or(look, {0xFFFFFF, 0xFF6CC8, 0xF03A30});
    for (int i = 0; i < look.Grid.Count; ++i) {
        const Rect r = look.Grid.At(i);
        look.Paint.Clear(r);
        const double cy = r.Top + r.Height() / 2.0;
        for (int x = r.Left; x < r.Right; ++x) {
            // The sine runs two periods across the cell and shifts by half a period each pattern,
            // so alternate patterns swap their bulges.
            const double wobble = std::sin((x - r.Left) * 2 * kPi / r.Width() * 2 + i * kPi) * 1.2;
            // The glow reaches 5.5 pixels on even patterns and 7 on odd ones, give or take the
            // 1.2-pixel wobble.
            const double glow = 5.5 + (i % 2) * 1.5 + wobble;
            for (int y = r.Top; y < r.Bottom; ++y) {
                const double d = std::abs(y + 0.5 - cy);
                if (d < 1.6) look.Paint.Put(x, y, cols[0]);
                else if (d < 3.2) look.Paint.Put(x, y, Mix(cols[0], cols[1], (d - 1.6) / 1.6));
                else if (d < glow && Bayer(x + i, y) < 1.0 - (d - 3.2) / (glow - 3.2) * 0.8)
                    look.Paint.Put(x, y, cols.size() > 2 ? cols[2] : Scale(cols[1], 0.6));
            }
            // sparks above and below
            if (((x * 7 + i * 5) % 11) == 0) {
                // A column gets sparks when (7x + 5i) mod 11 is 0. They sit about 8 pixels above
                // and 7 below the centre line, stepping back by up to 2 pixels.
                look.Paint.Put(x, int(cy) - 8 + (x + i) % 3, 0xFFF4C0);
                look.Paint.Put(x, int(cy) + 7 - (x + i) % 3, 0xFFF4C0);
            }
        }
    }
    return true;
}

bool LookOrbs(LookContext& look, std::string&) {
    // pairs of patterns: a ball, a ball, a diamond, a fireball; each pair pulses
    const std::vector<Colour>& cols =
        Or(look, {0xFFE448, 0xF03A30, 0x8CC8FF, 0x2438A8, 0xFF8CE0, 0xB82C84, 0xFFC040, 0xE05010});
    for (int i = 0; i < look.Grid.Count; ++i) {
        const Rect r = look.Grid.At(i);
        look.Paint.Clear(r);
        // Kinds repeat every 8 patterns: 0–1 ball, 2–3 ball, 4–5 diamond, 6–7 fireball. Odd
        // patterns are the pulsed frame, one pixel larger.
        const int kind = (i / 2) % 4;
        const bool pulse = i % 2 == 1;
        // Each kind takes its own light/dark pair from the list, and indices wrap when fewer than
        // 8 colours are given.
        const Colour light = cols[std::size_t(kind * 2) % cols.size()], dark = cols[std::size_t(kind * 2 + 1) % cols.size()];
        const double cx = r.Left + r.Width() / 2.0, cy = r.Top + r.Height() / 2.0;
        const double rad = 4.6 + (pulse ? 1.0 : 0.0);
        for (int y = r.Top; y < r.Bottom; ++y)
            for (int x = r.Left; x < r.Right; ++x) {
                const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
                bool in;
                double shade;
                if (kind == 2) {
                    in = std::abs(dx) + std::abs(dy) * 0.8 <= rad + 0.8;
                    // The diamond is slightly taller than it is wide, and it shades along the
                    // diagonal from top left to bottom right.
                    shade = (dx + dy) / (2 * rad) + 0.5;
                } else if (kind == 3) {  // fireball with a flickering crown
                    const double a = std::atan2(dy, dx);
                    // The crown grows only on the upper half (dy < 0) as five lobes, and the
                    // pulsed frame shifts their phase.
                    const double crown = rad + 1.5 * std::max(0.0, -dy / rad) * (1 + std::sin(a * 5 + (pulse ? 2 : 0)));
                    in = std::hypot(dx, dy) <= crown;
                    shade = std::hypot(dx, dy + 1.5) / (rad + 1);
                } else {
                    in = std::hypot(dx, dy) <= rad;
                    // The shading centre sits 1.6 pixels up and left of the ball's centre, which
                    // puts the highlight there.
                    shade = std::hypot(dx + 1.6, dy + 1.6) / (rad * 1.6);
                }
                if (!in) continue;
                Colour c = Mix(light, dark, shade);
                // Shade below 0.2 is pulled 80% toward white as a specular spot.
                if (shade < 0.2) c = Mix(c, 0xFFFFFF, 0.8);
                look.Paint.Put(x, y, c);
            }
        look.Paint.Outline(r, kInk, false);
    }
    return true;
}

bool LookGauge(LookContext& look, std::string&) {
    // Draws over the whole source picture, ignoring the grid.
    const int w = look.Source.Width, h = look.Source.Height;
    look.Paint.Clear({0, 0, w, h});
    // The marker's stone runs round a circle whose centre lies below the picture; the gauge
    // is the top of that circle.
    const double cx = w / 2.0 + 1, cy = h + 5.0, outer = 32.5, inner = 25.5;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double dx = x + 0.5 - cx, dy = y + 0.5 - cy, d = std::hypot(dx, dy);
            if (d > outer || d < inner) continue;
            // Negating dy makes the angle count up the picture, so straight up is pi/2.
            const double a = std::atan2(-dy, dx);  // 0 right, pi left
            // 0 at the top of the arch, 1 at either horizontal end; the first half blends the
            // first colour to the second, the second half the second to the third.
            const double fromTop = std::abs(a - kPi / 2) / (kPi / 2);
            Colour c = fromTop < 0.5 ? Mix(0x5CF080, 0xFFE448, fromTop * 2) : Mix(0xFFE448, 0xF03A30, (fromTop - 0.5) * 2);
            // A 1.2-pixel dark edge borders the band on both sides, and the next 1.2 pixels inside
            // the outer edge are lightened.
            if (d > outer - 1.2 || d < inner + 1.2) c = 0x180C20;
            else if (d > outer - 2.4) c = Mix(c, 0xFFFFFF, 0.45);
            // ticks every 15 degrees
            const double deg = a * 180 / kPi;
            // A tick falls within 1.2° of each multiple of 15°; at 90°, fmod(450, 15) is 0, and |0
            // − 7.5| = 7.5 exceeds 6.3, so the pixel is inked.
            if (std::abs(std::fmod(deg + 360, 15.0) - 7.5) > 6.3 && d < outer - 1.2 && d > inner + 1.2) c = 0x180C20;
            look.Paint.Put(x, y, c);
        }
    return true;
}
