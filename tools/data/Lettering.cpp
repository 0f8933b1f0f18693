// SPDX-License-Identifier: GPL-3.0-or-later
#include "Lettering.h"

#include <cctype>

namespace {

// Returns the first column that has ink in any row, or Width for a glyph with no ink.
int InkLeft(const ArtSprite& g) {
    for (int x = 0; x < g.Width; ++x)
        for (const std::string& row : g.Rows)
            if (row[std::size_t(x)] != '.') return x;
    return g.Width;
}

// Returns 0 for a glyph with no ink.
int InkRight(const ArtSprite& g) {  // one past the last inked column
    for (int x = g.Width; x > 0; --x)
        for (const std::string& row : g.Rows)
            if (row[std::size_t(x - 1)] != '.') return x;
    return 0;
}

bool Inked(const ArtSprite& g, int x, int y) {
    return x >= 0 && y >= 0 && x < g.Width && y < g.Height && g.Rows[std::size_t(y)][std::size_t(x)] != '.';
}

// Columns [from, to) of the glyph that a letter takes.
void Span(const ArtSprite* g, char c, const LetterStyle& style, int& from, int& to) {
    // An unknown character advances like a blank: 3 columns when proportional, 5 otherwise.
    if (!g) {
        from = 0;
        to = style.Proportional ? 3 : 5;
        return;
    }
    from = 0;
    to = g->Width;
    // Proportional spacing trims empty side columns from every glyph except digits, which keep
    // their full width in either mode.
    if (style.Proportional && !std::isdigit((unsigned char)c)) {
        from = InkLeft(*g);
        // A glyph with no ink gets one column beyond its width; Inked's bounds check keeps that
        // column empty, so it advances by one column.
        to = std::max(from + 1, InkRight(*g));
    }
}

Colour GradientAt(const std::vector<Colour>& stops, double t) {
    if (stops.empty()) return 0xFFFFFF;
    if (stops.size() == 1) return stops[0];
    // With 3 stops, t 0.75 gives at 1.5 and mixes stops 1 and 2 halfway. At t 1, i is held at 1 so
    // the mix lands exactly on the last stop.
    const double at = std::clamp(t, 0.0, 1.0) * double(stops.size() - 1);
    const std::size_t i = std::min(stops.size() - 2, std::size_t(at));
    return Mix(stops[i], stops[i + 1], at - double(i));
}

}  // namespace

const ArtSprite* LetterGlyph(const ArtLibrary& art, char c) {
    const unsigned char u = (unsigned char)c;
    // Letters are upper-cased first, so either case finds the same glyph.
    if (std::isalpha(u)) return art.Find(std::string("glyph.") + char(std::toupper(u)));
    if (std::isdigit(u)) return art.Find(std::string("glyph.") + c);
    switch (c) {
        case '.': return art.Find("glyph.dot");
        case '!': return art.Find("glyph.bang");
        case '*': return art.Find("glyph.star");
        case '#': return art.Find("glyph.heart");
        case '<': return art.Find("glyph.left");
        case '>': return art.Find("glyph.right");
        case '-': return art.Find("glyph.dash");
        case ':': return art.Find("glyph.colon");
        case '\'': return art.Find("glyph.apos");
        case '@': return art.Find("glyph.copy");
        case '(': return art.Find("glyph.lparen");
        case ')': return art.Find("glyph.rparen");
        default: return nullptr;
    }
}

// For "AB" with 5-column glyphs, scale 2, gap 2 and outline width 1: 10 + 2 + 10 + 2 = 24. The
// shadow offset is counted once, whatever its sign.
int LetteringWidth(const ArtLibrary& art, const std::string& text, const LetterStyle& style) {
    if (text.empty()) return 0;
    int w = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        int from, to;
        Span(LetterGlyph(art, text[i]), text[i], style, from, to);
        w += (to - from) * style.Scale;
        if (i + 1 < text.size()) w += style.Gap;
    }
    if (style.Outline) w += 2 * style.OutlineWidth;
    if (style.Shadow) w += std::abs(style.ShadowX);
    return w;
}

int LetteringHeight(const LetterStyle& style) {
    int h = 7 * style.Scale;
    if (style.Outline) h += 2 * style.OutlineWidth;
    if (style.Shadow) h += std::abs(style.ShadowY);
    return h;
}

void DrawLettering(Canvas& canvas, const ArtLibrary& art, const std::string& text, int x, int y,
                   const LetterStyle& style) {
    const int w = LetteringWidth(art, text, style), h = LetteringHeight(style);
    if (w <= 0) return;
    // Letters are set on a layer of their own, so the outline only rings the letters.
    constexpr Colour kClear = 0xFE00FE;
    Bitmap layer(w, h, kClear);
    Canvas ink(layer, kClear);
    // With a negative shadow offset, the letters shift right or down by that much so the shadow
    // still fits on the layer.
    const int ox = (style.Outline ? style.OutlineWidth : 0) + std::max(0, -style.ShadowX) * (style.Shadow ? 1 : 0);
    const int oy = (style.Outline ? style.OutlineWidth : 0) + std::max(0, -style.ShadowY) * (style.Shadow ? 1 : 0);
    const int height = 7 * style.Scale;

    auto setLetters = [&](int dx, int dy, std::optional<Colour> flat) {
        int pen = ox + dx;
        for (const char c : text) {
            const ArtSprite* g = LetterGlyph(art, c);
            int from, to;
            Span(g, c, style, from, to);
            if (g)
                for (int gy = 0; gy < g->Height; ++gy)
                    for (int gx = from; gx < to; ++gx) {
                        if (!Inked(*g, gx, gy)) continue;
                        for (int sy = 0; sy < style.Scale; ++sy)
                            for (int sx = 0; sx < style.Scale; ++sx) {
                                const int py = gy * style.Scale + sy;
                                Colour col;
                                if (flat) {
                                    col = *flat;
                                } else {
                                    // The gradient spans the glyph height per pixel row, so every
                                    // letter shades the same way from top to bottom.
                                    col = GradientAt(style.Fill, (py + 0.5) / height);
                                    if (style.Bevel && style.Scale >= 2) {
                                        // With bevel at scale 2 or more, the top sub-row of a
                                        // glyph pixel with no ink above it is lightened. The
                                        // bottom sub-row with no ink below it is darkened to 60%.
                                        if (sy == 0 && !Inked(*g, gx, gy - 1)) col = Mix(col, 0xFFFFFF, 0.55);
                                        else if (sy == style.Scale - 1 && !Inked(*g, gx, gy + 1)) col = Scale(col, 0.6);
                                    }
                                }
                                ink.Put(pen + (gx - from) * style.Scale + sx, oy + dy + py, col);
                            }
                    }
            pen += (to - from) * style.Scale + style.Gap;
        }
    };
    // The order matters: the flat shadow goes down first and is outlined, then the letters, and a
    // second outline rings the union.
    if (style.Shadow) {
        setLetters(style.ShadowX, style.ShadowY, *style.Shadow);
        if (style.Outline)
            for (int i = 0; i < style.OutlineWidth; ++i) ink.Outline({0, 0, w, h}, *style.Outline, true);
    }
    setLetters(0, 0, std::nullopt);
    if (style.Outline)
        for (int i = 0; i < style.OutlineWidth; ++i) ink.Outline({0, 0, w, h}, *style.Outline, true);
    // Only pixels that differ from kClear are copied onto the target canvas.
    for (int py = 0; py < h; ++py)
        for (int px = 0; px < w; ++px)
            if (layer.Pixel(px, py) != kClear) canvas.Put(x + px, y + py, layer.Pixel(px, py));
}

// The style is taken by value, so the caller's Scale is unchanged. Scales are tried from most
// down, and 0 comes back when none fits or when most is below 1.
int FitLettering(const ArtLibrary& art, const std::string& text, LetterStyle style, int w, int h, int most) {
    for (int s = most; s >= 1; --s) {
        style.Scale = s;
        if (LetteringWidth(art, text, style) <= w && LetteringHeight(style) <= h) return s;
    }
    return 0;
}

void CentreLettering(Canvas& canvas, const ArtLibrary& art, const std::string& text, const Rect& in,
                     const LetterStyle& style) {
    const int w = LetteringWidth(art, text, style), h = LetteringHeight(style);
    // When the text is larger than the rectangle, these offsets go negative and the lettering
    // extends past both sides equally, give or take a pixel from the integer halving.
    DrawLettering(canvas, art, text, in.Left + (in.Width() - w) / 2, in.Top + (in.Height() - h) / 2, style);
}
