// SPDX-License-Identifier: GPL-3.0-or-later
// Looks made of lettering: the game font, clock digits, banners, score labels, THE END
// letters, name plates, the maker's logo and the title logo.
#include <cmath>

#include "LookKit.h"

namespace {

// Starting with one empty part means "" gives one empty string, and "A||B" gives A, "", B.
std::vector<std::string> SplitBars(const std::string& s) {
    std::vector<std::string> parts(1);
    for (char c : s) {
        if (c == '|') parts.emplace_back();
        else parts.back().push_back(c);
    }
    return parts;
}

// Fewer texts than patterns is allowed; the patterns without a text are left clear by the looks
// that call this.
bool OneText(LookContext& look, std::string& why, const char* name, std::vector<std::string>& texts) {
    if (look.Args.Words.size() != 1) {
        why = std::string("look ") + name + " takes one quoted \"A|B|...\"";
        return false;
    }
    texts = SplitBars(look.Args.Words[0]);
    if (int(texts.size()) > look.Grid.Count) {
        why = std::string("look ") + name + " has more texts than the picture has patterns";
        return false;
    }
    return true;
}

// The game font's glyph order.
char FontChar(int glyph) {
    // Returns 0 for glyph 0, the shards 33 and 34, the cursor 45 and anything out of range;
    // LookFont draws the shards and the cursor itself and leaves the rest blank.
    if (glyph >= 1 && glyph <= 26) return char('A' + glyph - 1);
    if (glyph >= 35 && glyph <= 44) return char('0' + glyph - 35);
    switch (glyph) {
        case 27: return '.';
        case 28: return '!';
        case 29: return '*';
        case 30: return '#';
        case 31: return '<';
        case 32: return '>';
        default: return 0;
    }
}

// A small emblem: a disc with a wind swirl and a lightning Z.
void Emblem(Canvas& c, double cx, double cy, double r) {
    // A dark disc one pixel larger is laid first, so it shows as a rim around the coloured disc.
    c.Ellipse(cx, cy, r + 1, r + 1, 0x0A0A1A);
    for (int y = int(cy - r); y <= int(cy + r); ++y)
        for (int x = int(cx - r); x <= int(cx + r); ++x) {
            const double dx = x + 0.5 - cx, dy = y + 0.5 - cy, d = std::hypot(dx, dy);
            if (d > r) continue;
            // t runs from 0 at the disc's top to 1 at its bottom, grading the first colour into
            // the second.
            const double t = (dy / r + 1) / 2;
            Colour col = Mix(0x7CD8FF, 0x2040B0, t);
            if (d > r - 1.5) col = 0xE8F4FF;
            // the swirl: a spiral band
            const double a = std::atan2(dy, dx);
            // The angle counted in turns plus 0.9 of the radius fraction gives a spiral; the +10
            // keeps the value positive before fmod. Mod 0.5 repeats the band twice per turn, and
            // 0.12 of each repeat is lightened.
            const double spiral = std::fmod(a / (2 * 3.14159265) + d / r * 0.9 + 10.0, 0.5);
            if (d < r - 2 && spiral < 0.12) col = Mix(col, 0xFFFFFF, 0.45);
            c.Put(x, y, col);
        }
    // the bolt
    const double s = r / 10.0;
    const double pts[][2] = {{-5, -5}, {5, -5}, {-1, 1}, {4, 1}, {-5, 6}, {0, -1}, {-4, -1}};
    // Six segments join the seven points, and each is drawn at horizontal offsets −0.6, 0 and 0.6
    // to thicken it.
    for (int i = 0; i + 1 < 7; ++i)
        for (double w = -0.6; w <= 0.6; w += 0.6)
            c.Line(cx + pts[i][0] * s + w, cy + pts[i][1] * s, cx + pts[i + 1][0] * s + w, cy + pts[i + 1][1] * s,
                   0xFFE448);
}

}  // namespace

bool LookFont(LookContext& look, std::string& why) {
    // Pattern i is the glyph with index i in the game font's order. At scale 2, a 5 × 7 glyph
    // covers 10 × 14 pixels of the 16 × 16 cell.
    if (look.Grid.Width != 16 || look.Grid.Height != 16 || !look.Args.Words.empty()) {
        why = "look font takes nothing and needs 16x16 patterns";
        return false;
    }
    LetterStyle style;
    style.Scale = 2;
    style.Fill = look.Colours({0xFFFFFF, 0xFFF0A0, 0xFFB040});
    style.Outline = 0x180C20;
    style.Bevel = true;
    for (int i = 0; i < look.Grid.Count; ++i) {
        const Rect r = look.Grid.At(i);
        look.Paint.Clear(r);
        if (i == 45) {  // the typing cursor: a solid white block
            // The cursor is a 12 × 14 dark block with a 10 × 12 white block inside it.
            look.Paint.Fill(r.Left + 2, r.Top + 1, r.Left + 14, r.Top + 15, 0x180C20);
            look.Paint.Fill(r.Left + 3, r.Top + 2, r.Left + 13, r.Top + 14, 0xFFFFFF);
            continue;
        }
        if (i == 33 || i == 34) {  // two small shards
            // If the shard sprite is missing, the pattern stays clear.
            const ArtSprite* shard = look.Art.Find(i == 33 ? "glyph.shard1" : "glyph.shard2");
            if (!shard) continue;
            // drawn straight from the sprite, doubled, in ice blue
            for (int y = 0; y < shard->Height; ++y)
                for (int x = 0; x < shard->Width; ++x)
                    if (shard->Rows[std::size_t(y)][std::size_t(x)] != '.')
                        look.Paint.Fill(r.Left + 3 + 2 * x, r.Top + 1 + 2 * y, r.Left + 5 + 2 * x, r.Top + 3 + 2 * y,
                                        Mix(0xD0F4FF, 0x3080E0, y / 6.0));
            look.Paint.Outline(r, 0x180C20, true);
            continue;
        }
        const char c = FontChar(i);
        if (!c) continue;
        DrawLettering(look.Paint, look.Art, std::string(1, c), r.Left + 2, r.Top, style);
    }
    return true;
}

// The scale is the largest at which a 5 × 7 digit fits inside the cell less 2 pixels each way, and
// at least 1; 24 × 32 cells give min(22/5, 30/7) = 4. Patterns cycle through the digits, so
// pattern 10 is 0 again.
bool LookBigDigits(LookContext& look, std::string& why) {
    if (!look.Args.Words.empty()) {
        why = "look bigdigits takes nothing";
        return false;
    }
    LetterStyle style;
    style.Fill = look.Colours({0xFFFFFF, 0x8CF0FF, 0x2C9CE8});
    style.Outline = 0x180C20;
    style.Bevel = true;
    style.Scale = std::max(1, std::min((look.Grid.Width - 2) / 5, (look.Grid.Height - 2) / 7));
    for (int i = 0; i < look.Grid.Count; ++i) {
        const Rect r = look.Grid.At(i);
        look.Paint.Clear(r);
        CentreLettering(look.Paint, look.Art, std::string(1, char('0' + i % 10)), r, style);
    }
    return true;
}

bool LookBanners(LookContext& look, std::string& why) {
    std::vector<std::string> texts;
    if (!OneText(look, why, "banners", texts)) return false;
    static const std::vector<Colour> chrome = {0xFFFFFF, 0xFFE448, 0xFF9424};
    const std::vector<Colour> stops = look.Colours(chrome);
    for (int i = 0; i < look.Grid.Count; ++i) {
        const Rect r = look.Grid.At(i);
        look.Paint.Clear(r);
        if (std::size_t(i) >= texts.size() || texts[std::size_t(i)].empty()) continue;
        LetterStyle style;
        style.Proportional = true;
        style.Bevel = true;
        style.Outline = 0x180C20;
        style.Shadow = 0x180C20;
        style.ShadowX = 2;
        style.ShadowY = 2;
        // three stops per banner, cycling through the list
        const std::size_t at = (std::size_t(i) * 3) % stops.size();
        style.Fill = {stops[at % stops.size()], stops[(at + 1) % stops.size()], stops[(at + 2) % stops.size()]};
        style.Gap = 2;
        // Scale is capped at 3. If gap 2 cannot reach scale 3, the fit is tried again with gap 1.
        // A text that fits at no scale leaves its banner blank.
        int scale = FitLettering(look.Art, texts[std::size_t(i)], style, r.Width(), r.Height(), 3);
        if (scale < 3) {
            style.Gap = 1;
            scale = FitLettering(look.Art, texts[std::size_t(i)], style, r.Width(), r.Height(), 3);
        }
        if (scale == 0) continue;
        style.Scale = scale;
        CentreLettering(look.Paint, look.Art, texts[std::size_t(i)], r, style);
    }
    return true;
}

bool LookScoreLabels(LookContext& look, std::string& why) {
    std::vector<std::string> texts;
    if (!OneText(look, why, "scorelabels", texts)) return false;
    static const std::vector<Colour> hues = {0xFFE448};
    const std::vector<Colour> colours = look.Colours(hues);
    for (int i = 0; i < look.Grid.Count; ++i) {
        const Rect r = look.Grid.At(i);
        look.Paint.Clear(r);
        if (std::size_t(i) >= texts.size()) continue;
        // Each label picks its hue by index, cycling through the colours, and fills from white
        // through the hue to 70% of it.
        const Colour hue = colours[std::size_t(i) % colours.size()];
        LetterStyle style;
        style.Fill = {0xFFFFFF, hue, Scale(hue, 0.7)};
        style.Bevel = true;
        style.Proportional = true;
        style.Outline = 0x180C20;
        style.Shadow = 0x180C20;
        style.ShadowX = 1;
        style.ShadowY = 2;
        style.Gap = 2;
        style.Scale = FitLettering(look.Art, texts[std::size_t(i)], style, r.Width(), r.Height(), 3);
        if (style.Scale == 0) continue;
        CentreLettering(look.Paint, look.Art, texts[std::size_t(i)], r, style);
    }
    return true;
}

bool LookSmallScores(LookContext& look, std::string& why) {
    std::vector<std::string> texts;
    if (!OneText(look, why, "smallscores", texts)) return false;
    static const std::vector<Colour> hues = {0xFFFFFF};
    const std::vector<Colour> colours = look.Colours(hues);
    for (int i = 0; i < look.Grid.Count; ++i) {
        const Rect r = look.Grid.At(i);
        look.Paint.Clear(r);
        if (std::size_t(i) >= texts.size()) continue;
        // three patterns per label: bright, dimmer, dimmest
        const Colour hue = colours[std::size_t(i / 3) % colours.size()];
        const double fade[3] = {1.0, 0.72, 0.45};
        LetterStyle style;
        style.Fill = {Scale(Mix(hue, 0xFFFFFF, 0.35), fade[i % 3]), Scale(hue, fade[i % 3])};
        style.Shadow = 0x180C20;
        style.ShadowX = 1;
        style.ShadowY = 1;
        style.Gap = 1;
        style.Proportional = true;
        CentreLettering(look.Paint, look.Art, texts[std::size_t(i)], r, style);
    }
    return true;
}

bool LookSwingLetters(LookContext& look, std::string& why) {
    std::vector<std::string> texts;
    if (!OneText(look, why, "swingletters", texts)) return false;
    const std::vector<Colour> stops = look.Colours({0xFFFFFF, 0xFFE448, 0xFF9424, 0xF03A30});
    for (int i = 0; i < look.Grid.Count; ++i) {
        const Rect r = look.Grid.At(i);
        look.Paint.Clear(r);
        if (std::size_t(i) >= texts.size()) continue;
        LetterStyle style;
        style.Fill = stops;
        style.Bevel = true;
        style.Outline = 0x180C20;
        style.OutlineWidth = 2;
        style.Shadow = 0x3A2A4A;
        style.ShadowX = 2;
        style.ShadowY = 2;
        // Scale may grow to 8, and every given stop goes into the gradient.
        style.Scale = FitLettering(look.Art, texts[std::size_t(i)], style, r.Width(), r.Height(), 8);
        if (style.Scale == 0) continue;
        CentreLettering(look.Paint, look.Art, texts[std::size_t(i)], r, style);
    }
    return true;
}

bool LookPlate(LookContext& look, std::string& why) {
    std::vector<std::string> lines;
    if (look.Args.Words.size() != 1) {
        why = "look plate takes one quoted text (\"|\" between lines)";
        return false;
    }
    lines = SplitBars(look.Args.Words[0]);
    const Rect all{0, 0, look.Source.Width, look.Source.Height};
    look.Paint.Clear(all);
    // A non-numeric scale reads as 0 through atoi, and FitLettering then finds no scale.
    const int most = std::atoi(look.Args.Get("scale", "4").c_str());
    LetterStyle style;
    style.Fill = look.Colours({0xFFFFFF, 0xFFE448, 0xFF9424});
    style.Bevel = true;
    style.Proportional = true;
    style.Outline = 0x180C20;
    style.Shadow = 0x180C20;
    style.ShadowX = 1;
    style.ShadowY = 2;
    style.Gap = 2;
    // Each line gets an equal band of the picture's height; rows left over by the integer division
    // stay empty at the bottom.
    const int lineRoom = look.Source.Height / int(lines.size());
    int scale = most;
    // Taking the smallest fit over all lines sets every line at the same size.
    for (const std::string& line : lines) scale = std::min(scale, FitLettering(look.Art, line, style, all.Width(), lineRoom, most));
    // When some line fits at no scale, the shadow is dropped, the gap narrowed and scale 1 forced,
    // even if the line then spills past its band.
    if (scale == 0) {
        style.Gap = 1;
        style.Shadow.reset();
        scale = 1;
    }
    style.Scale = scale;
    if (scale == 1) style.Bevel = false;
    for (std::size_t i = 0; i < lines.size(); ++i)
        CentreLettering(look.Paint, look.Art, lines[i],
                        Rect{0, int(i) * lineRoom, all.Width(), int(i + 1) * lineRoom}, style);
    return true;
}

bool LookLogo(LookContext& look, std::string& why) {
    if (look.Args.Words.size() != 1) {
        why = "look logo takes the maker's name";
        return false;
    }
    const int w = look.Source.Width, h = look.Source.Height;
    look.Paint.Clear({0, 0, w, h});
    // When the canvas reports no key, the background is filled solid first.
    if (!look.Paint.HasKey()) look.Paint.Fill(0, 0, w, h, 0x000000);
    // The emblem fills the height less 2 pixels on each side and sits against the left edge; the
    // name's area starts 5 pixels past it.
    const double r = h / 2.0 - 2;
    Emblem(look.Paint, r + 2, h / 2.0, r);
    LetterStyle style;
    style.Fill = {0xFFFFFF, 0x9CE4FF, 0x3C78E8};
    style.Bevel = true;
    style.Outline = 0x0A0A1A;
    style.Gap = 1;
    const Rect text{int(2 * r + 5), 0, w, h};
    // Scale may grow to 6 within the height less 4 pixels; when nothing fits, scale 1 is used
    // anyway.
    style.Scale = FitLettering(look.Art, look.Args.Words[0], style, text.Width(), h - 4, 6);
    if (style.Scale == 0) style.Scale = 1;
    if (style.Scale >= 3) style.Gap = 2;
    const int lw = LetteringWidth(look.Art, look.Args.Words[0], style);
    const int lh = LetteringHeight(style);
    const int x = text.Left + (text.Width() - lw) / 2, y = (h - lh) / 2;
    DrawLettering(look.Paint, look.Art, look.Args.Words[0], x, y, style);
    // a thin gold rule under the name
    if (y + lh + 1 < h)
        for (int px = x; px < x + lw; ++px) look.Paint.Put(px, y + lh, Mix(0xFFE448, 0xC85A14, double(px - x) / lw));
    return true;
}

bool LookTitle(LookContext& look, std::string& why) {
    if (look.Args.Words.size() != 2) {
        why = "look title takes the big line and the small line";
        return false;
    }
    const int w = look.Source.Width, h = look.Source.Height;
    look.Paint.Clear({0, 0, w, h});
    LetterStyle big;
    big.Fill = look.Colours({0xFFFFD0, 0xB4F04C, 0x48B838, 0x1E7428});
    big.Bevel = true;
    big.Outline = 0x180C20;
    big.OutlineWidth = 2;
    big.Shadow = 0x180C20;
    big.ShadowX = 3;
    big.ShadowY = 4;
    big.Gap = 3;
    big.Proportional = true;
    // The big line may take 60% of the height, up to scale 9.
    big.Scale = FitLettering(look.Art, look.Args.Words[0], big, w, h * 6 / 10, 9);
    // The small line copies every setting of the big one before overriding fill, shadow, gap and
    // scale; it is capped at two scales below the big line, and at least 1.
    LetterStyle small = big;
    small.Fill = {0xFFFFFF, 0xFFE448, 0xFF9424, 0xF03A30};
    small.ShadowX = 2;
    small.ShadowY = 3;
    small.Gap = 2;
    small.Scale = FitLettering(look.Art, look.Args.Words[1], small, w, h * 4 / 10, std::max(1, big.Scale - 2));
    const int bw = LetteringWidth(look.Art, look.Args.Words[0], big), bh = LetteringHeight(big);
    const int sw = LetteringWidth(look.Art, look.Args.Words[1], small), sh = LetteringHeight(small);
    // The pair is centred as a block that overlaps by 6 pixels, because the small line starts 6
    // pixels above the big line's bottom. The small line also sits 10 pixels right of centre and
    // is kept inside the bottom edge.
    const int top = std::max(0, (h - bh - sh + 6) / 2);
    DrawLettering(look.Paint, look.Art, look.Args.Words[0], (w - bw) / 2, top, big);
    DrawLettering(look.Paint, look.Art, look.Args.Words[1], (w - sw) / 2 + 10, std::min(h - sh, top + bh - 6), small);
    // sparkles round the name
    Dice dice(7);
    const int sparkles[][2] = {{12, 10}, {w - 14, 16}, {w - 30, h - 20}, {20, h - 26}};
    for (const auto& p : sparkles) {
        const int cx = p[0], cy = p[1], arm = 3 + dice.Below(3);
        for (int i = -arm; i <= arm; ++i) {
            // Each sparkle is a plus sign fading from one colour at the centre to the other at the
            // arm tips, with four diagonal dots around its middle.
            const Colour c = Mix(0xFFFFFF, 0xFFE448, std::abs(i) / double(arm));
            look.Paint.Put(cx + i, cy, c);
            look.Paint.Put(cx, cy + i, c);
        }
        look.Paint.Put(cx - 1, cy - 1, 0xFFF4B0);
        look.Paint.Put(cx + 1, cy + 1, 0xFFF4B0);
        look.Paint.Put(cx - 1, cy + 1, 0xFFF4B0);
        look.Paint.Put(cx + 1, cy - 1, 0xFFF4B0);
    }
    return true;
}
