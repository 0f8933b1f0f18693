// SPDX-License-Identifier: GPL-3.0-or-later
// The "pause" banner, which goes once the game runs again.
#pragma once

#include "platform/Sprites.h"

class tpausemess : public TImageSprite {
public:
    explicit tpausemess(TSpriteEngine& engine);
    void MoveStep(int lag) override;
    const char* ClassName() const override { return "tpausemess"; }
};
