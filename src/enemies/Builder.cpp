// SPDX-License-Identifier: GPL-3.0-or-later
#include "enemies/Builder.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "app/TForm1.h"
#include "enemies/EnemyLooks.h"

namespace {

// Level values are any 32-bit numbers; sums and doublings wrap as 32-bit arithmetic does.
int Wrap(std::int64_t v) { return int(std::int32_t(std::uint32_t(std::uint64_t(v)))); }

// A level's Y may sit at the edge of the 32-bit range.
int TruncToInt(double v) {
    // The value is truncated first and then clamped, so a Y of 3e9 becomes INT32_MAX instead of an
    // out-of-range conversion to int.
    return int(std::clamp(std::trunc(v), double(INT32_MIN), double(INT32_MAX)));
}

// The part all three plain spawners share.
void SetUpSpawned(TForm1& game, tTamasprite& enemy, int Kind, int FireBase, int FireMode,
                  int HitPoints, double X, double Y) {
    // The fire interval is FireBase plus a random draw, wrapped so that a FireBase near INT32_MAX
    // cannot overflow.
    enemy.FireInterval = Wrap(std::int64_t(FireBase) + game.Random(32));
    enemy.FireMode = FireMode;
    enemy.HitPoints = HitPoints;
    // The record's Kind is capped at 4 before it picks the picture, so Kind 7 looks and counts as
    // Kind 4.
    enemy.Kind = EnemyLooks::SpawnedKind(Kind);
    enemy.Image = game.ImageList.Find(EnemyLooks::ForKind(enemy.Kind));
    enemy.X = X;
    enemy.Y = Y;
    enemy.SetZ(EnemyLooks::SpawnedZ);
    enemy.Visible = true;
}

}  // namespace

// ---- ttamabuilder -------------------------------------------------------------------------

ttamabuilder::ttamabuilder(TSpriteEngine& engine) : tTamasprite(engine) {
    Image = GameOf(*this).ImageList.Find(EnemyLooks::Builder);
    // Both patterns animate only while BuildTimer is below 40; otherwise MoveStep holds pattern 0.
    PatternCount = 2;
    Looping = true;
    AnimSpeed = 0;
    PatternPos = 0;
    Visible = true;
    Width = Height = EnemyLooks::BuilderSize;
    SetZ(3);
    HitPoints = 5;
}

void ttamabuilder::MoveStep(int lag) {
    tTamasprite::MoveStep(lag);
    // Frozen time does not stop the builder.
    if (BuildTimer < 40) {
        // The builder animates during the last 40 steps before each child, and all the time when
        // BuildInterval is below 40.
        AnimSpeed = 0.009;
    } else {
        PatternPos = 0;
        AnimSpeed = 0;
    }
    // The timer starts at 0, so the first child comes on the first step. Each build reloads
    // BuildInterval, giving a child every BuildInterval + 1 steps.
    if (BuildTimer != 0) {
        BuildTimer = Wrap(std::int64_t(BuildTimer) - 1);  // a negative interval wraps round, a long wait
        return;
    }
    BuildTimer = BuildInterval;
    // With MaxBuild 3, children are built while BuiltCount is 0, 1 and 2. On the fourth build
    // ChildType becomes 22, which BuildChild turns away.
    if (BuiltCount >= MaxBuild) ChildType = 22;
    ++BuiltCount;
    BuildChild();
}

void ttamabuilder::BuildChild() {
    TForm1& game = GameOf(*this);
    TSpriteEngine& engine = game.DXSpriteEngine1;
    tTamasprite* child = nullptr;
    switch (ChildType) {
    case 0: {
        // A type 0 child wanders with MovePattern 2 and starts moving at once, because its
        // WaitCounter is 0.
        auto& c = engine.Add<tMovingTama>();
        c.WaitCounter = 0;
        c.Dir = 1;
        c.MovePattern = 2;
        c.WaitBase = Wrap(std::int64_t(ChildWaitBase) + game.Random(10));
        c.Speed = ChildSpeed;
        child = &c;
        break;
    }
    case 1:
    case 2: {
        auto& c = engine.Add<tMeanTama>();
        // Type 1 wanders at ChildSpeed. Type 2 chases and keeps the class's default Speed.
        c.Behaviour = ChildType == 1 ? 0 : 1;
        c.Dir = 1;
        if (ChildType == 1) c.Speed = ChildSpeed;
        child = &c;
        break;
    }
    case 3: {
        auto& c = engine.Add<tMeanTama>();
        c.Behaviour = 2;
        c.Dir = 1;
        // The diver's baseline is its own starting height (the builder's Y + 24), so it climbs
        // back to where it appeared.
        c.Baseline = TruncToInt(Y + 24);
        c.Rising = 0;
        c.HDir = game.Random(7) & 1;
        c.Accel = 0;
        // Doubled as in SpawnMeanEnemy, with 32-bit wrap.
        c.Divisor = Wrap(2 * std::int64_t(ChildDiveDivisor));
        c.Speed = ChildSpeed;
        child = &c;
        break;
    }
    default:
        // Any other ChildType, including 22, builds nothing and skips the setup below.
        return;
    }
    // Children appear 24 pixels right of and below the builder's X and Y.
    child->X = X + 24;
    child->Y = Y + 24;
    // One Z lower than the builder, so the child is drawn under it.
    child->SetZ(Z() - 1);
    child->Visible = true;
    child->FireMode = ChildFireMode;
    child->FireInterval = ChildFireInterval;
    child->HitPoints = ChildHitPoints;
    // The child's Kind stays 0; only its looks follow ChildKind.
    child->Image = game.ImageList.Find(EnemyLooks::ForChild(ChildKind));
}

// ---- spawning -----------------------------------------------------------------------------

tTamasprite& SpawnStandingEnemy(TForm1& game, int Kind, int FireBase, int FireMode, int HitPoints,
                                double X, double Y) {
    auto& enemy = game.DXSpriteEngine1.Add<tTamasprite>();
    SetUpSpawned(game, enemy, Kind, FireBase, FireMode, HitPoints, X, Y);
    return enemy;
}

tMovingTama& SpawnMovingEnemy(TForm1& game, int Kind, int FireBase, int FireMode, int HitPoints,
                              int WaitBase, int MovePattern, int SpeedPercent, double X, double Y) {
    auto& enemy = game.DXSpriteEngine1.Add<tMovingTama>();
    SetUpSpawned(game, enemy, Kind, FireBase, FireMode, HitPoints, X, Y);
    enemy.WaitBase = WaitBase;
    enemy.MovePattern = MovePattern;
    // A SpeedPercent of 50 gives 0.5 pixels per step.
    enemy.Speed = SpeedPercent / 100.0;
    return enemy;
}

tMeanTama& SpawnMeanEnemy(TForm1& game, int Kind, int FireBase, int FireMode, int HitPoints,
                          int Ignored, int Behaviour, int DiveDivisor, int SpeedPercent, double X,
                          double Y) {
    (void)Ignored;
    auto& enemy = game.DXSpriteEngine1.Add<tMeanTama>();
    SetUpSpawned(game, enemy, Kind, FireBase, FireMode, HitPoints, X, Y);
    enemy.Behaviour = Behaviour;
    enemy.Divisor = Wrap(2 * std::int64_t(DiveDivisor));
    // A diver's baseline is its spawn height, truncated and clamped to an int.
    enemy.Baseline = TruncToInt(Y);
    enemy.Rising = 0;
    // The low bit of the draw picks the first sweep: 0 goes left, 1 goes right.
    enemy.HDir = game.Random(7) & 1;
    enemy.Speed = SpeedPercent / 100.0;
    return enemy;
}

ttamabuilder& SpawnEnemyBuilder(TForm1& game, int HitPoints, int BuildInterval, int ChildType,
                                int ChildFireMode, int ChildHitPoints, int ChildKind,
                                int ChildFireInterval, int ChildWaitBase, int ChildDiveDivisor,
                                int MaxBuild, int ChildSpeedPercent, double X, double Y) {
    auto& builder = game.DXSpriteEngine1.Add<ttamabuilder>();
    // BuildTimer and BuiltCount start at 0, so the builder's first child comes on its first step.
    builder.HitPoints = HitPoints;
    builder.BuildInterval = BuildInterval;
    builder.ChildType = ChildType;
    builder.ChildFireMode = ChildFireMode;
    builder.ChildHitPoints = ChildHitPoints;
    builder.ChildKind = ChildKind;
    builder.ChildFireInterval = ChildFireInterval;
    builder.ChildWaitBase = ChildWaitBase;
    builder.ChildDiveDivisor = ChildDiveDivisor;
    builder.MaxBuild = MaxBuild;
    builder.ChildSpeed = ChildSpeedPercent / 100.0;
    builder.X = X;
    builder.Y = Y;
    // BuilderZ (4) is above SpawnedZ (3), so builders are drawn over spawned enemies.
    builder.SetZ(EnemyLooks::BuilderZ);
    builder.Visible = true;
    return builder;
}
