// SPDX-License-Identifier: GPL-3.0-or-later
#include "DesktopPictures.h"

#include <png.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <vector>

#include "platform/Pictures.h"
#include "platform/SetFile.h"

namespace {

namespace fs = std::filesystem;

// Pictures in sets are RGB with one key colour; icons and the help page want real alpha.
struct Rgba {
    int W = 0, H = 0;
    std::vector<std::uint8_t> Px;  // R G B A, row by row

    Rgba() = default;
    Rgba(int w, int h) : W(w), H(h), Px(std::size_t(w) * h * 4, 0) {}
    std::uint8_t* At(int x, int y) { return &Px[(std::size_t(y) * W + x) * 4]; }
    const std::uint8_t* At(int x, int y) const { return &Px[(std::size_t(y) * W + x) * 4]; }
};

Rgba Cut(const PictureItem& item, int pattern) {
    const Rect from = item.PatternRect(pattern);
    Rgba out(from.Width(), from.Height());
    for (int y = 0; y < out.H; ++y)
        for (int x = 0; x < out.W; ++x) {
            const Colour c = item.Picture.Pixel(from.Left + x, from.Top + y) & 0xFFFFFF;
            if (item.Transparent && c == (*item.Transparent & 0xFFFFFF)) continue;
            std::uint8_t* p = out.At(x, y);
            p[0] = std::uint8_t(c >> 16), p[1] = std::uint8_t(c >> 8), p[2] = std::uint8_t(c), p[3] = 255;
        }
    return out;
}

// The smallest rectangle holding every visible pixel of all the pictures, so poses cut with
// it keep their feet on one line.
Rect VisibleArea(const std::vector<Rgba>& pictures) {
    Rect r{1 << 30, 1 << 30, -1, -1};
    for (const Rgba& p : pictures)
        for (int y = 0; y < p.H; ++y)
            for (int x = 0; x < p.W; ++x)
                if (p.At(x, y)[3]) {
                    r.Left = std::min(r.Left, x), r.Top = std::min(r.Top, y);
                    r.Right = std::max(r.Right, x + 1), r.Bottom = std::max(r.Bottom, y + 1);
                }
    if (r.Right < 0) return {0, 0, 0, 0};
    return r;
}

Rgba Crop(const Rgba& p, const Rect& r) {
    Rgba out(r.Width(), r.Height());
    for (int y = 0; y < out.H; ++y)
        for (int x = 0; x < out.W; ++x) std::copy_n(p.At(r.Left + x, r.Top + y), 4, out.At(x, y));
    return out;
}

Rgba Enlarge(const Rgba& p, int k) {
    Rgba out(p.W * k, p.H * k);
    for (int y = 0; y < out.H; ++y)
        for (int x = 0; x < out.W; ++x) std::copy_n(p.At(x / k, y / k), 4, out.At(x, y));
    return out;
}

// Averages the source area under each target pixel, weighting colour by opacity, so edges
// stay clean when a picture has to get smaller than its own pixels.
Rgba Shrink(const Rgba& p, int w, int h) {
    Rgba out(w, h);
    const double sx = double(p.W) / w, sy = double(p.H) / h;
    for (int ty = 0; ty < h; ++ty)
        for (int tx = 0; tx < w; ++tx) {
            double sum[4] = {0, 0, 0, 0}, area = 0;
            const double x0 = tx * sx, x1 = (tx + 1) * sx, y0 = ty * sy, y1 = (ty + 1) * sy;
            for (int y = int(y0); y < std::min(p.H, int(y1 + 0.999)); ++y)
                for (int x = int(x0); x < std::min(p.W, int(x1 + 0.999)); ++x) {
                    const double cover = (std::min(x1, x + 1.0) - std::max(x0, double(x))) *
                                         (std::min(y1, y + 1.0) - std::max(y0, double(y)));
                    if (cover <= 0) continue;
                    const std::uint8_t* s = p.At(x, y);
                    const double a = s[3] / 255.0 * cover;
                    for (int c = 0; c < 3; ++c) sum[c] += s[c] * a;
                    sum[3] += a;
                    area += cover;
                }
            std::uint8_t* d = out.At(tx, ty);
            if (sum[3] > 0)
                for (int c = 0; c < 3; ++c) d[c] = std::uint8_t(std::clamp(sum[c] / sum[3] + 0.5, 0.0, 255.0));
            d[3] = area > 0 ? std::uint8_t(std::clamp(sum[3] / area * 255 + 0.5, 0.0, 255.0)) : 0;
        }
    return out;
}

void Paste(Rgba& to, const Rgba& p, int x, int y) {
    for (int py = 0; py < p.H; ++py)
        for (int px = 0; px < p.W; ++px) std::copy_n(p.At(px, py), 4, to.At(x + px, y + py));
}

// A square icon: whole-number enlargement keeps the pixel art crisp as long as the hero fills
// most of the square; where it would not (or does not fit at all) it is resampled to fit.
Rgba Icon(const Rgba& hero, int size) {
    const int side = std::max(hero.W, hero.H);
    const int k = size / side;
    Rgba scaled;
    if (k >= 1 && side * k * 4 >= size * 3) {
        scaled = Enlarge(hero, k);
    } else {
        const int fit = std::max(1, size * 15 / 16);
        scaled = Shrink(hero, std::max(1, hero.W * fit / side), std::max(1, hero.H * fit / side));
    }
    Rgba out(size, size);
    Paste(out, scaled, (size - scaled.W) / 2, (size - scaled.H) / 2);
    return out;
}

// Pictures side by side, `perRow` to a row, bottoms aligned.
Rgba Row(const std::vector<Rgba>& pictures, std::size_t perRow = 100, int gap = 8) {
    int width = 0, height = 0;
    for (std::size_t start = 0; start < pictures.size(); start += perRow) {
        int w = 0, h = 0;
        for (std::size_t i = start; i < std::min(pictures.size(), start + perRow); ++i)
            w += pictures[i].W + (i > start ? gap : 0), h = std::max(h, pictures[i].H);
        width = std::max(width, w);
        height += h + (start > 0 ? gap : 0);
    }
    Rgba out(width, height);
    int y = 0;
    for (std::size_t start = 0; start < pictures.size(); start += perRow) {
        int h = 0;
        for (std::size_t i = start; i < std::min(pictures.size(), start + perRow); ++i) h = std::max(h, pictures[i].H);
        int x = 0;
        for (std::size_t i = start; i < std::min(pictures.size(), start + perRow); ++i) {
            Paste(out, pictures[i], x, y + h - pictures[i].H);
            x += pictures[i].W + gap;
        }
        y += h + gap;
    }
    return out;
}

bool SaveRgba(const fs::path& path, const Rgba& p, std::string& error) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(p.W);
    image.height = png_uint_32(p.H);
    image.format = PNG_FORMAT_RGBA;
    if (!png_image_write_to_file(&image, path.string().c_str(), 0, p.Px.data(), 0, nullptr)) {
        error = "cannot write " + path.string() + ": " + image.message;
        return false;
    }
    return true;
}

class Sets {
public:
    explicit Sets(std::string dataDir) : dataDir_(std::move(dataDir)) {}

    // Item `name` of the picture set `set`, or null with `error` set.
    const PictureItem* Find(const std::string& set, const std::string& name, std::string& error) {
        auto it = sets_.find(set);
        if (it == sets_.end()) {
            PictureCollection loaded;
            const std::string path = (fs::path(dataDir_) / (set + ".cn")).string();
            if (!ReadPictureSet(path, loaded, &error)) return nullptr;
            it = sets_.emplace(set, std::move(loaded)).first;
        }
        const PictureItem* item = it->second.Find(name).get();
        if (!item) error = set + ".cn has no picture " + name;
        return item;
    }

private:
    std::string dataDir_;
    std::map<std::string, PictureCollection> sets_;
};

bool StandingHero(Sets& sets, Rgba& hero, std::string& error) {
    const PictureItem* player = sets.Find("Features", "Player1", error);
    if (!player) return false;
    const Rgba stand = Cut(*player, 6);
    hero = Crop(stand, VisibleArea({stand}));
    return true;
}

}  // namespace

namespace {

// `picture` as a square icon in every hicolor size.
bool WriteIconSizes(const Rgba& picture, const std::string& outDir, const std::string& name, std::string& error) {
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        const fs::path folder = fs::path(outDir) / (std::to_string(size) + "x" + std::to_string(size)) / "apps";
        std::error_code ec;
        fs::create_directories(folder, ec);
        if (ec) {
            error = "cannot make " + folder.string() + ": " + ec.message();
            return false;
        }
        if (!SaveRgba(folder / (name + ".png"), Icon(picture, size), error)) return false;
    }
    return true;
}

}  // namespace

bool WriteIcons(const std::string& dataDir, const std::string& outDir, const std::string& name,
                std::string& error) {
    Sets sets(dataDir);
    Rgba hero;
    if (!StandingHero(sets, hero, error)) return false;
    return WriteIconSizes(hero, outDir, name, error);
}

bool WriteEditorIcons(const std::string& dataDir, const std::string& outDir, const std::string& name,
                      std::string& error) {
    Sets sets(dataDir);
    const PictureItem* stones = sets.Find("kr0", "stones", error);
    if (!stones) return false;
    // Four stones of four colours, two by two, as a corner of a level's grid.
    std::vector<Rgba> cut;
    for (int kind : {1, 2, 3, 4}) cut.push_back(Cut(*stones, kind));
    const Rgba& first = cut.front();
    Rgba block(first.W * 2, first.H * 2);
    for (std::size_t i = 0; i < cut.size(); ++i)
        Paste(block, cut[i], int(i % 2) * first.W, int(i / 2) * first.H);
    return WriteIconSizes(block, outDir, name, error);
}

bool WriteHelpPictures(const std::string& dataDir, const std::string& outDir, std::string& error) {
    Sets sets(dataDir);
    std::error_code ec;
    fs::create_directories(outDir, ec);
    if (ec) {
        error = "cannot make " + outDir + ": " + ec.message();
        return false;
    }

    // One picture file: patterns of pictures of one set, side by side at twice their size.
    struct Part {
        const char* Item;
        int Pattern;
    };
    struct Shot {
        std::string File;
        const char* Set;
        std::vector<Part> Parts;
        bool Trim = false;  // cut all parts to what they show together, so they line up
        std::size_t PerRow = 100;
    };
    // The stones of the first levels; later themes draw them differently.
    const auto patterns = [](const char* item, std::initializer_list<int> numbers) {
        std::vector<Part> parts;
        for (int n : numbers) parts.push_back({item, n});
        return parts;
    };
    const auto stones = [&](std::initializer_list<int> kinds) { return patterns("stones", kinds); };
    std::vector<Shot> shots = {
        {"hero.png", "Features", patterns("Player1", {6, 4, 7, 0, 8}), true},
        {"stones.png", "kr0", stones({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}), false, 6},
        {"bomb.png", "kr0", stones({13})},
        {"laser.png", "kr0", stones({14})},
        {"clock.png", "kr0", stones({15})},
        {"bonus-stone.png", "kr0", stones({19})},
        {"power-stone.png", "Features", {{"Extrastones", 0}}},
        {"beam.png", "Features", {{"Explosion2", 0}}},
        // Each enemy as it looks in the level where it first appears: the look comes with the
        // level's set, the picture with the kind the levels give that enemy.
        {"enemy-guard.png", "kr0", {{"enemy1", 0}}},
        {"enemy-walker.png", "kr0", {{"enemy2", 0}}},
        {"enemy-rider.png", "kr1", {{"enemy2", 0}}},
        {"enemy-wanderer.png", "kr2", {{"enemy3", 0}}},
        {"enemy-sharpshooter.png", "kr2", {{"enemy1", 0}}},
        {"enemy-flyer.png", "kr3", {{"enemy3", 0}}},
        {"enemy-diver.png", "kr4", {{"enemy4", 0}}},
        {"enemy-chaser.png", "kr5", {{"enemy4", 0}}},
        {"enemy-builder.png", "kr6", patterns("Tamabuild", {0, 1})},
        {"enemy-shots.png", "Features", patterns("Tamashot", {0, 2, 4, 6}), true},
    };
    // One picture a bonus item, in the order of the "Bonus" picture; the treasure chest after
    // them never drops, so the page leaves it out.
    const char* const bonusItems[] = {"cereal", "sundae", "burger", "cupcake", "cookie", "star", "orange", "peach",
                                      "hearts", "spades", "gem",    "apple",  "kiwi",   "bottle", "cake"};
    for (int kind = 0; kind < int(std::size(bonusItems)); ++kind)
        shots.push_back({"bonus-" + std::string(bonusItems[kind]) + ".png", "Features", {{"Bonus", kind}}});
    for (const Shot& shot : shots) {
        std::vector<Rgba> cut;
        for (const Part& part : shot.Parts) {
            const PictureItem* item = sets.Find(shot.Set, part.Item, error);
            if (!item) return false;
            cut.push_back(Cut(*item, part.Pattern));
        }
        if (shot.Trim) {
            const Rect area = VisibleArea(cut);
            for (Rgba& p : cut) p = Crop(p, area);
        }
        for (Rgba& p : cut) p = Enlarge(p, 2);
        if (!SaveRgba(fs::path(outDir) / shot.File, Row(cut, shot.PerRow), error)) return false;
    }
    return true;
}
