// SPDX-License-Identifier: GPL-3.0-or-later
// Big pictures drawn in code: the animated title backdrop, the ending picture, and each level
// theme's scrolling tile, floor, frame and enemy builder.
#include <cmath>
#include <cstdlib>

#include "LookKit.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr Colour kInk = 0x180C20;

// Mixes coordinates and seed with multiplies and xor-shifts. Unsigned arithmetic wraps, so every
// input gives a defined, repeatable value.
unsigned HashXY(int x, int y, int seed) {
    unsigned h = unsigned(x) * 374761393u + unsigned(y) * 668265263u + unsigned(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}
// Keeps the low 16 bits and divides by 65535, giving 0 to 1 with both ends possible.
double Rnd(int x, int y, int seed) { return double(HashXY(x, y, seed) & 0xFFFF) / 65535.0; }

// Value noise that repeats every `period` cells.
double PeriodicNoise(double x, double y, int period, int seed) {
    // Lattice corners are wrapped into `0..period-1` with a double modulo, so -1 with period 4
    // becomes 3. The corners are blended bilinearly with smoothstep weights `f²(3 - 2f)`. Sampling
    // `x / 8` with period 4 therefore repeats every 32 pixels.
    const int xi = int(std::floor(x)), yi = int(std::floor(y));
    const double fx = x - xi, fy = y - yi;
    auto at = [&](int a, int b) { return Rnd(((a % period) + period) % period, ((b % period) + period) % period, seed); };
    const double sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const double top = at(xi, yi) + (at(xi + 1, yi) - at(xi, yi)) * sx;
    const double bottom = at(xi, yi + 1) + (at(xi + 1, yi + 1) - at(xi, yi + 1)) * sx;
    return top + (bottom - top) * sy;
}

// Theme colours: 0 darkest, 1 dark, 2 mid, 3 light, 4 accent.
struct Theme {
    Colour C[5];
};

// The manifest's colours replace the fallback ones in order. Extra colours are ignored, and with
// fewer than five the rest keep their fallback.
Theme ThemeOf(const LookContext& look, const Theme& fallback) {
    Theme t = fallback;
    for (std::size_t i = 0; i < 5 && i < look.Source.Colours.size(); ++i) t.C[i] = look.Source.Colours[i];
    return t;
}

// A bevelled, textured surface: the face pattern of tiles, floors and frames.
// Returns the colour at (x, y) of a texture with the given style.
Colour Texture(const std::string& style, const Theme& t, int x, int y, int seed) {
    const Colour dark = t.C[1], mid = t.C[2], light = t.C[3];
    if (style == "bricks" || style == "cobbles") {
        const int bh = style == "bricks" ? 8 : 8, bw = style == "bricks" ? 16 : 10;
        // `row` is the brick row within a 32-pixel band, and odd rows shift by half a brick. For
        // bricks, y = 9 gives row 1 and an offset of 8.
        const int row = ((y % 32) + 32) % 32 / bh;
        const int off = (row % 2) * (bw / 2);
        const int bx = ((x + off) % bw + bw) % bw, by = ((y % bh) + bh) % bh;
        // The last row and column of each brick form the mortar, drawn in the darkest colour.
        if (by == bh - 1 || bx == bw - 1) return t.C[0];
        // The first term shades each brick as a whole, since it is taken from the brick's index;
        // the second adds per-pixel grain. The top and left edges are then lightened and the
        // second-to-last row and column darkened, which gives a bevel.
        const double n = Rnd((x + off) / bw, row + (y / 32) * 7, seed) * 0.35 + Rnd(x, y, seed + 1) * 0.12;
        Colour c = Mix(dark, mid, n + 0.3);
        if (by == 0 || bx == 0) c = Mix(c, light, 0.45);
        if (by == bh - 2 || bx == bw - 2) c = Mix(c, t.C[0], 0.35);
        return c;
    }
    if (style == "plates") {
        // Plates are 16 pixels square with a dark seam on their last row and column, and four
        // rivets: a light pixel at (2 or 12, 2 or 12) with a dark one just below and to the right.
        const int px = ((x % 16) + 16) % 16, py = ((y % 16) + 16) % 16;
        if (px == 15 || py == 15) return t.C[0];
        Colour c = Mix(dark, mid, 0.5 + 0.12 * std::sin((x + y) * 0.9));
        if (px == 0 || py == 0) c = Mix(c, light, 0.5);
        if ((px == 2 || px == 12) && (py == 2 || py == 12)) c = light;
        if ((px == 3 || px == 13) && (py == 3 || py == 13)) c = t.C[0];
        return c;
    }
    if (style == "stripes") {
        // Diagonal bands 8 pixels wide, alternating a light mix and the accent.
        const int s = (((x + y) % 16) + 16) % 16;
        return s < 8 ? Mix(mid, light, 0.3) : t.C[4];
    }
    if (style == "grid") {
        const int gx = ((x % 16) + 16) % 16, gy = ((y % 16) + 16) % 16;
        if (gx == 0 || gy == 0) return t.C[4];
        if (gx == 1 || gy == 1 || gx == 15 || gy == 15) return Mix(t.C[0], t.C[4], 0.35);
        return t.C[0];
    }
    if (style == "planks") {
        const int py = ((y % 8) + 8) % 8;
        const int plank = (y / 8);
        // Planks are 8 rows tall. Each plank's seam repeats every 48 pixels and moves 37 pixels
        // from one plank to the next, so seams do not line up.
        const int seam = ((x + plank * 37) % 48 + 48) % 48;
        if (py == 7 || seam == 0) return t.C[0];
        Colour c = Mix(dark, mid, 0.45 + 0.2 * std::sin(x * 0.35 + plank * 2.0 + std::sin(x * 0.07) * 3));
        if (py == 0) c = Mix(c, light, 0.4);
        return c;
    }
    if (style == "sand" || style == "rock") {
        // Sixty percent smooth noise on 6-pixel cells and forty percent per-pixel grain. Rock adds
        // light patches above 0.78 and darkest pits below 0.2.
        const double n = PeriodicNoise(x / 6.0, y / 6.0, 1 << 20, seed) * 0.6 + Rnd(x, y, seed) * 0.4;
        Colour c = Mix(dark, mid, n);
        if (style == "rock" && n > 0.78) c = Mix(c, light, 0.5);
        if (style == "rock" && n < 0.2) c = t.C[0];
        return c;
    }
    // plain
    return Mix(dark, mid, 0.5 + 0.5 * Rnd(x, y, seed) * 0.3);
}

// ---- the scrolling tile ------------------------------------------------------------------------

Colour TileColour(const std::string& style, const Theme& t, int x, int y) {
    // every style repeats every 32 pixels both ways
    const double fx = x / 32.0 * 2 * kPi, fy = y / 32.0 * 2 * kPi;
    // `fx` and `fy` make a full sine turn every 32 pixels, so the sine terms in each style repeat
    // with the tile.
    const Colour deep = t.C[0], dark = t.C[1], mid = t.C[2], light = t.C[3], accent = t.C[4];
    if (style == "stars") {
        // a quilted night: soft diamonds with a few small stars
        const double d = std::abs(std::sin(fx / 2 + fy / 2)) + std::abs(std::sin(fx / 2 - fy / 2));
        Colour c = Mix(deep, dark, d / 2);
        // Two fixed star pixels, the first given a four-pixel cross, plus a few dimmer specks.
        if ((x == 7 && y == 9) || (x == 23 && y == 25)) c = light;
        if ((x == 6 || x == 8) && y == 9) c = mid;
        if (x == 7 && (y == 8 || y == 10)) c = mid;
        if (x == 24 && y == 6) c = mid;
        if (x == 12 && y == 27) c = Mix(mid, dark, 0.3);
        return c;
    }
    if (style == "bricks") {
        Colour c = Texture("bricks", t, x, y, 11);
        return Mix(c, deep, 0.15);
    }
    if (style == "crystals") {
        // slanted facets
        const int u = ((x + y) % 32 + 32) % 32, v = ((x - y) % 32 + 32) % 32;
        const bool seamU = u == 0 || u == 16, seamV = v == 0;
        Colour c = Mix(deep, dark, 0.3 + 0.7 * (u % 16) / 16.0);
        if (v < 16) c = Mix(c, mid, 0.25);
        if (seamU) c = Mix(mid, light, 0.3);
        if (seamV) c = deep;
        if ((x == 10 && y == 5) || (x == 26 && y == 21)) c = accent;
        return c;
    }
    if (style == "waves") {
        const double w = std::sin(fx + std::sin(fy) * 1.2) * 0.5 + 0.5;
        const double band = std::sin(fy * 2 + std::sin(fx) * 1.5);
        Colour c = Mix(deep, dark, w * 0.7);
        if (band > 0.86) c = Mix(c, mid, 0.6);
        // bubbles
        const double b1 = std::hypot(x - 8.5, y - 22.5), b2 = std::hypot(x - 24.5, y - 8.5);
        if (std::abs(b1 - 2.5) < 0.6 || std::abs(b2 - 1.6) < 0.6) c = light;
        return c;
    }
    if (style == "checker") {
        // Squares 16 pixels wide; each lighter square carries a round highlight of radius 3, and
        // the seams darken.
        const bool odd = ((x / 16) + (y / 16)) % 2;
        Colour c = odd ? dark : mid;
        const int px = x % 16, py = y % 16;
        if (std::hypot(px - 7.5, py - 7.5) < 3 && !odd) c = Mix(mid, light, 0.5);
        if (px == 0 || py == 0) c = Mix(c, deep, 0.4);
        return c;
    }
    if (style == "plates") return Mix(Texture("plates", t, x, y, 3), deep, 0.2);
    if (style == "lava") {
        // Both noise layers repeat every 32 pixels (`x / 8` with period 4, `x / 4` with period 8).
        // Pixels near the 0.5 level become a glowing contour: the accent within 0.035, and a half
        // mix within 0.07.
        const double n = PeriodicNoise(x / 8.0, y / 8.0, 4, 21) * 0.7 + PeriodicNoise(x / 4.0, y / 4.0, 8, 22) * 0.3;
        Colour c = Mix(deep, dark, n);
        if (std::abs(n - 0.5) < 0.035) c = accent;
        else if (std::abs(n - 0.5) < 0.07) c = Mix(dark, accent, 0.5);
        return c;
    }
    if (style == "clouds") {
        // The same 32-pixel periods as lava. The dark-to-mid ramp is stretched by 2.2, and tops
        // above 0.68 brighten toward light.
        const double n = PeriodicNoise(x / 8.0, y / 8.0, 4, 31) * 0.65 + PeriodicNoise(x / 4.0, y / 4.0, 8, 32) * 0.35;
        Colour c = Mix(dark, mid, std::clamp((n - 0.3) * 2.2, 0.0, 1.0));
        if (n > 0.68) c = Mix(mid, light, (n - 0.68) * 3);
        return c;
    }
    if (style == "grid") {
        // Darkens downward across the tile, with accent lines every 16 pixels and light points
        // where they cross.
        Colour c = Mix(deep, dark, y / 32.0 * 0.5);
        if (x % 16 == 0 || y % 16 == 0) c = Mix(dark, accent, 0.55);
        if (x % 16 == 0 && y % 16 == 0) c = light;
        return c;
    }
    if (style == "leaves") {
        Colour c = Mix(deep, dark, 0.4 + 0.3 * std::sin(fx * 2) * std::sin(fy));
        // a few leaf shapes
        const double leaves[][3] = {{8, 8, 0.6}, {24, 20, -0.7}, {14, 26, 2.2}, {27, 4, 1.4}};
        // Each leaf is an ellipse rotated by `l[2]` radians, with half-axes √25 = 5 along `u` and
        // √5 ≈ 2.2 across. Within 0.5 of its axis it shows a mid-coloured vein, and elsewhere it
        // shades along its length.
        for (const auto& l : leaves) {
            const double dx = x + 0.5 - l[0], dy = y + 0.5 - l[1];
            const double u = dx * std::cos(l[2]) + dy * std::sin(l[2]), v = -dx * std::sin(l[2]) + dy * std::cos(l[2]);
            if (u * u / 25 + v * v / 5 <= 1) c = std::abs(v) < 0.5 ? mid : Mix(dark, mid, 0.5 + 0.1 * u);
        }
        return c;
    }
    return Mix(deep, dark, 0.5);
}

// ---- the title backdrop ----------------------------------------------------------------------------

void Backdrop(Canvas& c, const Rect& r, int frame, int frames, const Theme& t) {
    const int w = r.Width(), h = r.Height();
    // With `h` = 240 the horizon is row 134.
    const int horizon = h * 56 / 100;
    // `phase` runs from 0 up to just under 1. Across the frames the floor moves by a whole 2 in
    // `v` and each star completes 1 to 3 whole cycles, so the last frame leads straight into the
    // first.
    const double phase = double(frame) / frames;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Colour col;
            if (y < horizon) {
                const double s = double(y) / horizon;
                col = s < 0.6 ? Mix(t.C[0], t.C[1], s / 0.6) : Mix(t.C[1], t.C[2], (s - 0.6) / 0.4);
                // dithered bands, as on a 16-bit screen
                const double band = s * 14;
                // The threshold lies between 0.5 and 1, so in each of the 14 bands the darkened
                // pixels grow denser toward the band's end.
                if (band - std::floor(band) > 0.5 + 0.5 * Bayer(x, y)) col = Mix(col, t.C[0], 0.12);
            } else {
                // a floor of tiles stretching to the horizon, rushing towards the viewer
                const double depth = double(y - horizon + 1) / (h - horizon);
                const double z = 1.0 / depth;
                const double u = (x - w / 2.0) / w * z * 4.0;
                const double v = z * 1.5 + phase * 2.0;
                // Shifting `v` by 2 keeps each tile's parity, so the checker matches from the last
                // frame to the first.
                const bool odd = (int(std::floor(u)) + int(std::floor(v))) & 1;
                col = odd ? t.C[3] : Mix(t.C[3], t.C[0], 0.55);
                const double fu = u - std::floor(u), fv = v - std::floor(v);
                // Dividing by `depth` thins the tile lines toward the horizon; the 0.05 floor
                // bounds the division. The 0.6 factor on `fv` makes lines across the view thinner
                // than lines along it.
                const double line = std::min({fu, 1 - fu, fv * 0.6, (1 - fv) * 0.6}) / std::max(0.05, depth);
                if (line < 0.06) col = Mix(col, t.C[4], 0.5);
                // fade into the horizon glow
                col = Mix(t.C[2], col, std::min(1.0, depth * 2.5));
            }
            c.Put(r.Left + x, r.Top + y, col);
        }
    // the horizon line
    for (int x = 0; x < w; ++x) c.Put(r.Left + x, r.Top + horizon, Mix(t.C[4], 0xFFFFFF, 0.5));
    // stars that twinkle: each has its own phase
    Dice dice(1234);
    for (int i = 0; i < 70; ++i) {
        // `horizon - 4` keeps each star, arms included, above the horizon line.
        const int sx = dice.Below(w), sy = dice.Below(horizon - 4);
        const double p = dice.Unit();
        const double bright = 0.5 + 0.5 * std::sin(2 * kPi * (phase * (1 + i % 3) + p));
        const bool big = i % 9 == 0;
        const Colour sc = Mix(t.C[1], 0xFFFFFF, bright);
        c.Put(r.Left + sx, r.Top + sy, sc);
        // Every ninth star, `i` = 0, 9, 18 and so on, shows four arms while its brightness is over
        // 0.55. The arm colour ramps from 0 at 0.55 to 0.9 of the way to its pale tint at full
        // brightness.
        if (big && bright > 0.55) {
            const Colour arm = Mix(t.C[1], 0xFFF4C0, (bright - 0.55) * 2);
            c.Put(r.Left + sx - 1, r.Top + sy, arm);
            c.Put(r.Left + sx + 1, r.Top + sy, arm);
            c.Put(r.Left + sx, r.Top + sy - 1, arm);
            c.Put(r.Left + sx, r.Top + sy + 1, arm);
        }
    }
    // a ringed planet low over the horizon
    const double pcx = w * 0.1, pcy = horizon * 0.8, pr = h * 0.05;
    for (int y = int(pcy - pr * 2); y <= int(pcy + pr * 2); ++y)
        for (int x = int(pcx - pr * 2.2); x <= int(pcx + pr * 2.2); ++x) {
            const double dx = x + 0.5 - pcx, dy = y + 0.5 - pcy;
            // The ring is a circle in a sheared, squashed frame: `dx / 2.1` widens it, `dy + dx *
            // 0.25` tilts it, and `/ 0.45` flattens it. It is kept between 0.95 and 1.2 radii.
            const double ring = std::hypot(dx / 2.1, (dy + dx * 0.25) / 0.45);
            const bool inRing = ring > pr * 0.95 && ring < pr * 1.2;
            const double d = std::hypot(dx, dy);
            const bool front = (dy + dx * 0.25) > 0;
            // The front half of the ring covers the planet. The back half shows only outside the
            // disc, so it appears to pass behind.
            if (d <= pr && !(inRing && front)) {
                // Lit from the upper left: brightness rises as `dx` and `dy` become negative.
                const double lit = std::clamp(0.25 + (-dx - dy) / (pr * 1.6), 0.0, 1.0);
                Colour pc = Mix(t.C[1], t.C[4], lit);
                const double stripe = std::sin((dy + dx * 0.25) * 0.9);
                if (stripe > 0.6) pc = Mix(pc, t.C[2], 0.35);
                c.Put(r.Left + x, r.Top + y, pc);
            } else if (inRing && (front || d > pr)) {
                c.Put(r.Left + x, r.Top + y, Mix(t.C[3], 0xFFFFFF, 0.25));
            }
        }
}

// ---- the ending ------------------------------------------------------------------------------------

void Ending(Canvas& c, int w, int h) {
    const int horizon = h * 60 / 100;
    // The sun's centre is 6 rows above the horizon, with radius 46.
    const double sunX = w * 0.5, sunY = horizon - 6, sunR = 46;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Colour col;
            const double s = double(y) / horizon;
            // The sky uses fixed colours rather than the theme, ramping through three stops by
            // height above the horizon.
            if (s < 0.45) col = Mix(0x1C1450, 0x6A2898, s / 0.45);
            else if (s < 0.8) col = Mix(0x6A2898, 0xF05A78, (s - 0.45) / 0.35);
            else col = Mix(0xF05A78, 0xFFB060, (s - 0.8) / 0.2);
            const double band = s * 18;
            if (band - std::floor(band) > 0.55 + 0.45 * Bayer(x, y)) col = Mix(col, 0x1C1450, 0.1);
            // the rising sun, cut by stripes towards its base
            const double d = std::hypot(x + 0.5 - sunX, y + 0.5 - sunY);
            if (d < sunR) {
                // `t` runs from 0 at the sun's top to 1 at its bottom. Below `t` 0.45, stripes 12
                // rows apart cut into it, widening downward: at `t` = 0.75, 2.7 of each 6 units
                // are cut, and at the base almost 5.
                const double t = (y - (sunY - sunR)) / (2 * sunR);
                Colour sun = Mix(0xFFF4A0, 0xFF7A30, t);
                const double stripeY = (y - sunY + sunR) / 2.0;
                const bool cut = t > 0.45 && std::fmod(stripeY, 6.0) < (t - 0.45) * 9;
                if (!cut) col = sun;
            } else if (d < sunR + 10 && Bayer(x, y) < (1 - (d - sunR) / 10) * 0.5) {
                col = Mix(col, 0xFFD080, 0.5);
            }
            c.Put(x, y, col);
        }
    // stars in the upper sky
    Dice dice(77);
    for (int i = 0; i < 40; ++i) {
        const int sx = dice.Below(w), sy = dice.Below(horizon / 3);
        c.Put(sx, sy, i % 5 ? 0xC8C0F0 : 0xFFFFFF);
    }
    // three rows of hills, far to near
    struct Hill { double base, amp, freq, phase; Colour top, body; };
    // The hills are listed far to near and drawn in that order, so each nearer row covers the one
    // behind it.
    const Hill hills[] = {
        {horizon + 4.0, 14, 0.021, 1.0, 0x7A4AA8, 0x4A2A78},
        {horizon + 28.0, 18, 0.017, 2.5, 0x3C9C58, 0x1E6A3C},
        {horizon + 62.0, 16, 0.025, 4.0, 0x70D050, 0x2E8A3C},
    };
    for (const Hill& hill : hills)
        for (int x = 0; x < w; ++x) {
            // The top edge is two sines of amplitude 0.6 and 0.4 of `amp` around `base`. Each
            // column is filled from there to the bottom of the picture.
            const double top = hill.base - hill.amp * (0.6 * std::sin(x * hill.freq + hill.phase) +
                                                       0.4 * std::sin(x * hill.freq * 2.3 + hill.phase * 1.7));
            for (int y = std::max(0, int(top)); y < h; ++y) {
                const double depth = (y - top) / 40.0;
                Colour col = Mix(hill.top, hill.body, std::min(1.0, depth));
                // The top 1.5 rows of each hill catch a warm highlight.
                if (y - top < 1.5) col = Mix(hill.top, 0xFFF4A0, 0.35);
                c.Put(x, y, col);
            }
        }
    // a little house with a lit window on the middle hill
    const int hx = 40, hy = horizon + 12;
    c.Fill(hx, hy, hx + 18, hy + 12, 0xC88A58);
    // Eleven roof rows, each one row higher and one pixel narrower on both sides: 22 pixels wide
    // at row `hy` down to 2 wide at `hy - 10`.
    for (int i = 0; i < 11; ++i) c.Fill(hx - 2 + i, hy - i / 1, hx + 20 - i, hy - i + 1, 0xA01C24);
    c.Fill(hx + 4, hy + 3, hx + 8, hy + 7, 0xFFE448);
    c.Fill(hx + 11, hy + 5, hx + 15, hy + 12, 0x683818);
    // flowers in the foreground
    for (int i = 0; i < 36; ++i) {
        // Flowers fall in the bottom 50 rows, with the top of each between `h - 51` and `h - 3`.
        const int fx = dice.Below(w), fy = h - 50 + dice.Below(48);
        const Colour petals[] = {0xFFE448, 0xFF6CC8, 0xFFFFFF, 0xF03A30, 0x5CE4F4};
        const Colour p = petals[i % 5];
        c.Put(fx, fy + 1, 0x1E7428);
        c.Put(fx, fy + 2, 0x1E7428);
        c.Put(fx - 1, fy, p);
        c.Put(fx + 1, fy, p);
        c.Put(fx, fy - 1, p);
        c.Put(fx, fy, 0xFFF4C0);
    }
}

// ---- the builder -------------------------------------------------------------------------------

void Builder(Canvas& c, const Rect& r, bool working, const Theme& t, const std::string& face) {
    // `cx` and `base` place the hut within a 72-pixel pattern: centre 36 pixels across, ground at
    // row 66.
    const double cx = r.Left + 36, base = r.Top + 66;
    // a domed hut: a body of the theme's material, a roof and a round door
    for (int y = r.Top + 8; y < r.Top + 68; ++y)
        for (int x = r.Left + 4; x < r.Right - 4; ++x) {
            const double dx = (x + 0.5 - cx) / 31.0, dy = (y + 0.5 - (base - 30)) / 36.0;
            // Above `base - 30` the body is an ellipse 31 wide and 36 tall; below that it is
            // straight-sided down to `base`. The result is a dome on 30 rows of wall.
            const bool dome = y < base - 30 ? dx * dx + dy * dy <= 1.0 : std::abs(dx) <= 1.0;
            if (!dome || y >= base) continue;
            Colour col = Texture(face, t, x - r.Left, y - r.Top, 5);
            // Lit from the left: `dx` = -1 gives `lit` 1, and the right edge gives 0.
            const double lit = 0.5 - dx * 0.5;
            col = lit > 0.5 ? Mix(col, t.C[3], (lit - 0.5) * 0.8) : Mix(col, t.C[0], (0.5 - lit) * 0.9);
            c.Put(x, y, col);
        }
    // a band of studs round the waist
    for (int x = r.Left + 6; x < r.Right - 6; ++x) {
        c.Put(x, r.Top + 40, t.C[4]);
        c.Put(x, r.Top + 41, Mix(t.C[4], kInk, 0.4));
        // A stud 2 pixels wide and 3 tall every 8 pixels, starting 2 pixels in from the pattern's
        // left edge.
        if ((x - r.Left) % 8 == 2) c.Fill(x, r.Top + 39, x + 2, r.Top + 42, Mix(t.C[4], 0xFFFFFF, 0.5));
    }
    // the door: shut, or open and glowing with a pair of eyes inside
    const double doorX = cx, doorY = base - 13;
    for (int y = int(doorY - 14); y < int(base); ++y)
        for (int x = int(doorX - 11); x <= int(doorX + 11); ++x) {
            const double dx = (x + 0.5 - doorX) / 11.0, dy = (y + 0.5 - doorY) / 14.0;
            // The door is an arch: a half-ellipse 11 wide and 14 tall above `doorY`,
            // straight-sided below it down to `base`.
            if (dy < 0 && dx * dx + dy * dy > 1.0) continue;
            if (std::abs(dx) > 1.0) continue;
            Colour col;
            if (working) {
                col = Mix(0xFFF4A0, 0xFF7A30, std::hypot(dx, dy) / 1.2);
            } else {
                col = Mix(t.C[1], t.C[0], 0.3 + 0.3 * dy);
                if (std::abs(dx) < 0.08) col = t.C[0];
                // A plank line every 6 rows. `int` truncates toward zero, so above and below
                // `doorY` the spacing is measured from `doorY`.
                if (int(y - doorY) % 6 == 0) col = Mix(col, t.C[0], 0.4);
            }
            c.Put(x, y, col);
        }
    if (working) {
        // Two eyes 3 pixels wide and 5 tall at offsets -4 and 3, each with a white glint.
        for (const int ex : {-4, 3}) {
            c.Fill(int(doorX) + ex, int(doorY) - 2, int(doorX) + ex + 3, int(doorY) + 3, kInk);
            c.Put(int(doorX) + ex + 1, int(doorY) - 1, 0xFFFFFF);
        }
        // sparks fly from the top
        const int sparks[][2] = {{-14, 6}, {12, 4}, {0, 2}, {20, 14}, {-22, 16}};
        for (const auto& s : sparks) {
            const int sx = int(cx) + s[0], sy = r.Top + s[1];
            c.Put(sx, sy, 0xFFFFFF);
            c.Put(sx - 1, sy, 0xFFE448);
            c.Put(sx + 1, sy, 0xFFE448);
            c.Put(sx, sy - 1, 0xFFE448);
            c.Put(sx, sy + 1, 0xFFE448);
        }
    } else {
        c.Fill(int(doorX) + 6, int(doorY) + 2, int(doorX) + 8, int(doorY) + 5, t.C[4]);  // the handle
    }
    // a chimney with a light on top
    c.Fill(int(cx) + 12, r.Top + 6, int(cx) + 18, r.Top + 18, Mix(t.C[1], t.C[0], 0.3));
    c.Fill(int(cx) + 11, r.Top + 4, int(cx) + 19, r.Top + 7, t.C[3]);
    c.Ellipse(cx + 15, r.Top + 2.5, 2.5, 2.5, working ? 0xFFE448 : 0xF03A30);
    // Rings everything drawn with ink, using four neighbours. It relies on `LookBuilder` clearing
    // the pattern first, so the background counts as empty.
    c.Outline(r, kInk, false);
}

// ---- frame pieces -------------------------------------------------------------------------------

void Slot(Canvas& c, int l, int t, int r, int b, const Theme& th) {
    // Dark ink on the top and left edges and a light edge on the bottom and right make the slot
    // look sunken.
    c.Fill(l, t, r, b, Mix(th.C[0], kInk, 0.6));
    for (int x = l; x < r; ++x) c.Put(x, t, kInk);
    for (int y = t; y < b; ++y) c.Put(l, y, kInk);
    for (int x = l; x < r; ++x) c.Put(x, b - 1, Mix(th.C[3], 0xFFFFFF, 0.2));
    for (int y = t; y < b; ++y) c.Put(r - 1, y, Mix(th.C[3], 0xFFFFFF, 0.2));
}

}  // namespace

bool LookBackdrop(LookContext& look, std::string&) {
    const Theme t = ThemeOf(look, {{0x0C0828, 0x2A1658, 0x8A2C84, 0x24184C, 0xFF6CC8}});
    // Each pattern is one animation frame: frame `i` of `Count`, drawn from the same theme.
    for (int i = 0; i < look.Grid.Count; ++i) Backdrop(look.Paint, look.Grid.At(i), i, look.Grid.Count, t);
    return true;
}

bool LookEnding(LookContext& look, std::string&) {
    // Draws over the whole picture at its declared size, without using the pattern grid.
    Ending(look.Paint, look.Source.Width, look.Source.Height);
    return true;
}

bool LookTile(LookContext& look, std::string& why) {
    static const char* styles[] = {"stars", "bricks", "crystals", "waves", "checker",
                                   "plates", "lava", "clouds", "grid", "leaves"};
    // Exactly one positional word, and it must be one of the listed styles.
    if (look.Args.Words.size() != 1 ||
        std::find_if(std::begin(styles), std::end(styles), [&](const char* s) { return look.Args.Words[0] == s; }) ==
            std::end(styles)) {
        why = "look tile takes stars, bricks, crystals, waves, checker, plates, lava, clouds, grid or leaves";
        return false;
    }
    const Theme t = ThemeOf(look, {{0x0C1030, 0x18204C, 0x2C3C78, 0x8CA0E0, 0xFFE448}});
    for (int i = 0; i < look.Grid.Count; ++i) {
        const Rect r = look.Grid.At(i);
        // the tile stays dim, so the stones and sprites in front of it stand out
        const double dim = std::atof(look.Args.Get("dim", "0.3").c_str());
        for (int y = 0; y < r.Height(); ++y)
            for (int x = 0; x < r.Width(); ++x)
                look.Paint.Put(r.Left + x, r.Top + y, Mix(TileColour(look.Args.Words[0], t, x, y), t.C[0], dim));
    }
    return true;
}

bool LookFloor(LookContext& look, std::string& why) {
    // look floor TOP FACE: TOP grass, moss, sand, snow, plain, glow, cream; FACE a texture
    if (look.Args.Words.size() != 2) {
        why = "look floor takes a top (grass, moss, sand, snow, plain, glow, cream) and a face texture";
        return false;
    }
    const std::string& top = look.Args.Words[0];
    const std::string& face = look.Args.Words[1];
    const Theme t = ThemeOf(look, {{0x101020, 0x3A3050, 0x5A4C78, 0x9088B8, 0x48B838}});
    const int w = look.Source.Width, h = look.Source.Height;
    constexpr int kTop = 13;  // rows of walking surface
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Colour col;
            if (y < kTop) {
                // the walking surface, seen from a little above
                const double n = Rnd(x / 2, y, 7);
                const Colour a = t.C[4], b = Mix(t.C[4], 0xFFFFFF, 0.35), d = Mix(t.C[4], kInk, 0.35);
                if (top == "grass" || top == "moss") {
                    col = Mix(d, a, double(y) / kTop + n * 0.3);
                    // Bright specks on the top three rows, wherever `(7x + 3y) % 5` is 0.
                    if (y < 3 && ((x * 7 + y * 3) % 5 == 0)) col = b;
                } else if (top == "glow") {
                    // The two top rows are near white; below them is a faint checker of 8-by-4
                    // cells, with an accent line on the last surface row.
                    col = y < 2 ? Mix(a, 0xFFFFFF, 0.6) : Mix(t.C[0], a, 0.15 + 0.15 * ((x / 8 + y / 4) % 2));
                    if (y == kTop - 1) col = a;
                } else {
                    col = Mix(d, a, 0.45 + n * 0.35 + (y < 2 ? 0.4 : 0.0));
                    if (top == "snow" && y < 3) col = 0xFFFFFF;
                }
                if (y == 0) col = Mix(col, 0xFFFFFF, 0.3);
            } else {
                // The face texture starts counting rows below the surface, so its pattern begins
                // at the edge. Seed 17 keeps its grain apart from the other surfaces.
                col = Texture(face, t, x, y - kTop, 17);
                // An ink line and then a half-shaded row mark the lip under the surface.
                if (y == kTop) col = kInk;
                if (y == kTop + 1) col = Mix(col, kInk, 0.5);
            }
            look.Paint.Put(x, y, col);
        }
    // grass blades hang over the edge
    if (top == "grass" || top == "moss")
        for (int x = 0; x < w; x += 3) {
            const int len = 1 + int(Rnd(x, 1, 9) * 3);
            for (int k = 0; k < len; ++k) look.Paint.Put(x, kTop + k, Mix(t.C[4], kInk, 0.2 + 0.2 * k));
        }
    return true;
}

bool LookFrame(LookContext& look, std::string& why) {
    // look frame SIDE TEXTURE: SIDE left, right or top (the top bar holds the score slots)
    if (look.Args.Words.size() != 2) {
        why = "look frame takes left, right or top and a face texture";
        return false;
    }
    const std::string& side = look.Args.Words[0];
    const std::string& face = look.Args.Words[1];
    if (side != "left" && side != "right" && side != "top") {
        why = "look frame takes left, right or top";
        return false;
    }
    const Theme t = ThemeOf(look, {{0x101020, 0x3A3050, 0x5A4C78, 0x9088B8, 0xFFE448}});
    const int w = look.Source.Width, h = look.Source.Height;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Colour col = Texture(face, t, x, y, side == "top" ? 41 : 43);
            // a rounded bevel across the bar
            double across;
            // `across` runs from 0 at the outer edge to 1 at the playfield edge. The sine bevel
            // peaks in the middle, and the final mix adds a highlight where `across` is under
            // 0.18.
            if (side == "top") across = double(y) / (h - 1);
            else across = double(x) / (w - 1);
            const double bevel = std::sin(across * kPi);
            col = Mix(Mix(t.C[0], col, 0.45 + 0.55 * bevel), t.C[3], std::max(0.0, (0.18 - across) * 2.5));
            // an accent rail on the side facing the playfield
            const bool inner = (side == "left" && x >= w - 3) || (side == "right" && x <= 2) || (side == "top" && y >= h - 3);
            const bool outer = (side == "left" && x == 0) || (side == "right" && x == w - 1) || (side == "top" && y == 0);
            if (inner) {
                // `k` counts pixels from the playfield edge: 0 is ink, 1 is a dark accent and 2 a
                // light accent.
                const int k = side == "left" ? w - 1 - x : side == "right" ? x : h - 1 - y;
                col = k == 0 ? kInk : (k == 1 ? Mix(t.C[4], kInk, 0.3) : Mix(t.C[4], 0xFFFFFF, 0.35));
            }
            if (outer) col = Mix(t.C[0], kInk, 0.5);
            look.Paint.Put(x, y, col);
        }
    if (side == "top") {
        // recessed slots behind the level number, the next stone, the score and the clock
        // (the bar is drawn one pixel left of the surface)
        Slot(look.Paint, 7, 2, 41, 18, t);
        Slot(look.Paint, 48, 1, 75, 19, t);
        Slot(look.Paint, 77, 2, 187, 18, t);
        Slot(look.Paint, 207, 1, 255, 19, t);
    } else {
        // studs down the bar
        for (int y = 12; y < h; y += 24) {
            // One stud every 24 rows from row 12. The centre sits one pixel left of the middle on
            // the left bar and one pixel right of it on the right bar.
            const int cx = w / 2 - (side == "left" ? 1 : -1);
            look.Paint.Ellipse(cx, y + 0.5, 3, 3, kInk);
            look.Paint.Ellipse(cx, y + 0.5, 2.2, 2.2, t.C[4]);
            look.Paint.Put(cx - 1, y - 1, Mix(t.C[4], 0xFFFFFF, 0.7));
        }
    }
    return true;
}

bool LookBuilder(LookContext& look, std::string& why) {
    // `Builder` draws at fixed offsets within a 72-pixel square, so any other pattern size is
    // refused.
    if (look.Grid.Width != 72 || look.Grid.Height != 72 || look.Args.Words.size() != 1) {
        why = "look builder takes a face texture and needs 72x72 patterns";
        return false;
    }
    const Theme t = ThemeOf(look, {{0x101020, 0x3A3050, 0x5A4C78, 0x9088B8, 0xFFE448}});
    for (int i = 0; i < look.Grid.Count; ++i) {
        const Rect r = look.Grid.At(i);
        look.Paint.Clear(r);
        // Even patterns show the shut hut and odd ones the working hut, so with `Count` 2 they
        // come in that order.
        Builder(look.Paint, r, i % 2 == 1, t, look.Args.Words[0]);
    }
    return true;
}
