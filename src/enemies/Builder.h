// SPDX-License-Identifier: GPL-3.0-or-later
// The enemy builder and the operations that bring a level's enemies in.
#pragma once

#include "enemies/Moving.h"

// An enemy that neither moves nor fires but builds MaxBuild children beside itself, one
// every BuildInterval + 1 steps.
class ttamabuilder : public tTamasprite {
public:
    explicit ttamabuilder(TSpriteEngine& engine);

    int ChildDiveDivisor = 0;  // raw; diver children get twice this
    int BuildInterval = 0;
    int ChildType = 0;  // 0 wandering patroller, 1 mean wanderer, 2 chaser, 3 diver, 22 done
    int MaxBuild = 0;
    int ChildFireMode = 0;
    int ChildHitPoints = 0;
    int ChildKind = 0;
    int ChildWaitBase = 0;
    int ChildFireInterval = 0;
    double ChildSpeed = 0;

    void MoveStep(int lag) override;
    const char* ClassName() const override { return "ttamabuilder"; }

private:
    int BuiltCount = 0;
    int BuildTimer = 0;

    void BuildChild();
};

tTamasprite& SpawnStandingEnemy(TForm1& game, int Kind, int FireBase, int FireMode, int HitPoints,
                                double X, double Y);
tMovingTama& SpawnMovingEnemy(TForm1& game, int Kind, int FireBase, int FireMode, int HitPoints,
                              int WaitBase, int MovePattern, int SpeedPercent, double X, double Y);
// DiveDivisor arrives halved from the level reader and is doubled here.
tMeanTama& SpawnMeanEnemy(TForm1& game, int Kind, int FireBase, int FireMode, int HitPoints,
                          int Ignored, int Behaviour, int DiveDivisor, int SpeedPercent, double X,
                          double Y);
ttamabuilder& SpawnEnemyBuilder(TForm1& game, int HitPoints, int BuildInterval, int ChildType,
                                int ChildFireMode, int ChildHitPoints, int ChildKind,
                                int ChildFireInterval, int ChildWaitBase, int ChildDiveDivisor,
                                int MaxBuild, int ChildSpeedPercent, double X, double Y);
