// SPDX-License-Identifier: GPL-3.0-or-later
#include "Sheet.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "Font.h"
#include "platform/Pictures.h"
#include "platform/Png.h"
#include "platform/SetFile.h"
#include "platform/Waves.h"

namespace {

constexpr int kSheetWidth = 1100, kMargin = 8;
constexpr Colour kPaper = 0x202028, kInkText = 0xF0F0F0, kDim = 0x9090A0;

// Draws text with the 5x7 glyph font, each character advancing 6*scale pixels and each lit bit
// becoming a scale-by-scale square; bit 0x10 is the leftmost column, and characters without a
// glyph are skipped but still take up their space.
void Text(Bitmap& b, const std::string& s, int x, int y, Colour c, int scale = 1) {
    for (std::size_t i = 0; i < s.size(); ++i) {
        const Glyph5x7* g = GlyphForChar(s[i]);
        if (!g) continue;
        for (int row = 0; row < kGlyphHeight; ++row)
            for (int col = 0; col < kGlyphWidth; ++col)
                if (g->Rows[row] & (0x10 >> col))
                    b.FillRect({x + int(i) * 6 * scale + col * scale, y + row * scale,
                                x + int(i) * 6 * scale + (col + 1) * scale, y + (row + 1) * scale},
                               c);
    }
}

// Sheets grow downwards as items are added.
class Sheet {
public:
    // The page starts 16 rows tall, and all of it is already paper-coloured, which is why filled_
    // starts at 16.
    Sheet() : page_(kSheetWidth, 16, kPaper) {}

    // Grows the page to at least `bottom` rows and never shrinks it, then paints every row from
    // filled_ down in paper colour, so newly added rows never show whatever SetSize leaves there.
    void Need(int bottom) {
        if (bottom > page_.Height()) page_.SetSize(kSheetWidth, bottom);
        for (int y = filled_; y < page_.Height(); ++y)
            for (int x = 0; x < kSheetWidth; ++x) page_.SetPixel(x, y, kPaper);
        filled_ = page_.Height();
    }
    Bitmap& Page() { return page_; }
    // Next free row; callers draw at Y and must call Need for the rows they use before drawing
    // below the current height.
    int Y = kMargin;

private:
    Bitmap page_;
    int filled_ = 16;
};

// Draws one pattern with each source pixel as a zoom-by-zoom square; pixels matching the
// transparent key's low 24 bits get a two-tone checker that changes every 4 page pixels.
void DrawPattern(Bitmap& page, const PictureItem& item, int pattern, int x, int y, int zoom) {
    const Rect from = item.PatternRect(pattern);
    // a checkerboard shows where the picture is see-through
    for (int py = 0; py < from.Height(); ++py)
        for (int px = 0; px < from.Width(); ++px) {
            Colour c = item.Picture.Pixel(from.Left + px, from.Top + py);
            if (item.Transparent && c == (*item.Transparent & 0xFFFFFF))
                c = (((px * zoom) / 4 + (py * zoom) / 4) % 2) ? 0x505060 : 0x3C3C48;
            page.FillRect({x + px * zoom, y + py * zoom, x + (px + 1) * zoom, y + (py + 1) * zoom}, c);
        }
}

void PictureSheet(const PictureCollection& set, Sheet& sheet) {
    for (int i = 0; i < set.Count(); ++i) {
        const PictureItem& item = *set.Item(i);
        char caption[200];
        char key[8] = "none";
        // key holds six hex digits plus the terminator.
        if (item.Transparent) std::snprintf(key, sizeof key, "%06X", unsigned(*item.Transparent & 0xFFFFFF));
        std::snprintf(caption, sizeof caption, "%d  %s   %dx%d  pattern %dx%d  count %d  transparent %s", i,
                      item.Name.c_str(), item.Picture.Width(), item.Picture.Height(), item.PatternW(), item.PatternH(),
                      item.PatternCount(), key);
        // 14 rows covers the 7-row caption with room below before the patterns start 12 rows
        // lower.
        sheet.Need(sheet.Y + 14);
        Text(sheet.Page(), caption, kMargin, sheet.Y, kInkText, 1);
        sheet.Y += 12;

        const int pw = item.PatternW(), ph = item.PatternH();
        // For example, a 4x4 pattern gets zoom 10, 16x16 gets 2 and 64x32 gets 1; the loop then
        // lowers zoom until one cell fits between the margins.
        int zoom = pw <= 4 && ph <= 4 ? 10 : (pw <= 48 && ph <= 48 ? 2 : 1);
        while (zoom > 1 && pw * zoom > kSheetWidth - 2 * kMargin) --zoom;
        // The 18-pixel minimum leaves room for a three-digit index label of 6 pixels per digit,
        // and the extra 12 rows hold that label.
        const int cellW = std::max(pw * zoom, 18) + 6, cellH = ph * zoom + 12;
        int x = kMargin;
        for (int p = 0; p < item.PatternCount(); ++p) {
            // Wraps only when the row already has a cell, so a cell wider than the page still gets
            // a row of its own instead of looping.
            if (x + cellW > kSheetWidth - kMargin && x > kMargin) {
                x = kMargin;
                sheet.Y += cellH;
            }
            sheet.Need(sheet.Y + cellH);
            DrawPattern(sheet.Page(), item, p, x, sheet.Y, zoom);
            Text(sheet.Page(), std::to_string(p), x, sheet.Y + ph * zoom + 2, kDim, 1);
            x += cellW;
        }
        // Moves past the last row of cells plus a gap before the next picture.
        sheet.Y += cellH + 8;
    }
}

void WaveSheet(const WaveCollection& set, Sheet& sheet) {
    constexpr int kPlotW = 800, kPlotH = 40;
    for (int i = 0; i < set.Count(); ++i) {
        const WaveItem& w = *set.Item(i);
        sheet.Need(sheet.Y + kPlotH + 16);
        Text(sheet.Page(), std::to_string(i) + "  " + w.Name + "   " + std::to_string(w.LengthMs()) + " ms", kMargin,
             sheet.Y, kInkText, 1);
        sheet.Y += 11;
        Bitmap& page = sheet.Page();
        page.FillRect({kMargin, sheet.Y, kMargin + kPlotW, sheet.Y + kPlotH}, 0x101018);
        // 16-bit data takes two bytes per sample, and channels are interleaved, so one frame is
        // Channels samples.
        const std::size_t frames = w.BitsPerSample == 16 ? w.Samples.size() / 2 / std::size_t(w.Channels)
                                                          : w.Samples.size() / std::size_t(w.Channels);
        auto sample = [&](std::size_t f) {
            const std::size_t at = f * std::size_t(w.Channels);
            // Plots only the first channel of each frame: 16-bit samples are little-endian signed,
            // 8-bit ones unsigned around 128, both scaled to about -1..1.
            if (w.BitsPerSample == 16) return std::int16_t(w.Samples[at * 2] | (w.Samples[at * 2 + 1] << 8)) / 32768.0;
            return (w.Samples[at] - 128) / 128.0;
        };
        // one pixel per 5 ms, so lengths compare across waves
        const double perColumn = w.SampleRate * 0.005;
        for (int x = 0; x < kPlotW; ++x) {
            // At 22050 Hz a column covers 110.25 frames, so the 800 columns show the first 4
            // seconds.
            const std::size_t a = std::size_t(x * perColumn), b = std::size_t((x + 1) * perColumn);
            // Shorter waves stop here and leave the rest of the plot empty.
            if (a >= frames) break;
            // Starting lo and hi at 0 makes every bar touch the centre line.
            double lo = 0, hi = 0;
            for (std::size_t f = a; f < std::min(b, frames); ++f) lo = std::min(lo, sample(f)), hi = std::max(hi, sample(f));
            const int mid = sheet.Y + kPlotH / 2;
            // Full scale maps to 19 pixels either side of mid; hi=1 gives a top of mid-19.
            page.FillRect({kMargin + x, mid - int(hi * (kPlotH / 2 - 1)), kMargin + x + 1, mid - int(lo * (kPlotH / 2 - 1)) + 1},
                          0x60D0FF);
        }
        sheet.Y += kPlotH + 8;
    }
}

}  // namespace

bool WriteContactSheet(const std::string& setFile, const std::string& outFile, std::string& error) {
    std::string bytes;
    if (!ReadFileBytes(setFile, bytes, &error)) return false;
    Sheet sheet;
    const std::string title = std::filesystem::path(setFile).filename().string();
    sheet.Need(kMargin + 24);
    Text(sheet.Page(), title, kMargin, sheet.Y, 0xFFE448, 2);
    sheet.Y += 24;
    // rfind at position 0 tests whether the file starts with the four-byte tag.
    if (bytes.rfind("GBZP", 0) == 0) {
        PictureCollection set;
        if (!ReadPictureSetBytes(bytes, set, &error)) return false;
        PictureSheet(set, sheet);
    } else if (bytes.rfind("GBZW", 0) == 0) {
        WaveCollection set;
        if (!ReadSoundSetBytes(bytes, set, &error)) return false;
        WaveSheet(set, sheet);
    } else {
        error = setFile + ": not a picture set or sound set";
        return false;
    }
    // Adds a bottom margin before saving.
    sheet.Need(sheet.Y + kMargin);
    if (!SavePng(outFile, sheet.Page())) {
        error = "cannot write " + outFile;
        return false;
    }
    return true;
}

bool WriteContactSheets(const std::string& dataDir, const std::string& outDir, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::create_directories(outDir, ec);
    std::vector<fs::path> files;
    for (fs::directory_iterator it(dataDir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string ext = it->path().extension().string();
        if (ext != ".cn" && ext != ".cm") continue;
        std::string head;
        // Files that cannot be read or lack either tag are skipped without an error.
        if (!ReadFileBytes(it->path().string(), head)) continue;
        if (head.rfind("GBZP", 0) == 0 || head.rfind("GBZW", 0) == 0) files.push_back(it->path());
    }
    if (ec) {
        error = "cannot list " + dataDir + ": " + ec.message();
        return false;
    }
    // Sorting gives the sheets a fixed order instead of directory order.
    std::sort(files.begin(), files.end());
    for (const fs::path& f : files) {
        // A .cm file gets "-sounds" added, so foo.cm becomes foo-sounds.png and cannot overwrite
        // the sheet for foo.cn.
        const std::string out = (fs::path(outDir) / (f.stem().string() + (f.extension() == ".cm" ? "-sounds" : "") + ".png")).string();
        // Stops at the first failure; sheets already written stay on disk.
        if (!WriteContactSheet(f.string(), out, error)) return false;
    }
    return true;
}
