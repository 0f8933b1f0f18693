// SPDX-License-Identifier: GPL-3.0-or-later
// The sprite engine: every moving and drawn object of the game is a sprite it owns.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/Pictures.h"

class TSpriteEngine;

// Whatever owns the engine (the game) and wants its sprites to reach it.
class SpriteOwner {
public:
    virtual ~SpriteOwner() = default;
};

class TSprite {
public:
    explicit TSprite(TSpriteEngine& engine);
    virtual ~TSprite();
    TSprite(const TSprite&) = delete;
    TSprite& operator=(const TSprite&) = delete;

    double X = 0, Y = 0;
    int Width = 0, Height = 0;
    bool Visible = true;
    bool CollisionOn = true;
    bool Moves = true;

    int Z() const { return z_; }
    // Places the sprite before every sprite already holding the same Z; the current value
    // changes nothing.
    void SetZ(int z);

    bool Dead() const { return dead_; }
    // Marks the sprite dead; it goes on moving, drawing and being hit until the next sweep.
    void Kill() { dead_ = true; }

    TSpriteEngine& Engine() const { return engine_; }

    virtual void MoveStep(int lag) { (void)lag; }
    // Offered every overlapping sprite by TestHits; `done` only stops a search into the
    // other sprite's children, which game sprites never have.
    virtual void HitBy(TSprite& other, bool& done) { (void)other; (void)done; }
    // Offers every overlapping collision sprite to HitBy; returns the number of calls.
    int TestHits();

    // The box in whole pixels, before the engine's shift.
    virtual Rect Box() const;
    // Whether `box` (another sprite's) overlaps this sprite for collisions.
    virtual bool Overlaps(const Rect& box) const;
    virtual void Draw(Bitmap& surface, int shiftX, int shiftY) const = 0;
    // The class name as the game knows it, for dumps and debugging.
    virtual const char* ClassName() const = 0;

    // A token that reads nullptr once the sprite has been freed (see SpriteRef).
    const std::shared_ptr<TSprite*>& AliveToken() const;

private:
    friend class TSpriteEngine;
    TSpriteEngine& engine_;
    int z_ = 0;
    bool dead_ = false;
    bool awaitingMerge_ = false;  // placed, but not yet merged into the engine's drawing order
    std::uint64_t placed_ = 0;    // when it was last given a Z; later is drawn first among equals
    mutable std::shared_ptr<TSprite*> alive_;  // made on first use only
};

// A reference to a sprite that turns empty when the engine frees it, so game state that
// points at sprites never dangles after a screen was cleared.
template <class T>
class SpriteRef {
public:
    SpriteRef() = default;
    SpriteRef(T* sprite) : token_(sprite ? sprite->AliveToken() : nullptr) {}
    SpriteRef(T& sprite) : token_(sprite.AliveToken()) {}
    T* get() const { return token_ && *token_ ? static_cast<T*>(*token_) : nullptr; }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    void reset() { token_.reset(); }

private:
    std::shared_ptr<TSprite*> token_;
};

class TImageSprite : public TSprite {
public:
    explicit TImageSprite(TSpriteEngine& engine) : TSprite(engine) {}

    PictureRef Image;
    int PatternCount = 0;
    bool Looping = false;
    double PatternPos = 0;
    double AnimSpeed = 0;
    int PatternBase = 0;

    // Pattern animation over lag x AnimSpeed; wraps when looping, else clamps and stops.
    void MoveStep(int lag) override;
    void Draw(Bitmap& surface, int shiftX, int shiftY) const override;
    const char* ClassName() const override { return "TImageSprite"; }
};

// A still picture placed on the screen: the pieces a screen is built from.
TImageSprite& PlacePicture(TSpriteEngine& engine, const PictureRef& image, double x, double y, int z);

class TBackgroundSprite : public TSprite {
public:
    explicit TBackgroundSprite(TSpriteEngine& engine);

    PictureRef Image;
    int MapWidth() const { return mapWidth_; }
    int MapHeight() const { return mapHeight_; }
    // Reallocates and zeroes every cell.
    void SetMapSize(int width, int height);
    // -1 outside the map.
    int Cell(int col, int row) const;
    // Writes outside the map are ignored.
    void SetCell(int col, int row, int value);

    // The map area: MapWidth x MapHeight patterns from (X, Y).
    Rect Box() const override;
    bool Overlaps(const Rect& box) const override;
    void Draw(Bitmap& surface, int shiftX, int shiftY) const override;
    const char* ClassName() const override { return "TBackgroundSprite"; }

private:
    int mapWidth_ = 0, mapHeight_ = 0;
    std::vector<int> cells_;
};

class TSpriteEngine {
public:
    explicit TSpriteEngine(SpriteOwner* owner = nullptr);
    ~TSpriteEngine();
    TSpriteEngine(const TSpriteEngine&) = delete;
    TSpriteEngine& operator=(const TSpriteEngine&) = delete;

    SpriteOwner* Owner() const { return owner_; }

    // The engine's own shift, added to every sprite's drawn position.
    double X = 0, Y = 0;

    // Creates a sprite owned by the engine, as `new T(engine, ...)` would.
    template <class T, class... Args>
    T& Add(Args&&... args) {
        return *new T(*this, std::forward<Args>(args)...);
    }

    // Moves every sprite that existed when the pass began, in creation order.
    void Move(int lag);
    // Draws visible sprites in ascending Z onto `surface`.
    void Draw(Bitmap& surface);
    // Frees every sprite marked dead.
    void Dead();
    // Frees every sprite.
    void Clear();

    int Count() const { return int(sprites_.size()); }
    // Sprites made since the engine was, for telling a frame's own allocations from them.
    std::uint64_t Created() const { return created_; }
    // In creation order.
    TSprite& At(int index) const { return *sprites_[std::size_t(index)]; }
    // In drawing order (ascending Z).
    const std::vector<TSprite*>& DrawOrder() const;

private:
    friend class TSprite;
    void Register(TSprite* sprite);
    void Unregister(TSprite* sprite);
    void Reorder(TSprite* sprite, int z);

    // One place in the drawing order. A sprite taken out (freed, or given another Z) leaves
    // its key behind with no sprite, so the keys stay sorted until the next merge.
    struct Placing {
        int z;
        std::uint64_t placed;
        TSprite* sprite;
    };
    static bool DrawnBefore(const Placing& a, const Placing& b) {
        return a.z < b.z || (a.z == b.z && a.placed > b.placed);
    }
    // Takes the sprite out of the merged drawing order.
    void Vacate(TSprite* sprite) const;
    // Brings the sprites placed since the last merge into the drawing order and closes the
    // gaps. Placing a thousand sparks in one frame then costs one merge before the frame is
    // drawn instead of a thousand insertions into a long list.
    void Merge() const;

    SpriteOwner* owner_;
    std::vector<TSprite*> sprites_;            // creation order; the engine owns them
    mutable std::vector<Placing> order_;       // ascending Z, newest-placed first among equals
    mutable std::vector<TSprite*> waiting_;    // placed since the last merge, in any order
    mutable std::vector<Placing> arrivals_;    // scratch for the merge: the waiting, sorted
    mutable std::vector<Placing> merged_;      // scratch for the merge
    mutable std::size_t gaps_ = 0;             // entries of order_ without a sprite
    mutable std::vector<TSprite*> orderView_;  // what DrawOrder() hands out
    std::vector<TSprite*> doomed_;             // scratch for the sweep and Clear
    std::uint64_t placements_ = 0;
    unsigned generation_ = 0;                  // bumped by Clear, so a pass notices it
    std::uint64_t created_ = 0;
    bool freeing_ = false;
};
