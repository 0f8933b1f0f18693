// SPDX-License-Identifier: GPL-3.0-or-later
// The blitter and the picture items every screen draws with.
#include <array>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/Bitmap.h"
#include "platform/Pictures.h"

namespace {

// Failing cases print their label.
template <class Case>
    requires requires(const Case& c) { c.label; }
// Found by argument-dependent lookup because every case struct lives in this same unnamed
// namespace, so GoogleTest prints just the label of a failing parameter instead of the raw bytes
// of the whole struct.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.label;
}

// Pictures written as text: '.' is black, every other character its own colour.
Colour Ink(char c) { return c == '.' ? RGB(0, 0, 0) : RGB(0x40, 0x80, c); }

// Reverses Ink. Black reads back as '.', and a colour whose bits above the low byte equal 0x4080
// gives back that low byte as its character. Any other colour reads as '?', which marks a pixel
// that no Ink call could have painted.
char InkOf(Colour c) {
    if (c == RGB(0, 0, 0)) return '.';
    return (c >> 8) == 0x4080 ? char(c & 0xFF) : '?';
}

// The width comes from the first row, so every row must be at least that long. An empty list gives
// a 0 by 0 bitmap. For example, {"ab","cd"} becomes 2 by 2, with 'a' at (0,0) and 'd' at (1,1).
Bitmap FromText(const std::vector<std::string>& rows) {
    Bitmap b(rows.empty() ? 0 : int(rows[0].size()), int(rows.size()));
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x) b.SetPixel(x, y, Ink(rows[std::size_t(y)][std::size_t(x)]));
    return b;
}

// Inverse of FromText, one string per pixel row. A bitmap with width 0 and height 2 comes back as
// {"", ""}, which is what the NegativeWidthIsNone case expects.
std::vector<std::string> AsText(const Bitmap& b) {
    std::vector<std::string> rows;
    for (int y = 0; y < b.Height(); ++y) {
        std::string row;
        for (int x = 0; x < b.Width(); ++x) row += InkOf(b.Pixel(x, y));
        rows.push_back(row);
    }
    return rows;
}

// The character 0 means no colour key. Any other character makes its Ink colour the one that Draw
// and StretchDraw skip.
std::optional<Colour> Key(char c) { return c ? std::optional<Colour>(Ink(c)) : std::nullopt; }

// ---- Draw --------------------------------------------------------------------------------------

struct DrawCase {
    const char* label;
    // Rects are written {Left, Top, Right, Bottom}, with Right and Bottom exclusive; this is the
    // part of the 3 by 2 "abc"/"def" source to copy.
    Rect from;
    // Target position where the rectangle's top-left corner lands. It may be negative, which clips
    // it.
    int x, y;
    char transparent;  // 0: none
    // target is the picture drawn into and seen is what it must look like afterwards, both in
    // FromText form.
    std::vector<std::string> target, seen;
};

class BitmapDraw : public testing::TestWithParam<DrawCase> {};

TEST_P(BitmapDraw, CopiesClippedRectangle) {
    const DrawCase& c = GetParam();
    const Bitmap source = FromText({"abc",
                                    "def"});
    Bitmap target = FromText(c.target);

    // Both source and destination get clipped. Only pixels inside both the source bitmap and the
    // target are written.
    target.Draw(source, c.from, c.x, c.y, Key(c.transparent));

    EXPECT_EQ(AsText(target), c.seen);
}

// Shared all-black 4 by 3 target; the Draw and FillRect cases that leave it unchanged compare
// against it directly.
const std::vector<std::string> kEmpty4x3{"....", "....", "...."};

// Worked offsets: ClippedLeftAndTop puts source (1,1) 'e' at target (0,0). SourceRectBeyondSource
// asks for source columns -1 to 1 of row 1. Column -1 does not exist but still shifts the rest, so
// 'd' lands at x 1 and 'e' at x 2. In TransparentLeftOut the keyed 'b' leaves the 'z' beneath it
// showing.
INSTANTIATE_TEST_SUITE_P(
    Cases, BitmapDraw,
    testing::Values(
        DrawCase{"Whole", {0, 0, 3, 2}, 0, 0, 0, kEmpty4x3, {"abc.", "def.", "...."}},
        DrawCase{"ClippedRightAndBottom", {0, 0, 3, 2}, 2, 2, 0, kEmpty4x3,
                 {"....", "....", "..ab"}},
        DrawCase{"ClippedLeftAndTop", {0, 0, 3, 2}, -1, -1, 0, kEmpty4x3,
                 {"ef..", "....", "...."}},
        DrawCase{"PartOfSource", {1, 0, 3, 2}, 0, 1, 0, kEmpty4x3, {"....", "bc..", "ef.."}},
        DrawCase{"SourceRectBeyondSource", {-1, 1, 2, 3}, 0, 0, 0, kEmpty4x3,
                 {".de.", "....", "...."}},
        DrawCase{"EntirelyOff", {0, 0, 3, 2}, 4, 0, 0, kEmpty4x3, kEmpty4x3},
        DrawCase{"TransparentLeftOut", {0, 0, 3, 2}, 1, 0, 'b', {"zzzz", "zzzz", "zzzz"},
                 {"zazc", "zdef", "zzzz"}}),
    [](const auto& info) { return std::string(info.param.label); });

// ---- StretchDraw -------------------------------------------------------------------------------

struct StretchCase {
    const char* label;
    // from selects the source part and to is the target rectangle it is scaled into, both
    // half-open.
    Rect from, to;
    char transparent;
    std::vector<std::string> target, seen;
};

class BitmapStretchDraw : public testing::TestWithParam<StretchCase> {};

TEST_P(BitmapStretchDraw, ScalesNearestNeighbour) {
    const StretchCase& c = GetParam();
    const Bitmap source = FromText({"ab",
                                    "cd"});
    Bitmap target = FromText(c.target);

    // Each target pixel takes the colour of one source pixel, chosen by scaling its position in to
    // back into from. No colours are blended.
    target.StretchDraw(source, c.from, c.to, Key(c.transparent));

    EXPECT_EQ(AsText(target), c.seen);
}

// Doubled maps each source pixel onto a 2 by 2 block. Shrunk fits the whole 2 by 2 source into one
// pixel, and the top-left 'a' wins. ClippedLeft spreads two source columns over four target
// columns starting at -2, so only the two columns of 'b'/'d' are left on screen. EmptyTarget has
// Left equal to Right and draws nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, BitmapStretchDraw,
    testing::Values(
        StretchCase{"Doubled", {0, 0, 2, 2}, {0, 0, 4, 4}, 0,
                    {"....", "....", "....", "...."}, {"aabb", "aabb", "ccdd", "ccdd"}},
        StretchCase{"Shrunk", {0, 0, 2, 2}, {1, 1, 2, 2}, 0, {"...", "...", "..."},
                    {"...", ".a.", "..."}},
        StretchCase{"Widened", {0, 0, 2, 2}, {0, 0, 4, 2}, 0, {"....", "...."},
                    {"aabb", "ccdd"}},
        StretchCase{"ClippedLeft", {0, 0, 2, 2}, {-2, 0, 2, 2}, 0, {"....", "...."},
                    {"bb..", "dd.."}},
        StretchCase{"PartOfSource", {1, 0, 2, 2}, {0, 0, 2, 2}, 0, {"..", ".."}, {"bb", "dd"}},
        StretchCase{"TransparentLeftOut", {0, 0, 2, 2}, {0, 0, 4, 2}, 'a', {"zzzz", "zzzz"},
                    {"zzbb", "ccdd"}},
        StretchCase{"EmptyTarget", {0, 0, 2, 2}, {1, 0, 1, 2}, 0, {"..", ".."}, {"..", ".."}}),
    [](const auto& info) { return std::string(info.param.label); });

// ---- FillRect and SetSize ----------------------------------------------------------------------

struct FillCase {
    const char* label;
    Rect rect;
    std::vector<std::string> seen;
};

class BitmapFillRect : public testing::TestWithParam<FillCase> {};

// Right and Bottom are exclusive, so {1,1,3,2} covers columns 1 to 2 of row 1 only.
TEST_P(BitmapFillRect, FillsClippedHalfOpenRectangle) {
    Bitmap target = FromText(kEmpty4x3);
    target.FillRect(GetParam().rect, Ink('x'));
    EXPECT_EQ(AsText(target), GetParam().seen);
}

// Clipped {-1,-1,2,5} is cut to columns 0 to 1 and rows 0 to 2. Inverted has Left > Right and Top
// > Bottom, which fills nothing rather than swapping the edges.
INSTANTIATE_TEST_SUITE_P(
    Cases, BitmapFillRect,
    testing::Values(FillCase{"Inside", {1, 1, 3, 2}, {"....", ".xx.", "...."}},
                    FillCase{"Clipped", {-1, -1, 2, 5}, {"xx..", "xx..", "xx.."}},
                    FillCase{"Empty", {2, 0, 2, 3}, kEmpty4x3},
                    FillCase{"Inverted", {3, 2, 1, 0}, kEmpty4x3},
                    FillCase{"Outside", {4, 0, 7, 3}, kEmpty4x3}),
    [](const auto& info) { return std::string(info.param.label); });

struct SizeCase {
    const char* label;
    int width, height;
    std::vector<std::string> seen;
};

class BitmapSetSize : public testing::TestWithParam<SizeCase> {};

// The overlap with the old size is kept at the top-left, and pixels that are new become black.
TEST_P(BitmapSetSize, KeepsWhatFitsAndBlackensTheRest) {
    Bitmap b = FromText({"ab",
                         "cd"});
    b.SetSize(GetParam().width, GetParam().height);
    // The expected width is read from the first expected row, or 0 when no rows are expected.
    EXPECT_EQ(b.Width(), int(GetParam().seen.empty() ? 0 : GetParam().seen[0].size()));
    EXPECT_EQ(AsText(b), GetParam().seen);
}

// Wider, 2 by 2 to 3 by 1, keeps "ab", adds a black column and drops the "cd" row. A negative
// width counts as 0 while the height of 2 stays, leaving two empty rows.
INSTANTIATE_TEST_SUITE_P(Cases, BitmapSetSize,
                         testing::Values(SizeCase{"Wider", 3, 1, {"ab."}},
                                         SizeCase{"Taller", 1, 3, {"a", "c", "."}},
                                         SizeCase{"Same", 2, 2, {"ab", "cd"}},
                                         SizeCase{"Nothing", 0, 0, {}},
                                         SizeCase{"NegativeWidthIsNone", -3, 2, {"", ""}}),
                         [](const auto& info) { return std::string(info.param.label); });

// ---- Greyscale ---------------------------------------------------------------------------------

Bitmap EveryGrey() {
    // One pixel for each grey level, from 0 at x 0 up to 255 at x 255.
    Bitmap b(256, 1);
    for (int v = 0; v < 256; ++v) b.SetPixel(v, 0, RGB(v, v, v));
    return b;
}

// A colour counts as grey when its three packed bytes are equal. The same byte order as InkOf is
// assumed.
bool IsGrey(Colour c) { return (c >> 16 & 0xFF) == (c >> 8 & 0xFF) && (c >> 8 & 0xFF) == (c & 0xFF); }

TEST(BitmapGreyscale, FullLevelsKeepGreysAndTurnColoursGrey) {
    Bitmap greys = EveryGrey();
    // 256 levels means no reduction, so every existing grey must come back exactly.
    greys.Greyscale(256);
    EXPECT_EQ(greys, EveryGrey());

    Bitmap colours(3, 2);
    const Colour inks[] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255),
                           RGB(200, 100, 50), RGB(1, 2, 3), RGB(90, 250, 10)};
    // Pixels are laid out row by row. For example, i 4 lands at (1,1) with RGB(1,2,3).
    for (int i = 0; i < 6; ++i) colours.SetPixel(i % 3, i / 3, inks[i]);
    colours.Greyscale(256);
    EXPECT_EQ(colours.Width(), 3);
    EXPECT_EQ(colours.Height(), 2);
    // Shown in hex on failure, so the three channels can be read apart.
    for (Colour c : colours.Pixels()) EXPECT_TRUE(IsGrey(c)) << std::hex << c;
}

TEST(BitmapGreyscale, SixteenLevelsSpanBlackToWhiteInSixteenSteps) {
    Bitmap greys = EveryGrey();
    // Sixteen levels must cover black to white, and the shade may not drop as the input grey
    // rises.
    greys.Greyscale(16);

    // Collecting the colours into a set counts the distinct levels that the reduction produced.
    std::set<Colour> levels(greys.Pixels().begin(), greys.Pixels().end());
    EXPECT_EQ(levels.size(), 16u);
    EXPECT_EQ(greys.Pixel(0, 0), RGB(0, 0, 0));
    EXPECT_EQ(greys.Pixel(255, 0), RGB(255, 255, 255));
    for (int v = 1; v < 256; ++v) {
        EXPECT_TRUE(IsGrey(greys.Pixel(v, 0)));
        // The blue byte alone stands for the level, because the line above has already checked
        // that the pixel is grey.
        EXPECT_GE(greys.Pixel(v, 0) & 0xFF, greys.Pixel(v - 1, 0) & 0xFF) << v;
    }
}

// ---- Picture items -----------------------------------------------------------------------------

PictureItem Item(Bitmap picture, int pw, int ph) {
    PictureItem item;
    item.Picture = std::move(picture);
    item.PatternWidth = pw;
    item.PatternHeight = ph;
    return item;
}

struct CountCase {
    // width and height are the picture's size and pw/ph the pattern size. A pattern size of 0
    // means the whole width or height.
    int width, height, pw, ph, count;
};

class PictureItemCount : public testing::TestWithParam<CountCase> {};

TEST_P(PictureItemCount, CountsWholePatterns) {
    const CountCase& c = GetParam();
    EXPECT_EQ(Item(Bitmap(c.width, c.height), c.pw, c.ph).PatternCount(), c.count);
}

// Whole patterns only: 7 by 5 in 2 by 2 gives 3 across times 2 down, which is 6. With 6 by 4 and
// pattern 3 by 0 it is 2 across times 1 full-height row, which is 2. An empty picture gives 0 even
// when the pattern is the whole picture.
INSTANTIATE_TEST_SUITE_P(Cases, PictureItemCount,
                         testing::Values(CountCase{6, 4, 2, 2, 6},
                                         CountCase{7, 5, 2, 2, 6},    // ragged edges left out
                                         CountCase{6, 4, 0, 0, 1},    // whole picture
                                         CountCase{6, 4, 3, 0, 2},    // full height
                                         CountCase{1, 1, 2, 2, 0},    // smaller than a pattern
                                         CountCase{0, 0, 0, 0, 0}));  // no picture

// Patterns are numbered row by row. Pattern 4 of three per row sits in column 1 and row 1, which
// is {2,2,4,4}.
TEST(PictureItem, PatternRectsRunAcrossThenDown) {
    const PictureItem item = Item(Bitmap(6, 4), 2, 2);
    const std::vector<std::array<int, 4>> expected{{0, 0, 2, 2}, {2, 0, 4, 2}, {4, 0, 6, 2},
                                                   {0, 2, 2, 4}, {2, 2, 4, 4}, {4, 2, 6, 4}};
    for (int p = 0; p < 6; ++p) {
        const Rect r = item.PatternRect(p);
        // Compared as an array, so a failure prints all four edges at once.
        EXPECT_EQ((std::array<int, 4>{r.Left, r.Top, r.Right, r.Bottom}), expected[std::size_t(p)])
            << "pattern " << p;
    }
}

struct PatternDrawCase {
    int pattern;
    std::vector<std::string> seen;
};

class PictureItemDraw : public testing::TestWithParam<PatternDrawCase> {};

// The 6 by 3 picture holds three 2 by 2 patterns in its top two rows. The pattern's top-left
// corner is drawn at (1,1) of the target.
TEST_P(PictureItemDraw, DrawsOnlyExistingPatternsLeavingTransparentOut) {
    // The ragged last row (y) is no pattern of its own.
    PictureItem item = Item(FromText({"aabbcz",
                                      "aabbzc",
                                      "yyyyyy"}),
                            2, 2);
    // Pixels of this colour are skipped when a pattern is drawn.
    item.Transparent = Ink('z');
    Bitmap target = FromText({"....", "....", "...."});

    item.Draw(target, 1, 1, GetParam().pattern);

    EXPECT_EQ(AsText(target), GetParam().seen);
}

// Pattern 2 is "cz"/"zc", so only its two c pixels appear. Pattern 3 would be the ragged row and
// -1 is below the range, so both leave the target black.
INSTANTIATE_TEST_SUITE_P(
    Cases, PictureItemDraw,
    testing::Values(PatternDrawCase{0, {"....", ".aa.", ".aa."}},
                    PatternDrawCase{1, {"....", ".bb.", ".bb."}},
                    PatternDrawCase{2, {"....", ".c..", "..c."}},
                    PatternDrawCase{3, {"....", "....", "...."}},
                    PatternDrawCase{-1, {"....", "....", "...."}}));

// Each 1 by 1 pattern is stretched into the given rectangle. Pattern 1 ('b') fills the 2 by 2
// block, while patterns 2 and -1 do not exist and leave column 2 black.
TEST(PictureItem, StretchDrawsOnlyExistingPatterns) {
    const PictureItem item = Item(FromText({"ab"}), 1, 1);
    Bitmap target = FromText({"...", "..."});

    item.StretchDraw(target, {0, 0, 2, 2}, 1);
    item.StretchDraw(target, {2, 0, 3, 2}, 2);
    item.StretchDraw(target, {2, 0, 3, 2}, -1);

    EXPECT_EQ(AsText(target), (std::vector<std::string>{"bb.", "bb."}));
}

// Find compares whole names while ignoring case. "stones" finds item 0 and not "stonesX", and the
// prefix "Stone" finds nothing. Item answers nullptr for any index outside 0 to 2.
TEST(PictureCollection, FindsByNameWithoutRegardToCase) {
    PictureCollection pictures;
    for (const char* name : {"Stones", "Player1", "stonesX"}) {
        PictureItem item;
        item.Name = name;
        pictures.Add(std::move(item));
    }

    EXPECT_EQ(pictures.Find("stones"), pictures.Item(0));
    EXPECT_EQ(pictures.Find("STONES"), pictures.Item(0));
    EXPECT_EQ(pictures.Find("pLAYER1"), pictures.Item(1));
    EXPECT_EQ(pictures.Find("Stone"), nullptr);
    EXPECT_EQ(pictures.Find(""), nullptr);
    EXPECT_EQ(pictures.Item(-1), nullptr);
    EXPECT_EQ(pictures.Item(3), nullptr);
}

}  // namespace
