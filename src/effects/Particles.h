// SPDX-License-Identifier: GPL-3.0-or-later
// Short-lived particles (star sparkles, fire sparks, spinning stars, dust) and the sweat drop.
#pragma once

#include "platform/Sprites.h"

// A white star that shrinks and fades on its way out.
class TFX1 : public TImageSprite {
public:
    explicit TFX1(TSpriteEngine& engine);
    float VY;
    int Speed = 0;
    int Direction = 0;
    void MoveStep(int lag) override;
    const char* ClassName() const override { return "TFX1"; }
};

// A one-pixel fire spark; exists only with high effects.
class TFX2 : public TImageSprite {
public:
    explicit TFX2(TSpriteEngine& engine);
    float Gravity;
    float VY;
    int Speed = 0;
    int Direction = 0;
    void MoveStep(int lag) override;
    const char* ClassName() const override { return "TFX2"; }
};

// A red spinning star.
class TFX3 : public TImageSprite {
public:
    explicit TFX3(TSpriteEngine& engine);
    float VY;
    float Speed;
    int Power = 0;
    int Direction = 0;
    void MoveStep(int lag) override;
    const char* ClassName() const override { return "TFX3"; }
};

// A one-pixel dust mote that burns out to black; exists only with high effects.
class TDust : public TImageSprite {
public:
    explicit TDust(TSpriteEngine& engine);
    float VY;
    float Speed;
    int Power = 0;
    int Direction;
    void MoveStep(int lag) override;
    const char* ClassName() const override { return "TDust"; }
};

// Drops on the hero's brow while time runs short.
class tsweat : public TImageSprite {
public:
    explicit tsweat(TSpriteEngine& engine);
    int BlinkCount = 0;
    void MoveStep(int lag) override;
    const char* ClassName() const override { return "tsweat"; }
};
