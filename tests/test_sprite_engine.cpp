// SPDX-License-Identifier: GPL-3.0-or-later
// The sprite engine as the game leans on it: move passes, draw order and placement,
// collisions, the sweep, pattern animation and tile maps.
#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/Sprites.h"

namespace {

// Failing cases print their label.
template <class Case>
    requires requires(const Case& c) { c.label; }
// Google Test looks this overload up beside the case structs, so every parameter type with a label
// prints as that label in a failure message instead of as a dump of its bytes; the constraint
// keeps it off any type without a label member.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.label;
}

// The probes take this as the empty colour: PaintedArea and AsText treat any other colour as
// painted, and the tests rely on a freshly made Bitmap reading as kBack everywhere.
constexpr Colour kBack = RGB(0, 0, 0);
constexpr Colour kRed = RGB(255, 0, 0);
constexpr Colour kGreen = RGB(0, 255, 0);
constexpr Colour kBlue = RGB(0, 0, 255);

// One row of square patterns, each a solid colour.
PictureRef SolidPatterns(int size, const std::vector<Colour>& colours) {
    // Pattern i covers columns i * size up to (i + 1) * size; for size 2 and {kRed, kGreen}, the
    // picture is 4 x 2, with red in columns 0 and 1 and green in columns 2 and 3.
    auto item = std::make_shared<PictureItem>();
    item->Name = "probe";
    item->Picture = Bitmap(size * int(colours.size()), size);
    for (int i = 0; i < int(colours.size()); ++i)
        item->Picture.FillRect({i * size, 0, (i + 1) * size, size}, colours[std::size_t(i)]);
    // The pattern size is what splits the wide picture into separate patterns, so PatternPos and
    // PatternBase pick one colour each.
    item->PatternWidth = size;
    item->PatternHeight = size;
    return item;
}

// Left, top, right, bottom (exclusive) of every pixel that is not the background; all 0 when
// nothing was painted.
std::array<int, 4> PaintedArea(const Bitmap& b) {
    // Starts inverted (left and top at the far edge, right and bottom at 0) so the first painted
    // pixel sets all four by min and max; a lone pixel at (4, 4) gives {4, 4, 5, 5}.
    std::array<int, 4> area{b.Width(), b.Height(), 0, 0};
    bool any = false;
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x)
            if (b.Pixel(x, y) != kBack) {
                any = true;
                area = {std::min(area[0], x), std::min(area[1], y), std::max(area[2], x + 1),
                        std::max(area[3], y + 1)};
            }
    // A real area always has a right edge of at least 1, so the all-zero result cannot be mistaken
    // for a painted one.
    return any ? area : std::array<int, 4>{0, 0, 0, 0};
}

constexpr std::array<int, 4> kNothing{0, 0, 0, 0};

// Turns a surface into one string per row so a map test can compare a whole picture and show it in
// the failure message.
std::vector<std::string> AsText(const Bitmap& b) {
    std::vector<std::string> rows;
    for (int y = 0; y < b.Height(); ++y) {
        std::string row;
        for (int x = 0; x < b.Width(); ++x) {
            const Colour c = b.Pixel(x, y);
            // Any colour other than the four named ones shows as '?', so a pixel drawn in an
            // unexpected colour is visible in the diff.
            row += c == kBack ? '.' : c == kRed ? 'r' : c == kGreen ? 'g' : c == kBlue ? 'b' : '?';
        }
        rows.push_back(row);
    }
    return rows;
}

// Records the order of move steps and hit calls as names, so a test compares one joined string,
// and counts destructor runs to show when the engine frees a sprite.
struct Journal {
    std::vector<std::string> moves;
    std::vector<std::string> hits;
    int destroyed = 0;
};

// A sprite that writes what happens to it into a journal owned by the test.
class Probe : public TImageSprite {
public:
    // Z is set through SetZ right after construction, so the draw-order tests see the same
    // placement a later SetZ call would give.
    Probe(TSpriteEngine& engine, Journal& journal, std::string name, int z = 0)
        : TImageSprite(engine), journal_(journal), name_(std::move(name)) {
        SetZ(z);
    }
    ~Probe() override { ++journal_.destroyed; }

    // Records the name before calling the base step, so the pattern animation still runs for a
    // probe, and calls the hook after it, so a hook sees the finished step.
    void MoveStep(int lag) override {
        journal_.moves.push_back(name_);
        TImageSprite::MoveStep(lag);
        if (onMove) onMove(*this);
    }
    void HitBy(TSprite& other, bool& done) override {
        // A probe is journalled by its name and anything else, such as a tile map, by its class
        // name; the done flag is left alone, so the tests see every hit the engine offers.
        const auto* probe = dynamic_cast<const Probe*>(&other);
        journal_.hits.push_back(probe ? probe->name_ : other.ClassName());
        if (onHit) onHit(*this);
    }

    const std::string& Name() const { return name_; }
    // Hooks a test sets to act in the middle of a move pass or a hit test; several clear
    // themselves so that they act only once.
    std::function<void(Probe&)> onMove, onHit;

private:
    Journal& journal_;
    std::string name_;
};

// The cast assumes every sprite in the list is a Probe; the tests call this only on engines that
// hold nothing else.
std::string Names(const std::vector<TSprite*>& sprites) {
    std::string out;
    for (const TSprite* s : sprites) out += static_cast<const Probe*>(s)->Name();
    return out;
}

// Names are one letter each, so the joined string spells the order, such as "abd".
std::string Joined(const std::vector<std::string>& names) {
    std::string out;
    for (const auto& n : names) out += n;
    return out;
}

// ---- Move passes ---------------------------------------------------------------------------

TEST(SpriteEngineMove, MovesInCreationOrderSkippingStillSprites) {
    TSpriteEngine engine;
    Journal journal;
    // Z of 5 and of -1 goes into the first two probes to show that Z plays no part in the move
    // order.
    engine.Add<Probe>(journal, "a", 5);
    engine.Add<Probe>(journal, "b", -1);
    // With Moves off the sprite stays in the engine but gets no MoveStep, which is why "c" is
    // missing from the expected "abd".
    engine.Add<Probe>(journal, "c").Moves = false;
    engine.Add<Probe>(journal, "d");

    engine.Move(7);

    EXPECT_EQ(Joined(journal.moves), "abd");
}

TEST(SpriteEngineMove, SpriteCreatedDuringPassWaitsForTheNextPass) {
    TSpriteEngine engine;
    Journal journal;
    auto& parent = engine.Add<Probe>(journal, "a");
    engine.Add<Probe>(journal, "b");
    // The hook clears itself after adding one sprite, so exactly one "n" exists; without that,
    // each pass would add another.
    parent.onMove = [&](Probe& self) {
        engine.Add<Probe>(journal, "n");
        self.onMove = nullptr;
    };

    engine.Move(1);
    // The sprite added during the pass is not stepped in that same pass, which is why "n" first
    // appears in the second pass.
    EXPECT_EQ(Joined(journal.moves), "ab");

    journal.moves.clear();
    engine.Move(1);
    EXPECT_EQ(Joined(journal.moves), "abn");
}

// ---- Draw order ----------------------------------------------------------------------------

struct ZStep {
    // True means Add a new probe with this name and Z; false means look up the probe already made
    // under that name and call SetZ on it.
    bool create;  // a new sprite with this Z, else SetZ on an existing one
    char name;
    int z;
};

struct ZCase {
    const char* label;
    std::vector<ZStep> steps;
    const char* drawOrder;
};

class SpriteEngineZ : public testing::TestWithParam<ZCase> {};

// The expected strings list sprites in draw order, first drawn first: ascending Z, and within one
// Z the most recently added or re-placed sprite first.
TEST_P(SpriteEngineZ, PlacesNewestBeforeEqualZ) {
    TSpriteEngine engine;
    Journal journal;
    std::map<char, Probe*> byName;
    for (const ZStep& step : GetParam().steps) {
        if (step.create)
            byName[step.name] = &engine.Add<Probe>(journal, std::string(1, step.name), step.z);
        else
            byName.at(step.name)->SetZ(step.z);
    }
    EXPECT_EQ(Names(engine.DrawOrder()), GetParam().drawOrder);
}

// In "AwayAndBackIsReplaced", a leaves Z 1 and comes back, so it is placed again ahead of b and
// the order becomes "ab"; in "SameZChangesNothing", a SetZ to the value already held keeps the
// order "ba".
INSTANTIATE_TEST_SUITE_P(
    Cases, SpriteEngineZ,
    testing::Values(
        ZCase{"EqualZNewestFirst", {{true, 'a', 0}, {true, 'b', 0}, {true, 'c', 0}}, "cba"},
        ZCase{"AscendingZ", {{true, 'a', 3}, {true, 'b', -1}, {true, 'c', 2}}, "bca"},
        ZCase{"LaterZGoesBeforeHolders",
              {{true, 'a', 1}, {true, 'b', 1}, {true, 'c', 0}, {false, 'c', 1}}, "cba"},
        ZCase{"SameZChangesNothing", {{true, 'a', 1}, {true, 'b', 1}, {false, 'a', 1}}, "ba"},
        ZCase{"AwayAndBackIsReplaced",
              {{true, 'a', 1}, {true, 'b', 1}, {false, 'a', 2}, {false, 'a', 1}}, "ab"},
        ZCase{"LoweredBelowOthers",
              {{true, 'a', 0}, {true, 'b', 4}, {true, 'c', 4}, {false, 'c', -2}}, "cab"}),
    [](const auto& info) { return std::string(info.param.label); });

struct TopCase {
    int olderZ, newerZ;
    Colour top;
};

class SpriteEngineOverlap : public testing::TestWithParam<TopCase> {};

// Two sprites on the same spot: the one drawn last is what the player sees.
TEST_P(SpriteEngineOverlap, HigherZOrOlderAtEqualZIsOnTop) {
    TSpriteEngine engine;
    Journal journal;
    const PictureRef picture = SolidPatterns(2, {kRed, kGreen});
    // Both probes share one picture and the same spot; only the pattern differs, so the colour at
    // (4, 4) shows which one was drawn last.
    auto& older = engine.Add<Probe>(journal, "o", GetParam().olderZ);
    auto& newer = engine.Add<Probe>(journal, "n", GetParam().newerZ);
    for (Probe* p : {&older, &newer}) {
        p->Image = picture;
        p->X = p->Y = 4;
    }
    newer.PatternPos = 1;
    Bitmap surface(8, 8);

    engine.Draw(surface);

    // At equal Z the draw order puts the newer sprite first, so the older one is drawn over it and
    // red wins; the newer one ends on top only with the higher Z, as in {0, 1, kGreen}.
    EXPECT_EQ(surface.Pixel(4, 4), GetParam().top);
}

INSTANTIATE_TEST_SUITE_P(Cases, SpriteEngineOverlap,
                         testing::Values(TopCase{0, 0, kRed}, TopCase{1, 0, kRed},
                                         TopCase{0, 1, kGreen}, TopCase{-3, -3, kRed}));

// ---- Drawing: which sprites reach the surface ------------------------------------------------

struct VisibleCase {
    const char* label;
    double x, y;
    int width, height;
    double engineX, engineY;
    bool drawn;
};

class SpriteEngineClip : public testing::TestWithParam<VisibleCase> {};

// A 6 x 6 picture on a smaller box: it would reach the surface in every case, so only the
// box decides.
TEST_P(SpriteEngineClip, DrawsOnlyWhileTheBoxOverlapsStrictly) {
    // The 16 x 12 surface is the visible area; the engine's X and Y shift every sprite, as the
    // "Shift" cases show.
    const VisibleCase& c = GetParam();
    TSpriteEngine engine;
    engine.X = c.engineX;
    engine.Y = c.engineY;
    Journal journal;
    auto& sprite = engine.Add<Probe>(journal, "s");
    sprite.Image = SolidPatterns(6, {kRed});
    sprite.X = c.x;
    sprite.Y = c.y;
    sprite.Width = c.width;
    sprite.Height = c.height;
    Bitmap surface(16, 12);

    engine.Draw(surface);

    EXPECT_EQ(PaintedArea(surface) != kNothing, c.drawn);
}

// The box must overlap the surface strictly: a box over columns -2 and -1 only touches the left
// edge and is not drawn. Positions truncate toward zero, so -1.9 becomes -1 and the box reaches
// column 0. A zero-size box is a point, which counts only strictly inside: x 0 is out, 0.9 and
// -0.5 both truncate to 0 and are out, 15.9 truncates to 15 and is in; an engine X of -1 moves the
// point at 16 onto column 15.
INSTANTIATE_TEST_SUITE_P(
    Cases, SpriteEngineClip,
    testing::Values(
        VisibleCase{"BoxInside", 4, 4, 2, 2, 0, 0, true},
        VisibleCase{"BoxTouchesLeft", -2, 4, 2, 2, 0, 0, false},
        VisibleCase{"BoxOnePixelInLeft", -1, 4, 2, 2, 0, 0, true},
        VisibleCase{"BoxLeftTruncatesTowardZero", -1.9, 4, 2, 2, 0, 0, true},
        VisibleCase{"BoxTouchesRight", 16, 4, 2, 2, 0, 0, false},
        VisibleCase{"BoxOnePixelInRight", 15, 4, 2, 2, 0, 0, true},
        VisibleCase{"BoxTouchesTop", 4, -2, 2, 2, 0, 0, false},
        VisibleCase{"BoxOnePixelInTop", 4, -1, 2, 2, 0, 0, true},
        VisibleCase{"BoxTouchesBottom", 4, 12, 2, 2, 0, 0, false},
        VisibleCase{"BoxOnePixelInBottom", 4, 11, 2, 2, 0, 0, true},
        VisibleCase{"PointInside", 1, 11, 0, 0, 0, 0, true},
        VisibleCase{"PointOnLeftEdge", 0, 5, 0, 0, 0, 0, false},
        VisibleCase{"PointTruncatesOntoLeftEdge", 0.9, 5, 0, 0, 0, 0, false},
        VisibleCase{"PointJustLeftTruncatesToEdge", -0.5, 5, 0, 0, 0, 0, false},
        VisibleCase{"PointOnRightEdge", 16, 5, 0, 0, 0, 0, false},
        VisibleCase{"PointLastColumn", 15.9, 5, 0, 0, 0, 0, true},
        VisibleCase{"PointOnTopEdge", 5, 0, 0, 0, 0, 0, false},
        VisibleCase{"PointOnBottomEdge", 5, 12, 0, 0, 0, 0, false},
        VisibleCase{"ShiftBringsPointIn", 16, 5, 0, 0, -1, 0, true},
        VisibleCase{"ShiftPushesPointOut", 5, 5, 0, 0, 0, 7, false},
        VisibleCase{"ShiftPushesBoxOut", 4, 4, 2, 2, -6, 0, false}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(SpriteEngineDraw, InvisibleSpriteIsNotDrawn) {
    TSpriteEngine engine;
    Journal journal;
    auto& sprite = engine.Add<Probe>(journal, "s");
    sprite.Image = SolidPatterns(2, {kRed});
    sprite.X = sprite.Y = 4;
    // The probe is placed where it would be drawn, so only the Visible flag can explain an empty
    // surface.
    sprite.Visible = false;
    Bitmap surface(8, 8);

    engine.Draw(surface);

    EXPECT_EQ(PaintedArea(surface), kNothing);
}

// ---- Drawing: where and what -----------------------------------------------------------------

struct PlaceCase {
    const char* label;
    double x, y;
    int width, height;
    double engineX, engineY;
    std::array<int, 4> painted;
};

class SpriteEnginePlace : public testing::TestWithParam<PlaceCase> {};

// A 3 x 3 pattern makes every half odd, so truncation toward zero shows.
TEST_P(SpriteEnginePlace, CentresThePatternOnTheBox) {
    // The expected areas follow left = trunc(X) + engine X + (Width - 3) / 2 with integer
    // division, and the same for the top: a point at 5 gives 5 + (-3) / 2 = 4, a 4-wide box gives
    // 5 + 1 / 2 = 5, and -1.7 with width 4 starts at -1, so it is clipped to {0, 3, 2, 6}.
    const PlaceCase& c = GetParam();
    TSpriteEngine engine;
    engine.X = c.engineX;
    engine.Y = c.engineY;
    Journal journal;
    auto& sprite = engine.Add<Probe>(journal, "s");
    sprite.Image = SolidPatterns(3, {kRed});
    sprite.X = c.x;
    sprite.Y = c.y;
    sprite.Width = c.width;
    sprite.Height = c.height;
    Bitmap surface(16, 12);

    engine.Draw(surface);

    EXPECT_EQ(PaintedArea(surface), c.painted);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SpriteEnginePlace,
    testing::Values(PlaceCase{"PointIsTheCentre", 5, 5, 0, 0, 0, 0, {4, 4, 7, 7}},
                    PlaceCase{"EvenBoxNoOffset", 5, 5, 4, 4, 0, 0, {5, 5, 8, 8}},
                    PlaceCase{"WideFlatBox", 5, 5, 6, 2, 0, 0, {6, 5, 9, 8}},
                    PlaceCase{"FractionsTruncated", 5.9, 5.2, 1, 1, 0, 0, {4, 4, 7, 7}},
                    PlaceCase{"NegativeXTruncatedTowardZero", -1.7, 3, 4, 4, 0, 0, {0, 3, 2, 6}},
                    PlaceCase{"EngineShiftAdded", 5, 5, 0, 0, 2, -1, {6, 3, 9, 6}}),
    [](const auto& info) { return std::string(info.param.label); });

struct PatternCase {
    const char* label;
    double pos;
    int base;
    Colour seen;  // kBack: nothing drawn
};

class SpriteEnginePattern : public testing::TestWithParam<PatternCase> {};

TEST_P(SpriteEnginePattern, DrawsTruncatedPositionPlusBase) {
    TSpriteEngine engine;
    Journal journal;
    auto& sprite = engine.Add<Probe>(journal, "s");
    sprite.Image = SolidPatterns(2, {kRed, kGreen, kBlue});
    // Drawing picks the pattern from the picture's own three patterns, so a PatternCount of 1 does
    // not stop a position of 1 or 2 from being drawn.
    sprite.PatternCount = 1;  // the picture's patterns count, not the sprite's
    sprite.X = sprite.Y = 4;
    sprite.PatternPos = GetParam().pos;
    sprite.PatternBase = GetParam().base;
    Bitmap surface(8, 8);

    engine.Draw(surface);

    EXPECT_EQ(surface.Pixel(4, 4), GetParam().seen);
}

// The pattern drawn is trunc(PatternPos) + PatternBase: 1.5 + 1 gives 2 (blue), -0.5 + 1 gives 0 +
// 1 = 1 (green), and an index outside 0 to 2, such as 3 or 2 - 3 = -1, draws nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, SpriteEnginePattern,
    testing::Values(PatternCase{"First", 0, 0, kRed}, PatternCase{"FractionDropped", 1.9, 0, kGreen},
                    PatternCase{"BaseAdded", 0, 2, kBlue}, PatternCase{"BothAdded", 1.5, 1, kBlue},
                    PatternCase{"NegativeFractionTowardZero", -0.5, 1, kGreen},
                    PatternCase{"PastLastPattern", 3, 0, kBack},
                    PatternCase{"BasePastLastPattern", 0, 3, kBack},
                    PatternCase{"BeforeFirstPattern", 2, -3, kBack}),
    [](const auto& info) { return std::string(info.param.label); });

// ---- Collisions ----------------------------------------------------------------------------

struct HitCase {
    const char* label;
    double sx, sy;
    int sw, sh;
    double cx, cy;
    int cw, ch;
    bool hit;
};

class SpriteEngineCollision : public testing::TestWithParam<HitCase> {};

TEST_P(SpriteEngineCollision, OverlapIsStrictBothWays) {
    const HitCase& c = GetParam();
    TSpriteEngine engine;
    Journal journal;
    auto& s = engine.Add<Probe>(journal, "S");
    auto& other = engine.Add<Probe>(journal, "C");
    // Positions truncate toward zero before the boxes are compared, so 3.9 acts as 3 and -3.5 as
    // -3, and both still overlap a box over 0 to 4.
    s.X = c.sx, s.Y = c.sy, s.Width = c.sw, s.Height = c.sh;
    other.X = c.cx, other.Y = c.cy, other.Width = c.cw, other.Height = c.ch;

    // Each probe tests against the other, to show that a hit is found the same way from both
    // sides; the count is the number of hits offered.
    EXPECT_EQ(s.TestHits(), c.hit ? 1 : 0);
    EXPECT_EQ(other.TestHits(), c.hit ? 1 : 0);
}

// Boxes count as hitting only when they overlap by at least one pixel; shared edges and corners do
// not count. A zero-size box is a point that must lie strictly inside the other box, and two
// points never hit.
INSTANTIATE_TEST_SUITE_P(
    Cases, SpriteEngineCollision,
    testing::Values(HitCase{"Overlapping", 0, 0, 4, 4, 2, 2, 4, 4, true},
                    HitCase{"OnePixelOverlap", 0, 0, 4, 4, 3, 3, 4, 4, true},
                    HitCase{"Contained", 0, 0, 8, 8, 2, 2, 2, 2, true},
                    HitCase{"TouchingSide", 0, 0, 4, 4, 4, 0, 4, 4, false},
                    HitCase{"TouchingBottom", 0, 0, 4, 4, 0, 4, 4, 4, false},
                    HitCase{"TouchingCorner", 0, 0, 4, 4, 4, 4, 4, 4, false},
                    HitCase{"FractionTruncatedIn", 0, 0, 4, 4, 3.9, 0, 4, 4, true},
                    HitCase{"NegativeTruncatedTowardZero", 0, 0, 4, 4, -3.5, 0, 4, 4, true},
                    HitCase{"PointInsideBox", 0, 0, 4, 4, 1, 3, 0, 0, true},
                    HitCase{"PointOnLeftEdge", 0, 0, 4, 4, 0, 2, 0, 0, false},
                    HitCase{"PointOnRightEdge", 0, 0, 4, 4, 4, 2, 0, 0, false},
                    HitCase{"PointOnBottomEdge", 0, 0, 4, 4, 2, 4, 0, 0, false},
                    HitCase{"PointOnPoint", 3, 3, 0, 0, 3, 3, 0, 0, false}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(SpriteEngineTestHits, OffersOverlappingCollisionSpritesInCreationOrder) {
    TSpriteEngine engine;
    Journal journal;
    // Every box is 4 x 4 at Y 0, so only X decides the overlap with S, which covers 0 to 4.
    auto place = [&](const char* name, double x, int z = 0) -> Probe& {
        auto& p = engine.Add<Probe>(journal, name, z);
        p.X = x;
        p.Width = p.Height = 4;
        return p;
    };
    place("a", 1, 9);
    auto& s = place("S", 0);
    // b is killed but still offered as a hit, since the sweep has not run; c is skipped because
    // its collision is off; d starts at 4 and only touches; e covers -2 to 2 and overlaps despite
    // its far lower Z.
    place("b", 2).Kill();  // dead but not swept yet
    place("c", 1).CollisionOn = false;
    place("d", 4);         // only touches
    place("e", -2, -9);

    // The hits come in creation order, a before b before e, whatever their Z, and S is never
    // offered to itself.
    EXPECT_EQ(s.TestHits(), 3);
    EXPECT_EQ(Joined(journal.hits), "abe");
}

struct StopCase {
    const char* label;
    std::function<void(Probe&)> onFirstHit;
};

class SpriteEngineTestHitsGoesOn : public testing::TestWithParam<StopCase> {};

TEST_P(SpriteEngineTestHitsGoesOn, AfterHandlerTakesItsSpriteOut) {
    TSpriteEngine engine;
    Journal journal;
    auto& s = engine.Add<Probe>(journal, "S");
    s.Width = s.Height = 4;
    for (const char* name : {"a", "b", "c"}) {
        auto& p = engine.Add<Probe>(journal, name);
        p.Width = p.Height = 2;
    }
    // The hook takes S out of play on its first hit and then clears itself, so the test shows
    // whether the hits still being offered keep coming.
    s.onHit = [&](Probe& self) {
        GetParam().onFirstHit(self);
        self.onHit = nullptr;
    };

    // All three small probes are still offered after the first handler killed S or turned its
    // collision off, so a handler cannot cut the hit test short.
    EXPECT_EQ(s.TestHits(), 3);
    EXPECT_EQ(Joined(journal.hits), "abc");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SpriteEngineTestHitsGoesOn,
    testing::Values(StopCase{"Killed", [](Probe& p) { p.Kill(); }},
                    StopCase{"CollisionOff", [](Probe& p) { p.CollisionOn = false; }}),
    [](const auto& info) { return std::string(info.param.label); });

class SpriteEngineTestHitsIdle : public testing::TestWithParam<StopCase> {};

TEST_P(SpriteEngineTestHitsIdle, ForSpriteAlreadyOut) {
    TSpriteEngine engine;
    Journal journal;
    auto& s = engine.Add<Probe>(journal, "S");
    auto& other = engine.Add<Probe>(journal, "C");
    s.Width = s.Height = other.Width = other.Height = 4;
    // S is taken out before any test: dead or with collision off, it starts no hits of its own.
    GetParam().onFirstHit(s);

    EXPECT_EQ(s.TestHits(), 0);
    EXPECT_TRUE(journal.hits.empty());
    // A dead sprite is still a target for others until the sweep, while one with collision off is
    // not; s.CollisionOn tells the two cases apart.
    EXPECT_EQ(other.TestHits(), s.CollisionOn ? 1 : 0);  // a dead one is still hit
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SpriteEngineTestHitsIdle,
    testing::Values(StopCase{"Dead", [](Probe& p) { p.Kill(); }},
                    StopCase{"CollisionOff", [](Probe& p) { p.CollisionOn = false; }}),
    [](const auto& info) { return std::string(info.param.label); });

struct MapHitCase {
    const char* label;
    double x, y;
    int width, height;
    bool hit;
};

class SpriteEngineMapHit : public testing::TestWithParam<MapHitCase> {};

// Map of three 2 x 2 cells at (0, 0): a stone, a hole (-1) and a stone.
TEST_P(SpriteEngineMapHit, CountsOnlyCellsThatHoldSomething) {
    const MapHitCase& c = GetParam();
    TSpriteEngine engine;
    auto& map = engine.Add<TBackgroundSprite>();
    map.Image = SolidPatterns(2, {kRed, kGreen});
    // With 2 x 2 patterns, the three cells cover columns 0 to 2, 2 to 4 and 4 to 6 on rows 0 to 2.
    map.SetMapSize(3, 1);
    map.SetCell(0, 0, 0);
    map.SetCell(1, 0, -1);
    map.SetCell(2, 0, 1);
    // A new tile map starts with collision off, as the life-cycle test shows, so it has to be
    // turned on here to take part.
    map.CollisionOn = true;
    Journal journal;
    auto& s = engine.Add<Probe>(journal, "S");
    s.X = c.x, s.Y = c.y, s.Width = c.width, s.Height = c.height;

    EXPECT_EQ(s.TestHits(), c.hit ? 1 : 0);
}

// Only cells that hold a pattern count as hits; the hole at -1 does not. The overlap is strict, as
// with sprites: a box over 2 to 4 sits exactly in the hole, while one over 1 to 4 reaches the
// first stone and one over 3 to 5 reaches the last. A box over rows 2 to 4 lies below the map.
INSTANTIATE_TEST_SUITE_P(Cases, SpriteEngineMapHit,
                         testing::Values(MapHitCase{"InsideStone", 0, 0, 1, 1, true},
                                         MapHitCase{"ExactlyTheHole", 2, 0, 2, 2, false},
                                         MapHitCase{"ReachesIntoFirstStone", 1, 0, 3, 2, true},
                                         MapHitCase{"ReachesIntoLastStone", 3, 0, 2, 2, true},
                                         MapHitCase{"PointInHole", 3, 1, 0, 0, false},
                                         MapHitCase{"PointInStone", 5, 1, 0, 0, true},
                                         MapHitCase{"BelowTheMap", 0, 2, 6, 2, false}),
                         [](const auto& info) { return std::string(info.param.label); });

// ---- Life cycle ----------------------------------------------------------------------------

TEST(SpriteEngineLife, NewSpritesAreVisibleMovingAndCollidingButMapsDoNotCollide) {
    TSpriteEngine engine;
    Journal journal;
    const auto& sprite = engine.Add<Probe>(journal, "s");
    const auto& map = engine.Add<TBackgroundSprite>();

    EXPECT_TRUE(sprite.Visible && sprite.Moves && sprite.CollisionOn);
    EXPECT_TRUE(map.Visible && map.Moves);
    EXPECT_FALSE(map.CollisionOn);
}

TEST(SpriteEngineLife, KilledSpriteLivesOnUntilTheSweep) {
    TSpriteEngine engine;
    Journal journal;
    auto& doomed = engine.Add<Probe>(journal, "x");
    engine.Add<Probe>(journal, "a");
    engine.Add<Probe>(journal, "b");
    doomed.Image = SolidPatterns(2, {kRed});
    doomed.X = doomed.Y = 4;
    // Killing marks the sprite; it stays in the engine until Dead() sweeps it.
    doomed.Kill();
    Bitmap surface(8, 8);

    // Before the sweep the killed sprite still moves, is drawn and is not destroyed: "xab", red at
    // (4, 4) and no destructor run.
    engine.Move(1);
    engine.Draw(surface);
    EXPECT_EQ(Joined(journal.moves), "xab");
    EXPECT_EQ(surface.Pixel(4, 4), kRed);
    EXPECT_EQ(journal.destroyed, 0);

    // Dead() destroys the killed sprite; the fill then wipes the first draw, so the check at (4,
    // 4) sees only what the second draw paints.
    engine.Dead();
    journal.moves.clear();
    surface.Fill(kBack);
    engine.Move(1);
    engine.Draw(surface);
    EXPECT_EQ(journal.destroyed, 1);
    EXPECT_EQ(Joined(journal.moves), "ab");
    // Only a and b are left; both have Z 0, so the newer b comes first in the draw order.
    EXPECT_EQ(Names(engine.DrawOrder()), "ba");
    EXPECT_EQ(surface.Pixel(4, 4), kBack);
}

TEST(SpriteEngineLife, ClearFreesEverySprite) {
    TSpriteEngine engine;
    Journal journal;
    for (const char* name : {"a", "b", "c"}) engine.Add<Probe>(journal, name);

    engine.Clear();

    EXPECT_EQ(journal.destroyed, 3);
    EXPECT_EQ(engine.Count(), 0);
    EXPECT_TRUE(engine.DrawOrder().empty());
    // The engine stays usable after Clear: a new sprite is moved just like one in a fresh engine.
    engine.Add<Probe>(journal, "n");
    engine.Move(1);
    EXPECT_EQ(Joined(journal.moves), "n");
}

// ---- Pattern animation -----------------------------------------------------------------------

struct AnimCase {
    const char* label;
    int count;
    bool looping;
    double pos, speed;
    int lag;
    double pos2, speed2;
};

class ImageSpriteAnimation : public testing::TestWithParam<AnimCase> {};

TEST_P(ImageSpriteAnimation, StepsThePatternPosition) {
    const AnimCase& c = GetParam();
    TSpriteEngine engine;
    auto& sprite = engine.Add<TImageSprite>();
    sprite.PatternCount = c.count;
    sprite.Looping = c.looping;
    sprite.PatternPos = c.pos;
    sprite.AnimSpeed = c.speed;

    // One step adds AnimSpeed × lag to PatternPos and then wraps or clamps it against
    // PatternCount.
    engine.Move(c.lag);

    EXPECT_DOUBLE_EQ(sprite.PatternPos, c.pos2);
    EXPECT_DOUBLE_EQ(sprite.AnimSpeed, c.speed2);
}

// Looping wraps modulo the count: 3 + 0.5 × 4 = 5 becomes 1, and 2 + 1 × 2 = 4 becomes 0; with no
// patterns the position stays 0. Without looping, a step that reaches or passes the count parks
// the sprite on the last pattern (3 + 1 = 4 and 2 + 5 = 7 both give 3) and sets the speed to 0;
// going below 0 parks it at 0. At speed 0 nothing is wrapped or clamped, so a position of 9 stays
// 9.
INSTANTIATE_TEST_SUITE_P(
    Cases, ImageSpriteAnimation,
    testing::Values(AnimCase{"LagTimesSpeed", 4, false, 0, 0.25, 2, 0.5, 0.25},
                    AnimCase{"LoopWraps", 4, true, 3, 0.5, 4, 1, 0.5},
                    AnimCase{"LoopWrapsToZero", 4, true, 2, 1, 2, 0, 1},
                    AnimCase{"LoopWithoutPatterns", 0, true, 0, 1, 3, 0, 1},
                    AnimCase{"StopsBelowCount", 4, false, 3, 0.5, 1, 3.5, 0.5},
                    AnimCase{"ReachingCountClamps", 4, false, 3, 1, 1, 3, 0},
                    AnimCase{"PassingCountClamps", 4, false, 2, 1, 5, 3, 0},
                    AnimCase{"NegativeStopsAtZero", 4, false, 1, -1, 2, 0, 0},
                    AnimCase{"StillKeepsParkedPosition", 4, false, 9, 0, 5, 9, 0},
                    AnimCase{"StillLoopingKeepsParkedPosition", 4, true, 9, 0, 5, 9, 0}),
    [](const auto& info) { return std::string(info.param.label); });

// ---- Tile maps -------------------------------------------------------------------------------

TEST(BackgroundSprite, OutsideTheMapReadsMinusOneAndIgnoresWrites) {
    TSpriteEngine engine;
    auto& map = engine.Add<TBackgroundSprite>();
    map.SetMapSize(3, 2);
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 3; ++col) map.SetCell(col, row, 7);

    // One cell past each edge of the 3 x 2 map: left, right, top and bottom.
    const std::array<std::array<int, 2>, 4> outside{{{-1, 0}, {3, 0}, {0, -1}, {0, 2}}};
    for (const auto& [col, row] : outside) {
        // A write outside the map is dropped, and a read there gives -1; the loop after this one
        // shows that no cell inside was changed.
        map.SetCell(col, row, 9);
        EXPECT_EQ(map.Cell(col, row), -1) << col << "," << row;
    }
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 3; ++col) EXPECT_EQ(map.Cell(col, row), 7);
}

TEST(BackgroundSprite, SetMapSizeZeroesEveryCell) {
    TSpriteEngine engine;
    auto& map = engine.Add<TBackgroundSprite>();
    map.SetMapSize(2, 2);
    map.SetCell(1, 1, 5);

    // Even with an unchanged size, SetMapSize clears the cells back to 0.
    map.SetMapSize(2, 2);
    EXPECT_EQ(map.Cell(1, 1), 0);

    map.SetCell(0, 0, 5);
    // After growing to 3 x 4, every cell, old or new, reads 0, including the one set to 5 just
    // before.
    map.SetMapSize(3, 4);
    EXPECT_EQ(map.MapWidth(), 3);
    EXPECT_EQ(map.MapHeight(), 4);
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 3; ++col) EXPECT_EQ(map.Cell(col, row), 0);
}

struct MapDrawCase {
    const char* label;
    double x, y, engineX, engineY;
    std::vector<std::string> seen;
};

class BackgroundSpriteDraw : public testing::TestWithParam<MapDrawCase> {};

// Cells: row 0 = 0, 1, -1; row 1 = -2, 1, 0; 2 x 2 tiles red (0) and green (1).
TEST_P(BackgroundSpriteDraw, DrawsCellsOnTheirGrid) {
    const MapDrawCase& c = GetParam();
    TSpriteEngine engine;
    engine.X = c.engineX;
    engine.Y = c.engineY;
    auto& map = engine.Add<TBackgroundSprite>();
    map.Image = SolidPatterns(2, {kRed, kGreen});
    map.SetMapSize(3, 2);
    // Both -1 and -2 are negative and draw nothing, so any negative cell value is an empty tile.
    const int cells[2][3] = {{0, 1, -1}, {-2, 1, 0}};
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 3; ++col) map.SetCell(col, row, cells[row][col]);
    map.X = c.x;
    map.Y = c.y;
    Bitmap surface(10, 6);

    engine.Draw(surface);

    EXPECT_EQ(AsText(surface), c.seen);
}

// Cell (col, row) is drawn at map X + 2 × col and map Y + 2 × row, plus the engine's shift: with
// the map at (1, 1) and a shift of (3, -1), the first tile starts at (4, 0). In
// "PartlyOffTheLeft", -3.5 truncates toward zero to -3, so column 1 covers -1 to 1 and its green
// shows in column 0 of the surface; flooring to -4 would push it entirely off.
INSTANTIATE_TEST_SUITE_P(
    Cases, BackgroundSpriteDraw,
    testing::Values(MapDrawCase{"Placed",
                                1, 1, 0, 0,
                                {"..........",
                                 ".rrgg.....",
                                 ".rrgg.....",
                                 "...ggrr...",
                                 "...ggrr...",
                                 ".........."}},
                    MapDrawCase{"EngineShift",
                                1, 1, 3, -1,
                                {"....rrgg..",
                                 "....rrgg..",
                                 "......ggrr",
                                 "......ggrr",
                                 "..........",
                                 ".........."}},
                    MapDrawCase{"PartlyOffTheLeft",
                                -3.5, 2, 0, 0,
                                {"..........",
                                 "..........",
                                 "g.........",
                                 "g.........",
                                 "grr.......",
                                 "grr......."}}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
