#include "Looks.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <vector>

#include "Font.h"

// Looks:
//   numbered [box|disc]     every pattern a box or disc in its own colour, with its number
//   label "TEXT"            one framed panel with TEXT (standing letters when too narrow)
//   text MAXSCALE "A|B|.."  pattern i shows the i-th text, as large as fits up to MAXSCALE
//   font                    the game font: 46 glyphs drawn twice their size
//   stones                  the stone kinds as numbered by the stone grid
//   blank                   all transparent colour
// `colours` gives the palette, cycled over the patterns.

namespace {

constexpr Colour kOpaqueBackground = 0x101018;

const std::vector<Colour> kDefaultPalette = {
    0xFF4040, 0xFF9A30, 0xFFE040, 0xA0F040, 0x40D060, 0x40E0C0, 0x40C0FF, 0x4080FF,
    0x8060FF, 0xC060FF, 0xFF60D0, 0xC08060, 0xE0E0E0, 0x909090, 0x60A0A0, 0xB0FFB0,
};

const std::vector<Colour> kStoneColours = {
    0xE02020, 0x2060E0, 0x20B030, 0xE0D020, 0xC030C0, 0x20C0C0,
    0xF08020, 0xF0F0F0, 0x8040F0, 0x80E040, 0xF070A0, 0x906030,
};

Colour Scale(Colour c, double f) {
    auto ch = [&](int shift) {
        const int v = int(std::lround(((c >> shift) & 0xFF) * f));
        return std::clamp(v, 0, 255);
    };
    return RGB(ch(16), ch(8), ch(0));
}

Colour Lighter(Colour c) {
    auto ch = [&](int shift) { return int((c >> shift) & 0xFF) + (255 - int((c >> shift) & 0xFF)) / 2; };
    return RGB(ch(16), ch(8), ch(0));
}

Colour ReadableOn(Colour c) {
    const double luma = 0.299 * ((c >> 16) & 0xFF) + 0.587 * ((c >> 8) & 0xFF) + 0.114 * (c & 0xFF);
    return luma > 150 ? 0x101010 : 0xFFFFFF;
}

int TextWidth(std::size_t chars, int scale) { return chars ? int(chars * 6 - 1) * scale : 0; }

// Largest scale up to `most` at which `chars` characters fit in w x h; 0 when none does.
int FitScale(std::size_t chars, int w, int h, int most) {
    for (int s = most; s >= 1; --s)
        if (TextWidth(chars, s) <= w && kGlyphHeight * s <= h) return s;
    return 0;
}

class Canvas {
public:
    Canvas(Bitmap& picture, std::optional<Colour> key) : picture_(picture), key_(key) {}

    Colour Background() const { return key_ ? *key_ : kOpaqueBackground; }

    void Put(int x, int y, Colour c) {
        if (x < 0 || y < 0 || x >= picture_.Width() || y >= picture_.Height()) return;
        // A drawn pixel that happened to match the transparent colour would vanish.
        if (key_ && (c & 0xFFFFFF) == *key_) c ^= 0x010101;
        picture_.SetPixel(x, y, c);
    }
    void Clear(const Rect& r) { picture_.FillRect(r, Background()); }
    void Fill(int l, int t, int r, int b, Colour c) {
        for (int y = t; y < b; ++y)
            for (int x = l; x < r; ++x) Put(x, y, c);
    }
    void Frame(int l, int t, int r, int b, Colour c) {
        for (int x = l; x < r; ++x) { Put(x, t, c); Put(x, b - 1, c); }
        for (int y = t; y < b; ++y) { Put(l, y, c); Put(r - 1, y, c); }
    }
    // A disc with a one-pixel rim in `edge`.
    void Disc(const Rect& in, Colour fill, Colour edge) {
        const double cx = (in.Left + in.Right) / 2.0, cy = (in.Top + in.Bottom) / 2.0;
        const double r = std::max(0.5, std::min(in.Width(), in.Height()) / 2.0 - 0.5);
        for (int y = in.Top; y < in.Bottom; ++y)
            for (int x = in.Left; x < in.Right; ++x) {
                const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
                if (d <= r) Put(x, y, d > r - 1 && r > 2 ? edge : fill);
            }
    }
    void DrawGlyph(const Glyph5x7* g, int x, int y, int scale, Colour c) {
        if (!g) return;
        for (int row = 0; row < kGlyphHeight; ++row)
            for (int col = 0; col < kGlyphWidth; ++col)
                if (g->Rows[row] & (0x10 >> col)) Fill(x + col * scale, y + row * scale,
                                                       x + (col + 1) * scale, y + (row + 1) * scale, c);
    }
    void Text(const std::string& text, int x, int y, int scale, Colour c) {
        for (std::size_t i = 0; i < text.size(); ++i)
            DrawGlyph(GlyphForChar(text[i]), x + int(i) * 6 * scale, y, scale, c);
    }
    // Centred in the rectangle, with a drop shadow once the letters are big enough to carry one.
    void CentredText(const std::string& text, const Rect& in, int scale, Colour c) {
        const int x = in.Left + (in.Width() - TextWidth(text.size(), scale)) / 2;
        const int y = in.Top + (in.Height() - kGlyphHeight * scale) / 2;
        if (scale >= 2) Text(text, x + 1, y + 1, scale, Scale(c, 0.25));
        Text(text, x, y, scale, c);
    }

private:
    Bitmap& picture_;
    std::optional<Colour> key_;
};

struct Patterns {
    int Width, Height, Across, Count;
    Rect At(int i) const {
        const int x = (i % Across) * Width, y = (i / Across) * Height;
        return {x, y, x + Width, y + Height};
    }
};

Patterns PatternsOf(const PictureSource& s) {
    const int pw = s.PatternWidth > 0 ? s.PatternWidth : s.Width;
    const int ph = s.PatternHeight > 0 ? s.PatternHeight : s.Height;
    return {pw, ph, s.Width / pw, (s.Width / pw) * (s.Height / ph)};
}

const std::vector<Colour>& PaletteOf(const PictureSource& s, const std::vector<Colour>& fallback) {
    return s.Colours.empty() ? fallback : s.Colours;
}

std::vector<std::string> SplitBars(const std::string& s) {
    std::vector<std::string> parts(1);
    for (char c : s) {
        if (c == '|') parts.emplace_back();
        else parts.back().push_back(c);
    }
    return parts;
}

bool DrawNumbered(const PictureSource& s, Canvas& canvas, std::string& error) {
    const std::string shape = s.LookArgs.empty() ? "box" : s.LookArgs[0];
    if (s.LookArgs.size() > 1 || (shape != "box" && shape != "disc")) {
        error = "look numbered takes box or disc";
        return false;
    }
    const Patterns p = PatternsOf(s);
    const std::vector<Colour>& palette = PaletteOf(s, kDefaultPalette);
    for (int i = 0; i < p.Count; ++i) {
        const Rect r = p.At(i);
        const Colour c = palette[std::size_t(i) % palette.size()];
        canvas.Clear(r);
        if (p.Width < 6 || p.Height < 6) {
            canvas.Fill(r.Left, r.Top, r.Right, r.Bottom, c);  // too small for a frame or a number
            continue;
        }
        const Rect in{r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1};
        if (shape == "disc") {
            canvas.Disc(in, c, Scale(c, 0.5));
        } else {
            canvas.Fill(in.Left, in.Top, in.Right, in.Bottom, c);
            canvas.Frame(in.Left, in.Top, in.Right, in.Bottom, Scale(c, 0.5));
        }
        const std::string number = std::to_string(i);
        const int scale = FitScale(number.size(), in.Width() - 2, in.Height() - 2, 4);
        if (scale > 0) canvas.CentredText(number, in, scale, ReadableOn(c));
    }
    return true;
}

bool DrawLabel(const PictureSource& s, Canvas& canvas, std::string& error) {
    if (s.LookArgs.size() != 1) {
        error = "look label takes one quoted text";
        return false;
    }
    const std::string& text = s.LookArgs[0];
    const Colour fill = s.Colours.size() > 0 ? s.Colours[0] : 0x3060C0;
    const Colour ink = s.Colours.size() > 1 ? s.Colours[1] : ReadableOn(fill);
    const Rect all{0, 0, s.Width, s.Height};
    canvas.Clear(all);
    // A transparent picture keeps a margin of its transparent colour, so the cut-out shows.
    const int m = s.Transparent && s.Width > 8 && s.Height > 8 ? 1 : 0;
    const Rect in{m, m, s.Width - m, s.Height - m};
    canvas.Fill(in.Left, in.Top, in.Right, in.Bottom, fill);
    canvas.Frame(in.Left, in.Top, in.Right, in.Bottom, Scale(fill, 0.5));
    if (in.Width() > 4 && in.Height() > 4)
        canvas.Frame(in.Left + 1, in.Top + 1, in.Right - 1, in.Bottom - 1, Lighter(fill));

    const int roomW = in.Width() - 6, roomH = in.Height() - 6;
    if (const int scale = FitScale(text.size(), roomW, roomH, 4); scale > 0) {
        canvas.CentredText(text, in, scale, ink);
        return true;
    }
    // Tall and narrow pictures (the frame sides) get their letters stacked.
    const int scale = FitScale(1, roomW, roomH / std::max<int>(1, int(text.size())) - 1, 4);
    if (scale == 0) return true;
    const int step = (kGlyphHeight + 1) * scale;
    const int top = in.Top + (in.Height() - step * int(text.size())) / 2;
    for (std::size_t i = 0; i < text.size(); ++i)
        canvas.CentredText(std::string(1, text[i]),
                           Rect{in.Left, top + int(i) * step, in.Right, top + int(i + 1) * step}, scale, ink);
    return true;
}

bool DrawTexts(const PictureSource& s, Canvas& canvas, std::string& error) {
    int most = 0;
    if (s.LookArgs.size() != 2 || (most = std::atoi(s.LookArgs[0].c_str())) < 1 || most > 8) {
        error = "look text takes the largest scale (1 to 8) and one quoted \"A|B|...\"";
        return false;
    }
    const std::vector<std::string> texts = SplitBars(s.LookArgs[1]);
    const Patterns p = PatternsOf(s);
    if (int(texts.size()) > p.Count) {
        error = "look text has more texts than the picture has patterns";
        return false;
    }
    static const std::vector<Colour> white = {0xFFFFFF};
    const std::vector<Colour>& palette = PaletteOf(s, white);
    for (int i = 0; i < p.Count; ++i) {
        const Rect r = p.At(i);
        canvas.Clear(r);
        if (std::size_t(i) >= texts.size()) continue;
        const std::string& text = texts[std::size_t(i)];
        const int scale = FitScale(text.size(), p.Width, p.Height, most);
        if (scale > 0) canvas.CentredText(text, r, scale, palette[std::size_t(i) % palette.size()]);
    }
    return true;
}

bool DrawFont(const PictureSource& s, Canvas& canvas, std::string& error) {
    const Patterns p = PatternsOf(s);
    if (!s.LookArgs.empty() || p.Width != 16 || p.Height != 16) {
        error = "look font takes nothing and needs 16x16 patterns";
        return false;
    }
    const Colour ink = s.Colours.size() > 0 ? s.Colours[0] : 0xFFFFFF;
    const Colour shadow = s.Colours.size() > 1 ? s.Colours[1] : 0x2020A0;
    for (int i = 0; i < p.Count; ++i) {
        const Rect r = p.At(i);
        canvas.Clear(r);
        if (i == 45) {  // the typing cursor
            canvas.Fill(r.Left + 2, r.Top + 1, r.Left + 14, r.Top + 15, ink);
            continue;
        }
        const Glyph5x7* g = GamefontGlyph(i);
        canvas.DrawGlyph(g, r.Left + 4, r.Top + 2, 2, shadow);
        canvas.DrawGlyph(g, r.Left + 3, r.Top + 1, 2, ink);
    }
    return true;
}

void DrawStone(Canvas& canvas, const Rect& r, Colour c) {
    const Rect in{r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1};
    canvas.Fill(in.Left + 1, in.Top, in.Right - 1, in.Bottom, c);
    canvas.Fill(in.Left, in.Top + 1, in.Right, in.Bottom - 1, c);
    const Colour edge = Scale(c, 0.45);
    for (int x = in.Left + 1; x < in.Right - 1; ++x) { canvas.Put(x, in.Top, edge); canvas.Put(x, in.Bottom - 1, edge); }
    for (int y = in.Top + 1; y < in.Bottom - 1; ++y) { canvas.Put(in.Left, y, edge); canvas.Put(in.Right - 1, y, edge); }
    canvas.Fill(in.Left + 3, in.Top + 3, in.Left + 8, in.Top + 5, Lighter(c));  // shine
    canvas.Fill(in.Left + 3, in.Top + 5, in.Left + 5, in.Top + 8, Lighter(c));
}

bool DrawStones(const PictureSource& s, Canvas& canvas, std::string& error) {
    const Patterns p = PatternsOf(s);
    if (!s.LookArgs.empty() || p.Width != 24 || p.Height != 24) {
        error = "look stones takes nothing and needs 24x24 patterns";
        return false;
    }
    const std::vector<Colour>& kinds = PaletteOf(s, kStoneColours);
    for (int i = 0; i < p.Count; ++i) {
        const Rect r = p.At(i);
        canvas.Clear(r);
        switch (i) {
            case 0: break;  // the empty cell
            case 13:        // bomb
                canvas.Disc(Rect{r.Left + 2, r.Top + 4, r.Right - 2, r.Bottom}, 0x383838, 0x101010);
                canvas.Fill(r.Left + 15, r.Top + 1, r.Left + 17, r.Top + 5, 0xFFA020);
                canvas.CentredText("B", Rect{r.Left, r.Top + 4, r.Right, r.Bottom}, 1, 0xFFFFFF);
                break;
            case 14:  // laser
                DrawStone(canvas, r, 0xB01010);
                canvas.Fill(r.Left + 1, r.Top + 11, r.Right - 1, r.Top + 13, 0xFFFF80);
                canvas.CentredText("L", r, 2, 0xFFFFFF);
                break;
            case 15:  // timer
                canvas.Disc(Rect{r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1}, 0xF0F0F0, 0x404040);
                canvas.Fill(r.Left + 11, r.Top + 5, r.Left + 13, r.Top + 13, 0x202020);
                canvas.Fill(r.Left + 11, r.Top + 11, r.Left + 18, r.Top + 13, 0x202020);
                break;
            case 18:  // the power stone, thrown only
                DrawStone(canvas, r, 0xFFD040);
                canvas.CentredText("P", r, 2, 0x603000);
                break;
            case 19:  // bonus
                DrawStone(canvas, r, 0x2040A0);
                canvas.CentredText("*", r, 2, 0xFFE040);
                break;
            default:
                if (i >= 1 && i <= 12) {
                    DrawStone(canvas, r, kinds[std::size_t(i - 1) % kinds.size()]);
                } else {  // inert
                    DrawStone(canvas, r, 0x707070);
                    for (int k = 5; k < 19; ++k) {
                        canvas.Put(r.Left + k, r.Top + k, 0x303030);
                        canvas.Put(r.Right - 1 - k, r.Top + k, 0x303030);
                    }
                }
        }
    }
    return true;
}

bool DrawBlank(const PictureSource& s, Canvas& canvas, std::string& error) {
    if (!s.LookArgs.empty()) {
        error = "look blank takes nothing";
        return false;
    }
    canvas.Clear(Rect{0, 0, s.Width, s.Height});
    return true;
}

}  // namespace

bool DrawPicture(const PictureSource& source, Bitmap& out, std::string& error) {
    Bitmap picture(source.Width, source.Height);
    Canvas canvas(picture, source.Transparent);
    using DrawFn = bool (*)(const PictureSource&, Canvas&, std::string&);
    static const std::pair<const char*, DrawFn> looks[] = {
        {"numbered", DrawNumbered}, {"label", DrawLabel}, {"text", DrawTexts},
        {"font", DrawFont},         {"stones", DrawStones}, {"blank", DrawBlank},
    };
    for (const auto& [name, draw] : looks) {
        if (source.Look != name) continue;
        std::string why;
        if (!draw(source, canvas, why)) {
            error = "picture \"" + source.Name + "\": " + why;
            return false;
        }
        out = std::move(picture);
        return true;
    }
    error = "picture \"" + source.Name + "\": unknown look \"" + source.Look + "\"";
    return false;
}
