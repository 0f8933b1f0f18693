// SPDX-License-Identifier: GPL-3.0-or-later
// The big explosion: a fireball that, unless harmless, wears down every enemy it covers.
#pragma once

#include "platform/Sprites.h"

class Texplosion : public TImageSprite {
public:
    explicit Texplosion(TSpriteEngine& engine);
    int Harmless = 0;  // 1 for a purely visual explosion
    void MoveStep(int lag) override;
    void HitBy(TSprite& other, bool& done) override;
    const char* ClassName() const override { return "Texplosion"; }
};
