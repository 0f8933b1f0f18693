// SPDX-License-Identifier: GPL-3.0-or-later
// Enemies that move: the patroller (turns at walls and stones) and the mean enemy (ignores
// stones: wanders, chases the hero or dives at him).
#pragma once

#include "enemies/Tama.h"

class tMovingTama : public tTamasprite {
public:
    explicit tMovingTama(TSpriteEngine& engine);

    int WaitCounter = 150;
    int Dir = 0;  // patrols: 0 left or up, 1 right or down; wanderer: 0 up, 1 down, 2 left, 3 right
    int WaitBase = 150;
    int MovePattern = 0;  // 0 horizontal patrol, 1 vertical patrol, 2 wanderer
    double Speed = 0.5;

    void MoveStep(int lag) override;
    const char* ClassName() const override { return "tMovingTama"; }

private:
    void Wait();
    // Draws directions until one is in `allowed` (a bit per direction).
    void PickDir(unsigned allowed);
};

class tMeanTama : public tTamasprite {
public:
    explicit tMeanTama(TSpriteEngine& engine);

    int Accel = 1;
    int Dir = 0;  // wanderer: 0 up, 1 down, 2 left, 3 right
    int HDir = 0;  // diver: 0 left, 1 right
    int Rising = 0;
    int Behaviour = 0;  // 0 wanderer, 1 chaser, 2 diver
    int Divisor = 0;
    int Baseline = 0;
    double Speed = 0.5;

    void MoveStep(int lag) override;
    const char* ClassName() const override { return "tMeanTama"; }

private:
    void PickDir(unsigned allowed);
    void Wander();
    void Chase();
    void Dive();

    // The chaser's last aim, kept for the spot where aiming has no answer.
    double chaseVX_ = 0, chaseVY_ = 1;
};
