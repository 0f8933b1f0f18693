// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Sprites.h"

#include <algorithm>
#include <cmath>

namespace {

// Strict on all four sides: edges that only touch do not overlap, and a 0 x 0 box is a
// point that overlaps only boxes holding it strictly inside.
bool BoxesOverlap(const Rect& a, const Rect& b) {
    return a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
}

// Whole pixels, toward zero. A sprite further out than any surface (a level may place one
// anywhere, and some fly on without end) stops at a limit that leaves room for its box, so
// no box arithmetic overflows.
int TruncToInt(double v) {
    constexpr double FarAway = 1 << 30;
    if (std::isnan(v)) return 0;
    return int(std::trunc(std::clamp(v, -FarAway, FarAway)));
}

}  // namespace

// ---- TSprite ------------------------------------------------------------------------------

TSprite::TSprite(TSpriteEngine& engine) : engine_(engine) { engine_.Register(this); }

TSprite::~TSprite() {
    if (alive_) *alive_ = nullptr;
    engine_.Unregister(this);
}

const std::shared_ptr<TSprite*>& TSprite::AliveToken() const {
    if (!alive_) alive_ = std::make_shared<TSprite*>(const_cast<TSprite*>(this));
    return alive_;
}

void TSprite::SetZ(int z) {
    if (z == z_) return;
    engine_.Reorder(this, z);
}

Rect TSprite::Box() const {
    const int x = TruncToInt(X), y = TruncToInt(Y);
    return {x, y, x + Width, y + Height};
}

bool TSprite::Overlaps(const Rect& box) const { return BoxesOverlap(Box(), box); }

int TSprite::TestHits() {
    if (dead_ || !CollisionOn) return 0;
    bool done = false;
    int hits = 0;
    const Rect mine = Box();
    const unsigned generation = engine_.generation_;
    // Sprites created by a handler during the test are not offered in this test.
    const std::size_t count = engine_.sprites_.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (engine_.generation_ != generation || i >= engine_.sprites_.size()) break;
        TSprite* other = engine_.sprites_[i];
        if (other == this || !other->CollisionOn || !other->Overlaps(mine)) continue;
        done = false;
        HitBy(*other, done);
        ++hits;
        if (dead_ || !CollisionOn) done = true;
    }
    return hits;
}

// ---- TImageSprite -------------------------------------------------------------------------

void TImageSprite::MoveStep(int lag) {
    // A still sprite keeps whatever pattern position it was given, even one beyond its
    // patterns: blinking banners and blank glyphs park there on purpose.
    if (AnimSpeed == 0) return;
    PatternPos += lag * AnimSpeed;
    if (Looping) {
        if (PatternCount > 0) {
            PatternPos = std::fmod(PatternPos, double(PatternCount));
            if (PatternPos < 0) PatternPos += PatternCount;
        } else {
            PatternPos = 0;
        }
    } else if (PatternPos >= PatternCount) {
        PatternPos = PatternCount - 1;
        AnimSpeed = 0;
    } else if (PatternPos < 0) {
        PatternPos = 0;
        AnimSpeed = 0;
    }
}

void TImageSprite::Draw(Bitmap& surface, int shiftX, int shiftY) const {
    if (!Image) return;
    const int pattern = TruncToInt(PatternPos) + PatternBase;
    const int x = TruncToInt(X) + shiftX + (Width - Image->PatternW()) / 2;
    const int y = TruncToInt(Y) + shiftY + (Height - Image->PatternH()) / 2;
    Image->Draw(surface, x, y, pattern);
}

// ---- TBackgroundSprite --------------------------------------------------------------------

TBackgroundSprite::TBackgroundSprite(TSpriteEngine& engine) : TSprite(engine) {
    CollisionOn = false;
}

void TBackgroundSprite::SetMapSize(int width, int height) {
    mapWidth_ = std::max(width, 0);
    mapHeight_ = std::max(height, 0);
    cells_.assign(std::size_t(mapWidth_) * mapHeight_, 0);
}

Rect TBackgroundSprite::Box() const {
    const int x = TruncToInt(X), y = TruncToInt(Y);
    if (!Image) return {x, y, x, y};
    return {x, y, x + mapWidth_ * Image->PatternW(), y + mapHeight_ * Image->PatternH()};
}

int TBackgroundSprite::Cell(int col, int row) const {
    if (col < 0 || row < 0 || col >= mapWidth_ || row >= mapHeight_) return -1;
    return cells_[std::size_t(row) * mapWidth_ + col];
}

void TBackgroundSprite::SetCell(int col, int row, int value) {
    if (col < 0 || row < 0 || col >= mapWidth_ || row >= mapHeight_) return;
    cells_[std::size_t(row) * mapWidth_ + col] = value;
}

bool TBackgroundSprite::Overlaps(const Rect& box) const {
    if (!Image) return false;
    const int pw = Image->PatternW(), ph = Image->PatternH();
    if (pw <= 0 || ph <= 0) return false;
    const int x = TruncToInt(X), y = TruncToInt(Y);
    // Overlapping means covering a drawn cell, not just the map's rectangle.
    for (int row = 0; row < mapHeight_; ++row)
        for (int col = 0; col < mapWidth_; ++col) {
            if (Cell(col, row) < 0) continue;
            const Rect cell{x + col * pw, y + row * ph, x + (col + 1) * pw, y + (row + 1) * ph};
            if (BoxesOverlap(cell, box)) return true;
        }
    return false;
}

void TBackgroundSprite::Draw(Bitmap& surface, int shiftX, int shiftY) const {
    if (!Image) return;
    const int pw = Image->PatternW(), ph = Image->PatternH();
    if (pw <= 0 || ph <= 0) return;
    const int x = TruncToInt(X) + shiftX, y = TruncToInt(Y) + shiftY;
    // Only the cells that can reach the surface.
    const int c0 = std::max(0, (0 - x) / pw - 1), r0 = std::max(0, (0 - y) / ph - 1);
    const int c1 = std::min(mapWidth_, (surface.Width() - x) / pw + 1);
    const int r1 = std::min(mapHeight_, (surface.Height() - y) / ph + 1);
    for (int row = r0; row < r1; ++row)
        for (int col = c0; col < c1; ++col) {
            const int v = Cell(col, row);
            if (v >= 0) Image->Draw(surface, x + col * pw, y + row * ph, v);
        }
}

TImageSprite& PlacePicture(TSpriteEngine& engine, const PictureRef& image, double x, double y, int z) {
    auto& sprite = engine.Add<TImageSprite>();
    sprite.Image = image;
    sprite.X = x;
    sprite.Y = y;
    sprite.SetZ(z);
    return sprite;
}

// ---- TSpriteEngine ------------------------------------------------------------------------

// Room for the biggest scenes the game makes (a bomb and a big group together reach about
// 1800 sprites), so a frame that brings them does not grow the lists as it goes.
constexpr std::size_t RoomForSprites = 2048;

TSpriteEngine::TSpriteEngine(SpriteOwner* owner) : owner_(owner) {
    sprites_.reserve(RoomForSprites);
    doomed_.reserve(RoomForSprites);
    waiting_.reserve(RoomForSprites);
    order_.reserve(RoomForSprites);
    arrivals_.reserve(RoomForSprites);
    merged_.reserve(RoomForSprites);
}

TSpriteEngine::~TSpriteEngine() { Clear(); }

void TSpriteEngine::Register(TSprite* sprite) {
    ++created_;
    sprites_.push_back(sprite);
    // A new sprite holds Z 0 and goes before the sprites already at 0.
    sprite->placed_ = ++placements_;
    sprite->awaitingMerge_ = true;
    waiting_.push_back(sprite);
}

void TSpriteEngine::Vacate(TSprite* sprite) const {
    const Placing key{sprite->z_, sprite->placed_, nullptr};
    auto at = std::lower_bound(order_.begin(), order_.end(), key, DrawnBefore);
    if (at != order_.end() && at->sprite == sprite) {
        at->sprite = nullptr;
        ++gaps_;
    }
}

void TSpriteEngine::Unregister(TSprite* sprite) {
    if (freeing_) return;  // Clear and Dead rebuild the lists themselves
    sprites_.erase(std::find(sprites_.begin(), sprites_.end(), sprite));
    if (sprite->awaitingMerge_)
        waiting_.erase(std::find(waiting_.begin(), waiting_.end(), sprite));
    else
        Vacate(sprite);
    ++generation_;
}

void TSpriteEngine::Reorder(TSprite* sprite, int z) {
    // Placed before every sprite already holding this Z: the newest placing is drawn first.
    if (!sprite->awaitingMerge_) {
        Vacate(sprite);
        sprite->awaitingMerge_ = true;
        waiting_.push_back(sprite);
    }
    sprite->z_ = z;
    sprite->placed_ = ++placements_;
}

void TSpriteEngine::Merge() const {
    if (waiting_.empty() && gaps_ == 0) return;
    // Newest first, with the keys as they are now: a sprite placed twice while waiting has
    // only its last key.
    arrivals_.clear();
    for (auto it = waiting_.rbegin(); it != waiting_.rend(); ++it) {
        TSprite* sprite = *it;
        arrivals_.push_back({sprite->z_, sprite->placed_, sprite});
        sprite->awaitingMerge_ = false;
    }
    waiting_.clear();

    // Sprites nearly always wait in the order they were placed, and the game uses a handful
    // of Z values: then taking the arrivals Z by Z keeps them in drawing order without a sort.
    constexpr int FewZ = 16;
    int zs[FewZ];
    int zCount = 0;
    bool byZ = true;
    for (std::size_t i = 0; i < arrivals_.size() && byZ; ++i) {
        if (i > 0 && arrivals_[i - 1].placed < arrivals_[i].placed) byZ = false;
        const int z = arrivals_[i].z;
        if (std::find(zs, zs + zCount, z) != zs + zCount) continue;
        if (zCount == FewZ) byZ = false;
        else zs[zCount++] = z;
    }
    if (byZ) {
        std::sort(zs, zs + zCount);
    } else {
        std::sort(arrivals_.begin(), arrivals_.end(),
                  [](const Placing& a, const Placing& b) { return DrawnBefore(a, b); });
        zs[0] = 0;
        zCount = 1;
    }

    merged_.clear();
    merged_.reserve(order_.size() - gaps_ + arrivals_.size());
    auto old = order_.begin();
    for (int k = 0; k < zCount; ++k)
        for (const Placing& next : arrivals_) {
            if (byZ && next.z != zs[k]) continue;
            for (; old != order_.end() && DrawnBefore(*old, next); ++old)
                if (old->sprite) merged_.push_back(*old);
            merged_.push_back(next);
        }
    for (; old != order_.end(); ++old)
        if (old->sprite) merged_.push_back(*old);
    order_.swap(merged_);
    gaps_ = 0;
}

const std::vector<TSprite*>& TSpriteEngine::DrawOrder() const {
    Merge();
    orderView_.clear();
    for (const Placing& p : order_) orderView_.push_back(p.sprite);
    return orderView_;
}

void TSpriteEngine::Move(int lag) {
    const unsigned generation = generation_;
    const std::size_t count = sprites_.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (generation_ != generation) break;  // the sprites were freed under the pass
        TSprite* sprite = sprites_[i];
        if (sprite->Moves) sprite->MoveStep(lag);
    }
}

void TSpriteEngine::Draw(Bitmap& surface) {
    Merge();
    const int shiftX = int(std::trunc(X)), shiftY = int(std::trunc(Y));
    const Rect screen{0, 0, surface.Width(), surface.Height()};
    for (const Placing& p : order_) {
        const TSprite* sprite = p.sprite;
        if (!sprite->Visible) continue;
        Rect box = sprite->Box();
        box = {box.Left + shiftX, box.Top + shiftY, box.Right + shiftX, box.Bottom + shiftY};
        if (!BoxesOverlap(box, screen)) continue;
        sprite->Draw(surface, shiftX, shiftY);
    }
}

void TSpriteEngine::Dead() {
    if (std::none_of(sprites_.begin(), sprites_.end(), [](TSprite* s) { return s->Dead(); }))
        return;
    // The scratch list is borrowed, not shared, in case a destructor reaches the engine.
    std::vector<TSprite*> doomed;
    doomed.swap(doomed_);
    doomed.clear();
    std::erase_if(sprites_, [&](TSprite* s) {
        if (s->Dead()) doomed.push_back(s);
        return s->Dead();
    });
    std::erase_if(order_, [](const Placing& p) { return !p.sprite || p.sprite->Dead(); });
    gaps_ = 0;
    std::erase_if(waiting_, [](TSprite* s) { return s->Dead(); });
    ++generation_;
    freeing_ = true;
    for (TSprite* s : doomed) delete s;
    freeing_ = false;
    doomed.clear();
    doomed_.swap(doomed);
}

void TSpriteEngine::Clear() {
    if (sprites_.empty()) return;
    std::vector<TSprite*> all;
    all.swap(doomed_);
    all.clear();
    all.swap(sprites_);
    order_.clear();
    waiting_.clear();
    gaps_ = 0;
    ++generation_;
    freeing_ = true;
    for (TSprite* s : all) delete s;
    freeing_ = false;
    all.clear();
    doomed_.swap(all);
}
