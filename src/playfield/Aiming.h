// SPDX-License-Identifier: GPL-3.0-or-later
// The aim marker circling over the hero, the gauge behind it and the blinking preview of the
// next stone in the corner of the playfield.
#pragma once

#include "platform/Sprites.h"

class TArcus : public TImageSprite {
public:
    explicit TArcus(TSpriteEngine& engine);
    void MoveStep(int lag) override;
    const char* ClassName() const override { return "TArcus"; }
};

class TAngle : public TImageSprite {
public:
    explicit TAngle(TSpriteEngine& engine);
    void MoveStep(int lag) override;
    const char* ClassName() const override { return "TAngle"; }
};

class TPVshot : public TImageSprite {
public:
    explicit TPVshot(TSpriteEngine& engine);
    void MoveStep(int lag) override;
    const char* ClassName() const override { return "TPVshot"; }

private:
    int BlinkCount = 0;  // move steps since the last visibility toggle
};
